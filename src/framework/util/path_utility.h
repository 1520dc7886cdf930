// Path and URL rules shared by the asset pipeline, the downloaders and the object utilities. Every path these make
// uses "/" only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace OrvLib::Extensions::Utility {

class PathUtility {
public:
    static constexpr char PathSeparator = '/';
    enum class FilePathType : int { NotFound = 0, File = 1, Directory = 2 };

    static std::string ConvertPathSeparator(std::string_view path);
    /// Joins with one "/" at each joint; only the joints are trimmed, and empty parts vanish.
    static std::string Combine(std::string_view path1, std::string_view path2);
    static std::string Combine(const std::vector<std::string>& paths);
    static std::string GetFileName(std::string_view path);
    /// From the last "." of the last component, the dot included; empty when it has none or ends with it.
    static std::string GetExtension(std::string_view path);
    /// No extension (none) removes it with its dot.
    static std::string ChangeExtension(std::string_view path, const std::optional<std::string>& extenstion);
    /// Removes every occurrence of the extension's text, not only the last: stored file names depend on it.
    static std::string GetPathWithoutExtension(std::string_view path);
    static std::string GetFileNameWithoutExtension(std::string_view path);
    static std::string GetExtensionWithOutDouble(std::string_view path, std::string_view doubleExtension);
    static std::string GetFileNameWithoutDoubleExtension(std::string_view path);
    static std::string GetDirectoryPath(std::string_view path);
    static FilePathType GetFilePathType(std::string_view path);
    static bool IsAbsoluteUri(std::string_view path);
    static std::string FullPathToRelativePath(std::string_view basePath, std::string_view targetPath);
    static std::string RelativePathToFullPath(std::string_view basePath, std::string_view targetPath);
    static std::string EncodeUrl(std::string_view url);
    /// A file inside the app package ("jar:file://") unchanged; any other URL with the master version added.
    static std::string ToVersionManagerUrl(std::string_view url);
};

/// The platform's folders seen as the asset pipeline sees them. The data path is the content folder.
class EnginePathUtility {
public:
    static constexpr std::string_view AssetsFolder = "Assets";
    static constexpr std::string_view ResourcesFolder = "Resources";
    static constexpr std::string_view LibraryFolder = "Library";

    /// None on Linux: package URLs built here have no platform folder.
    static std::optional<std::string> GetPlatformName();
    /// Empty on desktop players.
    static std::string GetStreamingAssetsPath();
    static std::string GetInstallPath();
    static std::string GetProjectName();
    static std::string GetProjectFolderPath();
    static std::optional<std::string> ConvertFullPathToAssetPath(std::string_view path);
    static std::optional<std::string> ConvertAssetPathToFullPath(std::string_view assetPath);
    static std::string RelativePathToFullPath(std::string_view path);
    static std::string MakeRelativePath(std::string_view path);
    static std::optional<std::string> ConvertProjectPath(std::string_view assetPath);

    /// The data path: the content folder, "/" separated.
    static std::string DataPath();
};

}  // namespace OrvLib::Extensions::Utility
