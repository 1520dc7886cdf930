/*
 * Turns values into a flat byte sequence and back, and wraps groups of them in blocks that carry
 * their own length. Each typed write ends in Put and each typed read in Take, so cursor movement
 * and range handling for transfers sit in those two. The bytes hold no type marks, so reads must
 * follow the exact order of the writes. BinaryBuffer first runs each module against a writer of
 * its own, then emits the collected results behind their keys.
 */
#include "story/presentation/lib/binary_io.h"

#include <bit>
#include <cstring>

#include "story/presentation/lib/story_log.h"

namespace story {
namespace {

// Size of the int32 count in front of a block. It must equal what WriteInt32 emits, or the count
// would overlap the body or leave a gap.
constexpr std::size_t kLengthSize = 4;

}  // namespace

void BinaryWriter::Put(const uint8_t* data, std::size_t size) {
    // Grows only by the part that passes the end, so a write after seeking back replaces bytes in
    // place. With 10 bytes held and the cursor at 8, putting 4 resizes to 12.
    if (_position + size > _bytes.size()) _bytes.resize(_position + size);
    std::memcpy(_bytes.data() + _position, data, size);
    _position += size;
}

void BinaryWriter::WriteInt32(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    // Shifts fix the order as lowest byte first whatever the host's byte order; -2 becomes FE FF
    // FF FF.
    const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                              static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
    Put(bytes, 4);
}

void BinaryWriter::WriteFloat(float value) {
    // Stores the bit pattern rather than a rounded number, so fractions survive: 1.0f goes out as
    // 00 00 80 3F.
    WriteInt32(std::bit_cast<int32_t>(value));
}

void BinaryWriter::WriteBool(bool value) {
    const uint8_t byte = value ? 1 : 0;
    Put(&byte, 1);
}

void BinaryWriter::WriteString(std::string_view text) {
    auto length = static_cast<uint32_t>(text.size());
    // Seven bits per byte, lowest group first, with the high bit set while more follow. A length
    // of 300 gives AC (44 with the high bit), then 02. The length counts bytes, not characters,
    // and no terminator is written.
    while (length >= 0x80) {
        const uint8_t byte = static_cast<uint8_t>(length | 0x80);
        Put(&byte, 1);
        length >>= 7;
    }
    const uint8_t last = static_cast<uint8_t>(length);
    Put(&last, 1);
    Put(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void BinaryWriter::WriteBytes(std::span<const uint8_t> bytes) {
    Put(bytes.data(), bytes.size());
}

void BinaryWriter::Seek(std::size_t position) {
    if (position > _bytes.size()) _bytes.resize(position);
    _position = position;
}

std::span<const uint8_t> BinaryReader::Take(std::size_t count) {
    // Comparing with Remaining() avoids adding count to the position, which could wrap for a huge
    // count. The throw comes before the cursor moves, so a failed take consumes nothing.
    if (count > Remaining()) throw BinaryReadError("Unable to read beyond the end of the stream.");
    // A view into the caller's bytes, not a copy; ReadString and ReadBytes copy from it before
    // returning.
    const auto taken = _bytes.subspan(_position, count);
    _position += count;
    return taken;
}

int32_t BinaryReader::ReadInt32() {
    const auto b = Take(4);
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                                (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
}

float BinaryReader::ReadFloat() {
    return std::bit_cast<float>(ReadInt32());
}

bool BinaryReader::ReadBool() {
    return Take(1)[0] != 0;
}

std::string BinaryReader::ReadString() {
    uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
        // Shifts 0, 7, 14, 21 and 28 cover 32 bits, so a sixth byte is refused. Without this limit
        // a run of bytes with the high bit set would push the shift past the width of uint32_t.
        if (shift > 28) throw BinaryReadError("Too many bytes in what should have been a 7-bit encoded integer.");
        const uint8_t byte = Take(1)[0];
        length |= static_cast<uint32_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) break;
    }
    // A length larger than the rest of the stream throws here, before any string is allocated.
    const auto bytes = Take(length);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::vector<uint8_t> BinaryReader::ReadBytes(std::size_t count) {
    const auto bytes = Take(count);
    return {bytes.begin(), bytes.end()};
}

void BinaryReader::Seek(std::size_t position) {
    if (position > _bytes.size()) throw BinaryReadError("Unable to seek beyond the end of the stream.");
    _position = position;
}

std::vector<uint8_t> BinaryWrite(const std::function<void(BinaryWriter&)>& write) {
    BinaryWriter writer;
    write(writer);
    return writer.TakeBytes();
}

namespace {

// The body length of the block at the reader's position, checked against what the stream still holds.
std::size_t ReadBlockLength(BinaryReader& reader) {
    const int32_t length = reader.ReadInt32();
    // ReadInt32 has already passed the count, so Remaining() covers only what can be body. The
    // sign is tested before the cast, which would turn -1 into a huge size.
    if (length < 0 || static_cast<std::size_t>(length) > reader.Remaining()) {
        throw BinaryReadError("Read Buffer Size Error");
    }
    return static_cast<std::size_t>(length);
}

}  // namespace

void BinaryIOExtensions::WriteBuffer(BinaryWriter& writer, std::span<const uint8_t> bytes) {
    writer.WriteInt32(static_cast<int32_t>(bytes.size()));
    writer.WriteBytes(bytes);
}

void BinaryIOExtensions::WriteBuffer(BinaryWriter& writer, const std::function<void(BinaryWriter&)>& onWrite) {
    const std::size_t start = writer.Position();
    // The body's length is unknown until the callback has run, so room for the count is skipped
    // now and filled in afterwards. With start 10 the body begins at 14; if the callback stops at
    // 20, the count written at 10 is 20 - 10 - 4 = 6. The callback must leave the cursor at the
    // end of its body, because that position defines the length.
    writer.Seek(start + kLengthSize);
    onWrite(writer);
    const std::size_t end = writer.Position();
    writer.Seek(start);
    writer.WriteInt32(static_cast<int32_t>(end - start - kLengthSize));
    // Returns behind the body; otherwise the next write would overwrite its first bytes.
    writer.Seek(end);
}

std::vector<uint8_t> BinaryIOExtensions::ReadBuffer(BinaryReader& reader) {
    return reader.ReadBytes(ReadBlockLength(reader));
}

void BinaryIOExtensions::ReadBuffer(BinaryReader& reader, const std::function<void(BinaryReader&)>& onRead) {
    const std::size_t end = ReadBlockLength(reader) + reader.Position();
    try {
        onRead(reader);
        // Only a callback that stops exactly at the end returns quietly. One that reads too little
        // or too much, or throws a std::exception, falls through to the log and the Seek, so one
        // bad block does not stop the blocks after it from being read.
        if (reader.Position() == end) return;
    } catch (const std::exception& error) {
        LogError(error.what());
    }
    LogError("Read Buffer Size Error");
    reader.Seek(end);
}

void BinaryIOExtensions::SkipBuffer(BinaryReader& reader) {
    const std::size_t length = ReadBlockLength(reader);
    // The count has been consumed by now, so Position() is the start of the body.
    reader.Seek(reader.Position() + length);
}

Color BinaryIOExtensions::ReadColor(BinaryReader& reader) {
    Color color;
    color.r = reader.ReadFloat();
    color.g = reader.ReadFloat();
    color.b = reader.ReadFloat();
    color.a = reader.ReadFloat();
    return color;
}

glm::vec2 BinaryIOExtensions::ReadVector2(BinaryReader& reader) {
    // Held in a local so that x is taken from the stream before y; the wider vectors below do the
    // same.
    const float x = reader.ReadFloat();
    return {x, reader.ReadFloat()};
}

glm::vec3 BinaryIOExtensions::ReadVector3(BinaryReader& reader) {
    const float x = reader.ReadFloat();
    const float y = reader.ReadFloat();
    return {x, y, reader.ReadFloat()};
}

glm::vec4 BinaryIOExtensions::ReadVector4(BinaryReader& reader) {
    const float x = reader.ReadFloat();
    const float y = reader.ReadFloat();
    const float z = reader.ReadFloat();
    return {x, y, z, reader.ReadFloat()};
}

glm::vec4 BinaryIOExtensions::ReadRect(BinaryReader& reader) {
    return ReadVector4(reader);
}

std::pair<glm::vec3, glm::vec3> BinaryIOExtensions::ReadBounds(BinaryReader& reader) {
    const glm::vec3 center = ReadVector3(reader);
    return {center, ReadVector3(reader)};
}

glm::vec4 BinaryIOExtensions::ReadQuaternion(BinaryReader& reader) {
    return ReadVector4(reader);
}

void BinaryBuffer::MakeBuffer(std::span<IBinaryIO* const> ioList) {
    _buffers.clear();
    for (IBinaryIO* io : ioList) {
        const std::string key = io->SaveKey();
        // Checked before OnWrite, so a module with a repeated key is never asked to write. The
        // scan is linear, which keeps the blocks in list order without a second index.
        if (std::ranges::any_of(_buffers, [&key](const auto& entry) { return entry.first == key; })) {
            LogError(fmt::format("Save data Key [{0}] is already exsits. Please use another key.", key));
            continue;
        }
        // The fresh writer starts at position 0, so positions a module sees in OnWrite are
        // relative to its own block.
        _buffers.emplace_back(key, BinaryWrite([io](BinaryWriter& writer) { io->OnWrite(writer); }));
    }
}

void BinaryBuffer::Write(BinaryWriter& writer) const {
    // The count comes first so that a reader knows how many key and block pairs follow.
    writer.WriteInt32(static_cast<int32_t>(_buffers.size()));
    for (const auto& [key, bytes] : _buffers) {
        writer.WriteString(key);
        BinaryIOExtensions::WriteBuffer(writer, bytes);
    }
}

void BinaryBuffer::Write(BinaryWriter& writer, std::span<IBinaryIO* const> ioList) {
    BinaryBuffer buffer;
    buffer.MakeBuffer(ioList);
    buffer.Write(writer);
}

}  // namespace story
