#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "platform/render/color.h"

namespace render {

/// RGBA8 pixels in memory, the top row first, with premultiplied alpha as every texture holds them.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4

    Image() = default;
    Image(int width, int height, Color32 fill = {0, 0, 0, 0});

    Color32 At(int x, int y) const;  // y counts from the top
    void Set(int x, int y, Color32 color);
};

/// Premultiplied RGBA8 rows decoded from a picture file, kept in the decoder's own buffer: a file that is RGBA
/// already is neither converted nor copied. Made on any thread; a texture takes its rows a few at a time.
class DecodedImage {
public:
    DecodedImage() = default;
    int Width() const { return _width; }
    int Height() const { return _height; }
    std::size_t RowBytes() const { return static_cast<std::size_t>(_width) * 4; }
    std::size_t Bytes() const { return RowBytes() * static_cast<std::size_t>(_height); }
    /// `count` rows from row `first` (the top is 0), packed.
    std::span<const std::uint8_t> Rows(int first, int count) const;

private:
    friend DecodedImage DecodeImage(const std::filesystem::path& path);
    std::shared_ptr<void> _buffer;  // the decoder's surface
    const std::uint8_t* _pixels = nullptr;
    int _width = 0;
    int _height = 0;
};

/// Reads a PNG (or any format SDL2_image knows) and premultiplies it. Throws std::runtime_error naming the file.
DecodedImage DecodeImage(const std::filesystem::path& path);

/// The same, as an image of its own.
Image LoadImage(const std::filesystem::path& path);

/// Writes `image` as a PNG with straight alpha. Throws std::runtime_error naming the file.
void SavePng(const Image& image, const std::filesystem::path& path);

/// Multiplies colour by alpha in place, as a picture with straight alpha becomes a texture.
void Premultiply(std::span<std::uint8_t> rgba);

}  // namespace render
