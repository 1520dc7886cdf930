// Ogg Theora decoding, against a stream made here with the codec's own encoder.
#include "platform/render/theora_video.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <cstring>

namespace render {
namespace {

// Theora needs coded frame sides that are multiples of 16. 64 is one, so the picture can fill the
// whole frame without cropping.
constexpr int Size = 64;
constexpr int Frames = 12;
constexpr int FramesPerSecond = 24;

// An Ogg page comes as two separate buffers, header and body, and both point into memory of the
// stream state. They are copied out here because the next page call may overwrite them.
void Append(std::vector<std::uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

/// A video of `Frames` frames; frame n is grey at luma 16 + 16 n.
std::vector<std::uint8_t> Encode() {
    th_info info;
    th_info_init(&info);
    info.frame_width = info.pic_width = Size;
    info.frame_height = info.pic_height = Size;
    info.fps_numerator = FramesPerSecond;
    info.fps_denominator = 1;
    info.pixel_fmt = TH_PF_420;
    info.quality = 63;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    std::vector<std::uint8_t> out;
    th_comment comment;
    th_comment_init(&comment);
    // The packet's bytes belong to the encoder and last only until its next call.
    // `ogg_stream_packetin` copies them, so one packet variable serves the whole loop.
    ogg_packet packet;
    ogg_page page;
    while (th_encode_flushheader(encoder, &comment, &packet) > 0) ogg_stream_packetin(&stream, &packet);
    while (ogg_stream_flush(&stream, &page)) Append(out, page);
    // In 4:2:0 each chroma plane has half the width and half the height, so a quarter of the
    // samples. 128 is neutral chroma, which leaves pure grey, and both chroma planes can share the
    // one buffer.
    std::vector<unsigned char> luma(Size * Size), chroma(Size * Size / 4, 128);
    for (int n = 0; n < Frames; ++n) {
        // The last frame, n = 11, has luma 16 + 176 = 192, so the value never overflows a byte.
        std::memset(luma.data(), 16 + 16 * n, luma.size());
        th_ycbcr_buffer planes = {{Size, Size, Size, luma.data()},
                                  {Size / 2, Size / 2, Size / 2, chroma.data()},
                                  {Size / 2, Size / 2, Size / 2, chroma.data()}};
        // Each frame goes in before its packets are drawn out. The flag passed with the last frame
        // marks the final packet as the end of the stream.
        th_encode_ycbcr_in(encoder, planes);
        while (th_encode_packetout(encoder, n == Frames - 1, &packet) > 0) ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page)) Append(out, page);
    }
    while (ogg_stream_flush(&stream, &page)) Append(out, page);
    ogg_stream_clear(&stream);
    th_comment_clear(&comment);
    th_encode_free(encoder);
    th_info_clear(&info);
    return out;
}

TEST(TheoraVideoTest, FramesFollowTheClockAndTheStreamEnds) {
    auto video = TheoraVideo::Open(Encode());
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->Width(), Size);
    EXPECT_EQ(video->Height(), Size);
    EXPECT_DOUBLE_EQ(video->FrameRate(), FramesPerSecond);
    EXPECT_TRUE(video->AdvanceTo(0));
    const int first = video->Frame().At(Size / 2, Size / 2).r;
    // At 24 frames a second, 0.25 s is frame 6. Frames 0 to 6 have then been decoded, hence a
    // count of 7. Its luma is 16 + 96 = 112 against 16 at the start, so a margin of 50 leaves room
    // for coding loss.
    EXPECT_TRUE(video->AdvanceTo(0.25));
    EXPECT_EQ(video->FrameCount(), 7);
    const int later = video->Frame().At(Size / 2, Size / 2).r;
    EXPECT_GT(later, first + 50) << "frame 6 is much lighter than frame 0";
    EXPECT_EQ(video->Frame().At(0, 0).a, 255);
    // The 12 frames last half a second, so 10 s lies far beyond the last one.
    EXPECT_FALSE(video->AdvanceTo(10));
    EXPECT_TRUE(video->Ended());
    video->Rewind();
    EXPECT_FALSE(video->Ended());
    EXPECT_TRUE(video->AdvanceTo(0));
}

// Covers empty input and input that has bytes but no Ogg page marker. Both must give a null
// pointer rather than an exception.
TEST(TheoraVideoTest, BytesThatHoldNoTheoraStreamOpenNothing) {
    EXPECT_EQ(TheoraVideo::Open({}), nullptr);
    EXPECT_EQ(TheoraVideo::Open(std::vector<std::uint8_t>(1000, 7)), nullptr);
}

}  // namespace
}  // namespace render
