// Ogg Theora video held in memory, decoded frame by frame into a premultiplied RGBA picture.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/render/image.h"

namespace render {

class TheoraVideo {
public:
    /// None when the bytes hold no Theora stream.
    static std::unique_ptr<TheoraVideo> Open(std::vector<std::uint8_t> bytes);
    ~TheoraVideo();
    TheoraVideo(const TheoraVideo&) = delete;
    TheoraVideo& operator=(const TheoraVideo&) = delete;

    int Width() const { return _frame.width; }
    int Height() const { return _frame.height; }
    double FrameRate() const { return _frameRate; }
    /// Decodes the frames up to `seconds` from the start; false once the stream has no more.
    bool AdvanceTo(double seconds);
    /// Back to the first frame.
    void Rewind();
    bool Ended() const { return _ended; }
    const Image& Frame() const { return _frame; }
    /// Frames decoded since the start or the last rewind.
    std::int64_t FrameCount() const { return _decoded; }

private:
    struct Decoder;
    explicit TheoraVideo(std::vector<std::uint8_t> bytes);
    bool Start();
    bool DecodeNext();

    std::vector<std::uint8_t> _bytes;
    std::unique_ptr<Decoder> _decoder;
    Image _frame;
    double _frameRate = 30;
    std::int64_t _decoded = 0;
    bool _ended = false;
};

/// A video file of the content, by address (kind "video").
struct VideoAsset {
    std::vector<std::uint8_t> bytes;
    static bool IsKind(std::string_view kind) { return kind == "video"; }
};

}  // namespace render
