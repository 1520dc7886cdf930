/*
 * Loads diced textures from data files and turns one pattern at a time into quads and hit areas.
 * FromAsset shares one texture a file, built by FromData; its lookups go from pattern and grid
 * position to a block id, and from the id to the block. SetPatternName picks the pattern and may
 * start a cross-fade, then PopulateMesh draws the blocks and records their rectangles, which
 * GetHitPosition tests against the blocks' masks. Sources and blocks are handed out as raw
 * pointers into the diced texture, so they hold only until Set replaces the lists or the texture
 * goes.
 */
#include "story/presentation/dicing.h"

#include <fmt/format.h>
#include <zlib.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>

#include "platform/assets/content.h"
#include "platform/objects/runtime.h"
#include "platform/render/content_assets.h"
#include "story/presentation/lib/path_utility.h"
#include "story/presentation/lib/story_log.h"

namespace story {

namespace {

// Inflates a gzip stream of unknown length in steps of 1024 bytes; if zlib cannot start, the
// result is empty.
std::vector<std::uint8_t> Gunzip(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> out;
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own
    // format.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return out;
    // The cast is only for zlib's signature: inflate reads the input and does not write to it.
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    std::uint8_t chunk[1024];
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof(chunk);
        result = inflate(&stream, Z_NO_FLUSH);
        // Input that ends too early gives Z_BUF_ERROR once no progress is possible, so a cut
        // stream leaves the loop here instead of spinning.
        if (result != Z_OK && result != Z_STREAM_END) break;
        out.insert(out.end(), chunk, chunk + (sizeof(chunk) - stream.avail_out));
    }
    inflateEnd(&stream);
    // A broken stream keeps what it gave: the bits beyond it read as transparent.
    return out;
}

// Build and GetBlockData must form the key in the same way: column 3, row 1 is "3-1" in both.
std::string PositionKey(int bx, int by) {
    return fmt::format(DicingTexture::PixelHashFormat, bx, by);
}

const yk::Data& Required(const yk::Data& data, std::string_view key) {
    const yk::Data* found = data.Find(key);
    if (!found) throw std::runtime_error(fmt::format("{}: a diced texture needs \"{}\"", data.Where(), key));
    return *found;
}

// Unlike Required, a missing key is no error here and gives the fallback.
int IntOr(const yk::Data& data, std::string_view key, int fallback) {
    const yk::Data* found = data.Find(key);
    return found ? static_cast<int>(found->AsInt()) : fallback;
}

// Two digits make a byte, high half first: "1f" is 1 * 16 + 15 = 31. The check for an even length
// also keeps text[i + 1] inside the string.
std::vector<std::uint8_t> FromHex(const std::string& text, const yk::Data& where) {
    if (text.size() % 2 != 0) throw std::runtime_error(where.Where() + ": an alpha map needs whole bytes");
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const auto digit = [&](char c) {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            throw std::runtime_error(where.Where() + ": an alpha map is written in hexadecimal");
        };
        bytes.push_back(static_cast<std::uint8_t>(digit(text[i]) * 16 + digit(text[i + 1])));
    }
    return bytes;
}

}  // namespace

// Texture.

bool DicingBlockData::HasAlpha(int px, int py) const {
    if (alphaMap.empty()) return false;
    // The mask is unpacked at the first question and kept, so blocks that are never hit-tested
    // cost nothing. The cache is written in a const method without a lock, so calls for one block
    // must not overlap between threads.
    if (!decompressedAlphaMap) decompressedAlphaMap = Gunzip(alphaMap);
    if (px < 0 || py < 0) return false;
    // Rows follow each other without padding to whole bytes: with w = 32, pixel (5, 2) is bit 2 *
    // 32 + 5 = 69, which is bit 5 of byte 8.
    const std::size_t bit = static_cast<std::size_t>(py) * static_cast<std::size_t>(w) + static_cast<std::size_t>(px);
    if (bit / 8 >= decompressedAlphaMap->size()) return false;
    return ((*decompressedAlphaMap)[bit / 8] >> (bit % 8) & 1) != 0;
}

// Fills whichever lookup table is absent, so after the first call it costs two checks until Set
// drops the tables again.
void DicingTexture::Build() const {
    if (!_pixelIdDictionary) {
        _pixelIdDictionary.emplace();
        for (const auto& source : _sourceData) {
            auto& positions = (*_pixelIdDictionary)[source.textureName];
            for (int by = 0; by < source.yblock; ++by) {
                for (int bx = 0; bx < source.xblock; ++bx) {
                    const std::size_t index = static_cast<std::size_t>(bx + by * source.xblock);
                    // Column 3 of row 1 in a pattern 8 blocks wide takes blockIds[11]. A list that
                    // is too short leaves positions out, and GetBlockData then gives null for
                    // them.
                    if (index < source.blockIds.size()) positions.emplace(PositionKey(bx, by), source.blockIds[index]);
                }
            }
        }
    }
    if (!_blockByPixelId) {
        _blockByPixelId.emplace();
        // The table points into _blockData, so that list must not change while the table exists.
        // When two blocks share an id, emplace keeps the first.
        for (const auto& block : _blockData) _blockByPixelId->emplace(block.blockId, &block);
    }
}

