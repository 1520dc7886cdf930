/*
 * Converts values between forms: text, hashes, colours, times, sprite names, rectangles and bytes.
 * Strings are taken as UTF-8 and decoded where characters or units count, while the
 * case-insensitive searches fold single bytes with Lower. BinaryWriter and BinaryReader form a
 * pair: a string goes out with its length in front and no type mark, so values have to be read in
 * the order in which they were written. The Base64 functions wrap that same pair.
 */
#include "framework/util/string_extensions.h"

#include <langinfo.h>
#include <locale.h>
#include <openssl/evp.h>
#include <utf8.h>
#include <wctype.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include <fmt/format.h>

#include "platform/os/random.h"
#include "platform/render/content_assets.h"
#include "platform/render/texture.h"

namespace OrvLib::Extensions {
namespace {

// Folds byte by byte: in the "C" locale or a UTF-8 one, ASCII letters change and "É" stays
// different from "é".
std::string Lower(std::string_view text) {
    std::string out(text);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// `from` must not be empty, or the loop would not end. Going on behind the inserted text lets `to`
// contain `from`.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::uint8_t Channel(float value) {
    float clamped = std::clamp(value, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::nearbyint(clamped * 255.0f));  // half to even
}

}  // namespace

void StringExtensions::Separate(std::string_view str, std::string_view separator, bool isFirst, std::string& str1,
                                std::string& str2) {
    // "a=b=c" splits at "=" into "a" and "b=c" from the front, or "a=b" and "c" from the back. A
    // missing separator throws before either output changes. `str` must not view `str1`, which is
    // overwritten while `str` is still needed.
    auto p = isFirst ? str.find(separator) : str.rfind(separator);
    if (p == std::string_view::npos) throw std::out_of_range(fmt::format("no \"{}\" in \"{}\"", separator, str));
    str1 = std::string(str.substr(0, p));
    str2 = std::string(str.substr(p + separator.size()));
}

std::optional<std::string> StringExtensions::FixLineEnd(std::string_view value, std::string_view newLineStr) {
    if (value.empty()) return std::nullopt;
    if (value.find('\r') == std::string_view::npos) return std::string(value);
    // Pairs are reduced first so that "\r\n" ends one line, not two: with "\n", "a\r\nb\rc"
    // becomes "a\nb\nc". A lone "\n" is left as it is.
    return ReplaceAll(ReplaceAll(std::string(value), "\r\n", "\r"), "\r", newLineStr);
}

std::string StringExtensions::GetHash(std::string_view value) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(value.data(), value.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) hex += fmt::format("{:02x}", digest[i]);
    return hex;
}

std::string StringExtensions::GetHash(std::string_view value, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8) return GetHash(value);
    std::string bytes;
    auto put = [&bytes](std::uint32_t unit, int size, bool bigEndian) {
        for (int i = 0; i < size; ++i) {
            // For 0x0041 in two bytes, big-endian shifts by 8 and then 0 and puts 00 41;
            // little-endian puts 41 00. No byte order mark is added.
            const int shift = 8 * (bigEndian ? size - 1 - i : i);
            bytes += static_cast<char>((unit >> shift) & 0xff);
        }
    };
    if (encoding == TextEncoding::Utf32LittleEndian) {
        for (char32_t c : utf8::utf8to32(std::string(value))) put(c, 4, false);
    } else {
        // An encoding not named above ends up here as little-endian UTF-16.
        for (char16_t unit : utf8::utf8to16(std::string(value))) put(unit, 2, encoding == TextEncoding::Utf16BigEndian);
    }
    return GetHash(bytes);
}

bool StringExtensions::IsMatch(std::string_view text, const std::vector<std::string>& keywords) {
    if (text.empty()) return false;
    std::string lower = Lower(text);
    // Keywords may occur in any order, and an empty list matches.
    return std::ranges::all_of(keywords,
                               [&](const std::string& k) { return lower.find(Lower(k)) != std::string::npos; });
}

std::string StringExtensions::SafeSubstring(std::string_view value, int startIndex, std::optional<int> length) {
    std::u16string units = utf8::utf8to16(std::string(value));
    // Positions count UTF-16 units. A negative start has to become 0 before the cast, which would
    // otherwise make it a huge number and so the end of the text. The length is not shortened for
    // it: -2 and 3 take the first three units.
    std::size_t start = std::min<std::size_t>(units.size(), static_cast<std::size_t>(std::max(0, startIndex)));
    std::size_t count = units.size() - start;
    if (length) count = std::min<std::size_t>(count, static_cast<std::size_t>(std::max(0, *length)));
    std::u16string part = units.substr(start, count);
    // A cut through a surrogate pair leaves half a character; it is dropped rather than written as invalid UTF-8.
    std::string out;
    utf8::utf16to8(part.begin(), part.end(), std::back_inserter(out));
    return out;
}

std::string ColorExtensions::ColorToHex(const render::Color& color, bool hasAlpha) {
    return ColorToHex(render::Color32{Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)},
                      hasAlpha);
}

