/*
 * Checks how catalogue entries get their file names, how the catalogue looks entries up by group
 * and path, how sizes and digests are read from built packages, and that a catalogue survives
 * serialisation. An entry with a package name is stored under the hash of that name, and one
 * without under the hash of its own path. Most entries come from one helper, and a single test
 * writes to disk, in a temporary folder.
 */
#include "resources/external_resources/asset_info.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "framework/debug.h"
#include "framework/util/string_extensions.h"
#include "platform/os/files.h"

namespace OrvLib::Modules::ExternalResources {
namespace {

using Extensions::StringExtensions;

// Makes an entry that belongs to a package. An empty package name is allowed and gives a loose
// file.
AssetInfo InPackage(std::string path, std::string package, std::optional<std::string> group = std::nullopt) {
    AssetInfo info(path, std::move(group), "");
    info.SetAssetBundleInfo(AssetBundleInfo(std::move(package)));
    return info;
}

TEST(AssetInfoTest, FileNamesFollowThePackageTheLooseFileOrTheCatalogue) {
    const AssetInfo manifest = AssetInfoManifest::GetManifestAssetInfo();
    EXPECT_EQ(manifest.ResourcePath(), "AssetInfoManifest.asset");
    EXPECT_EQ(manifest.FileName(), "AssetInfoManifest") << "no digest for the catalogue";
    EXPECT_EQ(manifest.AssetBundle()->AssetBundleName(), "assetinfomanifest");
    EXPECT_TRUE(manifest.AssetBundle()->Dependencies().empty());

    const auto a = InPackage("Characters/Vessa/body.prefab", "characters");
    // Backslashes in a path are turned into slashes, so both spellings lead to the same entry.
    const auto b = InPackage("Characters\\Vessa\\face.png", "characters");
    EXPECT_EQ(b.ResourcePath(), "Characters/Vessa/face.png");
    EXPECT_EQ(a.FileName(), StringExtensions::GetHash("characters"));
    EXPECT_EQ(a.FileName(), b.FileName()) << "one package, one file";

    const AssetInfo loose("Sound/Bgm/title.ogg", std::nullopt, "");
    // Only the path without its extension is hashed, and the extension is added in plain form.
    EXPECT_EQ(loose.FileName(), StringExtensions::GetHash("Sound/Bgm/title") + ".ogg");
    EXPECT_FALSE(loose.IsAssetBundle());
    const auto empty = InPackage("Sound/Bgm/title.ogg", "");
    EXPECT_EQ(empty.FileName(), loose.FileName()) << "an empty package name is a loose file";
    EXPECT_FALSE(empty.IsAssetBundle());
}

TEST(AssetInfoTest, GroupsAndPathsAreLookedUpInCatalogueOrderAndADuplicatePathFails) {
    // The loose file stands between the two grouped ones, so finding c.prefab at index 1 shows
    // that filtering keeps the catalogue's order.
    AssetInfoManifest catalogue({InPackage("a.prefab", "p", "Characters"), AssetInfo("b.png", std::nullopt, ""),
                                 InPackage("c.prefab", "p", "Characters")});
    // No group and an empty group both select everything, while an unknown group gives an empty
    // list.
    EXPECT_EQ(catalogue.GetAssetInfos(std::nullopt).size(), 3u);
    EXPECT_EQ(catalogue.GetAssetInfos("").size(), 3u);
    const auto characters = catalogue.GetAssetInfos("Characters");
    ASSERT_EQ(characters.size(), 2u);
    EXPECT_EQ(characters[1].ResourcePath(), "c.prefab");
    EXPECT_TRUE(catalogue.GetAssetInfos("Nobody").empty());
    ASSERT_NE(catalogue.GetAssetInfo("b.png"), nullptr);
    EXPECT_EQ(catalogue.GetAssetInfo("missing"), nullptr);

    // Two equal paths are accepted when the catalogue is made. The exception comes only when the
    // cache by path is built.
    AssetInfoManifest twice({AssetInfo("x.png", std::nullopt, ""), AssetInfo("x.png", std::nullopt, "")});
    EXPECT_THROW(twice.BuildCache(false), DuplicateKeyException);
}

TEST(AssetInfoTest, TheContentBuildRecordsSizesAndDigestsOfPackagesOnly) {
    Debug::SetEngineFlag(true);
    Debug::ResetForNewRun();
    // The process id keeps test runs at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("yk-assets-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The file carries the plain package name, not the hashed one that FileName() returns. Its
    // text is 13 bytes long, the size expected below.
    yk::ReplaceFile(folder / "p", std::string_view("package bytes"));
    AssetInfoManifest catalogue({InPackage("a.prefab", "p"), AssetInfo("b.png", std::nullopt, "")});
    std::vector<std::pair<std::string, float>> reports;
    catalogue.SetAssetBundleFileInfo(folder.generic_string(),
                                     [&](const std::string& path, float done) { reports.emplace_back(path, done); });
    // The loose file is passed over, so there is one report, and its progress of 0 is the share
    // done before that package.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], (std::pair<std::string, float>{"a.prefab", 0.0f}));
    const AssetInfo& a = *catalogue.GetAssetInfo("a.prefab");
    EXPECT_EQ(a.FileSize(), 13);
    EXPECT_EQ(a.FileHash(), StringExtensions::GetHash("package bytes")) << "the MD5 of the file's bytes";
    EXPECT_EQ(catalogue.GetAssetInfo("b.png")->FileSize(), 0);

    AssetInfo gone = InPackage("z.prefab", "z");
    gone.SetFileInfo((folder / "z").generic_string());
    EXPECT_EQ(gone.FileSize(), 0) << "a missing file changes nothing";
    std::filesystem::remove_all(folder);
}

TEST(AssetInfoTest, TheCatalogueTravelsAsMapsKeyedByFieldNames) {
    auto entry = InPackage("a.prefab", "p", "Characters");
    // InPackage has already set a package without dependencies, so a second one of the same name
    // takes its place.
    AssetBundleInfo package("p");
    package.SetDependencies(std::vector<std::string>{"shared"});
    entry.SetAssetBundleInfo(package);
    const AssetInfoManifest catalogue({entry});
    auto back = wire::Deserialize<AssetInfoManifest>(wire::Serialize(catalogue));
    ASSERT_EQ(back.AssetInfos().size(), 1u);
    EXPECT_EQ(back.AssetInfos()[0].GroupName(), "Characters");
    EXPECT_EQ(back.AssetInfos()[0].AssetBundle()->Dependencies(), std::vector<std::string>{"shared"});
    // The hashed name comes out the same after the round trip, so a received catalogue points to
    // the same files.
    EXPECT_EQ(back.AssetInfos()[0].FileName(), entry.FileName());
}

}  // namespace
}  // namespace OrvLib::Modules::ExternalResources
