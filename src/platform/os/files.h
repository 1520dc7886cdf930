// Files and folders: the game's own data folders, whole-file reads, and replacement that never leaves half a file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace yk {

/// The folders of one run. Absolute, without a trailing '/'. Tests and `--data-dir` move them.
struct Folders {
    std::filesystem::path persistent;  // saves, settings, the local server's database
    std::filesystem::path cache;       // may be wiped; loose files in it are deleted by the cache clean
    std::filesystem::path content;     // the compiled content, read-only

    /// The XDG data and cache homes, under "yoiakari", or everything under `dataDir` when given.
    static Folders Default(const std::optional<std::filesystem::path>& dataDir, const std::filesystem::path& content);
    static const Folders& Current();
    static void SetCurrent(Folders folders);
};

/// The compiled content beside the running program: <build>/bin/program -> <build>/content.
std::filesystem::path ContentFolderBesideProgram();

/// The whole file, or nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadFile(const std::filesystem::path& path);
std::optional<std::string> ReadText(const std::filesystem::path& path);

/// Writes a temporary file beside the target (mode 0600), flushes it to disk and renames it over the target, so
/// that a crash leaves the old file or the new one, whole. Throws std::runtime_error on failure; the old file stays.
void ReplaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
void ReplaceFile(const std::filesystem::path& path, std::string_view text);
/// Deletes the temporary files that a replacement cut short (the game killed mid-write) left in a folder and the
/// folders under it. Run at start, before anything writes.
void RemoveUnfinishedReplacements(const std::filesystem::path& folder);

/// Deletes a file; a missing one is no error.
bool DeleteFile(const std::filesystem::path& path);
/// Deletes a folder's contents without following symbolic links out of it.
void DeleteTree(const std::filesystem::path& path);

/// True when a name has no folder part and cannot leave its folder: not empty, ".", "..", and no '/', '\' or NUL.
bool IsPlainFileName(std::string_view name);

}  // namespace yk
