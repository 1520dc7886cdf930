// Small shared pieces: optional values that data can store, text helpers, MD5 names, binary buffers in Base64,
// hex colours, texture-coordinate arithmetic, Unix time, a random sign, and scopes that close once.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/objects/field_codec.h"
#include "platform/render/color.h"
#include "platform/render/rect.h"

namespace render {
struct Sprite;
class SpriteAtlas;
class Texture;
}  // namespace render

namespace OrvLib::Extensions::Serialize {

/// An optional value with a plain layout for data. Reading `Value()` without one throws.
template <class T>
class SerializableNullable {
public:
    SerializableNullable() = default;
    SerializableNullable(T value) : _hasValue(true), _value(std::move(value)) {}
    SerializableNullable(std::optional<T> value) : _hasValue(value.has_value()), _value(value.value_or(T{})) {}

    bool HasValue() const { return _hasValue; }
    const T& Value() const {
        if (!_hasValue) throw std::logic_error("Nullable object must have a value.");
        return _value;
    }
    void SetValue(T value) {
        _value = std::move(value);
        _hasValue = true;
    }
    /// The stored field, present or not.
    T GetValueOrDefault() const { return _value; }
    T GetValueOrDefault(T defaultValue) const { return _hasValue ? _value : defaultValue; }
    explicit operator T() const { return Value(); }
    operator std::optional<T>() const { return ToNullable(); }
    std::optional<T> ToNullable() const { return _hasValue ? std::optional<T>(_value) : std::nullopt; }
    std::string ToString() const { return _hasValue ? std::to_string(_value) : std::string(); }

private:
    bool _hasValue = false;
    T _value{};
};

using IntNullable = SerializableNullable<std::int32_t>;
using LongNullable = SerializableNullable<std::int64_t>;

}  // namespace OrvLib::Extensions::Serialize

/// In data a null (or a missing field) is no value; anything else is read as the value.
template <class T>
struct yk::FieldCodec<OrvLib::Extensions::Serialize::SerializableNullable<T>> {
    static void Load(OrvLib::Extensions::Serialize::SerializableNullable<T>& field, const Data& value,
                     LoadContext& context) {
        if (value.IsNull()) {
            field = {};
            return;
        }
        T loaded{};
        FieldCodec<T>::Load(loaded, value, context);
        field.SetValue(std::move(loaded));
    }
};

namespace OrvLib::Extensions {

/// How a text is turned into the bytes that are hashed. UTF-16 and UTF-32 without a byte-order mark.
enum class TextEncoding { Utf8, Utf16LittleEndian, Utf16BigEndian, Utf32LittleEndian };

class StringExtensions {
public:
    /// Splits at the first (or last) separator, which belongs to neither part; throws when there is none.
    static void Separate(std::string_view str, std::string_view separator, bool isFirst, std::string& str1,
                         std::string& str2);
    /// CR LF and lone CR become `newLineStr`; none for an empty text; text without CR comes back as it is.
    static std::optional<std::string> FixLineEnd(std::string_view value, std::string_view newLineStr);
    /// MD5 of the UTF-8 bytes as 32 lower-case hex digits. Package and save file names depend on it.
    static std::string GetHash(std::string_view value);
    /// MD5 of the (UTF-8) text's bytes in another encoding.
    static std::string GetHash(std::string_view value, TextEncoding encoding);
    /// Whether the text contains every keyword, ignoring case.
    static bool IsMatch(std::string_view text, const std::vector<std::string>& keywords);
    /// Counts UTF-16 units; never fails on positions outside the text.
    static std::string SafeSubstring(std::string_view value, int startIndex, std::optional<int> length = {});
};

/// An amount with digit groups of three, whatever the locale: 1234567 gives "1,234,567". Every counter of gold and
/// orbs shows its amount so.
std::string GroupDigits(std::uint64_t value);

/// Hex texts of colours, without "#".
class ColorExtensions {
public:
    static std::string ColorToHex(const render::Color& color, bool hasAlpha);
    static std::string ColorToHex(const render::Color32& color, bool hasAlpha);
    /// "#", "0x" dropped; RGB, and alpha only for exactly eight digits. Throws on short or bad text.
    static render::Color HexToColor(std::string_view hex);
};

class TimeExtensions {
public:
    static constexpr std::chrono::system_clock::time_point UNIX_EPOCH{};
    /// Milliseconds since 1970-01-01 UTC, cut toward zero.
    static std::int64_t ToUnixTime(std::chrono::system_clock::time_point dateTime);
};

class MathfExtensions {
public:
    /// -1 or +1 from the shared random source.
    static int RandomSign();
    static glm::vec2 DegreeToVector2(float degree) { return RadianToVector2(degree * 0.017453292f); }
    static glm::vec2 RadianToVector2(float radian);
};

/// A scope that closes once per `Dispose`, and when destroyed undisposed. Subclasses call `EndScopeOnDestroy()` in
/// their destructor, since the base cannot reach the subclass's `CloseScope` from its own.
class Scope {
public:
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    virtual ~Scope() = default;

