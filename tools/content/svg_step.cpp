// Pictures: SVG sources rasterised with rsvg-convert, small sprites of a folder packed into that folder's atlas,
// the rest given textures of their own. The authoring rules are in docs/art.md.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <pugixml.hpp>
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>

#include "content/content_step.h"
#include "content/process.h"
#include "platform/assets/data.h"
#include "platform/assets/data_io.h"

namespace yk::content {
namespace {

namespace fs = std::filesystem;

constexpr float kMaxAtlasSprite = 512;  // reference pixels each way
constexpr int kMaxAtlasSize = 4096;     // texels
constexpr int kPadding = 2;             // texels around each sprite, filled with its edge
const std::set<std::string> kFonts = {"RocknRoll One", "BIZ UDPGothic"};
const std::set<std::string> kSkipOnWrapper = {"x",      "y",       "id",    "width",
                                              "height", "viewBox", "style", "preserveAspectRatio"};

/// One picture of a source file, with everything needed to draw it and place it in the catalogue.
struct Picture {
    std::string address;
    std::string source;  // relative path of its file
    std::string id;      // its id in a sheet, or empty
    float width = 0, height = 0;
    glm::vec2 pivot{0.5f};
    glm::vec4 border{0};  // left, bottom, right, top
    float ppu = 100;
    float density = 2;
    std::string wrap;  // "", "repeat", "repeat-x"
    bool ownTexture = false;
    bool trim = false;       // stored cut to what it shows, its pivot following
    std::string sheetAtlas;  // the address of its sheet's own atlas, or empty
};

std::string Folder(const std::string& address) {
    auto slash = address.rfind('/');
    return slash == std::string::npos ? "" : address.substr(0, slash);
}

std::vector<float> Numbers(const std::string& text) {
    std::vector<float> numbers;
    std::istringstream in(std::regex_replace(text, std::regex(","), " "));
    for (float v; in >> v;) numbers.push_back(v);
    return numbers;
}

std::map<std::string, std::string> VariablesOf(const pugi::xml_node& node) {
    std::map<std::string, std::string> vars;
    std::string style = node.attribute("style").value();
    static const std::regex declaration(R"((--[\w-]+)\s*:\s*([^;]+))");
    for (std::sregex_iterator it(style.begin(), style.end(), declaration), end; it != end; ++it) {
        std::string value = (*it)[2];
        while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) value.pop_back();
        vars[(*it)[1]] = value;
    }
    return vars;
}

void StripVariables(pugi::xml_node node) {
    for (auto n : node.select_nodes(".//*[@style] | self::*[@style]")) {
        auto attribute = n.node().attribute("style");
        std::string style =
            std::regex_replace(std::string(attribute.value()), std::regex(R"(--[\w-]+\s*:\s*[^;]+;?)"), "");
        while (!style.empty() && std::isspace(static_cast<unsigned char>(style.front()))) style.erase(style.begin());
        if (style.empty())
            n.node().remove_attribute("style");
        else
            attribute.set_value(style.c_str());
    }
}

/// The `_defs.svg` files that a source sees, outermost first.
std::vector<fs::path> DefsChain(const fs::path& root, const std::string& relative) {
    std::vector<fs::path> chain;
    fs::path folder = root;
    if (fs::exists(folder / "_defs.svg")) chain.push_back(folder / "_defs.svg");
    fs::path rel = fs::path(relative).parent_path();
    for (auto& part : rel) {
        folder /= part;
        if (fs::exists(folder / "_defs.svg")) chain.push_back(folder / "_defs.svg");
    }
    return chain;
}

Picture Describe(const pugi::xml_node& node, const pugi::xml_node& sheet, const std::string& address,
                 const std::string& relative) {
    Picture p;
    p.address = address;
    p.source = relative;
    auto attribute = [&](const char* name) -> std::string {
        if (auto a = node.attribute(name)) return a.value();
        if (sheet)
            if (auto a = sheet.attribute(name)) return a.value();
        return "";
    };
    p.width = std::strtof(node.attribute("width").value(), nullptr);
    p.height = std::strtof(node.attribute("height").value(), nullptr);
    if (p.width <= 0 || p.height <= 0)
        throw BuildError(fmt::format("{}: {} needs a width and a height", relative, address));
    if (auto b = Numbers(attribute("data-border")); !b.empty()) {
        if (b.size() == 1) b = {b[0], b[0], b[0], b[0]};
        if (b.size() != 4) throw BuildError(fmt::format("{}: {}: data-border takes 1 or 4 numbers", relative, address));
        p.border = {b[0], b[3], b[2], b[1]};  // authored left top right bottom
    }
    if (auto v = Numbers(attribute("data-pivot")); v.size() == 2) p.pivot = {v[0], v[1]};
    if (auto o = Numbers(attribute("data-origin")); o.size() == 2) {
        auto box = Numbers(node.attribute("viewBox").value());
        if (box.size() != 4) box = {0, 0, p.width, p.height};
        p.pivot = {(o[0] - box[0]) / box[2], 1 - (o[1] - box[1]) / box[3]};
    }
    if (auto v = Numbers(attribute("data-ppu")); v.size() == 1) p.ppu = v[0];
    p.wrap = attribute("data-wrap");
    float largest = std::max(p.width, p.height);
    p.density = largest > 512 ? 1.5f : 2.0f;
    if (auto v = Numbers(attribute("data-density")); v.size() == 1) p.density = v[0];
    p.ownTexture = !p.wrap.empty() || relative.starts_with("Texture/") || largest > kMaxAtlasSprite;
    p.trim = attribute("data-trim") == "true";
    if (p.trim && (p.border != glm::vec4(0) || !p.wrap.empty()))
        throw BuildError(fmt::format("{}: {}: a sliced or tiling picture cannot be trimmed", relative, address));
    return p;
}

std::vector<Picture> PicturesOf(const fs::path& root, const std::string& relative) {
    pugi::xml_document document;
    if (!document.load_file((root / relative).c_str())) throw BuildError(relative + ":1: not a well-formed SVG file");
    auto svg = document.child("svg");
    std::vector<Picture> pictures;
    if (relative.ends_with(".sheet.svg")) {
        std::string folder = Folder(relative);
        for (auto child : svg.children("svg")) {
            std::string id = child.attribute("id").value();
            if (id.empty()) continue;
            Picture p = Describe(child, svg, folder.empty() ? id : folder + "/" + id, relative);
            p.id = id;
            if (std::string(svg.attribute("data-atlas").value()) == "sheet") {
                std::string stem = fs::path(relative).filename().string();
                stem = stem.substr(0, stem.size() - std::string(".sheet.svg").size());
                p.sheetAtlas = folder.empty() ? stem : folder + "/" + stem;
            }
            pictures.push_back(std::move(p));
        }
    } else {
        pictures.push_back(Describe(svg, pugi::xml_node(), AddressOf(relative, ".svg"), relative));
    }
    return pictures;
}

/// The self-contained SVG of one picture: the shared definitions copied in, variables replaced as text.
std::string Expand(const fs::path& root, const Picture& picture) {
    pugi::xml_document source;
    source.load_file((root / picture.source).c_str());
    auto sourceRoot = source.child("svg");
    std::vector<pugi::xml_document> defs;
    std::map<std::string, std::string> scope;
    for (auto& path : DefsChain(root, picture.source)) {
        defs.emplace_back().load_file(path.c_str());
        for (auto& [k, v] : VariablesOf(defs.back().child("svg"))) scope[k] = v;
    }
    pugi::xml_node pictureNode = sourceRoot;
    if (!picture.id.empty()) {
        for (auto& [k, v] : VariablesOf(sourceRoot)) scope[k] = v;
        pictureNode = sourceRoot.find_child_by_attribute("svg", "id", picture.id.c_str());
    }
    for (auto& [k, v] : VariablesOf(pictureNode)) scope[k] = v;

    pugi::xml_document out;
    auto svg = out.append_child("svg");
    svg.append_attribute("xmlns") = "http://www.w3.org/2000/svg";
    svg.append_attribute("xmlns:xlink") = "http://www.w3.org/1999/xlink";
    svg.append_attribute("width") = fmt::format("{}", picture.width).c_str();
    svg.append_attribute("height") = fmt::format("{}", picture.height).c_str();
    auto defsNode = svg.append_child("defs");
    for (auto& d : defs)
        for (auto child : d.child("svg").children()) defsNode.append_copy(child);
    pugi::xml_node holder = svg;
    if (!picture.id.empty()) {
        for (auto child : sourceRoot.children())
            if (std::string(child.name()) == "defs" || std::string(child.name()) == "style") svg.append_copy(child);
        holder = svg.append_child("g");
        for (auto a : sourceRoot.attributes()) {
            std::string name = a.name();
            if (kSkipOnWrapper.contains(name) || name.starts_with("data-") || name.starts_with("xmlns")) continue;
            holder.append_attribute(a.name()) = a.value();
        }
    }
    auto copy = holder.append_child("svg");
    for (auto a : pictureNode.attributes()) {
        std::string name = a.name();
        if (name == "x" || name == "y" || name == "style" || name.starts_with("data-") || name.starts_with("xmlns"))
            continue;
        copy.append_attribute(a.name()) = a.value();
    }
    if (auto style = pictureNode.attribute("style")) copy.append_attribute("style") = style.value();
    for (auto child : pictureNode.children()) copy.append_copy(child);
    StripVariables(svg);

    std::ostringstream stream;
    out.save(stream, "", pugi::format_raw | pugi::format_no_declaration);
    std::string text = stream.str();
    static const std::regex use(R"(var\((--[\w-]+)(?:\s*,\s*([^()]*))?\))");
    for (int round = 0; round < 10; ++round) {
        std::string next;
        auto begin = std::sregex_iterator(text.begin(), text.end(), use);
        std::size_t last = 0;
        bool changed = false;
        for (auto it = begin; it != std::sregex_iterator(); ++it) {
            next += text.substr(last, static_cast<std::size_t>(it->position()) - last);
            auto found = scope.find((*it)[1]);
            if (found != scope.end())
                next += found->second;
            else if ((*it)[2].matched)
                next += (*it)[2].str();
            else
                throw BuildError(fmt::format("{}: {}: the variable {} is defined nowhere", picture.source,
                                             picture.address, (*it)[1].str()));
            last = static_cast<std::size_t>(it->position() + it->length());
            changed = true;
        }
        next += text.substr(last);
        text = std::move(next);
        if (!changed) break;
    }
    static const std::regex family(R"(font-family\s*[:=]\s*["']?([^";'>]+))");
    for (std::sregex_iterator it(text.begin(), text.end(), family), end; it != end; ++it) {
        std::string name = (*it)[1];
        while (!name.empty() && (name.back() == ' ' || name.back() == '\'' || name.back() == '"')) name.pop_back();
        if (!kFonts.contains(name))
            throw BuildError(fmt::format("{}: {}: the font \"{}\" is not one of the game's two", picture.source,
                                         picture.address, name));
    }
    return text;
}

struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // straight alpha, top row first
};

Pixels Rasterise(const fs::path& root, const Picture& picture, const fs::path& scratch) {
    std::string svg = Expand(root, picture);
    fs::create_directories(scratch);
    std::string stem = std::regex_replace(picture.address, std::regex("[^A-Za-z0-9_-]"), "_");
    fs::path in = scratch / (stem + ".svg"), out = scratch / (stem + ".png");
    WriteFile(in, svg.data(), svg.size());
    int w = std::max(1, static_cast<int>(std::lround(picture.width * picture.density)));
    int h = std::max(1, static_cast<int>(std::lround(picture.height * picture.density)));
    auto result =
        RunProcess({"rsvg-convert", "-w", std::to_string(w), "-h", std::to_string(h), "-o", out.string(), in.string()});
    if (result.exitCode != 0 || !result.output.empty())
        throw BuildError(fmt::format("{}: {}: {}", picture.source, picture.address, result.output));
    SDL_Surface* loaded = IMG_Load(out.c_str());
    if (!loaded)
        throw BuildError(fmt::format("{}: {}: the picture did not rasterise", picture.source, picture.address));
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    Pixels pixels{surface->w, surface->h,
                  std::vector<std::uint8_t>(static_cast<std::size_t>(surface->w * surface->h * 4))};
    for (int y = 0; y < surface->h; ++y)
        std::memcpy(pixels.rgba.data() + static_cast<std::size_t>(y * surface->w * 4),
                    static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::size_t>(y * surface->pitch),
                    static_cast<std::size_t>(surface->w * 4));
    SDL_FreeSurface(surface);
    fs::remove(in);
    fs::remove(out);
    return pixels;
}

