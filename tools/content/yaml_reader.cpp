/*
 * Turns YAML into a tree of Data whose values carry the file name and line they came from, so that
 * later errors can point at them. yaml-cpp parses, Convert walks the nodes recursively, and Scalar
 * gives single values their type. Both public functions go through Read, which shares one copy of
 * the file name among the values and turns the parser's exceptions into ContentError.
 */
#include "content/yaml_reader.h"

#include <yaml-cpp/yaml.h>

#include <charconv>

namespace yk::content {
namespace {

// The order decides the type: null words, booleans, whole numbers, decimals, then text.
Data Scalar(const YAML::Node& node) {
    const std::string& text = node.Scalar();
    if (node.Tag() == "!") return Data::String(text);  // quoted: always text
    if (text == "~" || text == "null" || text.empty()) return Data();
    if (text == "true" || text == "True") return Data::Bool(true);
    if (text == "false" || text == "False") return Data::Bool(false);
    std::int64_t i = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), i);
    // The number must use up the whole text, so "12px" stays text. A whole number too large for 64
    // bits fails here and becomes a decimal below.
    if (ec == std::errc() && p == text.data() + text.size()) return Data::Int(i);
    double f = 0;
    auto [q, ec2] = std::from_chars(text.data(), text.data() + text.size(), f);
    if (ec2 == std::errc() && q == text.data() + text.size()) return Data::Float(f);
    return Data::String(text);
}

Data Convert(const YAML::Node& node, const std::shared_ptr<const std::string>& file) {
    Data result;
    switch (node.Type()) {
        case YAML::NodeType::Null:
        case YAML::NodeType::Undefined: break;
        case YAML::NodeType::Scalar: result = Scalar(node); break;
        case YAML::NodeType::Sequence: {
            std::vector<Data> items;
            for (const auto& item : node) items.push_back(Convert(item, file));
            result = Data::List(std::move(items));
            break;
        }
        case YAML::NodeType::Map: {
            std::vector<Data::Entry> entries;
            for (const auto& item : node) {
                std::string key = item.first.Scalar();
                for (auto& [k, v] : entries)
                    if (k == key)
                        throw ContentError(
                            fmt::format("{}:{}: \"{}\" is given twice", *file, item.first.Mark().line + 1, key));
                entries.emplace_back(key, Convert(item.second, file));
                // Replaces the line set by Convert with the key's line, so an error about a nested
                // block points at its key.
                entries.back().second.SetSource(file, item.first.Mark().line + 1);
            }
            result = Data::Map(std::move(entries));
            break;
        }
    }
    if (!result.File()) result.SetSource(file, node.Mark().line + 1);
    return result;
}

/// The root as one value of the file, with the file's name and line on each.
template <class Load>
Data Read(Load load, const std::string& displayName) {
    auto file = std::make_shared<const std::string>(displayName);
    try {
        Data data = Convert(load(), file);
        data.SetSource(file, 1);
        return data;
    } catch (const YAML::Exception& error) {
        throw ContentError(fmt::format("{}:{}: {}", displayName, error.mark.line + 1, error.msg));
    }
}

}  // namespace

Data ReadYaml(const std::filesystem::path& path, const std::string& displayName) {
    return Read([&] { return YAML::LoadFile(path.string()); }, displayName);
}

Data ReadYamlText(const std::string& text, const std::string& displayName) {
    return Read([&] { return YAML::Load(text); }, displayName);
}

}  // namespace yk::content
