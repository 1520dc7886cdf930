/*
 * Installs a list of three config assets through ConfigAssetInstaller and checks what the
 * repository resolved from the container returns when asked by type. Get gives the first match,
 * GetList gives all matches in the order installed, and a type with no match gives an empty list
 * or an exception.
 */
#include "resources/config_asset.h"

#include <gtest/gtest.h>

namespace OrvCA::ConfigAsset {
namespace {

using Domain::UseCase::IConfigAssetRepository;

struct Volumes : Structure::KeyValueConfigAsset<std::string, float> {
    Volumes(std::string key, float value) : KeyValueConfigAsset(std::move(key), value) {}
};
// A lookup for Volumes matches this type too, as does one for LoudVolumes itself.
struct LoudVolumes : Volumes {
    LoudVolumes() : Volumes("loud", 1.0f) {}
};
struct Chapters : Structure::KeyListConfigAsset<int, std::string> {
    Chapters() : KeyListConfigAsset(1, {"101", "102"}) {}
};

TEST(ConfigAssetTest, TheRepositoryFindsAssetsByTypeInListOrderIncludingDerivedOnes) {
    auto quiet = std::make_shared<Volumes>("quiet", 0.2f);
    auto loud = std::make_shared<LoudVolumes>();
    auto chapters = std::make_shared<Chapters>();
    yk::Container container;
    // Chapters stands between the two volumes, so GetList<Volumes> has to skip it: quiet lands at
    // index 0 and loud at 1.
    Application::Installer::ConfigAssetInstaller({quiet, chapters, loud}).InstallBindings(container);
    auto repository = container.Resolve<IConfigAssetRepository>();
    EXPECT_EQ(repository, container.Resolve<Data::Repository::ConfigAssetRepository>()) << "one instance";

    EXPECT_EQ(repository->Get<Volumes>(), quiet);
    auto all = repository->GetList<Volumes>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1], loud) << "a derived type counts for its base";
    EXPECT_EQ(repository->Get<Chapters>()->List().at(1), "102");
    EXPECT_EQ(repository->Get<LoudVolumes>()->Key(), "loud");

    struct Unlisted : Structure::ConfigAssetBase {};
    EXPECT_TRUE(repository->GetList<Unlisted>().empty());
    EXPECT_THROW(repository->Get<Unlisted>(), std::out_of_range);
}

}  // namespace
}  // namespace OrvCA::ConfigAsset