void SavePng(const Pixels& pixels, const fs::path& path) {
    fs::create_directories(path.parent_path());
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels.rgba.data()), pixels.width, pixels.height,
                                           32, pixels.width * 4, SDL_PIXELFORMAT_ABGR8888);
    fs::path temporary = path;
    temporary += ".tmp";
    int failed = IMG_SavePNG(surface, temporary.c_str());
    SDL_FreeSurface(surface);
    if (failed) throw BuildError("cannot write " + path.string());
    fs::rename(temporary, path);
}

/// Whole texels, from the top left.
struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};

bool Opaque(const Pixels& pixels) {
    for (std::size_t i = 3; i < pixels.rgba.size(); i += 4)
        if (pixels.rgba[i] != 255) return false;
    return true;
}

constexpr int kCell = 16;   // texels
constexpr int kMargin = 2;  // texels of filtering reach

/// Cuts a picture down to the texels that show anything and two more on every side, within the picture, so that
/// filtering at its edges fades out as it did; the pivot is moved to stay on the same texel. A picture drawn by its
/// pivot at its own size looks the same, with fewer texels stored. One that shows nothing keeps a texel.
void Trim(Pixels& pixels, Picture& picture) {
    int left = pixels.width, top = pixels.height, right = -1, bottom = -1;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (pixels.rgba[static_cast<std::size_t>((y * pixels.width + x) * 4 + 3)] != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) {
        left = right = top = bottom = 0;
    } else {
        left = std::max(0, left - kMargin);
        top = std::max(0, top - kMargin);
        right = std::min(pixels.width - 1, right + kMargin);
        bottom = std::min(pixels.height - 1, bottom + kMargin);
    }
    const int width = right - left + 1, height = bottom - top + 1;
    if (width == pixels.width && height == pixels.height) return;
    Pixels cut{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4))};
    for (int y = 0; y < height; ++y)
        std::memcpy(&cut.rgba[static_cast<std::size_t>(y * width * 4)],
                    &pixels.rgba[static_cast<std::size_t>(((top + y) * pixels.width + left) * 4)],
                    static_cast<std::size_t>(width * 4));
    // The pivot is a fraction from the bottom left; in texels it stays where it was.
    const glm::vec2 pivot{picture.pivot.x * static_cast<float>(pixels.width),
                          picture.pivot.y * static_cast<float>(pixels.height)};
    picture.pivot = {(pivot.x - static_cast<float>(left)) / static_cast<float>(width),
                     (pivot.y - static_cast<float>(pixels.height - 1 - bottom)) / static_cast<float>(height)};
    pixels = std::move(cut);
}

