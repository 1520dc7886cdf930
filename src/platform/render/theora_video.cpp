/*
 * Turns an Ogg Theora stream held in memory into RGBA pictures. Opening reads the three header
 * packets and sets up the decoder; after that, advancing to a time pulls bytes through Ogg pages
 * and packets until enough frames are decoded, each overwriting the same picture. Rewinding
 * discards the whole decoder state and reads the headers again from the first byte, which is why
 * the bytes are kept.
 */
#include "platform/render/theora_video.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <algorithm>
#include <cstring>

namespace render {

namespace {

/// Bytes handed to the Ogg reader at a time.
constexpr long ChunkSize = 4096;

// Conversion can leave the byte range: with neutral chroma, luma 255 comes out as 278 and luma 0
// as -19.
std::uint8_t Clamp(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

}  // namespace

// Owns the libogg and libtheora state for one pass over the bytes. The setup and context pointers
// stay null, and the stream unopened, until the headers get that far, so the destructor tests each
// before freeing it.
struct TheoraVideo::Decoder {
    ogg_sync_state sync{};
    ogg_stream_state stream{};
    th_info info{};
    th_comment comment{};
    th_setup_info* setup = nullptr;
    th_dec_ctx* context = nullptr;
    bool streamOpen = false;
    std::size_t position = 0;

    Decoder() {
        ogg_sync_init(&sync);
        th_info_init(&info);
        th_comment_init(&comment);
    }
    ~Decoder() {
        if (context) th_decode_free(context);
        if (setup) th_setup_free(setup);
        th_comment_clear(&comment);
        th_info_clear(&info);
        if (streamOpen) ogg_stream_clear(&stream);
        ogg_sync_clear(&sync);
    }

    /// Feeds the next chunk; false at the end of the bytes.
    bool Feed(const std::vector<std::uint8_t>& bytes) {
        if (position >= bytes.size()) return false;
        // The last chunk may be short: 10000 bytes go in as 4096, 4096 and 1808.
        const long size = std::min<long>(ChunkSize, static_cast<long>(bytes.size() - position));
        char* buffer = ogg_sync_buffer(&sync, size);
        std::memcpy(buffer, bytes.data() + position, static_cast<std::size_t>(size));
        ogg_sync_wrote(&sync, size);
        position += static_cast<std::size_t>(size);
        return true;
    }

