#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace master {

/// A text column of a master row: a handle to an immutable string that the rows share, or no text at all.
///
/// Absent and empty are different values: an absent text is written back as nil, an empty one as an empty string.
/// For display both read as "". Copies share the one string, so a handle stays valid whatever happens to the row or
/// table it came from.
class Text {
public:
    Text() = default;
    // Implicit, so that a row can be written as `row.Name = "Sword"`.
    Text(std::string_view value) : _value(std::make_shared<const std::string>(value)) {}
    Text(const std::string& value) : Text(std::string_view(value)) {}
    Text(const char* value) : Text(std::string_view(value)) {}

    /// The one shared instance of `value` in the process-wide pool, added when it is new. The pool never shrinks.
    static Text Interned(std::string_view value);

    /// A text as decoding makes it: interned, unless a FreshTexts is alive on this thread.
    static Text FromWire(std::string_view value);

    bool HasValue() const { return _value != nullptr; }
    std::string_view View() const { return _value ? std::string_view(*_value) : std::string_view(); }
    std::string Str() const { return std::string(View()); }

    /// Whether both handles refer to the same stored string (both absent counts as the same).
    bool SharesStorageWith(const Text& other) const { return _value == other._value; }

    friend bool operator==(const Text& a, const Text& b) {
        if (!a._value || !b._value) return a._value == b._value;
        return *a._value == *b._value;
    }

private:
    explicit Text(std::shared_ptr<const std::string> value) : _value(std::move(value)) {}

    std::shared_ptr<const std::string> _value;
};

/// While it lives, texts decoded on this thread are separate copies rather than pooled ones.
class FreshTexts {
public:
    FreshTexts();
    ~FreshTexts();
    FreshTexts(const FreshTexts&) = delete;
    FreshTexts& operator=(const FreshTexts&) = delete;

private:
    bool _before;
};

}  // namespace master
