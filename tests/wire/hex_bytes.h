#pragma once

#include <cctype>
#include <string>
#include <string_view>

#include "wire/reader.h"
#include "wire/writer.h"

namespace wire::testing {

/// "83 A3 4F" as bytes; spaces are ignored.
inline Bytes Hex(std::string_view text) {
    Bytes bytes;
    std::string digits;
    for (const char c : text) {
        if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
    }
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

/// Bytes as "83 A3 4F", so that a failed comparison shows where the bytes differ.
inline std::string ToHex(const Bytes& bytes) {
    std::string text;
    for (const auto byte : bytes) {
        if (!text.empty()) text += ' ';
        constexpr char kDigits[] = "0123456789ABCDEF";
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

/// A reader over bytes given in hex, which it keeps alive: `Input("CC FF")->ReadInteger<int>()`.
class Input {
public:
    explicit Input(std::string_view hex) : _bytes(Hex(hex)), _reader(_bytes) {}
    explicit Input(Bytes bytes) : _bytes(std::move(bytes)), _reader(_bytes) {}
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    Reader* operator->() { return &_reader; }
    Reader& operator*() { return _reader; }

private:
    Bytes _bytes;
    Reader _reader;
};

}  // namespace wire::testing
