// A tree of plain values: what templates, scenes, rigs and settings are made of once compiled.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace yk {

/// A value read from a content file: null, bool, integer, float, text, list or map (keys in file order). Each value
/// remembers its file and line so that errors can point at the source.
class Data {
public:
    enum class Kind : std::uint8_t { Null, Bool, Int, Float, String, List, Map };
    using Entry = std::pair<std::string, Data>;

    Data() = default;
    static Data Bool(bool value);
    static Data Int(std::int64_t value);
    static Data Float(double value);
    static Data String(std::string value);
    static Data List(std::vector<Data> items = {});
    static Data Map(std::vector<Entry> entries = {});

    Kind GetKind() const { return _kind; }
    bool IsNull() const { return _kind == Kind::Null; }
    bool IsMap() const { return _kind == Kind::Map; }
    bool IsList() const { return _kind == Kind::List; }
    bool IsString() const { return _kind == Kind::String; }
    bool IsNumber() const { return _kind == Kind::Int || _kind == Kind::Float; }

    /// Typed reads; each throws a ContentError naming the source when the value has another kind.
    bool AsBool() const;
    std::int64_t AsInt() const;
    double AsFloat() const;
    const std::string& AsString() const;
    const std::vector<Data>& Items() const;
    const std::vector<Entry>& Entries() const;
    std::vector<Data>& Items();
    std::vector<Entry>& Entries();

    /// The value under a key of a map, or nullptr.
    const Data* Find(std::string_view key) const;
    Data* Find(std::string_view key);
    /// The value under a key that the file must have; throws a ContentError naming the key when it is missing.
    const Data& At(std::string_view key) const;
    /// This value as a list of exactly `count` numbers; throws a ContentError that calls it `what` otherwise.
    std::vector<float> AsNumbers(std::size_t count, std::string_view what) const;
    /// Sets or replaces a key, keeping the order of existing keys.
    Data& Set(std::string key, Data value);
    bool Remove(std::string_view key);

    /// "file:line" of this value, or "" when it was built in code.
    std::string Where() const;
    void SetSource(std::shared_ptr<const std::string> file, int line) {
        _file = std::move(file);
        _line = line;
    }
    const std::shared_ptr<const std::string>& File() const { return _file; }
    int Line() const { return _line; }

    /// Short text form for messages.
    std::string Describe() const;

private:
    Kind _kind = Kind::Null;
    bool _bool = false;
    std::int64_t _int = 0;
    double _float = 0;
    std::string _string;
    std::vector<Data> _items;
    std::vector<Entry> _entries;
    std::shared_ptr<const std::string> _file;
    int _line = 0;
};

/// A content file that cannot be used. The message starts with "file:line: ".
class ContentError : public std::runtime_error {
public:
    ContentError(const Data& where, const std::string& message);
    explicit ContentError(const std::string& message) : std::runtime_error(message) {}
};

/// The closest of the candidates to a mistyped name, for "did you mean" messages; empty when none is near.
std::string NearestName(std::string_view name, const std::vector<std::string>& candidates);

}  // namespace yk
