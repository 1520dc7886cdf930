/*
 * Fixes the text rules of PathUtility and EnginePathUtility: joining parts, cutting extensions and
 * directories, and converting between full paths, relative paths and URLs. The tests stand alone,
 * apart from the shared log error counter, which the URI test resets before and after use.
 */
#include <gtest/gtest.h>

#include "framework/util/path_utility.h"
#include "platform/os/log.h"

namespace OrvLib::Extensions::Utility {
namespace {

TEST(PathUtilityTest, CombineTrimsOnlyTheJoints) {
    struct Case {
        std::vector<std::string> parts;
        std::string joined;
    };
    // Backslashes become slashes, empty parts add no separator, and a double slash inside a part
    // stays. A first part of "/" trims down to nothing, so "/" with "b" gives "b", while "/" with
    // "/b" keeps the second part's own slash. The end of the last part is trimmed too: "a/" with
    // "/b/" gives "a/b".
    for (const auto& c : std::vector<Case>{
             {{}, ""},
             {{"", "a"}, "a"},
             {{"https://cdn.example/", "Android", "pack"}, "https://cdn.example/Android/pack"},
             {{"data\\sub\\", "x\\y"}, "data/sub/x/y"},
             {{"/", "b"}, "b"},
             {{"/", "/b"}, "/b"},
             {{"a", "/"}, "a/"},
             {{"a/", "/b/"}, "a/b"},
             {{"a", "", "b"}, "a/b"},
             {{"/abs", "x//y"}, "/abs/x//y"},
         })
        EXPECT_EQ(PathUtility::Combine(c.parts), c.joined);
}

TEST(PathUtilityTest, Extensions) {
    EXPECT_EQ(PathUtility::GetExtension("Sound/Bgm/title.ogg"), ".ogg");
    EXPECT_EQ(PathUtility::GetExtension("a.b/c"), "");
    EXPECT_EQ(PathUtility::GetExtension("a."), "");
    EXPECT_EQ(PathUtility::GetPathWithoutExtension("Sound/Bgm/title.ogg"), "Sound/Bgm/title");
    // The extension text is removed wherever it occurs, not just at the end, so a folder named
    // a.png loses it as well.
    EXPECT_EQ(PathUtility::GetPathWithoutExtension("a.png/b.png"), "a/b");
    EXPECT_EQ(PathUtility::GetPathWithoutExtension("x.txt.txt"), "x");
    EXPECT_EQ(PathUtility::GetPathWithoutExtension("dir/plain"), "dir/plain");
    // The second argument is an outer extension to drop first, whatever its case; if it is absent
    // the plain extension is returned.
    EXPECT_EQ(PathUtility::GetExtensionWithOutDouble("a.png.bytes", ".bytes"), ".png");
    EXPECT_EQ(PathUtility::GetExtensionWithOutDouble("a.png.BYTES", ".bytes"), ".png");
    EXPECT_EQ(PathUtility::GetExtensionWithOutDouble("a.png", ".bytes"), ".png");
    EXPECT_EQ(PathUtility::GetFileNameWithoutDoubleExtension("dir/a.png.bytes"), "a");
    // At most two extensions go, so four dotted pieces leave "a.b".
    EXPECT_EQ(PathUtility::GetFileNameWithoutDoubleExtension("a.b.c.d"), "a.b");
    EXPECT_EQ(PathUtility::ChangeExtension("dir/a.png", "jpg"), "dir/a.jpg");
    EXPECT_EQ(PathUtility::ChangeExtension("dir/a", ".jpg"), "dir/a.jpg");
    EXPECT_EQ(PathUtility::ChangeExtension("dir/a.png", std::nullopt), "dir/a");
    EXPECT_EQ(PathUtility::GetFileName("a/b/c.txt"), "c.txt");
}

TEST(PathUtilityTest, DirectoryPart) {
    EXPECT_EQ(PathUtility::GetDirectoryPath("a/b/c.txt"), "a/b");
    EXPECT_EQ(PathUtility::GetDirectoryPath("/c.txt"), "");
    // Without any slash the answer depends on the extension: "dir" is taken as a directory,
    // "file.txt" as a file with no directory.
    EXPECT_EQ(PathUtility::GetDirectoryPath("dir"), "dir");
    EXPECT_EQ(PathUtility::GetDirectoryPath("file.txt"), "");
    EXPECT_EQ(PathUtility::GetDirectoryPath("a\\b/c"), "a\\b");
}

TEST(PathUtilityTest, UrisAndRelativePaths) {
    EXPECT_FALSE(PathUtility::IsAbsoluteUri("a"));
    EXPECT_TRUE(PathUtility::IsAbsoluteUri("https://example.com/x"));
    EXPECT_FALSE(PathUtility::IsAbsoluteUri("Sound/Bgm/title"));
    // The last segment of the base counts as a file unless a slash follows it, so the walk starts
    // in /data/a and needs one step up. The result is percent-encoded.
    EXPECT_EQ(PathUtility::FullPathToRelativePath("/data/a/file.txt", "/data/b/c.txt"), "../b/c.txt");
    EXPECT_EQ(PathUtility::FullPathToRelativePath("/data/a/", "/data/a/x y.txt"), "x%20y.txt");
    // Here the base is itself the directory, even without a closing slash, so ".." leads to /data.
    EXPECT_EQ(PathUtility::RelativePathToFullPath("/data/a", "../b/./c.txt"), "/data/b/c.txt");
    EXPECT_EQ(PathUtility::EncodeUrl("http://h/a b\\c"), "http://h/a%20b/c");

    yk::Log::ResetErrorCount();
    // Text that is no URL comes back unchanged, at the price of one logged error.
    EXPECT_EQ(PathUtility::EncodeUrl("not a url"), "not a url");
    EXPECT_EQ(yk::Log::ErrorCount(), 1);
    yk::Log::ResetErrorCount();
}

TEST(PathUtilityTest, LinuxHasNoPlatformFolder) {
    EXPECT_EQ(EnginePathUtility::GetPlatformName(), std::nullopt);
    EXPECT_EQ(EnginePathUtility::GetStreamingAssetsPath(), "");
    // The missing platform name becomes an empty part, which Combine skips without doubling the
    // slash.
    std::vector<std::string> url{"https://cdn.example", EnginePathUtility::GetPlatformName().value_or(""), "pack"};
    EXPECT_EQ(PathUtility::Combine(url) + ".package", "https://cdn.example/pack.package");
    EXPECT_THROW(EnginePathUtility::ConvertAssetPathToFullPath("Other/x"), std::invalid_argument);
}

}  // namespace
}  // namespace OrvLib::Extensions::Utility
