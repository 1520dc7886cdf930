// The account and settings records on the device, as the two use cases load, save and delete them.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../platform/runtime_fixture.h"
#include "fake_local_data.h"
#include "platform/os/files.h"
#include "service/userdata/local_use_cases.h"

namespace userdata {
namespace {

// The fake files outlive each Start while the entities and use cases are rebuilt. Calling Start
// twice in a test is therefore a restart, and whatever is seen after the second call came from the
// files.
class LocalRecords : public yk::testing::RuntimeTest {
protected:
    /// A start of the game on the files as they are now.
    void Start() {
        // New entities are essential here: with the old ones, a value left in memory would pass
        // for one that had been stored.
        account = std::make_shared<AccountEntity>();
        system = std::make_shared<SystemDataEntity>();
        accountUseCase = std::make_unique<AccountUseCase>(account, files);
        systemUseCase = std::make_unique<SystemDataUseCase>(system, files);
        accountUseCase->Initialize();
        systemUseCase->Initialize();
    }

    std::shared_ptr<FakeLocalData> files = std::make_shared<FakeLocalData>();
    std::shared_ptr<AccountEntity> account;
    std::shared_ptr<SystemDataEntity> system;
    std::unique_ptr<AccountUseCase> accountUseCase;
    std::unique_ptr<SystemDataUseCase> systemUseCase;
};

TEST_F(LocalRecords, AFirstStartHasNoAccountAndDefaultSettings) {
    Start();
    EXPECT_FALSE(account->HasAccount());
    // The ID is an empty string, not a missing one; the comparison would fail on a missing value.
    // The tutorial list below is likewise present but empty.
    EXPECT_EQ(account->Account().UserID, "");
    ASSERT_TRUE(system->SystemData());
    EXPECT_EQ(system->SystemData()->VolumeBGM, 1.0f);
    EXPECT_EQ(system->SystemData()->VolumeVoice, 1.0f);
    EXPECT_EQ(system->SystemData()->AlreadySeenTutorial, std::vector<std::uint32_t>{});
    EXPECT_EQ(system->SystemData()->AlreadySelectedChapterID, 0u);
}

TEST_F(LocalRecords, TheAccountAndItsAgreementTimeSurviveARestart) {
    Start();
    account->SetUserID("u1");
    // Both parts of the time are set, so a record that kept only the seconds would fail the
    // comparison after the restart.
    account->SetEULADateTime({1612148400, 5});
    account->Save();
    Start();
    EXPECT_TRUE(account->HasAccount());
    EXPECT_EQ(account->Account().UserID, "u1");
    EXPECT_EQ(account->Account().EULADateTime, (DateTime{1612148400, 5}));

    // Saving again (closing the settings) keeps the stored agreement time.
    account->Save();
    Start();
    EXPECT_EQ(account->Account().EULADateTime, (DateTime{1612148400, 5}));
}

TEST_F(LocalRecords, SettingsAreStoredAsTheirFourteenKeys) {
    Start();
    system->SystemData()->VolumeSE = 0.5f;
    // The push goes through the optional without a check. That works because a start without a
    // file fills in an empty list.
    system->SystemData()->AlreadySeenTutorial->push_back(3);
    system->Save();
    const wire::Bytes first = files->Plain("SystemData");
    // Saving unchanged settings must give the same bytes again. Plain undoes the packing first, so
    // it is the map itself that is compared.
    system->Save();
    EXPECT_EQ(files->Plain("SystemData"), first);

    wire::Reader in(first);
    // The reader walks the map in stored order: the header with 14 entries, then the first key.
    // What remains starts with that key's value, whose first byte is MessagePack's tag for a
    // 32-bit float. VolumeBGM is 1.0 here, which a writer that shortens whole numbers would have
    // stored as an integer.
    EXPECT_EQ(in.ReadMapHeader(), 14u);
    EXPECT_EQ(in.ReadString(), "VolumeBGM");
    EXPECT_EQ(in.Rest()[0], 0xCA);  // float 32 even when whole
    Start();
    EXPECT_EQ(system->SystemData()->VolumeSE, 0.5f);
    EXPECT_EQ(system->SystemData()->AlreadySeenTutorial, std::vector<std::uint32_t>{3});
}

TEST_F(LocalRecords, MissingKeysReadAsZeroAndAStrangeFileNameIsIgnored) {
    // The map is written by hand and stored unpacked. The fake's Load hands such bytes on as they
    // are when there is no LZ4 block to unpack.
    wire::Writer map;
    map.WriteMapHeader(2);
    map.WriteString("VolumeBGM");
    map.WriteFloat(0.25f);
    map.WriteString("FileName");
    map.WriteString("Other");
    files->files["SystemData"] = map.Data();
    Start();
    EXPECT_EQ(system->SystemData()->VolumeBGM, 0.25f);
    // The full-volume defaults belong to a start without a file. Once a file exists, a key it
    // lacks reads as 0, and the tutorial list is missing instead of empty.
    EXPECT_EQ(system->SystemData()->VolumeVoice, 0.0f);
    EXPECT_FALSE(system->SystemData()->AlreadySeenTutorial.has_value());
}

TEST_F(LocalRecords, TheResetForgetsTheAccountAndKeepsTheSettingsInMemory) {
    Start();
    account->SetUserID("u1");
    account->Save();
    system->SystemData()->VolumeBGM = 0.3f;
    system->Save();

    // Both deletes remove the stored file, but only the account is also cleared in memory. The
    // settings keep 0.3, and the next Save writes their file anew.
    account->Delete();
    system->Delete();
    EXPECT_FALSE(account->HasAccount());
    EXPECT_TRUE(files->files.empty());
    EXPECT_EQ(system->SystemData()->VolumeBGM, 0.3f);
    system->Save();
    EXPECT_TRUE(files->files.contains("SystemData"));
}

TEST_F(LocalRecords, ADamagedFileIsSetAsideAndStartsAfresh) {
    // The process ID keeps test runs in parallel apart, and the removal below clears what an
    // earlier process with the same ID may have left.
    const auto folder = std::filesystem::temp_directory_path() / ("yoiakari-saves-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    OrvCA::StorageSettings settings;
    settings.LocalDataKey = std::string(32, 'k');
    settings.LocalDataIv = std::string(16, 'v');
    auto disk = std::make_shared<OrvCA::LocalData::LocalDataRepository>(settings, folder);
    disk->Initialize();
    // This test works on the disk repository alone. Start must not be called from here on, since
    // it would hand the use cases a null repository.
    files = nullptr;
    account = std::make_shared<AccountEntity>();
    AccountUseCase onDisk(account, disk);
    onDisk.Initialize();
    account->SetUserID("u1");
    account->Save();

    const auto path = disk->FilePathOf("Account");
    yk::ReplaceFile(path, std::string_view("not a save"));
    // A fresh entity is needed, because the old one still holds u1 in memory and would hide the
    // failed load.
    account = std::make_shared<AccountEntity>();
    AccountUseCase restarted(account, disk);
    restarted.Initialize();
    EXPECT_FALSE(account->HasAccount());
    // The unreadable file is moved to the same name with ".bad" added, so its bytes are kept while
    // the original path is free for the next save.
    EXPECT_TRUE(std::filesystem::exists(path.string() + ".bad"));
    EXPECT_FALSE(std::filesystem::exists(path));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace userdata
