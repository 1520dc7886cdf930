#include "platform/render/picture_store.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "platform/assets/content.h"
#include "platform/async/main_queue.h"
#include "platform/objects/runtime.h"
#include "platform/os/log.h"
#include "platform/render/gl.h"

namespace render {

struct PictureBatch::Entry {
    PictureFile picture;
    // Written by a loader thread, under the store's lock, until `decoding` is false again.
    bool decoding = false;
    std::optional<DecodedImage> decoded;
    std::string failure;
    // The main thread's.
    std::shared_ptr<Texture> texture;  // complete once `rows` reaches its height
    int rows = 0;
    bool done = false;          // in its texture, or failed
    bool waiting = false;       // read ahead, not yet given to a loader
    std::uint64_t givenIn = 0;  // the frame it was given to a loader in
    std::size_t charged = 0;    // of the store's pictures on their way, from the file's header
    std::uint64_t lastUse = 0;
    std::string scene;  // shown when it was last in use
};

using Entry = PictureBatch::Entry;

namespace {

/// The bytes that a picture file decodes to, from its header (PNG); 0 when it is not one.
std::size_t DecodedSize(const std::filesystem::path& path) {
    std::array<unsigned char, 24> header{};
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) return 0;
    constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(kSignature.begin(), kSignature.end(), header.begin())) return 0;
    const auto word = [&](std::size_t at) {
        return std::size_t{header[at]} << 24 | std::size_t{header[at + 1]} << 16 | std::size_t{header[at + 2]} << 8 |
               std::size_t{header[at + 3]};
    };
    return word(16) * word(20) * 4;
}

unsigned LoaderCount() {
    return std::clamp(std::thread::hardware_concurrency() / 4, 1U, 2U);
}

std::size_t BytesOf(const Texture& texture) {
    return static_cast<std::size_t>(texture.Width()) * static_cast<std::size_t>(texture.Height()) * 4;
}

}  // namespace

bool PictureBatch::Done() const {
    return std::ranges::all_of(_entries, [](const auto& entry) { return entry->done; });
}

PictureStore& PictureStore::Instance() {
    static PictureStore store;
    return store;
}

PictureStore::~PictureStore() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        for (std::size_t i = 0; i < _jobs.size(); ++i) yk::PendingWork::End();
        _jobs.clear();
    }
    _work.notify_all();
    for (auto& loader : _loaders) loader.join();
}

std::shared_ptr<Entry>& PictureStore::Find(const PictureFile& picture) {
    // Texture names belong to the context that made them, and files to the folder mounted.
    if (_context != gl::ContextGeneration() || _root != yk::Content::Root()) {
        Forget();
        _context = gl::ContextGeneration();
        _root = yk::Content::Root();
    }
    auto& entry = _entries[picture];
    if (!entry) {
        entry = std::make_shared<Entry>();
        entry->picture = picture;
    }
    entry->lastUse = ++_use;
    entry->scene = _scene;
    return entry;
}

std::shared_ptr<Texture> PictureStore::Get(const PictureFile& picture) {
    const std::shared_ptr<Entry> entry = Find(picture);
    Hook();
    if (!_scene.empty()) _sceneLoads[_scene].insert(picture);
    if (entry->done) return entry->texture;
    {
        std::unique_lock lock(_mutex);
        _decoded.wait(lock, [&] { return !entry->decoding; });
    }
    if (!entry->failure.empty()) {
        // Read again here, as whoever needs it does, to hear why it cannot be (a loader reads PNG files only).
        entry->done = true;
        Discharge(*entry);
        _entries.erase(picture);
        return Get(picture);
    }
    if (!entry->decoded && !entry->texture) {
        entry->waiting = false;  // not worth a loader any more
        try {
            entry->decoded = DecodeImage(_root / picture.file);
        } catch (...) {
            _entries.erase(picture);
            throw;
        }
        ++_decodedOnDemand;
    }
    try {
        Finish(*entry, SIZE_MAX);
    } catch (...) {
        entry->done = true;
        DropDecoded(*entry);
        _entries.erase(picture);
        throw;
    }
    return entry->texture;
}