/// Rectangles of texels (top left origin) that do not overlap, over the cells of a grid that `take` chooses: runs
/// along each row of cells, runs of the same columns joined down the rows.
template <typename Take>
std::vector<Box> Runs(int w, int h, Take take) {
    const int columns = (w + kCell - 1) / kCell, rows = (h + kCell - 1) / kCell;
    std::vector<Box> runs;
    std::vector<std::size_t> above;  // runs that end at the top of this row of cells
    for (int row = 0; row < rows; ++row) {
        const int y0 = row * kCell, y1 = std::min(h, y0 + kCell);
        std::vector<std::size_t> here;
        for (int c = 0; c < columns;) {
            if (!take(c, row)) {
                ++c;
                continue;
            }
            int end = c;
            while (end < columns && take(end, row)) ++end;
            const Box run{c * kCell, y0, std::min(w, end * kCell) - c * kCell, y1 - y0};
            const auto same = std::ranges::find_if(
                above, [&](std::size_t i) { return runs[i].x == run.x && runs[i].width == run.width; });
            if (same != above.end()) {
                runs[*same].height += run.height;
                here.push_back(*same);
            } else {
                runs.push_back(run);
                here.push_back(runs.size() - 1);
            }
            c = end;
        }
        above = std::move(here);
    }
    return runs;
}

