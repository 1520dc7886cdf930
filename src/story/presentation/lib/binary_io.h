// The story engine's binary save primitives: a seekable little-endian writer and reader, the module interface
// IBinaryIO, length-framed blocks, objects as JSON text, and the keyed buffer that collects many modules' blocks.
//
// Encoding: integers little-endian, floats IEEE single, strings as a 7-bit variable-length byte count and UTF-8.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "story/presentation/lib/json_object.h"
#include "story/presentation/lib/not_implemented.h"
#include "story/presentation/lib/parser_utility.h"

namespace story {

/// Data that ends early or claims more bytes than the stream holds.
class BinaryReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class BinaryWriter {
public:
    void WriteInt32(int32_t value);
    void WriteFloat(float value);
    void WriteBool(bool value);
    void WriteString(std::string_view text);
    void WriteBytes(std::span<const uint8_t> bytes);

    std::size_t Position() const { return _position; }
    /// Moves within the written bytes or past their end (the gap reads as zero).
    void Seek(std::size_t position);
    const std::vector<uint8_t>& Bytes() const { return _bytes; }
    std::vector<uint8_t> TakeBytes() { return std::exchange(_bytes, {}); }

private:
    void Put(const uint8_t* data, std::size_t size);

    std::vector<uint8_t> _bytes;
    std::size_t _position = 0;
};

/// Reads from bytes that the caller keeps alive. Every read past the end throws BinaryReadError.
class BinaryReader {
public:
    explicit BinaryReader(std::span<const uint8_t> bytes) : _bytes(bytes) {}

    int32_t ReadInt32();
    float ReadFloat();
    bool ReadBool();
    std::string ReadString();
    std::vector<uint8_t> ReadBytes(std::size_t count);

    std::size_t Position() const { return _position; }
    std::size_t Length() const { return _bytes.size(); }
    std::size_t Remaining() const { return _bytes.size() - _position; }
    /// Throws BinaryReadError for a position beyond the end.
    void Seek(std::size_t position);

private:
    std::span<const uint8_t> Take(std::size_t count);

    std::span<const uint8_t> _bytes;
    std::size_t _position = 0;
};

/// A module whose state goes into a save as one block under its key.
class IBinaryIO {
public:
    virtual ~IBinaryIO() = default;
    virtual std::string SaveKey() const = 0;
    virtual void OnWrite(BinaryWriter& writer) = 0;
    virtual void OnRead(BinaryReader& reader) = 0;
};

/// The save members of a module that takes part in saves in name only: this game writes no story state, so its key,
/// writer and reader throw NotImplementedError. `Interface` is IBinaryIO or an interface that extends it.
template <class Interface = IBinaryIO>
class UnsavedBinaryIO : public Interface {
public:
    std::string SaveKey() const override { throw NotImplementedError(); }
    void OnWrite(BinaryWriter& /*writer*/) override { throw NotImplementedError(); }
    void OnRead(BinaryReader& /*reader*/) override { throw NotImplementedError(); }
};

/// Runs the callback on a fresh writer and returns what it wrote.
std::vector<uint8_t> BinaryWrite(const std::function<void(BinaryWriter&)>& write);

/// Length-framed blocks: an int32 byte count, then the body.
struct BinaryIOExtensions {
    static void WriteBuffer(BinaryWriter& writer, std::span<const uint8_t> bytes);
    /// Writes the body through the callback and puts its length in front.
    static void WriteBuffer(BinaryWriter& writer, const std::function<void(BinaryWriter&)>& onWrite);
    /// A stored length that is negative or runs past the stream's end throws BinaryReadError.
    static std::vector<uint8_t> ReadBuffer(BinaryReader& reader);
    /// Reads the body through the callback and leaves the reader at the block's end, whatever the callback read or
    /// threw (logged). A bad stored length throws BinaryReadError.
    static void ReadBuffer(BinaryReader& reader, const std::function<void(BinaryReader&)>& onRead);
    static void SkipBuffer(BinaryReader& reader);

    static Color ReadColor(BinaryReader& reader);
    static glm::vec2 ReadVector2(BinaryReader& reader);
    static glm::vec3 ReadVector3(BinaryReader& reader);
    static glm::vec4 ReadVector4(BinaryReader& reader);
    /// x, y, width, height.
    static glm::vec4 ReadRect(BinaryReader& reader);
    /// Centre, then size.
    static std::pair<glm::vec3, glm::vec3> ReadBounds(BinaryReader& reader);
    /// x, y, z, w.
    static glm::vec4 ReadQuaternion(BinaryReader& reader);

    /// The object's JSON text (JsonObjectSerializer) as one string.
    template <JsonSerializable T>
    static void WriteJson(BinaryWriter& writer, const T& object) {
        writer.WriteString(JsonObjectSerializer::ToJson(object));
    }
    /// Reads one string and overwrites the object's fields from it; fields the text lacks keep their values. Text
    /// that does not fit the object throws JsonReadError.
    template <JsonSerializable T>
    static void ReadJson(BinaryReader& reader, T& object) {
        JsonObjectSerializer::Overwrite(reader.ReadString(), object);
    }
};

/// Named blocks of many modules, in the order they were made.
class BinaryBuffer {
public:
    /// Replaces the blocks by those of the modules; a key met twice keeps its first block (the second is logged).
    void MakeBuffer(std::span<IBinaryIO* const> ioList);
    /// Block count, then per block its key and its framed bytes.
    void Write(BinaryWriter& writer) const;
    static void Write(BinaryWriter& writer, std::span<IBinaryIO* const> ioList);

    const std::vector<std::pair<std::string, std::vector<uint8_t>>>& Buffers() const { return _buffers; }

private:
    std::vector<std::pair<std::string, std::vector<uint8_t>>> _buffers;
};

}  // namespace story
