/*
 * Treats paths and URLs as plain text, with DataPath supplying the root for most of the engine
 * functions. Those that join or compare paths turn backslashes into "/" first, while those that
 * pick a file name or an extension look for "/" alone, so a backslash counts as part of the name
 * there. Nothing is cached: the folders are read again at each call. GetFilePathType asks the
 * disk, and RelativePathToFullPath may need the current directory.
 */
#include "framework/util/path_utility.h"

#include <filesystem>
#include <stdexcept>

#include <fmt/format.h>

#include "framework/debug.h"
#include "framework/util/dlc_manager.h"
#include "platform/os/files.h"

namespace OrvLib::Extensions::Utility {
namespace {

// An empty `from` is found at each position, so without the first line the loop would not end. The
// search resumes behind the inserted text, which is therefore not replaced again.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    if (from.empty()) return text;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string RemoveAll(std::string text, std::string_view what) {
    return ReplaceAll(std::move(text), what, "");
}

std::size_t LastComponentStart(std::string_view path) {
    auto slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

bool IsSchemeChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// Encodes spaces, control bytes below 0x20 and the bytes of non-ASCII characters, so "é" becomes
// "%C3%A9". A "%" passes unchanged, so text that is already encoded is not encoded twice.
std::string PercentEncode(std::string_view text) {
    std::string out;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (c == ' ' || c >= 0x80 || c < 0x20)
            out += fmt::format("%{:02X}", c);
        else
            out += ch;
    }
    return out;
}

// Empty parts are kept: "/a/" gives "", "a" and "". Even an empty path gives one part, so the
// result has a last element to pop.
std::vector<std::string> Segments(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        auto slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        parts.emplace_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

}  // namespace

std::string PathUtility::ConvertPathSeparator(std::string_view path) {
    std::string text(path);
    std::ranges::replace(text, '\\', '/');
    return text;
}

std::string PathUtility::Combine(std::string_view path1, std::string_view path2) {
    return Combine(std::vector<std::string>{std::string(path1), std::string(path2)});
}

std::string PathUtility::Combine(const std::vector<std::string>& paths) {
    std::string result;
    for (const auto& raw : paths) {
        if (raw.empty()) continue;
        std::string part = ConvertPathSeparator(raw);
        // Leading slashes stay while nothing has been written, which keeps an absolute first part
        // absolute; for later parts the joint supplies the slash. "/a/", "" and "/b/" give "/a/b".
        if (!result.empty()) {
            part.erase(0, part.find_first_not_of('/') == std::string::npos ? part.size() : part.find_first_not_of('/'));
            result += '/';
        }
        auto last = part.find_last_not_of('/');
        part.erase(last == std::string::npos ? 0 : last + 1);
        result += part;
    }
    return result;
}

std::string PathUtility::GetFileName(std::string_view path) {
    return std::string(path.substr(LastComponentStart(path)));
}

std::string PathUtility::GetExtension(std::string_view path) {
    std::string_view name = path.substr(LastComponentStart(path));
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == name.size()) return {};
    return std::string(name.substr(dot));
}

std::string PathUtility::ChangeExtension(std::string_view path, const std::optional<std::string>& extenstion) {
    std::string text(path);
    std::size_t start = LastComponentStart(text);
    auto dot = text.rfind('.');
    // A dot before `start` belongs to a folder and stays. "a/b.txt" becomes "a/b.png" with "png"
    // or ".png", and "a/b." with an empty extension.
    if (dot != std::string::npos && dot >= start) text.erase(dot);
    if (!extenstion) return text;
    if (extenstion->empty()) return text + ".";
    return text + (extenstion->front() == '.' ? "" : ".") + *extenstion;
}

std::string PathUtility::GetPathWithoutExtension(std::string_view path) {
    std::string extension = GetExtension(path);
    if (extension.empty()) return std::string(path);
    return RemoveAll(std::string(path), extension);
}

