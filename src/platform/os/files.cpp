/*
 * Picks the game's data folders and does whole-file reading, replacing and deleting on a POSIX
 * system. The chosen folders sit in one process-wide value that must be set before it is first
 * read. A replacement goes through a temporary file whose name has a fixed shape; the start-up
 * clean-up finds leftovers by that same shape, so the two have to change together. Reads report
 * failure by an empty result, replacements by throwing, and deletions ignore errors.
 */
#include "platform/os/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace yk {
namespace fs = std::filesystem;

namespace {
Folders g_folders;
bool g_set = false;

// A replacement writes ".<name>.XXXXXX.tmp" beside its target, XXXXXX being mkstemp's six letters or digits.
constexpr std::string_view kReplacementSuffix = ".tmp";
constexpr std::size_t kUniqueLetters = 6;

// Checks the shape from the end backwards. ".save.json.a1B2c3.tmp" loses ".tmp", then needs a dot
// at index 10 and six letters or digits after it.
bool IsUnfinishedReplacement(std::string_view name) {
    if (!name.starts_with('.') || !name.ends_with(kReplacementSuffix)) return false;
    name.remove_suffix(kReplacementSuffix.size());
    // Nine characters is the least that fits: the leading dot, one letter of the target's name, a
    // dot and the six unique ones. The length test comes first because the index would wrap below
    // zero on a shorter name.
    if (name.size() < kUniqueLetters + 3 || name[name.size() - kUniqueLetters - 1] != '.') return false;
    const std::string_view unique = name.substr(name.size() - kUniqueLetters);
    return std::ranges::all_of(unique, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

fs::path XdgHome(const char* variable, const char* fallback) {
    // A relative or empty value counts as unset, so the result does not depend on the working
    // directory.
    if (const char* value = std::getenv(variable); value && *value && fs::path(value).is_absolute()) return value;
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/tmp") / fallback;
}
}  // namespace

Folders Folders::Default(const std::optional<fs::path>& dataDir, const fs::path& content) {
    Folders folders;
    if (dataDir) {
        fs::path root = fs::absolute(*dataDir).lexically_normal();
        folders.persistent = root / "data";
        folders.cache = root / "cache";
    } else {
        folders.persistent = XdgHome("XDG_DATA_HOME", ".local/share") / "yoiakari";
        folders.cache = XdgHome("XDG_CACHE_HOME", ".cache") / "yoiakari";
    }
    folders.content = fs::absolute(content).lexically_normal();
    for (auto* path : {&folders.persistent, &folders.cache, &folders.content}) {
        // Normalizing keeps a final slash, so "/srv/content/" is cut to "/srv/content" here, while
        // the root "/" stays as it is.
        std::string text = path->string();
        while (text.size() > 1 && text.back() == '/') text.pop_back();
        *path = text;
    }
    return folders;
}

const Folders& Folders::Current() {
    if (!g_set) throw std::logic_error("the data folders are not set");
    return g_folders;
}

void Folders::SetCurrent(Folders folders) {
    g_folders = std::move(folders);
    g_set = true;
}

fs::path ContentFolderBesideProgram() {
    std::error_code error;
    // The link names the running binary wherever it was started from: /opt/game/bin/program gives
    // /opt/game/content after two steps up.
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    return (program.parent_path().parent_path() / "content").lexically_normal();
}

std::optional<std::vector<std::uint8_t>> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::optional<std::string> ReadText(const fs::path& path) {
    auto bytes = ReadFile(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

void ReplaceFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
    fs::path folder = path.parent_path();
    std::error_code error;
    if (!folder.empty()) fs::create_directories(folder, error);
    // The temporary file shares the target's folder because a rename cannot cross file systems.
    std::string pattern =
        (folder / ("." + path.filename().string() + ".XXXXXX" + std::string(kReplacementSuffix))).string();
    // The six X are overwritten inside `pattern` itself, so from here on it holds the real name
    // that the unlinks and the rename use.
    int fd = mkstemps(pattern.data(), static_cast<int>(kReplacementSuffix.size()));  // mode 0600
    if (fd < 0) throw std::runtime_error("cannot write " + path.string());
    // For failures while the descriptor is still open. It always throws, so the code after a call
    // to it does not run.
    auto fail = [&](const char* what) {
        ::close(fd);
        ::unlink(pattern.c_str());
        throw std::runtime_error(std::string(what) + " " + path.string());
    };
    std::size_t written = 0;
    while (written < bytes.size()) {
        // A write may take fewer bytes than it was offered. If 4096 of 10000 are taken, the next
        // round starts at offset 4096 with 5904 left.
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot write");
        }
        written += static_cast<std::size_t>(n);
    }
    // The contents must be on disk before the rename; otherwise a power cut could leave the new
    // name on a file with missing data.
    if (::fsync(fd) != 0) fail("cannot flush");
    // Does not go through `fail`, which would close the descriptor a second time.
    if (::close(fd) != 0) {
        ::unlink(pattern.c_str());
        throw std::runtime_error("cannot write " + path.string());
    }
    if (::rename(pattern.c_str(), path.c_str()) != 0) {
        ::unlink(pattern.c_str());
        throw std::runtime_error("cannot replace " + path.string());
    }
    // The rename itself reaches the disk with the folder.
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    // By now the target is already replaced, so a folder that cannot be opened or flushed is not
    // reported as a failure.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void ReplaceFile(const fs::path& path, std::string_view text) {
    ReplaceFile(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void RemoveUnfinishedReplacements(const fs::path& folder) {
    std::error_code error;
    // Paths are gathered first and deleted after the walk, so that the iterator never runs over a
    // folder that is changing under it.
    std::vector<fs::path> unfinished;
    // An error in opening or advancing ends the walk, and what was found up to then is still
    // deleted. A missing folder simply yields nothing.
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        if (it->is_regular_file(error) && IsUnfinishedReplacement(it->path().filename().string()))
            unfinished.push_back(it->path());
    for (const auto& path : unfinished) fs::remove(path, error);
}

// True only when something was removed; a missing file and a failed removal both give false.
bool DeleteFile(const fs::path& path) {
    std::error_code error;
    return fs::remove(path, error);
}

void DeleteTree(const fs::path& path) {
    std::error_code error;
    // Must come before the directory test, which follows links: a link to a folder is removed
    // itself and its target is left alone.
    if (fs::is_symlink(path, error)) {
        fs::remove(path, error);
        return;
    }
    if (!fs::is_directory(path, error)) {
        fs::remove(path, error);
        return;
    }
    for (auto& entry : fs::directory_iterator(path, error)) {
        if (entry.is_symlink(error) || !entry.is_directory(error))
            fs::remove(entry.path(), error);
        else
            DeleteTree(entry.path());
    }
    // Comes last, since a folder can only be removed once it is empty. If an entry could not be
    // deleted, the folder stays too.
    fs::remove(path, error);
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The length is given because the set contains a NUL, at which a plain literal would end after
    // two characters.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

}  // namespace yk
