#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "wire/decode_error.h"
#include "wire/timestamp.h"

namespace wire {

/// The kinds of MessagePack value, as the next byte announces them.
enum class Kind { Nil, Bool, Integer, Float, String, Binary, Array, Map, Extension };

struct ExtHeader {
    std::int8_t type = 0;
    std::uint32_t length = 0;
};

/// Reads MessagePack values from a byte range that it does not own. Every read checks the bytes left and throws
/// DecodeError rather than reading past the end; a stated array, map, string, binary or extension size larger
/// than the bytes left is rejected before anyone allocates for it. Integers of any width are accepted and
/// range-checked against the type asked for. The reader stops after the value it was asked for, so a caller can
/// see how many bytes a value took and what follows it.
class Reader {
public:
    static constexpr int kMaxDepth = 64;

    explicit Reader(std::span<const std::uint8_t> bytes) : _bytes(bytes) {}
    explicit Reader(std::vector<std::uint8_t>&&) = delete;  // the bytes would be gone before the first read

    std::size_t Position() const { return _position; }
    std::size_t Remaining() const { return _bytes.size() - _position; }
    bool AtEnd() const { return _position == _bytes.size(); }
    std::span<const std::uint8_t> Rest() const { return _bytes.subspan(_position); }

    Kind NextKind() const;
    bool NextIsNil() const;
    /// Consumes a nil and says so; leaves anything else in place.
    bool TryReadNil();
    void ReadNil();
    bool ReadBool();
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    T ReadInteger();
    float ReadFloat();  // any float or integer
    double ReadDouble();
    /// The raw bytes of a string, pointing into the input; they are not checked as UTF-8.
    std::string_view ReadStringView();
    std::string ReadString() { return std::string(ReadStringView()); }
    std::span<const std::uint8_t> ReadBin();
    std::uint32_t ReadArrayHeader();
    std::uint32_t ReadMapHeader();
    ExtHeader ReadExtHeader();
    /// The next `length` bytes as they stand (an extension's payload).
    std::span<const std::uint8_t> ReadRaw(std::size_t length);
    Timestamp ReadTimestamp();
    /// Steps over one whole value of any kind, nested ones included, within the nesting limit.
    void Skip();

    /// Counts one level of nesting for as long as it lives; the 65th level throws.
    class Nesting {
    public:
        explicit Nesting(Reader& reader);
        ~Nesting() { --_reader._depth; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Reader& _reader;
    };

    [[noreturn]] void Fail(std::string_view what) const;

private:
    std::uint8_t Peek() const;
    std::uint8_t Take();
    std::uint64_t TakeBigEndian(int byteCount);
    std::size_t TakeLength(int byteCount);
    // The integer as the widest type of its sign: negative values come back in `negative`.
    struct RawInteger {
        bool isNegative = false;
        std::uint64_t magnitude = 0;  // the value when not negative
        std::int64_t negative = 0;
    };
    RawInteger ReadRawInteger();
    void CheckCount(std::uint64_t count, std::size_t bytesPerElement) const;

    std::span<const std::uint8_t> _bytes;
    std::size_t _position = 0;
    int _depth = 0;
};

template <std::integral T>
    requires(!std::same_as<T, bool>)
T Reader::ReadInteger() {
    const RawInteger raw = ReadRawInteger();
    if (raw.isNegative) {
        if constexpr (std::is_signed_v<T>) {
            if (raw.negative >= std::numeric_limits<T>::min()) return static_cast<T>(raw.negative);
        }
        Fail("integer out of range");
    }
    if (raw.magnitude > static_cast<std::make_unsigned_t<T>>(std::numeric_limits<T>::max())) {
        Fail("integer out of range");
    }
    return static_cast<T>(raw.magnitude);
}

}  // namespace wire