bool PictureStore::InTextures(const std::vector<PictureFile>& pictures) const {
    if (_context != gl::ContextGeneration() || _root != yk::Content::Root()) return false;
    return std::ranges::all_of(pictures, [&](const PictureFile& picture) {
        const auto found = _entries.find(picture);
        return found != _entries.end() && found->second->done && found->second->texture;
    });
}

std::shared_ptr<PictureBatch> PictureStore::ReadAhead(const std::vector<PictureFile>& pictures,
                                                      const std::string& scene) {
    auto batch = std::make_shared<PictureBatch>();
    std::vector<PictureFile> wanted = pictures;
    // What the scene loaded by itself when it was last shown (pictures that no file names) comes too.
    if (auto loaded = _sceneLoads.find(scene); !scene.empty() && loaded != _sceneLoads.end())
        for (const auto& picture : loaded->second)
            if (std::ranges::find(wanted, picture) == wanted.end()) wanted.push_back(picture);
    for (const auto& picture : wanted) Want(*batch, picture);
    // What was kept for a return to another scene goes before the new pictures arrive, rather than beside them;
    // what the scene itself showed last time stays, named in the batch or not (pictures its code loads).
    std::erase_if(_entries, [&](auto& item) {
        auto& [file, entry] = item;
        return entry->done && entry->scene != scene && entry.use_count() == 1 && entry->texture.use_count() == 1;
    });
    Hook();
    Release();
    return batch;
}

void PictureStore::Want(PictureBatch& batch, const PictureFile& picture) {
    const std::shared_ptr<Entry> entry = Find(picture);
    batch._entries.push_back(entry);
    if (entry->done || entry->texture || entry->waiting) return;
    {
        std::lock_guard lock(_mutex);
        if (entry->decoding || entry->decoded || !entry->failure.empty()) return;
    }
    entry->waiting = true;
    ++_decodedAhead;
    _waiting.push_back(entry);
    _uploads.push_back(entry);
}

void PictureStore::EnterScene(std::string scene) {
    _scene = std::move(scene);
    // A scene that shows other pictures each time (a story, a stage) would otherwise read ahead every one it has
    // ever shown.
    _sceneLoads.erase(_scene);
}

void PictureStore::Fetch(const std::vector<PictureFile>& pictures, std::function<void()> then) {
    auto batch = std::make_shared<PictureBatch>();
    for (const auto& picture : pictures) Want(*batch, picture);
    _fetches.emplace_back(std::move(batch), std::move(then));
    Hook();
    Release();
}

void PictureStore::Step(std::size_t bytes) {
    for (auto& [picture, entry] : _entries)
        if (entry.use_count() > 1 || entry->texture.use_count() > 1) entry->scene = _scene;
    if (!_hold.expired()) bytes = 0;
    for (auto it = _uploads.begin(); it != _uploads.end();) {
        Entry& entry = **it;
        // Only what was given out before this frame: a driven run has waited for its loaders, so that what reaches
        // a texture in a frame never hangs on how fast a loader was.
        if (!entry.done && bytes > 0 && !entry.waiting && entry.givenIn < _frame) {
            bool decoding = false;
            {
                std::lock_guard lock(_mutex);
                decoding = entry.decoding;
            }
            if (!decoding && !entry.failure.empty()) {
                // Whoever needs it reads it again, and hears why it cannot.
                entry.done = true;
                Discharge(entry);
                if (auto found = _entries.find(entry.picture); found != _entries.end() && found->second == *it)
                    _entries.erase(found);
            } else if (!decoding) {
                try {
                    bytes -= std::min(bytes, Finish(entry, bytes));
                } catch (const std::exception& error) {
                    yk::Log::Error("cannot make a texture of {}: {}", entry.picture.file, error.what());
                    entry.done = true;
                    DropDecoded(entry);
                    _entries.erase(entry.picture);
                }
            }
        }
        it = entry.done ? _uploads.erase(it) : std::next(it);
    }
    Trim(_limits.keptBytes, _limits.keptCount);
    Release();
    std::vector<std::function<void()>> arrived;
    std::erase_if(_fetches, [&](auto& fetch) {
        if (!fetch.first->Done()) return false;
        arrived.push_back(std::move(fetch.second));
        return true;
    });
    ++_frame;
    for (auto& then : arrived) then();
}

