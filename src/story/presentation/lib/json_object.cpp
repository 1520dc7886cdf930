/*
 * Writes JSON text straight into a string and reads parsed JSON through light handles into a tree.
 * On the writing side BeforeValue decides from the scope stack and the after-key flag whether a
 * comma is due, so Begin and End calls must pair up. On the reading side JsonDocument owns the
 * nlohmann tree, and Root, Items, Members and Find hand out JsonValue handles that point at its
 * nodes. A value of the wrong kind becomes a JsonReadError.
 */
#include "story/presentation/lib/json_object.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace story {
namespace {

// Objects keep the order of their text, so that members are visited as they were written.
using Json = nlohmann::ordered_json;

// JsonValue stores a void pointer so that its header needs no JSON library. The cast holds because
// each handle is made from the address of a Json node.
const Json& Node(const void* node) {
    return *static_cast<const Json*>(node);
}

[[noreturn]] void Expected(const Json& node, std::string_view kind) {
    throw JsonReadError("expected " + std::string(kind) + ", not " + node.type_name());
}

template <class N>
void AppendNumber(std::string& text, N value) {
    // Room for the longest result: 20 characters for the lowest 64-bit integer, 24 for a double
    // such as -2.2250738585072014e-308. So the error is not looked at.
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.append(buffer, end);
}

}  // namespace

// For {"a":1,"b":2} the key "a" clears the scope's first flag without a comma, the 1 uses up
// _afterKey, and the key "b" finds the flag cleared and writes the comma.
void JsonOut::BeforeValue() {
    if (_afterKey) {
        _afterKey = false;
        return;
    }
    if (_firstInScope.empty()) return;
    if (!_firstInScope.back()) _text += ',';
    _firstInScope.back() = false;
}

void JsonOut::BeginObject() {
    BeforeValue();
    _text += '{';
    _firstInScope.push_back(true);
}

void JsonOut::EndObject() {
    _text += '}';
    _firstInScope.pop_back();
}

void JsonOut::BeginArray() {
    BeforeValue();
    _text += '[';
    _firstInScope.push_back(true);
}

void JsonOut::EndArray() {
    _text += ']';
    _firstInScope.pop_back();
}

// The name passes through String, which escapes it and writes the comma between members. The flag
// is set afterwards, or String would use it up itself.
void JsonOut::Key(std::string_view name) {
    String(name);
    _text += ':';
    _afterKey = true;
}

void JsonOut::Null() {
    BeforeValue();
    _text += "null";
}

void JsonOut::Bool(bool value) {
    BeforeValue();
    _text += value ? "true" : "false";
}

void JsonOut::Int(std::int64_t value) {
    BeforeValue();
    AppendNumber(_text, value);
}

void JsonOut::UInt(std::uint64_t value) {
    BeforeValue();
    AppendNumber(_text, value);
}

void JsonOut::Float(float value) {
    // Checked before BeforeValue, so a throw leaves the text and the comma state as they were.
    if (!std::isfinite(value)) throw std::domain_error("JSON has no form for " + std::to_string(value));
    BeforeValue();
    AppendNumber(_text, value);
}

void JsonOut::Double(double value) {
    if (!std::isfinite(value)) throw std::domain_error("JSON has no form for " + std::to_string(value));
    BeforeValue();
    AppendNumber(_text, value);
}

void JsonOut::String(std::string_view value) {
    BeforeValue();
    _text += '"';
    for (const char c : value) {
        switch (c) {
            case '"': _text += "\\\""; break;
            case '\\': _text += "\\\\"; break;
            case '\n': _text += "\\n"; break;
            case '\r': _text += "\\r"; break;
            case '\t': _text += "\\t"; break;
            case '\b': _text += "\\b"; break;
            case '\f': _text += "\\f"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    static constexpr char hex[] = "0123456789abcdef";
                    _text += "\\u00";
                    _text += hex[static_cast<unsigned char>(c) >> 4];
                    _text += hex[static_cast<unsigned char>(c) & 0xF];
                } else {
                    _text += c;
                }
        }
    }
    _text += '"';
}

bool JsonValue::IsNull() const {
    return Node(_node).is_null();
}

bool JsonValue::IsObject() const {
    return Node(_node).is_object();
}

bool JsonValue::AsBool() const {
    const Json& node = Node(_node);
    if (!node.is_boolean()) Expected(node, "true or false");
    return node.get<bool>();
}

// The parser stores 5 as unsigned and -5 as signed, so both types are accepted here.
// 9223372036854775808 is one too large and is refused.
std::int64_t JsonValue::AsInt() const {
    const Json& node = Node(_node);
    if (node.type() == Json::value_t::number_integer) return node.get<std::int64_t>();
    if (node.type() != Json::value_t::number_unsigned) Expected(node, "an integer");
    const auto number = node.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        throw JsonReadError("the number " + std::to_string(number) + " is out of range");
    return static_cast<std::int64_t>(number);
}

std::uint64_t JsonValue::AsUInt() const {
    const Json& node = Node(_node);
    if (node.type() == Json::value_t::number_unsigned) return node.get<std::uint64_t>();
    if (node.type() != Json::value_t::number_integer) Expected(node, "an integer");
    throw JsonReadError("the number " + std::to_string(node.get<std::int64_t>()) + " is out of range");
}

double JsonValue::AsDouble() const {
    const Json& node = Node(_node);
    if (!node.is_number()) Expected(node, "a number");
    return node.get<double>();
}

std::string JsonValue::AsString() const {
    const Json& node = Node(_node);
    if (!node.is_string()) Expected(node, "a string");
    return node.get<std::string>();
}

std::vector<JsonValue> JsonValue::Items() const {
    const Json& node = Node(_node);
    if (!node.is_array()) Expected(node, "an array");
    std::vector<JsonValue> items;
    items.reserve(node.size());
    for (const Json& item : node) items.push_back(JsonValue(&item));
    return items;
}

std::vector<std::pair<std::string, JsonValue>> JsonValue::Members() const {
    const Json& node = Node(_node);
    if (!node.is_object()) Expected(node, "an object");
    std::vector<std::pair<std::string, JsonValue>> members;
    members.reserve(node.size());
    for (const auto& [key, item] : node.items()) members.emplace_back(key, JsonValue(&item));
    return members;
}

// A key whose value is null still yields a handle; nullopt means that the key is absent.
std::optional<JsonValue> JsonValue::Find(std::string_view key) const {
    const Json& node = Node(_node);
    if (!node.is_object()) Expected(node, "an object");
    const auto found = node.find(std::string(key));
    if (found == node.end()) return std::nullopt;
    return JsonValue(&*found);
}

struct JsonDocument::Tree {
    Json root;
};

JsonDocument::JsonDocument(std::string_view text) : _tree(std::make_unique<Tree>()) {
    try {
        _tree->root = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& error) {
        throw JsonReadError(error.what());
    }
}

// Defined here because unique_ptr can delete Tree only where the type is complete.
JsonDocument::~JsonDocument() = default;

JsonValue JsonDocument::Root() const {
    return JsonValue(&_tree->root);
}

}  // namespace story