long Area(const std::vector<Box>& boxes) {
    long area = 0;
    for (const Box& box : boxes) area += static_cast<long>(box.width) * box.height;
    return area;
}

/// How a picture is best drawn: the parts that show anything, cut into those that may be drawn without blending
/// (`solid`) and the rest (`pieces`). The picture is cut into cells of 16 texels. A cell shows something when
/// anything lies within two texels of it, and is solid when every texel within two texels of it is opaque (the
/// picture's edge repeating beyond it, as its padding does), so that filtering at the pieces' edges draws exactly as
/// the whole picture would. Drawing only what shows leaves out the see-through parts of a scenery layer, which cost
/// the rasteriser as much as the rest; drawing the solid parts without blending lets it drop what they cover. Both
/// are empty when the cut would leave out less than a fifth and nothing worth drawing apart is solid.
struct Cover {
    std::vector<Box> pieces;
    std::vector<Box> solid;
};
Cover CoverOf(const Pixels& pixels) {
    constexpr double kWorth = 0.8;       // the shown parts must cover at most this share of the picture
    constexpr double kSolidWorth = 0.1;  // or the solid ones at least this share
    const int w = pixels.width, h = pixels.height;
    const int columns = (w + kCell - 1) / kCell, rows = (h + kCell - 1) / kCell;
    const auto alpha = [&](int x, int y) {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return pixels.rgba[static_cast<std::size_t>((y * w + x) * 4 + 3)];
    };
    // Whether each cell shows anything, and whether all of it is opaque, its margin included.
    std::vector<std::uint8_t> shows(static_cast<std::size_t>(columns * rows), 0);
    std::vector<std::uint8_t> solid(static_cast<std::size_t>(columns * rows), 1);
    for (int row = 0; row < rows; ++row)
        for (int c = 0; c < columns; ++c) {
            const auto cell = static_cast<std::size_t>(row * columns + c);
            for (int y = row * kCell - kMargin; y < std::min(h, (row + 1) * kCell) + kMargin; ++y)
                for (int x = c * kCell - kMargin; x < std::min(w, (c + 1) * kCell) + kMargin; ++x) {
                    const bool inside = x >= 0 && y >= 0 && x < w && y < h;
                    const std::uint8_t a = alpha(x, y);
                    if (inside && a != 0) shows[cell] = 1;
                    if (a != 255) solid[cell] = 0;
                }
        }
    const auto at = [&](const std::vector<std::uint8_t>& cells, int c, int row) {
        return cells[static_cast<std::size_t>(row * columns + c)] != 0;
    };
    Cover cover;
    cover.solid = Runs(w, h, [&](int c, int row) { return at(solid, c, row); });
    const double whole = static_cast<double>(w) * h;
    if (static_cast<double>(Area(cover.solid)) < kSolidWorth * whole) cover.solid.clear();
    cover.pieces =
        Runs(w, h, [&](int c, int row) { return at(shows, c, row) && (cover.solid.empty() || !at(solid, c, row)); });
    if (cover.solid.empty() && static_cast<double>(Area(cover.pieces)) > kWorth * whole) cover.pieces.clear();
    return cover;
}

