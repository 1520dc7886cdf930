/*
 * Loads a flat JSON object into a typed map once, serves reads and changes from that map, and
 * writes the whole map back on Save. Changes that are not saved are lost with the object.
 */
#include "platform/os/preferences.h"

#include <nlohmann/json.hpp>

#include "platform/os/files.h"
#include "platform/os/log.h"

namespace yk {

Preferences::Preferences(std::filesystem::path file) : _file(std::move(file)) {
    auto text = ReadText(_file);
    // A file that cannot be read, as on a first run, means an empty set and no warning.
    if (!text) return;
    try {
        auto json = nlohmann::json::parse(*text);
        for (auto& [key, value] : json.items()) {
            // Integers are tested first because is_number is true for them too. So 3 is kept as an
            // int and 0.5 as a float; booleans, nulls, arrays and objects are skipped, and the
            // next Save leaves them out.
            if (value.is_number_integer())
                _values[key] = value.get<int>();
            else if (value.is_number())
                _values[key] = value.get<float>();
            else if (value.is_string())
                _values[key] = value.get<std::string>();
        }
    } catch (const std::exception& error) {
        Log::Warning("preferences in {} are damaged and start empty: {}", _file.string(), error.what());
        // Drops whatever was taken in before the error, so a damaged file never gives half its
        // values.
        _values.clear();
    }
}

float Preferences::GetFloat(const std::string& key, float fallback) const {
    auto it = _values.find(key);
    if (it == _values.end()) return fallback;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    // An int widens to float here, but GetInt does not convert back: a stored 2.5 gives its
    // fallback.
    if (auto* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);
    return fallback;
}

int Preferences::GetInt(const std::string& key, int fallback) const {
    auto it = _values.find(key);
    if (it == _values.end()) return fallback;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return fallback;
}

std::string Preferences::GetString(const std::string& key, const std::string& fallback) const {
    auto it = _values.find(key);
    if (it == _values.end()) return fallback;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return fallback;
}

void Preferences::Save() const {
    nlohmann::json json = nlohmann::json::object();
    for (auto& [key, value] : _values) std::visit([&](auto& v) { json[key] = v; }, value);
    // Throws when the file cannot be replaced.
    ReplaceFile(_file, json.dump(2));
}

}  // namespace yk
