/*
 * Tests the life of a master table: download into the cache, record the version, then decrypt and
 * load the records. ItemMaster replaces the network step with bytes held in memory, which Packed
 * builds in the form that Load expects. Update and Load return streams that Run drives by pumping
 * frames. The masters and their manager are singletons, so the fixture points the folders and
 * preferences at a temporary place before first use and releases both afterwards. A final test
 * covers the version added to URLs.
 */
#include "resources/master_module.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "framework/util/dlc_manager.h"
#include "platform/os/files.h"
#include "platform/runtime_fixture.h"

namespace OrvLib::Modules::Master {
namespace {

namespace fs = std::filesystem;
using Extensions::AESExtension;

// Wire fields are described by name; Key is what the master indexes by, through GetRecordKey.
struct ItemRecord {
    std::string Key;
    std::int32_t Price = 0;
    static constexpr auto Describe() {
        return wire::Fields(wire::Field("Key", &ItemRecord::Key), wire::Field("Price", &ItemRecord::Price));
    }
};
using ItemContainer = MasterContainer<ItemRecord>;

/// Its download copies the bytes that the test put on the "server" side into place.
class ItemMaster : public Master<ItemMaster, ItemContainer, ItemRecord> {
public:
    // Both the file name, ItemMaster.master, and the preference key, ITEMMASTER_VERSION, are
    // derived from this text, so changing it loses track of files already installed.
    static constexpr std::string_view TypeName = "ItemMaster";
    // Leaving this empty makes the next download fail; setting it gives the exact file content to
    // install.
    std::optional<std::vector<std::uint8_t>> served;
    int errors = 0;

protected:
    std::string GetRecordKey(const ItemRecord& record) const override { return record.Key; }
    // The file is written during the call itself, not on subscription, so it is in place before
    // the returned stream gives its value.
    yk::Observable<yk::Unit> DownloadMaster() override {
        if (!served) return yk::Throw<yk::Unit>(std::make_exception_ptr(std::runtime_error("404")));
        yk::ReplaceFile(InstallPath(), *served);
        return yk::Return(yk::Unit{});
    }
    void OnError() override {
        ++errors;
        // The base handling has to run as well, because it is what clears the stored version after
        // a failed load.
        Master::OnError();
    }
};

class MasterModuleTest : public yk::testing::RuntimeTest {
protected:
    MasterModuleTest() {
        Debug::SetEngineFlag(true);
        Debug::ResetForNewRun();
        fs::create_directories(_folder);
        // Must precede the first use of a master, whose install path lies in the cache folder
        // given here.
        yk::Folders::SetCurrent({_folder, _folder / "cache", _folder});
        Rt().Services().BindInstance(std::make_shared<yk::Preferences>(_folder / "prefs.json"));
    }
    ~MasterModuleTest() override {
        // Without these releases the next test would meet the records, the version state and the
        // registration left by this one.
        ItemMaster::ReleaseInstance();
        MasterManager::ReleaseInstance();
        fs::remove_all(_folder);
    }

    // Builds a file in the order that loading undoes: serialize the container, wrap it as LZ4
    // blocks, then encrypt with the fixture's key.
    static std::vector<std::uint8_t> Packed(const std::vector<ItemRecord>& records) {
        wire::Bytes plain = wire::Serialize(ItemContainer{records});
        wire::Writer packed;
        wire::WriteLz4BlockArray(packed, plain);
        return *AESExtension::Encrypt(packed.Data(), _aes.get());
    }

    template <class T>
    std::optional<T> Run(const yk::Observable<T>& stream) {
        // Stays empty when the stream fails or ends without a value, so comparing the result with
        // true or false also proves that a value came. If several values come, the last one wins.
        std::optional<T> result;
        bool done = false;
        stream.Subscribe([&](const T& value) { result = value; }, [&](std::exception_ptr) { done = true; },
                         [&] { done = true; });
        // At most 200 frames with a millisecond's sleep between them, which gives work on other
        // threads time to finish; a stream still open after that fails the test.
        for (int i = 0; i < 200 && !done; ++i) {
            Frames(1);
            if (!done) usleep(1000);
        }
        EXPECT_TRUE(done);
        return result;
    }