Data Boxes(const std::vector<Box>& boxes) {
    std::vector<Data> list;
    for (const Box& r : boxes)
        list.push_back(Data::List({Data::Int(r.x), Data::Int(r.y), Data::Int(r.width), Data::Int(r.height)}));
    return Data::List(std::move(list));
}

/// Records whether the picture is opaque and, when it is worth it, the parts that show anything, solid or not.
void DescribeCover(Data& sprite, const Pixels& pixels) {
    const bool opaque = Opaque(pixels);
    sprite.Set("opaque", Data::Bool(opaque));
    if (opaque) return;
    const Cover cover = CoverOf(pixels);
    if (!cover.pieces.empty()) sprite.Set("pieces", Boxes(cover.pieces));
    if (!cover.solid.empty()) sprite.Set("solid", Boxes(cover.solid));
}

Data SpriteData(const Picture& p, int page, int x, int y, int w, int h) {
    return Data::Map({{"name", Data::String(p.address.substr(p.address.rfind('/') + 1))},
                      {"page", Data::Int(page)},
                      {"rect", Data::List({Data::Int(x), Data::Int(y), Data::Int(w), Data::Int(h)})},
                      {"pivot", Data::List({Data::Float(p.pivot.x), Data::Float(p.pivot.y)})},
                      {"border", Data::List({Data::Float(p.border.x), Data::Float(p.border.y), Data::Float(p.border.z),
                                             Data::Float(p.border.w)})},
                      {"ppu", Data::Float(p.ppu)},
                      {"density", Data::Float(p.density)},
                      {"wrap", Data::String(p.wrap)}});
}

void WriteData(const Data& data, const fs::path& path) {
    auto bytes = EncodeData(data);
    WriteFile(path, bytes.data(), bytes.size());
}

/// Copies a sprite into an atlas page with its edge pixels repeated into the padding, so that filtering at the
/// border never picks up a neighbour.
void Blit(const Pixels& from, Pixels& to, int x, int y) {
    for (int ty = -kPadding; ty < from.height + kPadding; ++ty)
        for (int tx = -kPadding; tx < from.width + kPadding; ++tx) {
            int sx = std::clamp(tx, 0, from.width - 1), sy = std::clamp(ty, 0, from.height - 1);
            int dx = x + tx, dy = y + ty;
            if (dx < 0 || dy < 0 || dx >= to.width || dy >= to.height) continue;
            std::memcpy(&to.rgba[static_cast<std::size_t>((dy * to.width + dx) * 4)],
                        &from.rgba[static_cast<std::size_t>((sy * from.width + sx) * 4)], 4);
        }
}

/// One page of an atlas: its size, and where each picture's texels go (top left, the padding around them).
struct Page {
    int width = 0, height = 0;
    std::vector<std::pair<std::size_t, glm::ivec2>> placed;  // picture index, position
};

/// Places padded boxes of the given sizes on a page of `width` and at most kMaxAtlasSize texels; the page is
/// as tall as what it holds. Those that do not fit are left out.
Page PackOnto(const std::vector<glm::ivec2>& sizes, const std::vector<std::size_t>& which, int width) {
    std::vector<stbrp_rect> rects;
    for (std::size_t i : which)
        rects.push_back({static_cast<int>(i), sizes[i].x + 2 * kPadding, sizes[i].y + 2 * kPadding, 0, 0, 0});
    stbrp_context packer;
    std::vector<stbrp_node> nodes(static_cast<std::size_t>(width));
    stbrp_init_target(&packer, width, kMaxAtlasSize, nodes.data(), width);
    stbrp_pack_rects(&packer, rects.data(), static_cast<int>(rects.size()));
    Page page;
    for (auto& r : rects) {
        if (!r.was_packed) continue;
        page.width = std::max(page.width, r.x + r.w);
        page.height = std::max(page.height, r.y + r.h);
        page.placed.push_back({static_cast<std::size_t>(r.id), {r.x + kPadding, r.y + kPadding}});
    }
    return page;
}