const DicingSourceData* DicingTexture::GetDicingSource(const std::string& pattern) const {
    Build();
    const auto found = std::ranges::find(_sourceData, pattern, &DicingSourceData::textureName);
    return found == _sourceData.end() ? nullptr : &*found;
}

// Goes from pattern to position to id to block; a miss at any step gives null, which callers have
// to expect.
const DicingBlockData* DicingTexture::GetBlockData(const std::string& pattern, int bx, int by) const {
    Build();
    const auto positions = _pixelIdDictionary->find(pattern);
    if (positions == _pixelIdDictionary->end()) return nullptr;
    const auto id = positions->second.find(PositionKey(bx, by));
    if (id == positions->second.end()) return nullptr;
    const auto block = _blockByPixelId->find(id->second);
    return block == _blockByPixelId->end() ? nullptr : block->second;
}

void DicingTexture::Set(std::shared_ptr<render::Texture> texture, int blockSize, int padding,
                        std::vector<DicingSourceData> sources, std::vector<DicingBlockData> blocks, bool hasAlphaMap) {
    _texture = std::move(texture);
    _blockSize = blockSize;
    _padding = padding;
    _sourceData = std::move(sources);
    _blockData = std::move(blocks);
    _hasAlphaMap = hasAlphaMap;
    // Both tables describe the old lists, and one holds pointers into them; the next lookup builds
    // them anew.
    _pixelIdDictionary.reset();
    _blockByPixelId.reset();
}

std::shared_ptr<DicingTexture> DicingTexture::FromData(const yk::Data& data) {
    const std::string& address = Required(data, "texture").AsString();
    auto texture = yk::Resources::Load<render::Texture>(address);
    if (!texture) throw std::runtime_error(fmt::format("{}: no atlas at \"{}\"", data.Where(), address));
    std::vector<DicingSourceData> sources;
    for (const auto& item : Required(data, "sources").Items()) {
        DicingSourceData source{.textureName = Required(item, "textureName").AsString(),
                                .width = static_cast<int>(Required(item, "width").AsInt()),
                                .height = static_cast<int>(Required(item, "height").AsInt()),
                                .xblock = static_cast<int>(Required(item, "xblock").AsInt()),
                                .yblock = static_cast<int>(Required(item, "yblock").AsInt())};
        if (const auto* guid = item.Find("guid")) source.guid = guid->AsString();
        if (const auto* stamp = item.Find("lastUpdate")) source.lastUpdate = stamp->AsInt();
        // Ids are narrowed to 16 bits, here and for the blocks below, so both sides of the lookup
        // have the same type.
        for (const auto& id : Required(item, "blockIds").Items())
            source.blockIds.push_back(static_cast<std::uint16_t>(id.AsInt()));
        // The signs are tested before the casts: as unsigned values, -2 x -3 would wrap round to 6
        // and pass with six ids.
        if (source.xblock < 0 || source.yblock < 0 ||
            source.blockIds.size() != static_cast<std::size_t>(source.xblock) * static_cast<std::size_t>(source.yblock))
            throw std::runtime_error(
                fmt::format("{}: pattern {} needs xblock x yblock block ids", item.Where(), source.textureName));
        sources.push_back(std::move(source));
    }
    std::vector<DicingBlockData> blocks;
    for (const auto& item : Required(data, "blocks").Items()) {
        DicingBlockData block;
        block.x = static_cast<int>(Required(item, "x").AsInt());
        block.y = static_cast<int>(Required(item, "y").AsInt());
        block.w = static_cast<int>(Required(item, "w").AsInt());
        block.h = static_cast<int>(Required(item, "h").AsInt());
        block.blockId = static_cast<std::uint16_t>(Required(item, "blockId").AsInt());
        // A block without this key keeps an empty mask, and HasAlpha is then false for its every
        // pixel.
        if (const auto* map = item.Find("alphaMap")) block.alphaMap = FromHex(map->AsString(), *map);
        blocks.push_back(std::move(block));
    }
    const yk::Data* alpha = data.Find("hasAlphaMap");
    auto dicing = std::make_shared<DicingTexture>();
    dicing->Set(std::move(texture), IntOr(data, "blockSize", 32), IntOr(data, "padding", 2), std::move(sources),
                std::move(blocks), alpha && alpha->AsBool());
    return dicing;
}

