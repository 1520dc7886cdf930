/*
 * Converts colours between float and 8-bit channels, clamping and rounding on the way to bytes.
 */
#include "platform/render/color.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// Clamping comes before the cast, so 1.2 gives 255 rather than wrapping; 0.5 becomes 127.5 and
// rounds to 128.
std::uint8_t ToByte(float channel) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

Color32 ToColor32(const Color& color) {
    return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
}

Color ToColor(Color32 color) {
    return {static_cast<float>(color.r) / 255.0f, static_cast<float>(color.g) / 255.0f,
            static_cast<float>(color.b) / 255.0f, static_cast<float>(color.a) / 255.0f};
}

}  // namespace render
