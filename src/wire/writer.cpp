/*
 * Encodes MessagePack by appending to one buffer: a format byte, then any length or number through
 * PutBigEndian, then the payload. Small values and lengths are folded into the format byte itself.
 * The array, map and extension headers are just announcements, so the caller must follow them with
 * exactly the stated elements or bytes for the output to be well formed.
 */
#include "wire/writer.h"

#include <bit>
#include <limits>

namespace wire {

namespace {

constexpr std::int8_t kTimestampType = -1;
// 17,179,869,183, the most the packed timestamp form can hold.
constexpr std::int64_t kMaxSeconds34Bit = (std::int64_t{1} << 34) - 1;

}  // namespace

// Sends the highest of the wanted bytes first; anything above them is dropped. That is why
// negative numbers can be passed sign-extended to 64 bits.
void Writer::PutBigEndian(std::uint64_t value, int byteCount) {
    for (int shift = (byteCount - 1) * 8; shift >= 0; shift -= 8) Put(static_cast<std::uint8_t>(value >> shift));
}

void Writer::WriteNil() {
    Put(0xC0);
}

void Writer::WriteBool(bool value) {
    Put(value ? 0xC3 : 0xC2);
}

// The tests run from narrow to wide, so the first match is the shortest: 127 is 7F, 128 is CC 80
// and 256 is CD 01 00.
void Writer::WriteUInt(std::uint64_t value) {
    if (value <= 0x7F) {
        Put(static_cast<std::uint8_t>(value));
    } else if (value <= 0xFF) {
        Put(0xCC);
        PutBigEndian(value, 1);
    } else if (value <= 0xFFFF) {
        Put(0xCD);
        PutBigEndian(value, 2);
    } else if (value <= 0xFFFFFFFF) {
        Put(0xCE);
        PutBigEndian(value, 4);
    } else {
        Put(0xCF);
        PutBigEndian(value, 8);
    }
}

void Writer::WriteInt(std::int64_t value) {
    if (value >= 0) {
        WriteUInt(static_cast<std::uint64_t>(value));
    } else if (value >= -32) {
        // From -32 to -1 the low byte is already E0 to FF, format and value in one. -33 no longer
        // fits and becomes D0 DF.
        Put(static_cast<std::uint8_t>(value));
    } else if (value >= std::numeric_limits<std::int8_t>::min()) {
        Put(0xD0);
        PutBigEndian(static_cast<std::uint64_t>(value), 1);
    } else if (value >= std::numeric_limits<std::int16_t>::min()) {
        Put(0xD1);
        PutBigEndian(static_cast<std::uint64_t>(value), 2);
    } else if (value >= std::numeric_limits<std::int32_t>::min()) {
        Put(0xD2);
        PutBigEndian(static_cast<std::uint64_t>(value), 4);
    } else {
        Put(0xD3);
        PutBigEndian(static_cast<std::uint64_t>(value), 8);
    }
}

void Writer::WriteInt32Forced(std::int32_t value) {
    Put(0xD2);
    PutBigEndian(static_cast<std::uint32_t>(value), 4);
}

void Writer::WriteFloat(float value) {
    Put(0xCA);
    // Copies the bit pattern rather than converting the number: 1.0 gives 3F 80 00 00, and
    // negative zero keeps its sign.
    PutBigEndian(std::bit_cast<std::uint32_t>(value), 4);
}

void Writer::WriteDouble(double value) {
    Put(0xCB);
    PutBigEndian(std::bit_cast<std::uint64_t>(value), 8);
}

// The length counts bytes, not characters. 31 bytes still fit the one-byte header as BF; 32 need
// D9 20.
void Writer::WriteString(std::string_view utf8) {
    const auto length = static_cast<std::uint32_t>(utf8.size());
    if (length <= 31) {
        Put(static_cast<std::uint8_t>(0xA0 | length));
    } else if (length <= 0xFF) {
        Put(0xD9);
        PutBigEndian(length, 1);
    } else if (length <= 0xFFFF) {
        Put(0xDA);
        PutBigEndian(length, 2);
    } else {
        Put(0xDB);
        PutBigEndian(length, 4);
    }
    _bytes.insert(_bytes.end(), utf8.begin(), utf8.end());
}

// Binary has no form with the length inside the format byte, so an empty span is C4 00.
void Writer::WriteBin(std::span<const std::uint8_t> bytes) {
    const auto length = static_cast<std::uint32_t>(bytes.size());
    if (length <= 0xFF) {
        Put(0xC4);
        PutBigEndian(length, 1);
    } else if (length <= 0xFFFF) {
        Put(0xC5);
        PutBigEndian(length, 2);
    } else {
        Put(0xC6);
        PutBigEndian(length, 4);
    }
    WriteRaw(bytes);
}

void Writer::WriteBin32Forced(std::span<const std::uint8_t> bytes) {
    Put(0xC6);
    PutBigEndian(static_cast<std::uint32_t>(bytes.size()), 4);
    WriteRaw(bytes);
}

// 15 elements give 9F, 16 give DC 00 10.
void Writer::WriteArrayHeader(std::uint32_t count) {
    if (count <= 15) {
        Put(static_cast<std::uint8_t>(0x90 | count));
    } else if (count <= 0xFFFF) {
        Put(0xDC);
        PutBigEndian(count, 2);
    } else {
        Put(0xDD);
        PutBigEndian(count, 4);
    }
}

// The count is of key and value pairs, so twice as many values must follow.
void Writer::WriteMapHeader(std::uint32_t count) {
    if (count <= 15) {
        Put(static_cast<std::uint8_t>(0x80 | count));
    } else if (count <= 0xFFFF) {
        Put(0xDE);
        PutBigEndian(count, 2);
    } else {
        Put(0xDF);
        PutBigEndian(count, 4);
    }
}

// Five payload sizes have a format byte of their own and no length field. Others state the length,
// 0 included: 3 bytes of type 99 start C7 03 63.
void Writer::WriteExtHeader(std::int8_t type, std::uint32_t length) {
    switch (length) {
        case 1: Put(0xD4); break;
        case 2: Put(0xD5); break;
        case 4: Put(0xD6); break;
        case 8: Put(0xD7); break;
        case 16: Put(0xD8); break;
        default:
            if (length <= 0xFF) {
                Put(0xC7);
                PutBigEndian(length, 1);
            } else if (length <= 0xFFFF) {
                Put(0xC8);
                PutBigEndian(length, 2);
            } else {
                Put(0xC9);
                PutBigEndian(length, 4);
            }
    }
    // The type follows the length in every form; -1 is written as FF.
    Put(static_cast<std::uint8_t>(type));
}

void Writer::WriteExt(std::int8_t type, std::span<const std::uint8_t> payload) {
    WriteExtHeader(type, static_cast<std::uint32_t>(payload.size()));
    WriteRaw(payload);
}

// Instants before 1970 or past the 34-bit range take the 12-byte form, as does the default
// Timestamp in year one.
void Writer::WriteTimestamp(Timestamp value) {
    if (value.seconds >= 0 && value.seconds <= kMaxSeconds34Bit) {
        if (value.nanoseconds == 0 && value.seconds <= 0xFFFFFFFF) {
            WriteExtHeader(kTimestampType, 4);
            PutBigEndian(static_cast<std::uint64_t>(value.seconds), 4);
            return;
        }
        WriteExtHeader(kTimestampType, 8);
        // Nanoseconds up to 999,999,999 need 30 bits, which with 34 for the seconds fill the 64
        // exactly. A larger value could lose its top bits in the shift.
        PutBigEndian((std::uint64_t{value.nanoseconds} << 34) | static_cast<std::uint64_t>(value.seconds), 8);
        return;
    }
    WriteExtHeader(kTimestampType, 12);
    PutBigEndian(value.nanoseconds, 4);
    PutBigEndian(static_cast<std::uint64_t>(value.seconds), 8);
}

// The span must not point into this writer's own buffer, because the insert may move that buffer
// while copying.
void Writer::WriteRaw(std::span<const std::uint8_t> bytes) {
    _bytes.insert(_bytes.end(), bytes.begin(), bytes.end());
}

}  // namespace wire
