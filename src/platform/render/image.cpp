/*
 * Moves pictures between files with straight alpha and premultiplied RGBA8 rows in memory.
 * DecodeImage does the reading: it loads through SDL, converts where the layout differs,
 * premultiplies inside the surface and hands that surface to the result. LoadImage copies those
 * rows into a vector of its own, while SavePng undoes the premultiplying on a copy and writes
 * that.
 */
#include "platform/render/image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <fmt/format.h>

#include <memory>
#include <stdexcept>

namespace render {

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Gives the byte index of a pixel's red channel, after the bounds check that At and Set rely on.
// In a 4x3 image, (1, 2) is (2 * 4 + 1) * 4 = 36.
std::size_t Offset(const Image& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height)
        throw std::out_of_range(fmt::format("pixel ({}, {}) outside a {}x{} image", x, y, image.width, image.height));
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4;
}

// Adding 127 rounds to the nearest value instead of down: 3 at alpha 128 is (384 + 127) / 255 = 2,
// where plain division gives 1.
std::uint8_t Scale(std::uint8_t channel, std::uint8_t alpha) {
    return static_cast<std::uint8_t>((channel * alpha + 127) / 255);
}

// Reverses Scale as far as eight bits allow: 3 at alpha 128 is stored as 2 and comes back as 4.
// Alpha 0 has no colour to recover and would divide by zero. The cap catches a channel above its
// alpha, as 200 at alpha 100 gives 510.
std::uint8_t Unscale(std::uint8_t channel, std::uint8_t alpha) {
    if (alpha == 0) return 0;
    return static_cast<std::uint8_t>(std::min(255, (channel * 255 + alpha / 2) / alpha));
}

}  // namespace

Image::Image(int width, int height, Color32 fill) : width(width), height(height) {
    if (width < 0 || height < 0) throw std::invalid_argument(fmt::format("image size {}x{}", width, height));
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // The resize has already zeroed every byte, so a clear fill needs no pass. Any other fill is
    // stored as given, without premultiplying.
    if (fill == Color32{0, 0, 0, 0}) return;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = fill.r;
        pixels[i + 1] = fill.g;
        pixels[i + 2] = fill.b;
        pixels[i + 3] = fill.a;
    }
}

Color32 Image::At(int x, int y) const {
    const std::size_t i = Offset(*this, x, y);
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

void Image::Set(int x, int y, Color32 color) {
    const std::size_t i = Offset(*this, x, y);
    pixels[i] = color.r;
    pixels[i + 1] = color.g;
    pixels[i + 2] = color.b;
    pixels[i + 3] = color.a;
}

std::span<const std::uint8_t> DecodedImage::Rows(int first, int count) const {
    if (first < 0 || count < 0 || first + count > _height)
        throw std::out_of_range(fmt::format("rows {}..{} outside a picture of {}", first, first + count, _height));
    // The span points into the shared buffer, so it is valid only while some copy of this picture
    // holds that buffer.
    return {_pixels + static_cast<std::size_t>(first) * RowBytes(), static_cast<std::size_t>(count) * RowBytes()};
}

DecodedImage DecodeImage(const std::filesystem::path& path) {
    Surface surface(IMG_Load(path.c_str()));
    if (!surface)
        throw std::runtime_error(fmt::format("cannot read the picture {}: {}", path.string(), IMG_GetError()));
    // RowBytes counts width * 4 with no padding, so a surface with a wider pitch is converted too;
    // otherwise each row after the first would be read from the wrong place.
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32 || surface->pitch != surface->w * 4) {
        surface.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGBA32, 0));
        if (!surface || surface->pitch != surface->w * 4)
            throw std::runtime_error(fmt::format("cannot convert the picture {}: {}", path.string(), SDL_GetError()));
    }
    DecodedImage image;
    image._width = surface->w;
    image._height = surface->h;
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    // Bytes() is computed from the width and height, so both must be set before this.
    Premultiply(std::span(pixels, image.Bytes()));
    image._pixels = pixels;
    // Ownership passes from the unique_ptr to a shared one; the surface itself stays where it is,
    // so the pixel pointer remains valid and copies of the result share it.
    image._buffer =
        std::shared_ptr<void>(surface.release(), [](void* s) { SDL_FreeSurface(static_cast<SDL_Surface*>(s)); });
    return image;
}

Image LoadImage(const std::filesystem::path& path) {
    const DecodedImage decoded = DecodeImage(path);
    Image image;
    image.width = decoded.Width();
    image.height = decoded.Height();
    const auto rows = decoded.Rows(0, decoded.Height());
    image.pixels.assign(rows.begin(), rows.end());
    return image;
}

void SavePng(const Image& image, const std::filesystem::path& path) {
    // The surface below borrows this memory rather than copying it, so the vector is declared
    // first and outlives it.
    std::vector<std::uint8_t> straight = image.pixels;
    for (std::size_t i = 0; i < straight.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c) straight[i + c] = Unscale(straight[i + c], straight[i + 3]);
    const Surface surface(SDL_CreateRGBSurfaceWithFormatFrom(straight.data(), image.width, image.height, 32,
                                                             image.width * 4, SDL_PIXELFORMAT_RGBA32));
    if (!surface || IMG_SavePNG(surface.get(), path.c_str()) != 0)
        throw std::runtime_error(fmt::format("cannot write the picture {}: {}", path.string(), IMG_GetError()));
}

void Premultiply(std::span<std::uint8_t> rgba) {
    // Every picture passes through here as it loads, so the walk is plain: most pixels are opaque, which leaves them
    // as they are, or clear, which makes them zero.
    std::uint8_t* pixel = rgba.data();
    // Rounds the length down to whole pixels, so up to three stray bytes at the end are left
    // alone.
    for (const std::uint8_t* end = pixel + rgba.size() / 4 * 4; pixel != end; pixel += 4) {
        const std::uint8_t alpha = pixel[3];
        if (alpha == 255) continue;
        if (alpha == 0) {
            pixel[0] = pixel[1] = pixel[2] = 0;
            continue;
        }
        for (int c = 0; c < 3; ++c) pixel[c] = Scale(pixel[c], alpha);
    }
}

}  // namespace render
