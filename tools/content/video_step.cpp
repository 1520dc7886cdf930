// Videos made from recipes: content/Video/<name>.video (YAML) describes a short animated picture, which this step
// draws frame by frame and encodes as Ogg Theora at the address Video/<name>. A recipe holds
//   width, height (even pixels), framesPerSecond, seconds,
//   sky: [top colour, bottom colour] as "#rrggbb",
//   lanterns: how many paper lanterns rise through the picture, seed: their arrangement.
#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>

#include "content/content_step.h"
#include "content/yaml_reader.h"

namespace yk::content {
namespace {

constexpr const char* VideoFolder = "Video/";
constexpr const char* RecipeExtension = ".video";

// Channels run from 0 to 1. The zero defaults matter to Encode, which starts a sum from a fresh
// value.
struct Rgb {
    float r = 0, g = 0, b = 0;
};

// Turns "#ff8000" into 1.0, about 0.502 and 0.0. The length is tested first, so the reads of the
// first character and of the three digit pairs stay inside the text.
Rgb ParseColour(const Data& value) {
    const std::string& text = value.AsString();
    if (text.size() != 7 || text[0] != '#') throw BuildError(value.Where() + ": a colour is written #rrggbb");
    const auto channel = [&](std::size_t at) {
        return static_cast<float>(std::stoi(text.substr(at, 2), nullptr, 16)) / 255.0f;
    };
    return {channel(1), channel(3), channel(5)};
}

// The reference leads into the recipe, which must outlive it. A missing key fails the build with
// the recipe's place.
const Data& Field(const Data& recipe, std::string_view key) {
    const Data* found = recipe.Find(key);
    if (!found) throw BuildError(recipe.Where() + ": a video recipe needs \"" + std::string(key) + "\"");
    return *found;
}

// x and sway are in pixels, speed in trips per second, size is a fraction of the picture's height,
// and phase, from 0 to 1, is where in its trip the lantern starts.
struct Lantern {
    float x, speed, size, sway, phase;
};

/// Draws the recipe's frames in straight RGB, one after the other.
class Painter {
public:
    Painter(const Data& recipe)
        : width(static_cast<int>(Field(recipe, "width").AsInt())),
          height(static_cast<int>(Field(recipe, "height").AsInt())) {
        const auto& sky = Field(recipe, "sky").Items();
        if (sky.size() != 2) throw BuildError(recipe.Where() + ": \"sky\" holds two colours");
        top = ParseColour(sky[0]);
        bottom = ParseColour(sky[1]);
        // The arrangement depends on this seed alone, so a rebuild with the same library draws the
        // same lanterns.
        std::mt19937 random(static_cast<std::uint32_t>(Field(recipe, "seed").AsInt()));
        std::uniform_real_distribution<float> unit(0, 1);
        const auto count = Field(recipe, "lanterns").AsInt();
        for (std::int64_t i = 0; i < count; ++i) {
            // A braced initialiser is evaluated from left to right, so the five random draws fall
            // to the fields in this order. Reordering or adding a draw rearranges the lanterns of
            // existing recipes.
            lanterns.push_back({.x = unit(random) * static_cast<float>(width),
                                .speed = 0.15f + 0.25f * unit(random),
                                .size = 0.035f + 0.05f * unit(random),
                                .sway = 2 + 6 * unit(random),
                                .phase = unit(random)});
        }
        pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    }

    // Repaints the whole picture from the time alone and keeps nothing from the frame before. The
    // sky must come first, because the lanterns are blended onto what is already there.
    void Draw(float seconds) {
        const auto h = static_cast<float>(height);
        for (int y = 0; y < height; ++y) {
            const float t = static_cast<float>(y) / h;
            const Rgb row{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                          top.b + (bottom.b - top.b) * t};
            std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * width, width, row);
        }
        for (const auto& lantern : lanterns) {
            // Each lantern rises from below the picture to above it and starts again, swaying as it goes.
            const float travel = std::fmod(lantern.phase + seconds * lantern.speed, 1.0f);
            const float radius = lantern.size * h;
            // At travel 0 the centre is two radii below the picture, at travel 1 two radii above
            // it. The body reaches 1.25 radii from the centre, so it is out of sight when the trip
            // wraps round.
            const float cy = h + 2 * radius - travel * (h + 4 * radius);
            // The phase, times roughly a full turn, shifts the sway, so that lanterns do not swing
            // in step.
            const float cx = lantern.x + lantern.sway * std::sin(seconds * 2 + lantern.phase * 6.28f);
            DrawLantern(cx, cy, radius);
        }
    }

