/*
 * Holds one value of one kind, with a separate member for each kind's payload; _kind says which of
 * them counts. The factories set both together, the typed reads check _kind before handing out the
 * payload, and a mismatch becomes a ContentError that carries the value's source. Maps are plain
 * vectors of pairs searched from the front, which keeps the file order at the cost of a linear
 * look-up. NearestName stands apart and works on names alone.
 */
#include "platform/assets/data.h"

#include <fmt/format.h>

#include <algorithm>

namespace yk {

Data Data::Bool(bool value) {
    Data d;
    d._kind = Kind::Bool;
    d._bool = value;
    return d;
}
Data Data::Int(std::int64_t value) {
    Data d;
    d._kind = Kind::Int;
    d._int = value;
    return d;
}
Data Data::Float(double value) {
    Data d;
    d._kind = Kind::Float;
    d._float = value;
    return d;
}
Data Data::String(std::string value) {
    Data d;
    d._kind = Kind::String;
    d._string = std::move(value);
    return d;
}
Data Data::List(std::vector<Data> items) {
    Data d;
    d._kind = Kind::List;
    d._items = std::move(items);
    return d;
}
Data Data::Map(std::vector<Entry> entries) {
    Data d;
    d._kind = Kind::Map;
    d._entries = std::move(entries);
    return d;
}

namespace {
const char* KindName(Data::Kind kind) {
    switch (kind) {
        case Data::Kind::Null: return "nothing";
        case Data::Kind::Bool: return "a true/false value";
        case Data::Kind::Int: return "an integer";
        case Data::Kind::Float: return "a number";
        case Data::Kind::String: return "a text";
        case Data::Kind::List: return "a list";
        case Data::Kind::Map: return "a map";
    }
    return "?";
}
}  // namespace

bool Data::AsBool() const {
    if (_kind != Kind::Bool)
        throw ContentError(*this, fmt::format("expected true or false, found {}", KindName(_kind)));
    return _bool;
}
std::int64_t Data::AsInt() const {
    // A float without a fraction passes as an integer: 3.0 gives 3, while 2.5 differs from its
    // truncated 2 and ends in "expected an integer, found 2.5".
    if (_kind == Kind::Float && _float == static_cast<double>(static_cast<std::int64_t>(_float)))
        return static_cast<std::int64_t>(_float);
    if (_kind != Kind::Int) throw ContentError(*this, fmt::format("expected an integer, found {}", Describe()));
    return _int;
}
double Data::AsFloat() const {
    // Integers widen without complaint; beyond 2^53 in size the result may be rounded.
    if (_kind == Kind::Int) return static_cast<double>(_int);
    if (_kind != Kind::Float) throw ContentError(*this, fmt::format("expected a number, found {}", Describe()));
    return _float;
}
const std::string& Data::AsString() const {
    if (_kind != Kind::String) throw ContentError(*this, fmt::format("expected a text, found {}", Describe()));
    return _string;
}
const std::vector<Data>& Data::Items() const {
    if (_kind != Kind::List) throw ContentError(*this, fmt::format("expected a list, found {}", KindName(_kind)));
    return _items;
}
std::vector<Data>& Data::Items() {
    if (_kind != Kind::List) throw ContentError(*this, fmt::format("expected a list, found {}", KindName(_kind)));
    return _items;
}
const std::vector<Data::Entry>& Data::Entries() const {
    if (_kind != Kind::Map) throw ContentError(*this, fmt::format("expected a map, found {}", KindName(_kind)));
    return _entries;
}
std::vector<Data::Entry>& Data::Entries() {
    if (_kind != Kind::Map) throw ContentError(*this, fmt::format("expected a map, found {}", KindName(_kind)));
    return _entries;
}

// A value that is not a map gives the same answer as a missing key; At is the strict form. If a
// key occurs twice, the first one wins. The pointer goes into the entry vector, so a later Set
// that appends, or a Remove, can leave it dangling.
const Data* Data::Find(std::string_view key) const {
    if (_kind != Kind::Map) return nullptr;
    for (auto& [k, v] : _entries)
        if (k == key) return &v;
    return nullptr;
}
Data* Data::Find(std::string_view key) {
    if (_kind != Kind::Map) return nullptr;
    for (auto& [k, v] : _entries)
        if (k == key) return &v;
    return nullptr;
}

const Data& Data::At(std::string_view key) const {
    if (_kind != Kind::Map)
        throw ContentError(*this, fmt::format("expected a map with \"{}\", found {}", key, KindName(_kind)));
    if (const Data* found = Find(key)) return *found;
    throw ContentError(*this, fmt::format("\"{}\" is missing", key));
}

std::vector<float> Data::AsNumbers(std::size_t count, std::string_view what) const {
    // IsList stands first because the other kinds have an empty _items, which would otherwise
    // match a count of 0.
    const bool fits = IsList() && _items.size() == count &&
                      std::ranges::all_of(_items, [](const Data& item) { return item.IsNumber(); });
    if (!fits) {
        // With a count of 3, a list of two numbers is reported as "found 2 values"; a list of the
        // right length with a text in it gets the last wording.
        const std::string found = !IsList()                ? Describe()
                                  : _items.size() != count ? fmt::format("{} values", _items.size())
                                                           : std::string("a value that is not a number");
        throw ContentError(*this, fmt::format("\"{}\" is a list of {} numbers, found {}", what, count, found));
    }
    std::vector<float> numbers;
    for (const Data& item : _items) numbers.push_back(static_cast<float>(item.AsFloat()));
    return numbers;
}

Data& Data::Set(std::string key, Data value) {
    // A null value becomes a map on its first Set, so a tree can be grown from a default Data; the
    // remaining kinds fail in Entries().
    if (_kind == Kind::Null) _kind = Kind::Map;
    auto& entries = Entries();
    // Replacing assigns the whole value, so the key takes over the new value's file and line too.
    for (auto& [k, v] : entries)
        if (k == key) return v = std::move(value);
    entries.emplace_back(std::move(key), std::move(value));
    return entries.back().second;
}

bool Data::Remove(std::string_view key) {
    if (_kind != Kind::Map) return false;
    auto it = std::find_if(_entries.begin(), _entries.end(), [&](auto& e) { return e.first == key; });
    if (it == _entries.end()) return false;
    _entries.erase(it);
    return true;
}

std::string Data::Where() const {
    if (!_file) return "";
    return _line > 0 ? fmt::format("{}:{}", *_file, _line) : *_file;
}

std::string Data::Describe() const {
    switch (_kind) {
        case Kind::Null: return "nothing";
        case Kind::Bool: return _bool ? "true" : "false";
        case Kind::Int: return std::to_string(_int);
        case Kind::Float: return fmt::format("{}", _float);
        case Kind::String: return fmt::format("\"{}\"", _string);
        case Kind::List: return "a list";
        case Kind::Map: return "a map";
    }
    return "?";
}

ContentError::ContentError(const Data& where, const std::string& message)
    : std::runtime_error(where.Where().empty() ? message : where.Where() + ": " + message) {}

std::string NearestName(std::string_view name, const std::vector<std::string>& candidates) {
    auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
    auto distance = [&](std::string_view a, std::string_view b) {
        // Edit distance with a single row of the table, where row[j] is the cost of turning the
        // first i letters of a into the first j of b. For "cat" and "cut" the row goes from 0 1 2
        // 3 through 1 0 1 2 and 2 1 1 2 to 3 2 2 1, so the distance is 1.
        std::vector<std::size_t> row(b.size() + 1);
        for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
        for (std::size_t i = 1; i <= a.size(); ++i) {
            std::size_t previous = row[0];
            row[0] = i;
            for (std::size_t j = 1; j <= b.size(); ++j) {
                // Saved before it is overwritten: the next column needs this old value as its
                // diagonal neighbour.
                std::size_t keep = row[j];
                row[j] =
                    std::min({row[j] + 1, row[j - 1] + 1, previous + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1)});
                previous = keep;
            }
        }
        return row[b.size()];
    };
    std::string best;
    // One more than the largest distance accepted, since the test below is strict: names of up to
    // 11 letters allow 3 edits, one of 15 allows 5. On a tie the earlier candidate stays.
    std::size_t bestDistance = std::max<std::size_t>(3, name.size() / 3) + 1;
    for (auto& candidate : candidates) {
        std::size_t d = distance(name, candidate);
        if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    }
    return best;
}

}  // namespace yk