std::shared_ptr<DicingTexture> DicingTexture::FromAsset(const std::shared_ptr<const yk::DataAsset>& asset) {
    if (!asset) return nullptr;
    // One diced texture a file, so that a redraw from the same file sees the same texture.
    static std::mutex lock;
    // Both sides are weak, so the table keeps neither files nor textures alive.
    static std::map<const yk::DataAsset*, std::pair<std::weak_ptr<const yk::DataAsset>, std::weak_ptr<DicingTexture>>>
        made;
    // The lock is held through FromData as well, so two threads that ask for the same file cannot
    // build it twice.
    const std::scoped_lock guard(lock);
    // Dead entries must go before the lookup: a new file may be allocated at the address of a
    // freed one and would otherwise meet its entry. This also clears the empty slot left behind
    // when FromData throws.
    std::erase_if(made, [](const auto& entry) { return entry.second.first.expired(); });
    auto& slot = made[asset.get()];
    // If the file is still held but its last user let the texture go, lock() gives null and the
    // texture is made again.
    if (auto existing = slot.second.lock()) return existing;
    // The texture keeps its file, and so its atlas, for as long as anyone draws it.
    struct Held {
        std::shared_ptr<const yk::DataAsset> asset;
        DicingTexture texture;
    };
    auto keep = std::make_shared<Held>(Held{asset, std::move(*FromData(asset->data))});
    // This pointer leads to the texture but counts references on the whole Held, so the last user
    // frees texture and file together.
    std::shared_ptr<DicingTexture> held(keep, &keep->texture);
    slot = {asset, held};
    return held;
}

// Image.

void DicingImage::SetDicingTexture(std::shared_ptr<story::DicingTexture> texture) {
    if (texture == _dicingTexture) return;
    _dicingTexture = std::move(texture);
    // With the name forgotten, SetPatternName looks even the same name up in the new texture
    // instead of returning early.
    _currentTextureName.reset();
}

// After an unknown name this gives none, although _currentTextureName still remembers what was
// asked for.
std::optional<std::string> DicingImage::PatternName() const {
    return _sourceTexture ? _currentTextureName : std::nullopt;
}