    int width, height;
    std::vector<Rgb> pixels;

private:
    void DrawLantern(float cx, float cy, float radius) {
        const float glow = radius * 3;
        // The box is cut to the picture so that no pixel outside the buffer is touched. For a
        // lantern wholly outside, the lower bound passes the upper one and the loops do nothing.
        const int x0 = std::max(0, static_cast<int>(cx - glow)), x1 = std::min(width - 1, static_cast<int>(cx + glow));
        const int y0 = std::max(0, static_cast<int>(cy - glow)), y1 = std::min(height - 1, static_cast<int>(cy + glow));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const float dx = (static_cast<float>(x) - cx) / radius;
                // The larger divisor makes the body a quarter taller than it is wide: d reaches 1
                // at one radius sideways but at 1.25 radii up or down.
                const float dy = (static_cast<float>(y) - cy) / (radius * 1.25f);
                const float d = std::sqrt(dx * dx + dy * dy);
                Rgb& p =
                    pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
                // A soft warm halo, then the lit paper body, brighter towards its centre.
                const float halo = std::clamp(1 - d / 3, 0.0f, 1.0f);
                // Squaring makes the halo fall off softly: its weight is 0.45 at the centre, about
                // 0.11 at d = 1.5 and 0 from d = 3.
                p = Mix(p, {1.0f, 0.62f, 0.25f}, 0.45f * halo * halo);
                // The body is opaque up to d = 5/6 and fades over the last sixth, which smooths
                // its edge; at d = 0.9 its weight is 0.6.
                if (d < 1) p = Mix(p, {1.0f, 0.86f - 0.3f * d, 0.5f - 0.3f * d}, std::clamp((1 - d) * 6, 0.0f, 1.0f));
            }
        }
    }

    // With t at 0 the result is a, at 1 it is b. Callers keep t within that range, so colours
    // between 0 and 1 stay there.
    static Rgb Mix(Rgb a, Rgb b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
    }

    Rgb top, bottom;
    std::vector<Lantern> lanterns;
};