std::string PathUtility::GetFileNameWithoutExtension(std::string_view path) {
    std::string name = GetFileName(path);
    auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string PathUtility::GetExtensionWithOutDouble(std::string_view path, std::string_view doubleExtension) {
    std::string extension = GetExtension(path);
    bool same = extension.size() == doubleExtension.size() &&
                std::ranges::equal(extension, doubleExtension, [](char a, char b) {
                    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                });
    if (!same) return extension;
    // The sizes are equal here, so the cut takes off exactly the outer extension: "a.txt.bytes"
    // with ".bytes" gives ".txt".
    return GetExtension(path.substr(0, path.size() - doubleExtension.size()));
}

std::string PathUtility::GetFileNameWithoutDoubleExtension(std::string_view path) {
    std::string name = GetFileNameWithoutExtension(path);
    if (name.find('.') != std::string::npos) name = GetFileNameWithoutExtension(name);
    return name;
}

std::string PathUtility::GetDirectoryPath(std::string_view path) {
    auto slash = path.rfind('/');
    auto back = path.rfind('\\');
    // npos is the largest size_t, so std::max is right only once both separators were found.
    std::size_t i = slash == std::string_view::npos  ? back
                    : back == std::string_view::npos ? slash
                                                     : std::max(slash, back);
    if (i != std::string_view::npos) return std::string(path.substr(0, i));
    // Without a separator, a name with a dot counts as a file and has no directory; "folder" is
    // returned as its own directory.
    if (path.find('.') != std::string_view::npos) return {};
    return std::string(path);
}

PathUtility::FilePathType PathUtility::GetFilePathType(std::string_view path) {
    std::error_code error;
    std::filesystem::path p{std::string(path)};
    // The error_code overloads do not throw on a failed query, so a path that cannot be examined
    // answers NotFound, as does anything that is neither a regular file nor a directory.
    if (std::filesystem::is_regular_file(p, error)) return FilePathType::File;
    if (std::filesystem::is_directory(p, error)) return FilePathType::Directory;
    return FilePathType::NotFound;
}

// Wants a letter, further scheme characters, a colon and something behind it. "C:/x" passes too,
// its drive letter read as a scheme; "http:" does not.
bool PathUtility::IsAbsoluteUri(std::string_view path) {
    if (path.size() < 2) return false;
    if (!std::isalpha(static_cast<unsigned char>(path[0]))) return false;
    std::size_t i = 1;
    while (i < path.size() && IsSchemeChar(path[i])) ++i;
    return i < path.size() && path[i] == ':' && i + 1 < path.size();
}

std::string PathUtility::FullPathToRelativePath(std::string_view basePath, std::string_view targetPath) {
    auto base = Segments(ConvertPathSeparator(basePath));
    auto target = Segments(ConvertPathSeparator(targetPath));
    base.pop_back();  // the base's last segment is a file (empty when it ended with "/")
    // The target's last segment is kept out of the match, so the file name is still written. From
    // "/a/b/c.txt" to "/a/d/e.txt", "" and "a" match, "b" costs one "../", and the result is
    // "../d/e.txt".
    std::size_t common = 0;
    while (common < base.size() && common + 1 < target.size() && base[common] == target[common]) ++common;
    std::string relative;
    for (std::size_t i = common; i < base.size(); ++i) relative += "../";
    for (std::size_t i = common; i < target.size(); ++i) relative += target[i] + (i + 1 < target.size() ? "/" : "");
    return PercentEncode(relative);
}

// Here the whole base is a folder: "/a/b" and "../c.txt" give "/a/c.txt". An absolute target
// replaces the base. Dots are folded in the text, so the file need not exist and links are not
// followed.
std::string PathUtility::RelativePathToFullPath(std::string_view basePath, std::string_view targetPath) {
    std::filesystem::path base{std::string(basePath)};
    auto full = std::filesystem::absolute(base / std::string(targetPath)).lexically_normal();
    return ConvertPathSeparator(full.string());
}

std::string PathUtility::EncodeUrl(std::string_view url) {
    std::string text = ConvertPathSeparator(url);
    if (!IsAbsoluteUri(text)) {
        Debug::LogError(fmt::format("{}:Invalid URI: The format of the URI could not be determined.", url));
        return std::string(url);
    }
    return PercentEncode(text);
}

std::string EnginePathUtility::DataPath() {
    return PathUtility::ConvertPathSeparator(yk::Folders::Current().content.string());
}

std::optional<std::string> EnginePathUtility::GetPlatformName() {
    return std::nullopt;
}

std::string EnginePathUtility::GetStreamingAssetsPath() {
    return {};
}

std::string EnginePathUtility::GetInstallPath() {
    return PathUtility::ConvertPathSeparator(yk::Folders::Current().persistent.string());
}

std::string EnginePathUtility::GetProjectName() {
    auto parts = Segments(DataPath());
    return parts.size() >= 2 ? parts[parts.size() - 2] : std::string();
}

std::string EnginePathUtility::GetProjectFolderPath() {
    return RemoveAll(DataPath(), AssetsFolder);
}

std::optional<std::string> EnginePathUtility::ConvertFullPathToAssetPath(std::string_view path) {
    if (path.empty()) return std::nullopt;
    std::string text = PathUtility::ConvertPathSeparator(path);
    std::string data = DataPath();
    if (text.find(data) == std::string::npos) return std::nullopt;
    if (text.ends_with('/')) text.pop_back();
    // With the data path "/g/Assets", "/g/Assets/ui/a.png" is cut to "/ui/a.png" and joined to
    // "Assets/ui/a.png".
    return PathUtility::Combine(std::string(AssetsFolder), RemoveAll(text, data));
}

std::optional<std::string> EnginePathUtility::ConvertAssetPathToFullPath(std::string_view assetPath) {
    if (assetPath.empty()) return std::nullopt;
    if (!assetPath.starts_with(AssetsFolder))
        throw std::invalid_argument(fmt::format("This path not start Assets. ({})", assetPath));
    // The project folder path has lost its "Assets", and the one that starts the asset path fills
    // the place: "/g/" and "Assets/a.png" give "/g/Assets/a.png".
    return PathUtility::Combine(GetProjectFolderPath(), PathUtility::ConvertPathSeparator(assetPath));
}

std::string EnginePathUtility::RelativePathToFullPath(std::string_view path) {
    return PathUtility::RelativePathToFullPath(DataPath() + "/", path);
}

// A data path without a closing "/" has its last folder dropped as if it were a file, so paths
// inside it come out with that folder's name in front, as in "Assets/a.png".
std::string EnginePathUtility::MakeRelativePath(std::string_view path) {
    return PathUtility::FullPathToRelativePath(DataPath(), path);
}

std::optional<std::string> EnginePathUtility::ConvertProjectPath(std::string_view assetPath) {
    // The slash in the prefix keeps a folder such as "AssetsOld" from matching.
    std::string prefix = std::string(AssetsFolder) + "/";
    if (assetPath.starts_with(prefix)) return std::string(assetPath.substr(prefix.size()));
    std::string data = DataPath();
    if (assetPath.starts_with(data)) return std::string(assetPath.substr(data.size()));
    return std::nullopt;
}

std::string PathUtility::ToVersionManagerUrl(std::string_view url) {
    if (url.starts_with("jar:file://")) return std::string(url);
    return Modules::DLCManager::AddUrlMasterVersion(url);
}

}  // namespace OrvLib::Extensions::Utility