    /// The next page of the Theora stream; false at the end.
    bool NextPage(const std::vector<std::uint8_t>& bytes, ogg_page& page) {
        while (true) {
            while (ogg_sync_pageout(&sync, &page) == 1) {
                // The first page found fixes the serial number to follow; pages with another
                // number are dropped below.
                if (!streamOpen) {
                    ogg_stream_init(&stream, ogg_page_serialno(&page));
                    streamOpen = true;
                }
                if (ogg_page_serialno(&page) == stream.serialno) return true;
            }
            if (!Feed(bytes)) return false;
        }
    }
};

std::unique_ptr<TheoraVideo> TheoraVideo::Open(std::vector<std::uint8_t> bytes) {
    std::unique_ptr<TheoraVideo> video(new TheoraVideo(std::move(bytes)));
    if (!video->Start()) return nullptr;
    return video;
}

TheoraVideo::TheoraVideo(std::vector<std::uint8_t> bytes) : _bytes(std::move(bytes)) {}

TheoraVideo::~TheoraVideo() = default;

bool TheoraVideo::Start() {
    _decoder = std::make_unique<Decoder>();
    _decoded = 0;
    _ended = false;
    Decoder& d = *_decoder;
    ogg_page page;
    ogg_packet packet;
    int headers = 0;
    while (headers < 3) {
        if (!d.NextPage(_bytes, page)) return false;
        ogg_stream_pagein(&d.stream, &page);
        // Stopping at the third header leaves any video packet from the same page queued for
        // DecodeNext.
        while (headers < 3 && ogg_stream_packetout(&d.stream, &packet) == 1) {
            // Zero means a video packet came before the headers were complete, and a negative
            // value means a bad header; both end the attempt.
            if (th_decode_headerin(&d.info, &d.comment, &d.setup, &packet) <= 0) return false;
            ++headers;
        }
    }
    d.context = th_decode_alloc(&d.info, d.setup);
    if (!d.context) return false;
    if (d.info.fps_denominator != 0)
        _frameRate = static_cast<double>(d.info.fps_numerator) / static_cast<double>(d.info.fps_denominator);
    // The picture size can be smaller than the coded frame, which is padded to multiples of 16.
    // The picture is opaque black until a frame is decoded.
    _frame = Image(static_cast<int>(d.info.pic_width), static_cast<int>(d.info.pic_height), {0, 0, 0, 255});
    return true;
}

// Returns false only when the bytes run out. A packet that fails to decode returns true without
// being counted, so the caller goes on to the next one.
bool TheoraVideo::DecodeNext() {
    Decoder& d = *_decoder;
    ogg_packet packet;
    while (ogg_stream_packetout(&d.stream, &packet) != 1) {
        ogg_page page;
        if (!d.NextPage(_bytes, page)) {
            _ended = true;
            return false;
        }
        ogg_stream_pagein(&d.stream, &page);
    }
    ogg_int64_t granule = 0;
    if (th_decode_packetin(d.context, &packet, &granule) < 0) return true;
    th_ycbcr_buffer planes;
    if (th_decode_ycbcr_out(d.context, planes) != 0) return true;
    ++_decoded;
    // Chroma is halved across in 4:2:0 and 4:2:2, but halved down only in 4:2:0.
    const int xShift = d.info.pixel_fmt == TH_PF_444 ? 0 : 1;
    const int yShift = d.info.pixel_fmt == TH_PF_420 ? 1 : 0;
    const int offsetX = static_cast<int>(d.info.pic_x);
    const int offsetY = static_cast<int>(d.info.pic_y);
    for (int y = 0; y < _frame.height; ++y) {
        // The offset is added before the chroma shift so that odd offsets pick the right sample:
        // offset 1 and row 1 give row 2, chroma row 1 in 4:2:0.
        const int py = y + offsetY;
        const unsigned char* luma = planes[0].data + py * planes[0].stride;
        const unsigned char* cb = planes[1].data + (py >> yShift) * planes[1].stride;
        const unsigned char* cr = planes[2].data + (py >> yShift) * planes[2].stride;
        std::uint8_t* out = _frame.pixels.data() + static_cast<std::size_t>(y) * _frame.width * 4;
        for (int x = 0; x < _frame.width; ++x) {
            const int px = x + offsetX;
            const int c = luma[px] - 16;
            const int u = cb[px >> xShift] - 128;
            const int v = cr[px >> xShift] - 128;
            // Fixed-point conversion from video-range YCbCr, scaled by 256, with 128 added for
            // rounding. Luma 16 gives 0 and luma 235 gives 255 when chroma is neutral.
            out[x * 4 + 0] = Clamp((298 * c + 409 * v + 128) >> 8);
            out[x * 4 + 1] = Clamp((298 * c - 100 * u - 208 * v + 128) >> 8);
            out[x * 4 + 2] = Clamp((298 * c + 516 * u + 128) >> 8);
            out[x * 4 + 3] = 255;
        }
    }
    return true;
}

bool TheoraVideo::AdvanceTo(double seconds) {
    // The extra one counts the frame on show at that moment: time 0 wants 1 frame, and 0.5 s at 30
    // frames per second wants 16. An earlier time than before decodes nothing, so going back takes
    // a Rewind.
    const auto wanted = static_cast<std::int64_t>(seconds * _frameRate) + 1;
    while (!_ended && _decoded < wanted) DecodeNext();
    return !_ended;
}

void TheoraVideo::Rewind() {
    Start();
}

}  // namespace render