void PictureStore::Release() {
    std::size_t given = 0;
    // While the scene that leaves still holds its pictures, none of the next scene's is decoded beside them.
    while (!_waiting.empty() && _hold.expired()) {
        // No picture starts while those on their way fill their share. Counted here rather than by the loaders,
        // so that what starts does not hang on how far they are.
        if (_charged >= _limits.aheadBytes) break;
        const std::shared_ptr<Entry> entry = std::move(_waiting.front());
        _waiting.pop_front();
        if (!entry->waiting) continue;  // loaded meanwhile, or forgotten
        entry->waiting = false;
        StartLoaders();
        Job job{entry, _root / entry->picture.file, _generation};
        entry->charged = DecodedSize(job.path);
        entry->givenIn = _frame;
        _charged += entry->charged;
        yk::PendingWork::Begin();  // ended by the loader once the pixels are in
        {
            std::lock_guard lock(_mutex);
            entry->decoding = true;
            _jobs.push_back(std::move(job));
        }
        ++given;
    }
    if (given > 0) _work.notify_all();
}

std::shared_ptr<void> PictureStore::HoldUploads() {
    std::shared_ptr<void> hold = _hold.lock();
    if (!hold) {
        hold = std::make_shared<int>(0);
        _hold = hold;
    }
    return hold;
}

void PictureStore::Discharge(Entry& entry) {
    _charged -= std::min(_charged, entry.charged);
    entry.charged = 0;
}

void PictureStore::DropDecoded(Entry& entry) {
    Discharge(entry);
    std::lock_guard lock(_mutex);
    if (!entry.decoded) return;
    _decodedBytes -= std::min(_decodedBytes, entry.decoded->Bytes());
    entry.decoded.reset();
}

std::size_t PictureStore::Finish(Entry& entry, std::size_t bytes) {
    const DecodedImage& image = *entry.decoded;
    if (!entry.texture)
        entry.texture = std::make_shared<Texture>(image.Width(), image.Height(), TextureFilter::Linear,
                                                  entry.picture.repeat ? TextureWrap::Repeat : TextureWrap::Clamp);
    const int left = image.Height() - entry.rows;
    const int rows = static_cast<int>(std::clamp<std::size_t>(bytes / image.RowBytes(), 1, left));
    entry.texture->Update({0, entry.rows, image.Width(), rows}, image.Rows(entry.rows, rows));
    entry.rows += rows;
    if (entry.rows == image.Height()) {
        DropDecoded(entry);  // the texture has the pixels now
        entry.done = true;
    }
    return static_cast<std::size_t>(rows) * image.RowBytes();
}

void PictureStore::Trim(std::size_t keepBytes, std::size_t keepCount) {
    // Unused: done, and held by nobody but this table (no batch, no sprite, no atlas).
    std::vector<std::pair<std::uint64_t, const PictureFile*>> unused;
    std::size_t bytes = 0;
    for (auto& [picture, entry] : _entries)
        if (entry->done && entry.use_count() == 1 && entry->texture.use_count() == 1) {
            unused.emplace_back(entry->lastUse, &picture);
            bytes += BytesOf(*entry->texture);
        }
    // Beyond the total, what is kept gives way to what is used and what is on its way.
    std::size_t held = _charged;
    for (auto& [picture, entry] : _entries)
        if (entry->texture) held += BytesOf(*entry->texture);
    const std::size_t room = held - bytes < _limits.totalBytes ? _limits.totalBytes - (held - bytes) : 0;
    keepBytes = std::min(keepBytes, room);
    if (bytes <= keepBytes && unused.size() <= keepCount) return;
    std::ranges::sort(unused);
    std::size_t count = unused.size();
    for (auto& [use, picture] : unused) {
        if (bytes <= keepBytes && count <= keepCount) break;
        auto found = _entries.find(*picture);
        bytes -= BytesOf(*found->second->texture);
        --count;
        _entries.erase(found);
    }
}