/// Packs pictures of the given sizes (in texels, without padding) onto as few pages as they need, each of the
/// smallest area that holds what it holds, at most kMaxAtlasSize each way; not a power of two, which the renderer
/// does not need. Pages are filled in turn: a page takes what fits on a square of the largest size, then is cut
/// to its least area over the widths it could have.
std::vector<Page> Pack(const std::vector<glm::ivec2>& sizes, const std::string& address) {
    std::vector<std::size_t> left(sizes.size());
    for (std::size_t i = 0; i < left.size(); ++i) left[i] = i;
    std::vector<Page> pages;
    while (!left.empty()) {
        std::vector<std::size_t> which;
        for (auto& [i, at] : PackOnto(sizes, left, kMaxAtlasSize).placed) which.push_back(i);
        if (which.empty()) throw BuildError(address + ": a picture is too large for an atlas page");
        std::ranges::sort(which);
        int narrowest = 0, widest = 0;
        for (std::size_t i : which) {
            narrowest = std::max(narrowest, sizes[i].x + 2 * kPadding);
            widest += sizes[i].x + 2 * kPadding;
        }
        widest = std::min(widest, kMaxAtlasSize);
        const int step = std::max(4, (widest - narrowest) / 256);
        Page best;
        for (int width = narrowest;; width = std::min(widest, width + step)) {
            Page page = PackOnto(sizes, which, width);
            const auto area = static_cast<long>(page.width) * page.height;
            const auto bestArea = static_cast<long>(best.width) * best.height;
            if (page.placed.size() == which.size() &&
                (best.placed.empty() || area < bestArea ||
                 (area == bestArea && std::max(page.width, page.height) < std::max(best.width, best.height))))
                best = std::move(page);
            if (width == widest) break;
        }
        if (best.placed.empty()) best = PackOnto(sizes, which, kMaxAtlasSize);
        std::vector<std::size_t> rest;
        std::ranges::set_difference(left, which, std::back_inserter(rest));
        left = std::move(rest);
        pages.push_back(std::move(best));
    }
    return pages;
}

/// SDL's image library is not safe to start from several threads at once.
std::mutex g_sdlMutex;
void EnsureImageLibrary() {
    std::lock_guard lock(g_sdlMutex);
    static bool started = (IMG_Init(IMG_INIT_PNG), true);
    (void)started;
}

class SvgStep final : public ContentStep {
public:
    std::string Name() const override { return "pictures"; }

    std::vector<Job> Plan(const BuildContext& context) override {
        std::map<std::string, std::vector<Picture>> atlases;  // by folder
        std::map<std::string, std::vector<Picture>> sheets;   // by the sheet's atlas
        std::vector<Job> jobs;
        std::vector<std::string> problems;
        for (auto& relative : context.files) {
            if (!relative.ends_with(".svg") || fs::path(relative).filename() == "_defs.svg") continue;
            for (auto& picture : PicturesOf(context.source, relative)) {
                if (!picture.sheetAtlas.empty())
                    sheets[picture.sheetAtlas].push_back(picture);
                else if (picture.ownTexture)
                    jobs.push_back(TextureJob(context, picture));
                else
                    atlases[Folder(picture.address)].push_back(picture);
            }
        }
        for (auto& [folder, pictures] : atlases) jobs.push_back(AtlasJob(context, folder, pictures));
        for (auto& [address, pictures] : sheets) jobs.push_back(SheetAtlasJob(context, address, pictures));
        return jobs;
    }

private:
    static std::vector<fs::path> Inputs(const BuildContext& context, const std::vector<Picture>& pictures) {
        std::set<fs::path> inputs;
        for (auto& p : pictures) {
            inputs.insert(context.source / p.source);
            for (auto& d : DefsChain(context.source, p.source)) inputs.insert(d);
        }
        return {inputs.begin(), inputs.end()};
    }

