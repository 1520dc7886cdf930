/*
 * Wraps one serialised value as an LZ4 extension or block array, and turns either form back into
 * plain bytes. Both writers share CheckPlainSize and CompressBlock. ReadLz4 tells the forms apart
 * and passes the payload to ReadBlock or ReadBlockArray, which both end in DecompressBlock. It
 * works on a copy of the caller's reader and assigns it back after success, so a value of another
 * kind, or a damaged wrapper that throws, leaves the caller's position where it was.
 */
#include "wire/lz4.h"

#include <lz4.h>

#include <algorithm>
#include <stdexcept>

#include "wire/decode_error.h"

namespace wire {

namespace {

constexpr std::int8_t kBlockType = 99;
constexpr std::int8_t kBlockArrayType = 98;
// One LZ4 input byte yields at most 255 output bytes (a length extension byte), plus a short tail.
constexpr std::size_t kMaxExpansion = 255;
// Covers very short blocks: a 3-byte block may state up to 3 * 255 + 16 = 781 plain bytes.
constexpr std::size_t kExpansionSlack = 16;

// The limit also keeps the later casts of sizes to int and 32-bit fields from losing bits.
void CheckPlainSize(std::size_t size) {
    if (size > kMaxPlainSize) throw std::length_error("LZ4: a value over 256 MiB cannot be wrapped");
}

// The buffer starts at LZ4's worst-case size, so incompressible input still fits, and is then cut
// to the bytes used. Empty input gives a one-byte block, so a result of 0 does mean failure.
Bytes CompressBlock(std::span<const std::uint8_t> plain) {
    Bytes block(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(plain.size()))));
    const int size =
        LZ4_compress_default(reinterpret_cast<const char*>(plain.data()), reinterpret_cast<char*>(block.data()),
                             static_cast<int>(plain.size()), static_cast<int>(block.size()));
    if (size <= 0) throw std::runtime_error("LZ4: compression failed");
    block.resize(static_cast<std::size_t>(size));
    return block;
}

std::size_t ReadPlainLength(Reader& in) {
    const auto length = in.ReadInteger<std::int64_t>();
    if (length < 0 || static_cast<std::uint64_t>(length) > kMaxPlainSize) in.Fail("LZ4 length out of range");
    return static_cast<std::size_t>(length);
}

// Appends the decoded block to `into`; `at` just supplies the position for errors. The ratio check
// must come before the resize, as it is what ties the allocation to bytes really received.
void DecompressBlock(const Reader& at, std::span<const std::uint8_t> block, std::size_t length, Bytes& into) {
    if (length > block.size() * kMaxExpansion + kExpansionSlack) at.Fail("LZ4 length beyond what the block holds");
    const std::size_t start = into.size();
    into.resize(start + length);
    const int size =
        LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()), reinterpret_cast<char*>(into.data() + start),
                            static_cast<int>(block.size()), static_cast<int>(length));
    // A short result is an error too, or the zeros from the resize would pass as data.
    if (size < 0 || static_cast<std::size_t>(size) != length) at.Fail("LZ4 block does not decode to its length");
}

Bytes ReadBlock(Reader& in, std::uint32_t payloadLength) {
    // A reader over the payload alone keeps the length and the block from running into the value
    // that follows.
    Reader payload(in.ReadRaw(payloadLength));
    const std::size_t length = ReadPlainLength(payload);
    Bytes plain;
    DecompressBlock(in, payload.Rest(), length, plain);
    return plain;
}

Bytes ReadBlockArray(Reader& in, std::uint32_t blockCount, std::uint32_t lengthsSize) {
    Reader lengthReader(in.ReadRaw(lengthsSize));
    std::vector<std::size_t> lengths;
    std::size_t total = 0;
    for (std::uint32_t i = 0; i < blockCount; ++i) {
        lengths.push_back(ReadPlainLength(lengthReader));
        total += lengths.back();
        // Checked after each addition, so the sum cannot overflow however many lengths there are.
        if (total > kMaxPlainSize) in.Fail("LZ4 blocks over 256 MiB");
    }
    if (!lengthReader.AtEnd()) in.Fail("LZ4 block lengths do not match the block count");
    Bytes plain;
    // ReadBin moves `in` along, so lengths and blocks pair up by their order.
    for (const std::size_t length : lengths) DecompressBlock(in, in.ReadBin(), length, plain);
    return plain;
}

}  // namespace

Bytes Compress(std::span<const std::uint8_t> plain, Compression compression) {
    if (compression == Compression::None || plain.size() < kMinCompressedSize) return {plain.begin(), plain.end()};
    Writer out;
    if (compression == Compression::Lz4Block) {
        WriteLz4Block(out, plain);
    } else {
        WriteLz4BlockArray(out, plain);
    }
    return std::move(out).Take();
}

void WriteLz4Block(Writer& out, std::span<const std::uint8_t> plain) {
    CheckPlainSize(plain.size());
    const Bytes block = CompressBlock(plain);
    // D2 and four bytes. The forced width lets the extension header, written first, state the
    // payload size.
    constexpr std::uint32_t kLengthSize = 5;
    out.WriteExtHeader(kBlockType, static_cast<std::uint32_t>(block.size()) + kLengthSize);
    out.WriteInt32Forced(static_cast<std::int32_t>(plain.size()));
    out.WriteRaw(block);
}

void WriteLz4BlockArray(Writer& out, std::span<const std::uint8_t> plain, std::size_t blockSize) {
    CheckPlainSize(plain.size());
    // With a block size of 0 the loop below would not advance.
    blockSize = std::max<std::size_t>(blockSize, 1);
    std::vector<std::span<const std::uint8_t>> pieces;
    // Empty input still gets one empty piece, since ReadLz4 rejects a block array without blocks.
    // 2.5 MiB in 1 MiB blocks gives three pieces and an array of 4.
    for (std::size_t start = 0; start < plain.size() || pieces.empty(); start += blockSize) {
        pieces.push_back(plain.subspan(start, std::min(blockSize, plain.size() - start)));
    }
    Writer lengths;
    for (const auto piece : pieces) lengths.WriteUInt(piece.size());
    out.WriteArrayHeader(static_cast<std::uint32_t>(pieces.size() + 1));
    out.WriteExt(kBlockArrayType, lengths.Data());
    for (const auto piece : pieces) out.WriteBin32Forced(CompressBlock(piece));
}

std::optional<Bytes> ReadLz4(Reader& in) {
    if (in.AtEnd()) return std::nullopt;
    Reader probe = in;
    const Kind kind = probe.NextKind();
    if (kind == Kind::Extension) {
        const ExtHeader header = probe.ReadExtHeader();
        if (header.type != kBlockType) return std::nullopt;
        Bytes plain = ReadBlock(probe, header.length);
        in = probe;
        return plain;
    }
    if (kind != Kind::Array) return std::nullopt;
    const std::uint32_t count = probe.ReadArrayHeader();
    // In an empty array the next byte would belong to whatever follows it, so the count is tested
    // first.
    if (count == 0 || probe.NextKind() != Kind::Extension) return std::nullopt;
    const ExtHeader header = probe.ReadExtHeader();
    if (header.type != kBlockArrayType) return std::nullopt;
    // The extension type has settled that this is a wrapper, so from here on bad data throws
    // instead of returning none.
    if (count < 2) probe.Fail("LZ4 block array without blocks");
    Bytes plain = ReadBlockArray(probe, count - 1, header.length);
    in = probe;
    return plain;
}

}  // namespace wire