void PictureStore::ReleaseUnused() {
    Trim(0, 0);
}

void PictureStore::Clear() {
    Forget();
}

void PictureStore::Forget() {
    // A batch still waiting hears that its pictures are done with; their loads end unseen.
    for (auto& entry : _uploads) {
        entry->done = true;
        entry->waiting = false;
    }
    _uploads.clear();
    _waiting.clear();
    _fetches.clear();
    _sceneLoads.clear();
    _entries.clear();
    {
        std::lock_guard lock(_mutex);
        for (std::size_t i = 0; i < _jobs.size(); ++i) yk::PendingWork::End();
        for (auto& job : _jobs) job.entry->decoding = false;
        _jobs.clear();
        // Pictures still decoding are dropped as they finish.
        ++_generation;
        _decodedBytes = 0;
    }
    _charged = 0;
    _decodedAhead = 0;
    _decodedOnDemand = 0;
}

PictureStore::Figures PictureStore::GetFigures() const {
    Figures figures;
    for (auto& [picture, entry] : _entries) {
        if (!entry->done || !entry->texture) continue;
        const std::size_t bytes = BytesOf(*entry->texture);
        ++figures.textures;
        figures.bytes += bytes;
        if (entry.use_count() == 1 && entry->texture.use_count() == 1) {
            ++figures.unused;
            figures.unusedBytes += bytes;
        }
    }
    {
        std::lock_guard lock(_mutex);
        figures.waitingBytes = _decodedBytes;
    }
    figures.decodedAhead = _decodedAhead;
    figures.decodedOnDemand = _decodedOnDemand;
    return figures;
}

void PictureStore::Hook() {
    if (_hooked || !yk::Runtime::Exists()) return;
    _hooked = true;
    yk::Runtime::Current().AddHook(yk::Phase::Posted, [this] { Step(_limits.sliceBytes); });
    yk::Runtime::AtTeardown([this] {
        _hooked = false;
        Forget();  // a run's pictures go with its window
    });
}

void PictureStore::StartLoaders() {
    if (!_loaders.empty()) return;
    IMG_Init(IMG_INIT_PNG);  // once, here, rather than racing in the first two decodes
    for (unsigned i = 0; i < LoaderCount(); ++i) _loaders.emplace_back([this] { Load(); });
}

void PictureStore::Load() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(_mutex);
            _work.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            if (_stopping) return;
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        std::optional<DecodedImage> image;
        std::string failure;
        // Only what is plainly a PNG file is decoded here: the decoder keeps the last error of each thread for good,
        // on a thread of ours too. Anything else is read, and says why it cannot be, on the main thread.
        if (DecodedSize(job.path) == 0) {
            failure = "not a PNG file: " + job.path.string();
        } else {
            try {
                image = DecodeImage(job.path);
            } catch (const std::exception& error) {
                failure = error.what();
            }
        }
        {
            std::lock_guard lock(_mutex);
            if (job.generation == _generation) {
                if (image) _decodedBytes += image->Bytes();
                job.entry->decoded = std::move(image);
                job.entry->failure = std::move(failure);
            }
            job.entry->decoding = false;
            job.entry.reset();
        }
        _decoded.notify_all();
        yk::PendingWork::End();
    }
}

}  // namespace render
