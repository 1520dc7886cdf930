#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "wire/timestamp.h"

namespace wire {

using Bytes = std::vector<std::uint8_t>;

/// Appends MessagePack values to a growing buffer. Every Write picks the shortest form for its value, except
/// where the name says otherwise: a float is always the four-byte float 32 (CA), never an integer, and the
/// Forced forms keep a fixed width so that a value can be patched or compared byte for byte. Non-negative
/// integers always use the unsigned forms. Writing cannot fail.
class Writer {
public:
    void WriteNil();
    void WriteBool(bool value);
    void WriteUInt(std::uint64_t value);
    void WriteInt(std::int64_t value);
    void WriteInt32Forced(std::int32_t value);  // D2 and four bytes, whatever the value
    void WriteFloat(float value);               // CA and four bytes, even for 1.0
    void WriteDouble(double value);             // CB and eight bytes
    void WriteString(std::string_view utf8);
    void WriteBin(std::span<const std::uint8_t> bytes);
    void WriteBin32Forced(std::span<const std::uint8_t> bytes);  // C6 and a four-byte length
    void WriteArrayHeader(std::uint32_t count);
    void WriteMapHeader(std::uint32_t count);
    void WriteExtHeader(std::int8_t type, std::uint32_t length);
    void WriteExt(std::int8_t type, std::span<const std::uint8_t> payload);
    /// Extension -1 in the smallest of its 4-, 8- and 12-byte forms that holds the instant.
    void WriteTimestamp(Timestamp value);
    /// Bytes that already are MessagePack, copied as they stand.
    void WriteRaw(std::span<const std::uint8_t> bytes);

    const Bytes& Data() const { return _bytes; }
    std::size_t Size() const { return _bytes.size(); }
    Bytes Take() && { return std::move(_bytes); }

private:
    void Put(std::uint8_t byte) { _bytes.push_back(byte); }
    void PutBigEndian(std::uint64_t value, int byteCount);

    Bytes _bytes;
};

}  // namespace wire