// The page points into memory that libogg reuses, so its bytes are copied before the next call on
// the stream.
void Append(std::vector<std::uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Rounds to the nearest number and then clamps, so a value outside the byte range saturates
// instead of wrapping round.
unsigned char Byte(float value) {
    return static_cast<unsigned char>(std::clamp(std::lround(value), 0L, 255L));
}

/// The recipe's frames as an Ogg Theora stream, 4:2:0 in the studio range.
std::vector<std::uint8_t> Encode(const Data& recipe) {
    Painter painter(recipe);
    const int width = painter.width, height = painter.height;
    // Even sizes give each colour sample a full block of 2 by 2 pixels. The width must already be
    // a multiple of 16, since only the height is padded below.
    if (width <= 0 || height <= 0 || width % 16 != 0 || height % 2 != 0 || width > 1920 || height > 1080)
        throw BuildError(recipe.Where() + ": a video is a multiple of 16 pixels wide and an even number high");
    const auto fps = static_cast<int>(Field(recipe, "framesPerSecond").AsInt());
    const double seconds = Field(recipe, "seconds").AsFloat();
    const int frames = static_cast<int>(std::lround(seconds * fps));
    // A duration that rounds to no frames is refused too. At least one frame must exist, because
    // the last one closes the stream.
    if (fps <= 0 || frames <= 0) throw BuildError(recipe.Where() + ": a video has frames");

    th_info info;
    th_info_init(&info);
    // Theora codes frames in blocks of 16 pixels, so the height is rounded up: 270 becomes 272.
    // The picture size below keeps 270, so the added rows are not shown.
    const int frameHeight = (height + 15) / 16 * 16;
    info.frame_width = static_cast<ogg_uint32_t>(width);
    info.frame_height = static_cast<ogg_uint32_t>(frameHeight);
    info.pic_width = static_cast<ogg_uint32_t>(width);
    info.pic_height = static_cast<ogg_uint32_t>(height);
    info.pic_x = 0;
    info.pic_y = 0;
    info.fps_numerator = static_cast<ogg_uint32_t>(fps);
    info.fps_denominator = 1;
    info.aspect_numerator = info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    info.quality = 48;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    th_info_clear(&info);
    if (!encoder) throw BuildError(recipe.Where() + ": the video encoder refused the picture size");
    ogg_stream_state stream;
    // The file holds one stream, so a fixed serial number is enough, and it keeps the output the
    // same from build to build.
    ogg_stream_init(&stream, 1);
    th_comment comment;
    th_comment_init(&comment);
    std::vector<std::uint8_t> out;
    ogg_packet packet;
    ogg_page page;
    while (th_encode_flushheader(encoder, &comment, &packet) > 0) ogg_stream_packetin(&stream, &packet);
    while (ogg_stream_flush(&stream, &page)) Append(out, page);

    const auto frameWidth = static_cast<std::size_t>(width);
    // Luma 16 with both colour planes at 128 is black in the studio range. The padding rows are
    // not written later and keep these values.
    std::vector<unsigned char> luma(frameWidth * static_cast<std::size_t>(frameHeight), 16);
    std::vector<unsigned char> cb(luma.size() / 4, 128), cr(luma.size() / 4, 128);
    for (int n = 0; n < frames; ++n) {
        // The time comes from the frame number instead of a running sum, so rounding errors do not
        // build up.
        painter.Draw(static_cast<float>(n) / static_cast<float>(fps));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Rgb& p = painter.pixels[static_cast<std::size_t>(y) * frameWidth + static_cast<std::size_t>(x)];
                // Channels from 0 to 1 give luma from 16 for black to 235 for white.
                luma[static_cast<std::size_t>(y) * frameWidth + static_cast<std::size_t>(x)] =
                    Byte(16 + 219 * (0.299f * p.r + 0.587f * p.g + 0.114f * p.b));
            }
        }
        for (int y = 0; y < height / 2; ++y) {
            for (int x = 0; x < width / 2; ++x) {
                Rgb sum;
                for (int k = 0; k < 4; ++k) {
                    // k runs through the block's four pixels: k / 2 picks the row and k % 2 the
                    // column. Each adds a quarter, so the sum is their average.
                    const Rgb& p = painter.pixels[static_cast<std::size_t>(2 * y + k / 2) * frameWidth +
                                                  static_cast<std::size_t>(2 * x + k % 2)];
                    sum = {sum.r + p.r / 4, sum.g + p.g / 4, sum.b + p.b / 4};
                }
                const std::size_t at = static_cast<std::size_t>(y) * (frameWidth / 2) + static_cast<std::size_t>(x);
                // The three weights add up to zero, so a grey gives 128, and full blue reaches
                // 240.
                cb[at] = Byte(128 + 224 * (-0.168736f * sum.r - 0.331264f * sum.g + 0.5f * sum.b));
                cr[at] = Byte(128 + 224 * (0.5f * sum.r - 0.418688f * sum.g - 0.081312f * sum.b));
            }
        }
        th_ycbcr_buffer planes = {{width, frameHeight, width, luma.data()},
                                  {width / 2, frameHeight / 2, width / 2, cb.data()},
                                  {width / 2, frameHeight / 2, width / 2, cr.data()}};
        // The encoder takes one frame at a time: its packets are drained before the next goes in.
        // On the last frame the flag passed there marks the end of the stream.
        th_encode_ycbcr_in(encoder, planes);
        while (th_encode_packetout(encoder, n == frames - 1, &packet) > 0) ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page)) Append(out, page);
    }
    while (ogg_stream_flush(&stream, &page)) Append(out, page);
    // The pages were copied into the result, so the encoder's memory can go before it is returned.
    ogg_stream_clear(&stream);
    th_comment_clear(&comment);
    th_encode_free(encoder);
    return out;
}

class VideoStep final : public ContentStep {
public:
    std::string Name() const override { return "videos"; }

    std::vector<Job> Plan(const BuildContext& context) override {
        std::vector<Job> jobs;
        for (const auto& relative : context.files) {
            if (!relative.starts_with(VideoFolder) || !EndsWith(relative, RecipeExtension)) continue;
            const std::string address = AddressOf(relative, RecipeExtension);
            const std::string file = "files/" + address + ".ogv";
            Job job;
            job.name = relative;
            job.inputs = {context.source / relative};
            job.outputs = {{address, "video", file}};
            // Drawing and encoding wait until the job runs, so a mistake in a recipe shows up
            // there and not while planning.
            job.run = [source = context.source / relative, out = context.output / file, relative] {
                const auto bytes = Encode(ReadYaml(source, relative));
                WriteFile(out, bytes.data(), bytes.size());
            };
            jobs.push_back(std::move(job));
        }
        return jobs;
    }
};

YK_CONTENT_STEP(VideoStep)

}  // namespace
}  // namespace yk::content