std::string ColorExtensions::ColorToHex(const render::Color32& color, bool hasAlpha) {
    std::string hex = fmt::format("{:02X}{:02X}{:02X}", color.r, color.g, color.b);
    if (hasAlpha) hex += fmt::format("{:02X}", color.a);
    return hex;
}

render::Color ColorExtensions::HexToColor(std::string_view hex) {
    std::string clean = ReplaceAll(ReplaceAll(std::string(hex), "0x", ""), "#", "");
    if (clean.size() < 6) throw std::invalid_argument(fmt::format("\"{}\" is not a colour", hex));
    auto byte = [&](std::size_t at) -> float {
        std::string digits = clean.substr(at, 2);
        // std::stoi alone would accept a sign or a space, as in "+5", and stop quietly at a stray
        // character, so both digits are tested first.
        if (!std::isxdigit(static_cast<unsigned char>(digits[0])) ||
            !std::isxdigit(static_cast<unsigned char>(digits[1])))
            throw std::invalid_argument(fmt::format("\"{}\" is not a colour", hex));
        return static_cast<float>(std::stoi(digits, nullptr, 16)) / 255.0f;
    };
    // Alpha is read from exactly eight digits; at other lengths it is 1 and what follows the sixth
    // digit is ignored.
    float alpha = clean.size() == 8 ? byte(6) : 1.0f;
    return {byte(0), byte(2), byte(4), alpha};
}

std::int64_t TimeExtensions::ToUnixTime(std::chrono::system_clock::time_point dateTime) {
    using namespace std::chrono;
    // Milliseconds, not seconds, since 1970; the finer part is cut off towards zero.
    return duration_cast<milliseconds>(dateTime.time_since_epoch()).count();
}

int MathfExtensions::RandomSign() {
    // A draw of 0 becomes -1 and a draw of 1 becomes 1.
    return yk::Random::Shared().Range(0, 2) * 2 - 1;
}

glm::vec2 MathfExtensions::RadianToVector2(float radian) {
    return {std::cos(radian), std::sin(radian)};
}

std::vector<render::Sprite> SpriteAtlasExtensions::GetAllSprites(const render::SpriteAtlas& spriteAtlas) {
    std::vector<render::Sprite> sprites;
    for (const render::Sprite* sprite : spriteAtlas.Sprites()) {
        // The rename below works on this copy, so the atlas keeps its own names.
        sprites.push_back(*sprite);
        sprites.back().name = ReplaceAll(std::move(sprites.back().name), "(Clone)", "");
    }
    return sprites;
}

std::vector<std::string> SpriteAtlasExtensions::GetListOfSprites(const render::SpriteAtlas& spriteAtlas,
                                                                 std::string_view match) {
    const std::vector<render::Sprite> sprites = GetAllSprites(spriteAtlas);
    std::vector<std::string> names;
    if (match.empty()) {
        for (const auto& sprite : sprites) names.push_back(sprite.name);
        return names;
    }
    const std::string wanted = Lower(match);
    // An exact name wins alone: "icon" answers with "Icon" and leaves out "Icon_Gold", which the
    // word search below would also find.
    for (const auto& sprite : sprites)
        if (!sprite.name.empty() && Lower(sprite.name) == wanted) return {sprite.name};
    std::vector<std::string> words;
    std::string word;
    // The added space closes the last word, which would otherwise not reach `words`. A match of
    // spaces alone gives no words, and then all sprites pass.
    for (char c : wanted + ' ') {
        if (!std::isspace(static_cast<unsigned char>(c))) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    for (const auto& sprite : sprites) {
        const std::string name = Lower(sprite.name);
        if (std::ranges::all_of(words, [&](const std::string& word) { return name.find(word) != std::string::npos; }))
            names.push_back(sprite.name);
    }
    return names;
}

std::string GroupDigits(std::uint64_t value) {
    std::string digits = std::to_string(value);
    // 1234567 takes its commas at 4 and then 1; going from the right leaves the positions still to
    // come unmoved. The signed type lets a short number start at or below 0, where the loop does
    // not run.
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
    return digits;
}

}  // namespace OrvLib::Extensions

namespace OrvLib::Infrastructure {

namespace {

/// The case rules of the device's language settings; those of plain Unicode text when the settings name no Unicode
/// character set (the "C" locale knows only ASCII letters).
locale_t CaseRules() {
    // Made once and not freed, since the handle is shared by later calls. It is null when neither
    // locale can be made, and Capitalize then leaves the letter as it is.
    static const locale_t rules = [] {
        locale_t device = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
        if (device && std::string_view(nl_langinfo_l(CODESET, device)) == "UTF-8") return device;
        if (device) freelocale(device);
        return newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    }();
    return rules;
}

}  // namespace

std::string StringUtils::Capitalize(std::string_view str) {
    if (str.empty()) return {};
    std::u32string text = utf8::utf8to32(std::string(str));
    if (const locale_t rules = CaseRules())
        text[0] = static_cast<char32_t>(towupper_l(static_cast<wint_t>(text[0]), rules));
    return utf8::utf32to8(text);
}

}  // namespace OrvLib::Infrastructure

