// The story file manager over the game's compiled content: how a path is classified, the load queue with its
// limit and priority order, and the memory policy that takes the oldest loaded files off the in-use list.
#include "resources/asset_file_manager.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/assets/content.h"
#include "platform/audio/audio_clip.h"
#include "platform/os/files.h"
#include "platform/runtime_fixture.h"

namespace OrvLib::Modules::ExternalResources {
namespace {

using LoadTypes = AssetFileManagerSettings::LoadTypes;

// Story sheets and chapter lists of the content folder, all text files.
constexpr std::array<const char*, 13> kSheets = {
    "Story/main01010101.tsv", "Story/main01010401.tsv", "Story/main01010901.tsv", "Story/main01020101.tsv",
    "Story/main01020401.tsv", "Story/main01020901.tsv", "Story/main01030101.tsv", "Story/event01010101.tsv",
    "Story/Layer.tsv",        "Story/Sound.tsv",        "Story/Texture.tsv",      "Story/Character.tsv",
    "Story/Chapter01.txt",
};

TEST(AssetFileSettingsTest, APathIsClassifiedByItsExtensionAndStoredByTheLoadType) {
    struct Case {
        const char* path;
        LoadTypes loadType;
        bool textureFlagged;  // the Texture setting asks for the streaming assets
        AssetFileTypes type;
        AssetFileStrageTypes storage;
    };
    const Case cases[] = {
        {"Texture/bg01.png", LoadTypes::Local, false, AssetFileTypes::Texture, AssetFileStrageTypes::Resources},
        {"Scenario/ch1.tsv", LoadTypes::Local, false, AssetFileTypes::Text, AssetFileStrageTypes::Resources},
        {"Voice/line01.PNG.orv", LoadTypes::Local, false, AssetFileTypes::Texture, AssetFileStrageTypes::Resources},
        {"Sound/se_tap.WAV", LoadTypes::Local, false, AssetFileTypes::Sound, AssetFileStrageTypes::Resources},
        {"Prefab/Story/Emotion", LoadTypes::Local, false, AssetFileTypes::EngineObject,
         AssetFileStrageTypes::Resources},
        {"https://example.com/bg01.png", LoadTypes::Local, false, AssetFileTypes::Texture,
         AssetFileStrageTypes::Server},
        {"Texture/bg01.png", LoadTypes::Server, false, AssetFileTypes::Texture, AssetFileStrageTypes::Server},
        {"Texture/bg01.png", LoadTypes::StreamingAssets, false, AssetFileTypes::Texture,
         AssetFileStrageTypes::StreamingAssets},
        {"Scenario/ch1.tsv", LoadTypes::StreamingAssets, false, AssetFileTypes::Text,
         AssetFileStrageTypes::StreamingAssets},
        // Only the Advanced load type reads each setting's own flag.
        {"Texture/bg01.png", LoadTypes::Local, true, AssetFileTypes::Texture, AssetFileStrageTypes::Resources},
        {"Texture/bg01.png", LoadTypes::Server, true, AssetFileTypes::Texture, AssetFileStrageTypes::Server},
        {"Texture/bg01.png", LoadTypes::Advanced, true, AssetFileTypes::Texture, AssetFileStrageTypes::StreamingAssets},
        {"https://example.com/bg01.png", LoadTypes::Advanced, true, AssetFileTypes::Texture,
         AssetFileStrageTypes::StreamingAssets},
        {"Scenario/ch1.tsv", LoadTypes::Advanced, true, AssetFileTypes::Text, AssetFileStrageTypes::Resources},
        {"https://example.com/ch1.tsv", LoadTypes::Advanced, true, AssetFileTypes::Text, AssetFileStrageTypes::Server},
    };
    for (const Case& c : cases) {
        AssetFileManagerSettings settings;
        if (c.textureFlagged) {
            auto& list = settings.RawFileSettings();
            list = AssetFileManagerSettings::DefaultFileSettings();
            list[1] = AssetFileSetting(AssetFileTypes::Texture, list[1].Extensions(), true);
        }
        settings.BootInit(c.loadType);
        const AssetFileInfo info(c.path, settings);
        SCOPED_TRACE(testing::Message() << c.path << " with load type " << static_cast<int>(c.loadType));
        EXPECT_EQ(info.FileType(), c.type);
        EXPECT_EQ(info.StrageType, c.storage);
    }

    // A list that does not hold one setting per file type is replaced by the default table on first use.
    for (const std::size_t count : {3u, 5u}) {
        AssetFileManagerSettings settings;
        auto& list = settings.RawFileSettings();
        list = AssetFileManagerSettings::DefaultFileSettings();
        list.resize(count, AssetFileSetting(AssetFileTypes::Text, {".story"}));
        EXPECT_EQ(settings.FileSettings().size(), 4u);
        EXPECT_EQ(AssetFileInfo("Scenario/ch1.story", settings).FileType(), AssetFileTypes::EngineObject);
    }
    AssetFileManagerSettings own;
    own.RawFileSettings()[0].AddExtensions({".story"});
    EXPECT_EQ(AssetFileInfo("Scenario/ch1.story", own).FileType(), AssetFileTypes::Text) << "a full list is kept";
}

/// One scene's manager over the compiled content.
class AssetFileManagerTest : public yk::testing::RuntimeTest {
protected:
    AssetFileManagerTest() {
        yk::Content::Mount(yk::ContentFolderBesideProgram());
        yk::UseMountedContent();
        manager = &Rt().CreateObject("Story").AddComponent<AssetFileManager>();
    }
    ~AssetFileManagerTest() override {
        _runtime.reset();
        yk::Content::Unmount();
    }

