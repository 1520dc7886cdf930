/*
 * Translates between keys and their text names through one table whose index is the key's enum
 * value, so a change to the enum's order needs the same change here. A second, short list of
 * spellings is consulted only when reading a name: "ctrl" gives LeftControl, which is written back
 * as "LeftControl".
 */
#include "platform/input/keys.h"

#include <array>
#include <cctype>
#include <string>

namespace yk::input {

namespace {

// In the order of Key, from A on.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> names = {
    "Unknown",   "A",        "B",      "C",           "D",         "E",          "F",           "G",
    "H",         "I",        "J",      "K",           "L",         "M",          "N",           "O",
    "P",         "Q",        "R",      "S",           "T",         "U",          "V",           "W",
    "X",         "Y",        "Z",      "0",           "1",         "2",          "3",           "4",
    "5",         "6",        "7",      "8",           "9",         "Space",      "Return",      "Escape",
    "Backspace", "Tab",      "Delete", "Insert",      "Home",      "End",        "PageUp",      "PageDown",
    "Left",      "Right",    "Up",     "Down",        "LeftShift", "RightShift", "LeftControl", "RightControl",
    "LeftAlt",   "RightAlt", "F1",     "F2",          "F3",        "F4",         "F5",          "F6",
    "F7",        "F8",       "F9",     "F10",         "F11",       "F12",        "Minus",       "Equals",
    "Comma",     "Period",   "Slash",  "KeypadEnter",
};

struct Alias {
    std::string_view name;
    Key key;
};
constexpr Alias aliases[] = {
    {"Shift", Key::LeftShift}, {"Control", Key::LeftControl}, {"Ctrl", Key::LeftControl},
    {"Alt", Key::LeftAlt},     {"Enter", Key::Return},        {"Esc", Key::Escape},
};

// The sizes are compared first, so std::equal, which is given no end for b, cannot run past it.
// The casts matter because std::tolower is undefined for negative char values.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
    // Starts at 1 so that the text "Unknown" yields no key instead of Key::Unknown.
    for (std::size_t i = 1; i < names.size(); ++i)
        if (SameIgnoringCase(names[i], name)) return static_cast<Key>(i);
    for (const auto& alias : aliases)
        if (SameIgnoringCase(alias.name, name)) return alias.key;
    return std::nullopt;
}

std::string_view KeyName(Key key) {
    const auto index = static_cast<std::size_t>(key);
    // Key::Count and any value above it fall outside the table and read as "Unknown".
    return index < names.size() ? names[index] : names[0];
}

}  // namespace yk::input
