#pragma once

#include <cstdint>
#include <filesystem>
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

/// Reads a PNG (or any format SDL2_image knows) and premultiplies it. Throws std::runtime_error naming the file.
Image LoadImage(const std::filesystem::path& path);

/// Writes `image` as a PNG with straight alpha. Throws std::runtime_error naming the file.
void SavePng(const Image& image, const std::filesystem::path& path);

/// Multiplies colour by alpha in place, as a picture with straight alpha becomes a texture.
void Premultiply(std::vector<std::uint8_t>& rgba);

}  // namespace render