    std::vector<std::string> Names(const std::vector<std::shared_ptr<AssetFileBase>>& files) const {
        std::vector<std::string> names;
        for (const auto& file : files) names.push_back(file->FileName());
        return names;
    }
    /// Steps frames until every file has loaded; false after a second of frames.
    bool LoadedWithin(std::initializer_list<std::shared_ptr<AssetFileBase>> files) {
        for (int frame = 0; frame < 60; ++frame) {
            if (std::ranges::all_of(files, [](const auto& file) { return file->IsLoadEnd(); })) return true;
            Frames(1);
        }
        return false;
    }

    AssetFileManager* manager = nullptr;
    const int reader = 0, other = 0;
};

TEST_F(AssetFileManagerTest, FilesBeyondTheLimitWaitAndTheMostUrgentStartsFirst) {
    std::vector<std::shared_ptr<AssetFileBase>> first;
    for (int i = 0; i < 5; ++i) first.push_back(AssetFileManager::Load(kSheets[i], &reader));
    EXPECT_EQ(AssetFileManager::Load(kSheets[0], &other), first[0]) << "one file object per path";
    EXPECT_EQ(first[0]->ReferenceSet(), (std::set<const void*>{&reader, &other}));
    EXPECT_EQ(manager->LoadingFileList(), first) << "one load per file";

    const auto background = manager->BackGroundLoadSub(AssetFileManager::GetFileCreateIfMissing(kSheets[5]), &reader);
    const auto sixth = AssetFileManager::Load(kSheets[6], &reader);
    const auto seventh = AssetFileManager::Load(kSheets[7], &reader);
    const auto preload = AssetFileManager::GetFileCreateIfMissing(kSheets[8]);
    manager->PreloadSub(preload, &reader);
    EXPECT_EQ(Names(manager->LoadWaitFileList()),
              (std::vector<std::string>{kSheets[5], kSheets[6], kSheets[7], kSheets[8]}));

    // A file that is local has nothing to download: it is neither queued nor taken into use.
    const auto local = AssetFileManager::GetFileCreateIfMissing(kSheets[9]);
    AssetFileManager::Download(local);
    EXPECT_EQ(local->Priority(), AssetFileLoadPrioritys::DownloadOnly);
    EXPECT_EQ(manager->LoadWaitFileList().size(), 4u);
    EXPECT_EQ(manager->UsingFileList().size(), 9u);

    // A request lowers a file's priority and never raises it.
    local->ReadyToLoad(AssetFileLoadPrioritys::Default, nullptr);
    local->ReadyToLoad(AssetFileLoadPrioritys::BackGround, nullptr);
    EXPECT_EQ(local->Priority(), AssetFileLoadPrioritys::Default);
    EXPECT_TRUE(local->ReferenceSet().empty());

    // As the first five finish, the waiting files start by priority, the older of two equal ones first.
    ASSERT_TRUE(LoadedWithin({first[0], first[1], first[2], first[3], first[4]}));
    EXPECT_EQ(Names(manager->LoadingFileList()),
              (std::vector<std::string>{kSheets[6], kSheets[7], kSheets[8], kSheets[5]}));
    EXPECT_TRUE(manager->LoadWaitFileList().empty());
    ASSERT_TRUE(LoadedWithin({background, sixth, seventh, preload}));
    EXPECT_NE(std::dynamic_pointer_cast<OrvAssetFile>(sixth), nullptr);
    EXPECT_TRUE(manager->LoadingFileList().empty());
}

TEST_F(AssetFileManagerTest, PastTenLoadedFilesTheOldestLeaveTheInUseListAndComeBackWithoutLoading) {
    manager->SetLoadFileMax(16);
    manager->DummyFiles().isEnable = true;
    manager->DummyFiles().outputErrorLog = false;
    manager->GetStaticAssetManager().Assets().push_back({"jingle", nullptr, audio::AudioClip::Silence("jingle", 1)});

    const auto jingle = AssetFileManager::Load("Sound/jingle.wav", &reader);
    EXPECT_NE(std::dynamic_pointer_cast<StaticAssetFile>(jingle), nullptr);
    EXPECT_TRUE(jingle->IsLoadEnd()) << "a placed object serves its path at once";
    EXPECT_EQ(jingle->FileType(), AssetFileTypes::Sound);
    std::vector<std::shared_ptr<AssetFileBase>> sheets;
    for (int i = 0; i < 11; ++i) sheets.push_back(AssetFileManager::Load(kSheets[i], &reader));
    const auto missing = AssetFileManager::Load("Story/none.tsv", &reader);
    EXPECT_EQ(manager->GetTotalOnMemoryFileCount(), 12) << "loading files count, the placed one does not";

    // The frame the loads end, eleven loaded files are more than ten: the ten oldest leave at once.
    ASSERT_TRUE(LoadedWithin({sheets.front(), sheets.back(), missing})) << "the missing file takes its replacement";
    EXPECT_TRUE(missing->IgnoreUnload());
    EXPECT_EQ(Names(manager->UsingFileList()),
              (std::vector<std::string>{"Sound/jingle.wav", kSheets[10], "Story/none.tsv"}));
    EXPECT_EQ(manager->GetTotalOnMemoryFileCount(), 1);
    Frames(3);
    EXPECT_EQ(manager->UsingFileList().size(), 3u) << "one more is below the limit";

    // The files that left keep their content: asked for again, they are in use at once without a load.
    EXPECT_EQ(AssetFileManager::Load(kSheets[0], &reader), sheets[0]);
    EXPECT_TRUE(sheets[0]->IsLoadEnd());
    EXPECT_TRUE(manager->LoadingFileList().empty());
    EXPECT_EQ(manager->UsingFileList().back(), sheets[0]);
    EXPECT_EQ(manager->GetTotalOnMemoryFileCount(), 2);
}

TEST_F(AssetFileManagerTest, TheContentToolsCheckMakesNoFile) {
    AssetFileManager::SetEditorErrorCheck(true);
    EXPECT_EQ(AssetFileManager::GetFileCreateIfMissing("Story/Layer.tsv"), nullptr);
    EXPECT_EQ(AssetFileManager::GetFileCreateIfMissing("Story/a b.tsv", AssetFileTypes::Text), nullptr);
    AssetFileManager::SetEditorErrorCheck(false);
    EXPECT_NE(AssetFileManager::GetFileCreateIfMissing("Story/Layer.tsv"), nullptr);
}

}  // namespace
}  // namespace OrvLib::Modules::ExternalResources