    /// Item icons are also asked for without their "Sprite/" prefix.
    static void AddAliases(std::vector<Output>& outputs, const Output& entry) {
        outputs.push_back(entry);
        if (entry.address.starts_with("Sprite/Item/")) {
            Output alias = entry;
            alias.address = entry.address.substr(7);
            outputs.push_back(alias);
        }
    }

    static Job TextureJob(const BuildContext& context, const Picture& picture) {
        Job job;
        job.name = picture.source + (picture.id.empty() ? "" : "#" + picture.id);
        job.inputs = Inputs(context, {picture});
        std::string data = "files/" + picture.address + ".texture";
        AddAliases(job.outputs, {picture.address, "texture", data});
        job.run = [root = context.source, out = context.output, picture, data] {
            EnsureImageLibrary();
            Pixels pixels = Rasterise(root, picture, out / kScratch / std::to_string(::gettid()));
            std::string image = "files/" + picture.address + ".png";
            SavePng(pixels, out / image);
            Data description = SpriteData(picture, 0, 0, 0, pixels.width, pixels.height);
            description.Set("pages", Data::List({Data::String(image)}));
            DescribeCover(description, pixels);
            WriteData(description, out / data);
        };
        return job;
    }

    static Job AtlasJob(const BuildContext& context, const std::string& folder, const std::vector<Picture>& pictures) {
        return AtlasJob(context, folder, pictures, false);
    }

    /// A sheet whose pictures are drawn together (the layers of a scenery, the pieces of one yokai) shares one
    /// texture of its own, so that they can be drawn in one go and only that sheet's pictures are loaded; each of
    /// them also records its opacity and the pieces that show anything.
    static Job SheetAtlasJob(const BuildContext& context, const std::string& address,
                             const std::vector<Picture>& pictures) {
        return AtlasJob(context, address, pictures, true);
    }

    static Job AtlasJob(const BuildContext& context, const std::string& address, const std::vector<Picture>& pictures,
                        bool ownSheet) {
        Job job;
        job.name = address + " atlas";
        job.inputs = Inputs(context, pictures);
        std::string data = "files/" + address + ".atlas";
        job.outputs.push_back({address, "atlas", data});
        for (auto& p : pictures) AddAliases(job.outputs, {p.address, "sprite", data});
        job.run = [root = context.source, out = context.output, address, pictures, data, ownSheet] {
            EnsureImageLibrary();
            std::vector<Picture> placed = pictures;
            std::vector<Pixels> images;
            std::vector<glm::ivec2> sizes;
            for (auto& p : placed) {
                images.push_back(Rasterise(root, p, out / kScratch / std::to_string(::gettid())));
                if (p.trim) Trim(images.back(), p);
                sizes.push_back({images.back().width, images.back().height});
            }
            const auto pages = Pack(sizes, address);
            if (ownSheet && pages.size() > 1)
                throw BuildError(address + ": the sheet's pictures do not fit in one texture");
            std::vector<Data> sprites;
            std::vector<Data> pageFiles;
            for (auto& page : pages) {
                Pixels sheet{page.width, page.height,
                             std::vector<std::uint8_t>(static_cast<std::size_t>(page.width * page.height * 4), 0)};
                for (auto [i, at] : page.placed) {
                    Blit(images[i], sheet, at.x, at.y);
                    Data sprite = SpriteData(placed[i], static_cast<int>(pageFiles.size()), at.x, at.y, images[i].width,
                                             images[i].height);
                    if (ownSheet) DescribeCover(sprite, images[i]);
                    sprites.push_back(std::move(sprite));
                }
                std::string file = fmt::format("files/{}.atlas{}.png", address, pageFiles.size());
                SavePng(sheet, out / file);
                pageFiles.push_back(Data::String(file));
            }
            WriteData(
                Data::Map({{"pages", Data::List(std::move(pageFiles))}, {"sprites", Data::List(std::move(sprites))}}),
                out / data);
        };
        return job;
    }
};

YK_CONTENT_STEP(SvgStep)

}  // namespace
}  // namespace yk::content
