// Small named values kept between runs (volumes, flags), in one JSON file in the persistent folder.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace yk {

/// Reads the file once when opened; `Save` replaces it whole. Missing keys give the caller's default.
class Preferences {
public:
    explicit Preferences(std::filesystem::path file);

    float GetFloat(const std::string& key, float fallback = 0) const;
    int GetInt(const std::string& key, int fallback = 0) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    bool HasKey(const std::string& key) const { return _values.contains(key); }
    void SetFloat(const std::string& key, float value) { _values[key] = value; }
    void SetInt(const std::string& key, int value) { _values[key] = value; }
    void SetString(const std::string& key, std::string value) { _values[key] = std::move(value); }
    void DeleteKey(const std::string& key) { _values.erase(key); }
    void DeleteAll() { _values.clear(); }
    void Save() const;

private:
    std::filesystem::path _file;
    std::map<std::string, std::variant<float, int, std::string>> _values;
};

}  // namespace yk