    fs::path _folder = fs::temp_directory_path() / ("yk-master-" + std::to_string(getpid()));
    static inline std::shared_ptr<const Extensions::AesManaged> _aes =
        AESExtension::CreateAesManaged("0123456789abcdef0123456789ABCDEF", "fedcba9876543210");
};

TEST_F(MasterModuleTest, ATypeNamesItsFileAndItsStoredVersionAndEveryMasterIsListed) {
    EXPECT_EQ(MasterManager::GetMasterFileName<ItemMaster>(), "ItemMaster.master");
    EXPECT_EQ(ItemMaster::Prefs::Key(), "ITEMMASTER_VERSION");
    EXPECT_EQ(MasterManager::Instance().GetInstallPath<ItemMaster>(),
              (_folder / "cache").generic_string() + "/ItemMaster.master");
    // The first Instance call creates the master and registers it with the manager, so the list
    // holds it only from here on.
    auto& master = ItemMaster::Instance();
    ASSERT_EQ(MasterManager::Instance().All.size(), 1u);
    EXPECT_EQ(MasterManager::Instance().All[0], &master);
    EXPECT_EQ(master.Version(), "");
}

TEST_F(MasterModuleTest, AnUpdateThenALoadGivesTheRecordsAndTheVersionHoldsOnlyWhileTheFileIsThere) {
    auto& master = ItemMaster::Instance();
    master.served = Packed({{"potion", 30}, {"ether", 120}});
    // Nothing is installed and no version is stored, so no version can match.
    EXPECT_FALSE(master.CheckVersion("7"));

    EXPECT_EQ(Run(master.Update("7", {})), true);
    EXPECT_EQ(master.Version(), "7");
    EXPECT_TRUE(master.CheckVersion("7"));
    EXPECT_FALSE(master.CheckVersion("8"));
    EXPECT_TRUE(master.GetAllRecords().empty()) << "an update does not load";

    EXPECT_EQ(Run(master.Load(_aes)), true);
    // An assertion, not an expectation, since the next line dereferences the pointer.
    ASSERT_NE(master.GetRecord("ether"), nullptr);
    EXPECT_EQ(master.GetRecord("ether")->Price, 120);
    EXPECT_EQ(master.GetAllRecords().size(), 2u);

    // The stored version is still "7", but it counts only together with the file, so a cleared
    // cache leads to a new download.
    fs::remove(master.InstallPath());
    EXPECT_FALSE(master.CheckVersion("7"));
}

TEST_F(MasterModuleTest, AFailedDownloadClearsTheVersion) {
    auto& master = ItemMaster::Instance();
    master.served = Packed({{"potion", 30}});
    ASSERT_EQ(Run(master.Update("7", {})), true);
    master.served.reset();
    // A failed download arrives as the value false, not as a stream error; Run would otherwise
    // return an empty result and the comparison would fail.
    EXPECT_EQ(Run(master.Update("8", {})), false);
    EXPECT_EQ(master.Version(), "");
    EXPECT_FALSE(fs::exists(master.InstallPath())) << "the old file goes before the download";
}

TEST_F(MasterModuleTest, AMissingOrForeignFileIsLoggedDeletedAndGivesFalse) {
    auto& master = ItemMaster::Instance();
    // Declares the one logged error before the load that causes it. No file has been installed
    // yet, so this is the missing-file case.
    ExpectErrors(1);
    EXPECT_EQ(Run(master.Load(_aes)), false);
    EXPECT_EQ(master.errors, 1);
    EXPECT_EQ(master.Version(), "");

    auto other = AESExtension::CreateAesManaged("ffffffffffffffffffffffffffffffff", "0000000000000000");
    // Encrypted with the fixture's key and then loaded with another, so the installed file is
    // present but unreadable.
    master.served = Packed({{"potion", 30}});
    ASSERT_EQ(Run(master.Update("7", {})), true);
    ExpectErrors(1);
    EXPECT_EQ(Run(master.Load(other)), false);
    EXPECT_FALSE(fs::exists(master.InstallPath()));
    EXPECT_EQ(master.Version(), "") << "the default error handling clears the version";
    EXPECT_FALSE(master.CheckVersion("7"));
}

TEST_F(MasterModuleTest, ADuplicateKeyKeepsTheFirstRecordAndIsLoggedOnce) {
    auto& master = ItemMaster::Instance();
    ExpectErrors(1);
    // The empty entry is skipped without a log. Of the two potions, the one priced 30 stays and
    // the one priced 99 causes the single error.
    master.SetRecords(
        std::vector<std::optional<ItemRecord>>{ItemRecord{"potion", 30}, std::nullopt, ItemRecord{"potion", 99}});
    ASSERT_EQ(master.GetAllRecords().size(), 1u);
    EXPECT_EQ(master.GetRecord("potion")->Price, 30);
    EXPECT_EQ(master.GetRecord("ether"), nullptr);
}

TEST(DLCManagerTest, TheMasterVersionIsAddedOnceAndAfterAnExistingQuery) {
    // Zero is a version like any other here and is still added as v=0. A v already in the query is
    // kept, even when its number differs, and other parameters are joined with an ampersand.
    DLCManager::MasterVersion = 0;
    struct Case {
        std::string_view url;
        std::string_view expected;
    };
    for (auto [url, expected] : std::initializer_list<Case>{
             {"https://cdn.example/m/Item.master", "https://cdn.example/m/Item.master?v=0"},
             {"https://cdn.example/m/Item.master?v=3", "https://cdn.example/m/Item.master?v=3"},
             {"https://cdn.example/m/Item.master?lang=ja", "https://cdn.example/m/Item.master?lang=ja&v=0"},
             {"https://cdn.example/m/Item.master?lang=ja&v=2", "https://cdn.example/m/Item.master?lang=ja&v=2"},
         })
        EXPECT_EQ(DLCManager::AddUrlMasterVersion(url), expected) << url;
    DLCManager::MasterVersion = 12;
    EXPECT_EQ(Extensions::Utility::PathUtility::ToVersionManagerUrl("https://cdn.example/a"),
              "https://cdn.example/a?v=12");
    // A jar URL points inside the installed package and must come back unchanged.
    EXPECT_EQ(Extensions::Utility::PathUtility::ToVersionManagerUrl("jar:file:///app.apk!/a"),
              "jar:file:///app.apk!/a");
    // The version is static, so it is put back for tests that run later in the same process.
    DLCManager::MasterVersion = 0;
}

}  // namespace
}  // namespace OrvLib::Modules::Master
