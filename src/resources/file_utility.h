// gzip, file digests and folder housekeeping for the storage and download code.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace OrvLib::Extensions {

class GZipExtensions {
public:
    /// A gzip stream (deflate at the default level) of the whole array; an empty array gives an empty stream.
    static std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> bytes);
    /// None for none, empty for empty; throws std::runtime_error for data that is not gzip or that would inflate
    /// beyond 256 MiB.
    static std::optional<std::vector<std::uint8_t>> Decompress(const std::optional<std::vector<std::uint8_t>>& bytes);
};

/// MD5 of a text's UTF-8 bytes as 32 lower-case hexadecimal digits.
std::string Md5Hex(std::string_view text);

namespace Utility {

class FileUtility {
public:
    /// MD5 of the file as 32 lower-case hexadecimal digits; none (and a logged error) when it cannot be read.
    static std::optional<std::string> GetHash(const std::filesystem::path& path);
    /// HMAC-SHA256 of the data keyed with the configured key, as 64 upper-case hexadecimal digits.
    static std::string GetHashSHA256(std::span<const std::uint8_t> data);
    static void ConfigureHmacKey(std::string key);
    /// True when the file cannot be opened for reading and writing and locked exclusively; a missing file counts.
    static bool IsFileLocked(const std::filesystem::path& path);
};

/// Folder operations. None of them descends through a symbolic link.
class DirectoryUtility {
public:
    static std::vector<std::string> Clone(const std::filesystem::path& sourcePath,
                                          const std::filesystem::path& copyPath,
                                          const std::function<bool(const std::string&)>& check = nullptr,
                                          bool attributes = false, bool overwrite = true);
    /// Removes every empty folder below the target (never the target itself), deepest first.
    static std::vector<std::string> DeleteEmpty(const std::filesystem::path& targetDir);
    /// Deletes the folder and everything in it but locked files.
    static void Delete(const std::filesystem::path& targetDirectoryPath);
    /// Empties the folder and keeps it.
    static void Clean(const std::filesystem::path& targetDirectoryPath);
};

}  // namespace Utility
}  // namespace OrvLib::Extensions
