/*
 * Decodes MessagePack from a borrowed span by moving one position forward. A read looks at the
 * first byte through Peek, picks the form from it, then takes the big-endian value or length
 * behind it; CheckCount holds stated sizes against the bytes left. Array and map headers leave
 * their elements for the caller to read, while Skip walks them itself. Errors throw through Fail,
 * possibly after part of a value was consumed, so a caller that wants to try again must keep a
 * copy of the reader.
 */
#include "wire/reader.h"

#include <bit>

#include <fmt/format.h>

namespace wire {

namespace {

constexpr std::int8_t kTimestampType = -1;
constexpr std::uint32_t kMaxNanoseconds = 999'999'999;

}  // namespace

// The test comes before the increment because a throwing constructor gets no destructor call: the
// depth then stays balanced.
Reader::Nesting::Nesting(Reader& reader) : _reader(reader) {
    if (_reader._depth >= kMaxDepth) _reader.Fail("nesting deeper than 64");
    ++_reader._depth;
}

// The position is where the reader stands when it gives up, which may lie past the first byte of
// the value at fault.
void Reader::Fail(std::string_view what) const {
    throw DecodeError(fmt::format("MessagePack: {} at byte {}", what, _position));
}

std::uint8_t Reader::Peek() const {
    if (AtEnd()) Fail("input ends inside a value");
    return _bytes[_position];
}

std::uint8_t Reader::Take() {
    const std::uint8_t byte = Peek();
    ++_position;
    return byte;
}

// Highest byte first: 01 02 becomes 258. The length is tested before the loop, so a failure here
// consumes none of these bytes. The result holds at most eight.
std::uint64_t Reader::TakeBigEndian(int byteCount) {
    if (Remaining() < static_cast<std::size_t>(byteCount)) Fail("input ends inside a value");
    std::uint64_t value = 0;
    for (int i = 0; i < byteCount; ++i) value = (value << 8) | _bytes[_position++];
    return value;
}

// The check runs after the length field is consumed, so it compares with the bytes that follow the
// field.
std::size_t Reader::TakeLength(int byteCount) {
    const std::uint64_t length = TakeBigEndian(byteCount);
    CheckCount(length, 1);
    return static_cast<std::size_t>(length);
}

// Dividing what is left, rather than multiplying the count, cannot overflow. With 5 bytes left and
// 2 per element, a count of 2 passes and 3 fails.
void Reader::CheckCount(std::uint64_t count, std::size_t bytesPerElement) const {
    if (count > Remaining() / bytesPerElement) Fail("stated size larger than the input left");
}

// Looks without consuming. The range tests depend on their order, each ruling out the bytes below
// it: 93 is past 8F and within 9F, so an array. The switch is left with C0 to DF.
Kind Reader::NextKind() const {
    const std::uint8_t byte = Peek();
    if (byte <= 0x7F || byte >= 0xE0) return Kind::Integer;
    if (byte <= 0x8F) return Kind::Map;
    if (byte <= 0x9F) return Kind::Array;
    if (byte <= 0xBF) return Kind::String;
    switch (byte) {
        case 0xC0: return Kind::Nil;
        case 0xC2:
        case 0xC3: return Kind::Bool;
        case 0xC4:
        case 0xC5:
        case 0xC6: return Kind::Binary;
        case 0xC7:
        case 0xC8:
        case 0xC9:
        case 0xD4:
        case 0xD5:
        case 0xD6:
        case 0xD7:
        case 0xD8: return Kind::Extension;
        case 0xCA:
        case 0xCB: return Kind::Float;
        case 0xCC:
        case 0xCD:
        case 0xCE:
        case 0xCF:
        case 0xD0:
        case 0xD1:
        case 0xD2:
        case 0xD3: return Kind::Integer;
        case 0xD9:
        case 0xDA:
        case 0xDB: return Kind::String;
        case 0xDC:
        case 0xDD: return Kind::Array;
        case 0xDE:
        case 0xDF: return Kind::Map;
        default: Fail("byte C1 is never used");
    }
}

bool Reader::NextIsNil() const {
    // At the end of input this is false rather than an error, so TryReadNil can be called there.
    return !AtEnd() && _bytes[_position] == 0xC0;
}

bool Reader::TryReadNil() {
    if (!NextIsNil()) return false;
    ++_position;
    return true;
}

void Reader::ReadNil() {
    if (!TryReadNil()) Fail("expected nil");
}

bool Reader::ReadBool() {
    switch (Peek()) {
        case 0xC2: ++_position; return false;
        case 0xC3: ++_position; return true;
        default: Fail("expected a boolean");
    }
}

// Brings every integer form down to a sign and a 64-bit value, so ReadInteger and the float
// readers need one range check or conversion for all widths.
Reader::RawInteger Reader::ReadRawInteger() {
    const std::uint8_t byte = Peek();
    if (byte <= 0x7F) {
        ++_position;
        return {.magnitude = byte};
    }
    if (byte >= 0xE0) {
        ++_position;
        // The byte is its own value in two's complement: FF is -1 and E0 is -32.
        return {.isNegative = true, .negative = static_cast<std::int8_t>(byte)};
    }
    // Signed forms may carry non-negative values. Moving those to `magnitude` makes D0 05 and a
    // plain 05 read alike, also for unsigned targets.
    const auto signedValue = [](std::int64_t value) -> RawInteger {
        if (value < 0) return {.isNegative = true, .negative = value};
        return {.magnitude = static_cast<std::uint64_t>(value)};
    };
    switch (byte) {
        case 0xCC: ++_position; return {.magnitude = TakeBigEndian(1)};
        case 0xCD: ++_position; return {.magnitude = TakeBigEndian(2)};
        case 0xCE: ++_position; return {.magnitude = TakeBigEndian(4)};
        case 0xCF: ++_position; return {.magnitude = TakeBigEndian(8)};
        // The cast to the exact width restores the sign before widening: D1 FF 38 is FF38, which
        // as 16 bits is -200.
        case 0xD0: ++_position; return signedValue(static_cast<std::int8_t>(TakeBigEndian(1)));
        case 0xD1: ++_position; return signedValue(static_cast<std::int16_t>(TakeBigEndian(2)));
        case 0xD2: ++_position; return signedValue(static_cast<std::int32_t>(TakeBigEndian(4)));
        case 0xD3: ++_position; return signedValue(static_cast<std::int64_t>(TakeBigEndian(8)));
        default: Fail("expected an integer");
    }
}

// Float 32 widens exactly; integers beyond 53 bits may be rounded.
double Reader::ReadDouble() {
    switch (Peek()) {
        case 0xCA: ++_position; return std::bit_cast<float>(static_cast<std::uint32_t>(TakeBigEndian(4)));
        case 0xCB: ++_position; return std::bit_cast<double>(TakeBigEndian(8));
        default: break;
    }
    if (NextKind() != Kind::Integer) Fail("expected a number");
    const RawInteger raw = ReadRawInteger();
    return raw.isNegative ? static_cast<double>(raw.negative) : static_cast<double>(raw.magnitude);
}

// A float 64 may lose precision here. Integers convert straight to float, not through double, so
// they are rounded once.
float Reader::ReadFloat() {
    if (Peek() == 0xCA) {
        ++_position;
        return std::bit_cast<float>(static_cast<std::uint32_t>(TakeBigEndian(4)));
    }
    if (Peek() == 0xCB) return static_cast<float>(ReadDouble());
    if (NextKind() != Kind::Integer) Fail("expected a number");
    const RawInteger raw = ReadRawInteger();
    return raw.isNegative ? static_cast<float>(raw.negative) : static_cast<float>(raw.magnitude);
}

// The view borrows the input and must not outlive it.
std::string_view Reader::ReadStringView() {
    const std::uint8_t byte = Peek();
    std::size_t length = 0;
    if (byte >= 0xA0 && byte <= 0xBF) {
        ++_position;
        // The low five bits are the length, 0 to 31: A5 announces 5 bytes.
        length = byte & 0x1F;
        CheckCount(length, 1);
    } else if (byte == 0xD9 || byte == 0xDA || byte == 0xDB) {
        ++_position;
        // D9, DA and DB shift by 0, 1 and 2, for length fields of 1, 2 and 4 bytes.
        length = TakeLength(1 << (byte - 0xD9));
    } else {
        Fail("expected a string");
    }
    const auto* start = reinterpret_cast<const char*>(_bytes.data() + _position);
    _position += length;
    return {start, length};
}

std::span<const std::uint8_t> Reader::ReadBin() {
    const std::uint8_t byte = Peek();
    if (byte != 0xC4 && byte != 0xC5 && byte != 0xC6) Fail("expected binary data");
    ++_position;
    return ReadRaw(TakeLength(1 << (byte - 0xC4)));
}

std::span<const std::uint8_t> Reader::ReadRaw(std::size_t length) {
    // Must come first: a subspan beyond the end is undefined behaviour.
    CheckCount(length, 1);
    const auto bytes = _bytes.subspan(_position, length);
    _position += length;
    return bytes;
}

std::uint32_t Reader::ReadArrayHeader() {
    const std::uint8_t byte = Peek();
    std::uint64_t count = 0;
    if (byte >= 0x90 && byte <= 0x9F) {
        ++_position;
        count = byte & 0x0F;
    } else if (byte == 0xDC || byte == 0xDD) {
        ++_position;
        count = TakeBigEndian(byte == 0xDC ? 2 : 4);
    } else {
        Fail("expected an array");
    }
    // Any element takes at least one byte, so a larger count cannot be honest, and callers may
    // reserve space by it.
    CheckCount(count, 1);
    return static_cast<std::uint32_t>(count);
}

std::uint32_t Reader::ReadMapHeader() {
    const std::uint8_t byte = Peek();
    std::uint64_t count = 0;
    if (byte >= 0x80 && byte <= 0x8F) {
        ++_position;
        count = byte & 0x0F;
    } else if (byte == 0xDE || byte == 0xDF) {
        ++_position;
        count = TakeBigEndian(byte == 0xDE ? 2 : 4);
    } else {
        Fail("expected a map");
    }
    // An entry is a key and a value, so at least two bytes: 84 with 6 bytes behind it fails, as 6
    // / 2 is less than 4.
    CheckCount(count, 2);
    return static_cast<std::uint32_t>(count);
}

ExtHeader Reader::ReadExtHeader() {
    const std::uint8_t byte = Peek();
    std::uint64_t length = 0;
    if (byte >= 0xD4 && byte <= 0xD8) {
        ++_position;
        // D4 to D8 imply the payload size: 1, 2, 4, 8 or 16 bytes.
        length = std::uint64_t{1} << (byte - 0xD4);
    } else if (byte >= 0xC7 && byte <= 0xC9) {
        ++_position;
        length = TakeBigEndian(1 << (byte - 0xC7));
    } else {
        Fail("expected an extension");
    }
    // The type stands between length and payload, so it is taken before the check, or it would
    // count as payload.
    const auto type = static_cast<std::int8_t>(TakeBigEndian(1));
    CheckCount(length, 1);
    return {.type = type, .length = static_cast<std::uint32_t>(length)};
}

Timestamp Reader::ReadTimestamp() {
    const ExtHeader header = ReadExtHeader();
    if (header.type != kTimestampType) Fail("expected a timestamp");
    Timestamp value;
    switch (header.length) {
        case 4:
            // These seconds are unsigned, so this form starts at 1970 and reaches 4,294,967,295.
            value.seconds = static_cast<std::int64_t>(TakeBigEndian(4));
            value.nanoseconds = 0;
            break;
        case 8: {
            const std::uint64_t packed = TakeBigEndian(8);
            // Seconds fill the low 34 bits and nanoseconds the 30 above them.
            value.seconds = static_cast<std::int64_t>(packed & ((std::uint64_t{1} << 34) - 1));
            value.nanoseconds = static_cast<std::uint32_t>(packed >> 34);
            break;
        }
        case 12:
            // Here the nanoseconds come first, and the seconds are signed, which allows instants
            // before 1970.
            value.nanoseconds = static_cast<std::uint32_t>(TakeBigEndian(4));
            value.seconds = static_cast<std::int64_t>(TakeBigEndian(8));
            break;
        default: Fail("timestamp of a length other than 4, 8 or 12");
    }
    // Thirty bits reach 1,073,741,823, so even the packed form can hold too many.
    if (value.nanoseconds > kMaxNanoseconds) Fail("timestamp with more than a second of nanoseconds");
    return value;
}

// Recurses into arrays and maps; the Nesting guard bounds the stack that hostile input can use.
void Reader::Skip() {
    switch (NextKind()) {
        case Kind::Nil:
        case Kind::Bool: ++_position; return;
        case Kind::Integer: ReadRawInteger(); return;
        case Kind::Float: ReadDouble(); return;
        case Kind::String: ReadStringView(); return;
        case Kind::Binary: ReadBin(); return;
        // The header is read as the argument, before ReadRaw runs, so the reader already stands at
        // the payload.
        case Kind::Extension: ReadRaw(ReadExtHeader().length); return;
        case Kind::Array: {
            const Nesting nesting(*this);
            for (std::uint32_t count = ReadArrayHeader(); count > 0; --count) Skip();
            return;
        }
        case Kind::Map: {
            const Nesting nesting(*this);
            for (std::uint32_t count = ReadMapHeader(); count > 0; --count) {
                // Once for the key and once for the value; both may be of any kind.
                Skip();
                Skip();
            }
            return;
        }
    }
}

}  // namespace wire