namespace OrvLib::Extensions::Utility {

void BinaryWriter::Write(std::string_view value) {
    auto length = static_cast<std::uint32_t>(value.size());
    // The length in bytes goes out seven bits at a time, lowest first, and a set high bit means
    // that more follow: 300 is written as AC 02.
    while (length >= 0x80) {
        _bytes.push_back(static_cast<std::uint8_t>(length | 0x80));
        length >>= 7;
    }
    _bytes.push_back(static_cast<std::uint8_t>(length));
    _bytes.insert(_bytes.end(), value.begin(), value.end());
}

void BinaryWriter::Raw(const void* data, std::size_t size) {
    auto* bytes = static_cast<const std::uint8_t*>(data);
    _bytes.insert(_bytes.end(), bytes, bytes + size);  // the host is little-endian
}

const std::uint8_t* BinaryReader::Take(std::size_t size) {
    if (_at + size > _bytes.size()) throw std::out_of_range("Unable to read beyond the end of the stream.");
    const std::uint8_t* at = _bytes.data() + _at;
    _at += size;
    return at;
}

std::string BinaryReader::ReadString() {
    std::uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
        // Five bytes hold a 32-bit length, at shifts 0 to 28; a sixth is refused before it is
        // read. AC 02 gives 0x2C + (2 << 7) = 300.
        if (shift > 28) throw std::runtime_error("bad string length");
        std::uint8_t b = ReadByte();
        length |= static_cast<std::uint32_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) break;
    }
    const std::uint8_t* at = Take(length);
    return std::string(reinterpret_cast<const char*>(at), length);
}

std::vector<std::uint8_t> BinaryUtility::BinaryWrite(const std::function<void(BinaryWriter&)>& onWrite) {
    BinaryWriter writer;
    onWrite(writer);
    return writer.Bytes();
}

std::string BinaryUtility::BinaryWriteToString(const std::function<void(BinaryWriter&)>& onWrite) {
    auto bytes = BinaryWrite(onWrite);
    // Base64 makes four characters for each group of up to three bytes: 4 bytes need 8. The
    // closing zero that EVP_EncodeBlock adds lands on the string's own terminator.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(), static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(written));
    return text;
}

void BinaryUtility::BinaryRead(const std::vector<std::uint8_t>& bytes,
                               const std::function<void(BinaryReader&)>& onRead) {
    BinaryReader reader(bytes);
    onRead(reader);
}

void BinaryUtility::BinaryReadFromString(std::string_view str, const std::function<void(BinaryReader&)>& onRead) {
    if (str.size() % 4 != 0) throw std::invalid_argument("not Base64");
    std::vector<std::uint8_t> bytes(str.size() / 4 * 3);
    int length =
        EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(str.data()), static_cast<int>(str.size()));
    if (length < 0) throw std::invalid_argument("not Base64");
    // EVP_DecodeBlock counts padding as decoded zero bytes: "QQ==" gives 3, and taking off 2
    // leaves the one byte "A".
    std::size_t padding = str.ends_with("==") ? 2 : str.ends_with("=") ? 1 : 0;
    bytes.resize(static_cast<std::size_t>(length) - padding);
    BinaryRead(bytes, onRead);
}

render::Rect TextureUtility::ConvertToPixels(const render::Rect& rect, int width, int height, bool round) {
    auto w = static_cast<float>(width), h = static_cast<float>(height);
    float xMin = rect.x * w, xMax = rect.XMax() * w;
    // y runs the other way in pixels, so the edges swap: the top quarter, y 0.75 to 1, in a height
    // of 100 becomes 0 to 25.
    float yMin = (1 - rect.YMax()) * h, yMax = (1 - rect.y) * h;
    // Edges are rounded, not sizes, so rectangles that share an edge still meet.
    if (round) {
        xMin = std::nearbyint(xMin);
        xMax = std::nearbyint(xMax);
        yMin = std::nearbyint(yMin);
        yMax = std::nearbyint(yMax);
    }
    return {xMin, yMin, xMax - xMin, yMax - yMin};
}

std::shared_ptr<render::Texture> TextureUtility::CreateEmptyTexture(int width, int height) {
    auto texture = std::make_shared<render::Texture>(width, height);
    // The casts come before the product, so that it is not computed in int, which a large size
    // could overflow.
    const std::vector<std::uint8_t> clear(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    texture->Update({0, 0, width, height}, clear);
    return texture;
}

render::Rect TextureUtility::ConvertToTexCoords(const render::Rect& rect, int width, int height) {
    // A zero size would divide by zero, so the rectangle comes back unchanged.
    if (width == 0 || height == 0) return rect;
    auto w = static_cast<float>(width), h = static_cast<float>(height);
    float xMin = rect.x / w, xMax = rect.XMax() / w;
    // Undoes the flip of ConvertToPixels: 0 to 25 in a height of 100 becomes 0.75 to 1.
    float yMin = 1 - rect.YMax() / h, yMax = 1 - rect.y / h;
    return {xMin, yMin, xMax - xMin, yMax - yMin};
}

}  // namespace OrvLib::Extensions::Utility