    void Dispose() {
        _disposed = true;
        CloseScope();
    }

protected:
    Scope() = default;
    virtual void CloseScope() = 0;
    void EndScopeOnDestroy() {
        if (!_disposed) Dispose();
    }

private:
    bool _disposed = false;
};

/// The sprites of an atlas by name.
class SpriteAtlasExtensions {
public:
    /// Copies of every sprite of the atlas, in atlas order, with "(Clone)" taken out of their names.
    static std::vector<render::Sprite> GetAllSprites(const render::SpriteAtlas& spriteAtlas);
    /// Every name for an empty `match`; the one name equal to it ignoring case; else the names that contain every
    /// blank-separated word of it, ignoring case, in atlas order.
    static std::vector<std::string> GetListOfSprites(const render::SpriteAtlas& spriteAtlas, std::string_view match);
};

}  // namespace OrvLib::Extensions

namespace OrvLib::Infrastructure {

class StringUtils {
public:
    /// The first character in upper case by the device's language settings (any letter with a capital, not only
    /// ASCII), the rest unchanged.
    static std::string Capitalize(std::string_view str);
};

}  // namespace OrvLib::Infrastructure

namespace OrvLib::Extensions::Utility {

/// Little-endian numbers, one-byte booleans, strings as UTF-8 after their length in 7-bit groups.
class BinaryWriter {
public:
    void Write(bool value) { _bytes.push_back(value ? 1 : 0); }
    void Write(std::uint8_t value) { _bytes.push_back(value); }
    void Write(std::int32_t value) { Raw(&value, sizeof value); }
    void Write(std::uint32_t value) { Raw(&value, sizeof value); }
    void Write(std::int64_t value) { Raw(&value, sizeof value); }
    void Write(float value) { Raw(&value, sizeof value); }
    void Write(double value) { Raw(&value, sizeof value); }
    void Write(std::string_view value);
    const std::vector<std::uint8_t>& Bytes() const { return _bytes; }

private:
    void Raw(const void* data, std::size_t size);
    std::vector<std::uint8_t> _bytes;
};

class BinaryReader {
public:
    explicit BinaryReader(const std::vector<std::uint8_t>& bytes) : _bytes(bytes) {}
    bool ReadBoolean() { return Take(1)[0] != 0; }
    std::uint8_t ReadByte() { return Take(1)[0]; }
    std::int32_t ReadInt32() { return Read<std::int32_t>(); }
    std::uint32_t ReadUInt32() { return Read<std::uint32_t>(); }
    std::int64_t ReadInt64() { return Read<std::int64_t>(); }
    float ReadSingle() { return Read<float>(); }
    double ReadDouble() { return Read<double>(); }
    std::string ReadString();

private:
    const std::uint8_t* Take(std::size_t size);
    template <class T>
    T Read() {
        T value;
        std::memcpy(&value, Take(sizeof(T)), sizeof(T));
        return value;
    }
    const std::vector<std::uint8_t>& _bytes;
    std::size_t _at = 0;
};

class BinaryUtility {
public:
    static std::vector<std::uint8_t> BinaryWrite(const std::function<void(BinaryWriter&)>& onWrite);
    /// Standard Base64 of the written bytes.
    static std::string BinaryWriteToString(const std::function<void(BinaryWriter&)>& onWrite);
    static void BinaryRead(const std::vector<std::uint8_t>& bytes, const std::function<void(BinaryReader&)>& onRead);
    static void BinaryReadFromString(std::string_view str, const std::function<void(BinaryReader&)>& onRead);
};

/// A button's caption and what its click does.
struct ButtonEventInfo {
    std::string Text;
    std::function<void()> CallBackClicked;
};

class TextureUtility {
public:
    /// A texture of that size whose every pixel is transparent black.
    static std::shared_ptr<render::Texture> CreateEmptyTexture(int width, int height);
    /// Texture coordinates (y up) to pixels (y down), rounded half to even when `round`.
    static render::Rect ConvertToPixels(const render::Rect& rect, int width, int height, bool round);
    static render::Rect ConvertToTexCoords(const render::Rect& rect, int width, int height);
};

}  // namespace OrvLib::Extensions::Utility