void DicingImage::SetPatternName(const std::optional<std::string>& value) {
    if (!_dicingTexture) return;
    if (!value) {
        _sourceTexture = nullptr;
        _currentTextureName.reset();
        return;
    }
    std::string name = PathUtility::GetFileName(*value);
    // Only the last extension goes: "smile.v2.png" becomes "smile.v2".
    if (const auto dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
    // An unknown name is stored too, so asking for it again stops here and is not logged a second
    // time.
    if (_currentTextureName == name) return;
    const DicingSourceData* next = _dicingTexture->GetDicingSource(name);
    // A fade needs an old and a new pattern of equal size, because PopulateMesh lays the old
    // blocks on the corners of the new ones. In other cases the picture changes at once.
    if (_crossFade && _sourceTexture && _currentTextureName && next && next->width == _sourceTexture->width &&
        next->height == _sourceTexture->height && Owner().ActiveInHierarchy()) {
        // Ends a running fade first; as this clears _crossFadeTextureName, the old name can only
        // be stored afterwards.
        StopCrossFade();
        _crossFadeTextureName = _currentTextureName;
        _fadeDisposable = StartRoutine(CrossFadeRoutine(_crossFadeTime));
    }
    _sourceTexture = next;
    _currentTextureName = name;
    if (!next) LogError(fmt::format("This texture is not found. {0}", name));
    SetVerticesDirty();
}

yk::Routine DicingImage::CrossFadeRoutine(float time) {
    _crossFadeColor = _color;
    float elapsed = 0;
    while (elapsed < time) {
        co_await yk::NextFrame{};
        elapsed += yk::Runtime::Current().Time().deltaTime;
        // The colour is read afresh each frame, so a tint changed during the fade carries over.
        // With a time of 0.2, after 0.05 seconds the old blocks have 0.75 of its alpha.
        _crossFadeColor = _color;
        _crossFadeColor.a *= 1 - std::clamp(time > 0 ? elapsed / time : 1.0f, 0.0f, 1.0f);
        SetVerticesDirty();
    }
    // The handle is dropped first so that StopCrossFade does not try to stop the routine it is
    // being called from.
    _fadeDisposable = {};
    StopCrossFade();
}

void DicingImage::StopCrossFade() {
    if (_fadeDisposable) StopRoutine(_fadeDisposable);
    _fadeDisposable = {};
    _crossFadeTextureName.reset();
    SetVerticesDirty();
}

const DicingSourceData* DicingImage::GetPatternData(const std::string& name) const {
    if (name.empty() || !_dicingTexture) return nullptr;
    return _dicingTexture->GetDicingSource(name);
}

std::vector<std::string> DicingImage::GetAllPatternName() const {
    std::vector<std::string> names;
    if (!_dicingTexture) return names;
    for (const auto& source : _dicingTexture->GetAllDicingSource()) names.push_back(source.textureName);
    return names;
}

void DicingImage::SetNativeSize() {
    if (!_dicingTexture || !_sourceTexture) return;
    auto& rect = Rect();
    rect.anchorMax = rect.anchorMin;
    // One unit a pixel of the source picture, so that PopulateMesh draws each block at its own
    // width and height.
    rect.SetSize({static_cast<float>(_sourceTexture->width), static_cast<float>(_sourceTexture->height)});
    SetVerticesDirty();
}

const render::Texture* DicingImage::MainTexture() const {
    if (_dicingTexture) return _dicingTexture->Texture().get();
    if (_material) {
        if (auto texture = _material->GetTexture("_MainTex")) return texture.get();
    }
    return nullptr;  // drawn white
}

void DicingImage::PopulateMesh(yk::ui::UiMesh& mesh) {
    // Cleared before the early returns, so a picture that draws nothing cannot be hit either.
    _blockInfos.clear();
    if (!_dicingTexture || !_sourceTexture || !_currentTextureName || !_dicingTexture->Texture()) return;
    const glm::vec4 r = Rect().Rect();
    if (r.z <= 0 || r.w <= 0) return;
    const auto& source = *_sourceTexture;
    // A vector of floats, so the divisions in uv keep their fractions: in an atlas 1024 high, y =
    // 256 gives 1 - 0.25 = 0.75.
    const auto atlas = glm::vec2(_dicingTexture->Texture()->Size());
    // Atlas rectangles count from the bottom; texture rows run from the top.
    const auto uv = [atlas](float x, float y) { return glm::vec2{x / atlas.x, 1 - y / atlas.y}; };
    const auto quadUvs = [&uv](const DicingBlockData& block) {
        const auto x = static_cast<float>(block.x), y = static_cast<float>(block.y);
        const auto w = static_cast<float>(block.w), h = static_cast<float>(block.h);
        // Same order as the corners below: bottom left, bottom right, top right, top left.
        // Changing only one of them would turn or mirror the blocks.
        return std::array<glm::vec2, 4>{uv(x, y), uv(x + w, y), uv(x + w, y + h), uv(x, y + h)};
    };
    const render::Color32 color = render::ToColor32(_color);
    const render::Color32 fadeColor = render::ToColor32(_crossFadeColor);
    float y = r.y;
    for (int by = 0; by < source.yblock; ++by) {
        float x = r.x;
        float rowHeight = 0;
        for (int bx = 0; bx < source.xblock; ++bx) {
            const DicingBlockData* block = _dicingTexture->GetBlockData(*_currentTextureName, bx, by);
            if (!block) continue;
            // Blocks scale with the rectangle: a block 32 wide from a source 100 wide covers 64
            // units of a rectangle 200 wide.
            const float width = r.z * static_cast<float>(block->w) / static_cast<float>(source.width);
            const float height = r.w * static_cast<float>(block->h) / static_cast<float>(source.height);
            // The blocks of a row are taken to be equally high: the last one drawn sets the step
            // to the next row.
            rowHeight = height;
            const std::array<glm::vec2, 4> corners{glm::vec2{x, y}, glm::vec2{x + width, y},
                                                   glm::vec2{x + width, y + height}, glm::vec2{x, y + height}};
            mesh.AddQuad(corners, quadUvs(*block), color);
            if (_crossFadeTextureName) {
                const DicingBlockData* fading = _dicingTexture->GetBlockData(*_crossFadeTextureName, bx, by);
                // Blocks with the same id look the same in both patterns; a second quad over them
                // would make their translucent pixels denser during the fade.
                if (fading && fading->blockId != block->blockId) mesh.AddQuad(corners, quadUvs(*fading), fadeColor);
            }
            _blockInfos.push_back({glm::vec4{x, y, width, height}, block});
            x += width;
        }
        y += rowHeight;
    }
}

// Works on the rectangles of the last mesh build, so a new pattern or size counts only after
// PopulateMesh has run.
std::optional<glm::vec2> DicingImage::GetHitPosition(glm::vec2 local) const {
    const glm::vec4 r = Rect().Rect();
    if (local.x < r.x || local.y < r.y || local.x > r.x + r.z || local.y > r.y + r.w) return std::nullopt;
    for (const auto& info : _blockInfos) {
        const glm::vec4& rect = info.Rect;
        // Edges belong to both neighbours, so a point on one may lie in several blocks; a
        // transparent pixel in the first does not end the search.
        if (local.x < rect.x || local.y < rect.y || local.x > rect.x + rect.z || local.y > rect.y + rect.w) continue;
        if (info.BlockData->HasAlpha(static_cast<int>(local.x - rect.x), static_cast<int>(local.y - rect.y)))
            return local;
    }
    return std::nullopt;
}

YK_COMPONENT(DicingImage)

}  // namespace story
