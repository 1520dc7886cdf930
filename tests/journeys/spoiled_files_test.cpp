// The files that the game reads, spoiled one at a time, in a played data folder and in a copy of the compiled
// content: cut short, overwritten with junk, emptied, or without a key that they must have. Each time the game is
// started again through the driver and played back home, and either recovers (it gets there with no error logged)
// or says which file is wrong, without crashing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "drive/driver.h"
#include "platform/assets/data_io.h"
#include "platform/os/files.h"
#include "platform/os/log.h"
#include "resources/local_data_repository.h"
#include "shell/shell_journey.h"

namespace yk::testing {
namespace {

namespace fs = std::filesystem;

enum class Spoil { Truncate, Junk, Empty, Change };

/// One spoiled file: where it lies, how it is spoiled, and the name that a clear message about it gives.
struct Spoiled {
    const char* file;  // under the data folder, or under the compiled content
    Spoil spoil;
    const char* named;
    std::function<void(Data&)> change = nullptr;  // for Spoil::Change, on the file's decoded data
};

/// What a start on the spoiled file came to.
struct Outcome {
    bool home = false;                // the route back home ran to its end
    std::vector<std::string> errors;  // errors and exceptions logged, and a start that failed
};

/// A file of a folder that links to another made a file of its own, so that spoiling it leaves the original be.
void OwnCopy(const fs::path& path) {
    if (!fs::is_symlink(path)) return;
    const fs::path original = fs::read_symlink(path);
    fs::remove(path);
    fs::copy_file(original, path);
}

void SpoilFile(const fs::path& path, const Spoiled& spoiled) {
    OwnCopy(path);
    auto bytes = ReadFile(path);
    ASSERT_TRUE(bytes) << path;
    switch (spoiled.spoil) {
        case Spoil::Truncate: bytes->resize(bytes->size() / 2); break;
        case Spoil::Junk:
            // The same junk every run: bytes that no reader takes for its format.
            for (std::size_t i = 0; i < bytes->size(); ++i) (*bytes)[i] = static_cast<std::uint8_t>(i * 151 + 7);
            break;
        case Spoil::Empty: bytes->clear(); break;
        case Spoil::Change: {
            Data data = DecodeData(*bytes);
            spoiled.change(data);
            *bytes = EncodeData(data);
            break;
        }
    }
    ReplaceFile(path, std::span<const std::uint8_t>(*bytes));
}

class SpoiledFilesTest : public ::testing::Test {
protected:
    SpoiledFilesTest() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        _root = fs::path(::testing::TempDir()) / fmt::format("yoiakari-spoiled-{}-{}", test->name(), ::getpid());
        fs::remove_all(_root);
        _listener = Log::AddListener([this](const LogEntry& entry) {
            if (entry.type == LogType::Error || entry.type == LogType::Exception)
                _errors.push_back(entry.context.empty() ? entry.message : entry.context + ": " + entry.message);
        });
    }
    ~SpoiledFilesTest() override {
        Log::RemoveListener(_listener);
        std::error_code ignored;
        fs::remove_all(_root, ignored);
    }

    /// A data folder whose player has an account, has been through the first story and the map's tutorial to home,
    /// kept as the start of each case.
    void PlayOnce() {
        drive::DriverOptions options;
        options.game.dataDir = _root / "played";
        drive::Driver device(options, _out);
        ASSERT_TRUE(RunOn(device, kToTheMap));
        ASSERT_TRUE(RunOn(device, kMapToHome));
        auto* disk = dynamic_cast<OrvCA::LocalData::LocalDataRepository*>(
            device.Rt().Services().Resolve<OrvCA::LocalData::ILocalDataRepository>().get());
        ASSERT_NE(disk, nullptr);
        for (const char* record : {"Account", "SystemData"})
            _records[record] = fs::relative(disk->FilePathOf(record), _root / "played");
        ASSERT_TRUE(EndOn(device));
        ASSERT_TRUE(_errors.empty()) << _errors.front();
    }

    /// The compiled content as links to the build's files, with a catalogue and folders of its own.
    fs::path LinkedContent(const fs::path& at) {
        const fs::path built = ContentBesideProgram();
        fs::create_directories(at);
        for (const auto& entry : fs::recursive_directory_iterator(built)) {
            const fs::path target = at / fs::relative(entry.path(), built);
            if (entry.is_directory())
                fs::create_directories(target);
            else
                fs::create_symlink(entry.path(), target);
        }
        return at;
    }

    /// A fresh copy of the played folder (or an empty one when nothing was played) and of the content, the one file
    /// spoiled, and the game started on them and played along the route: back home unless told otherwise.
    Outcome StartOn(const Spoiled& spoiled, bool inContent, std::string_view route = kBackToHome) {
        const fs::path run = _root / fmt::format("run{}", ++_runs);
        fs::create_directories(run / "data");
        if (fs::exists(_root / "played")) fs::copy(_root / "played", run / "data", fs::copy_options::recursive);
        const fs::path content = LinkedContent(run / "content");
        const fs::path file = (inContent ? content : run / "data") / Resolve(spoiled.file);
        SpoilFile(file, spoiled);

        _errors.clear();
        Outcome outcome;
        drive::DriverOptions options;
        options.game.dataDir = run / "data";
        options.content = content;
        try {
            drive::Driver device(options, _out);
            try {
                for (std::string_view line : {route, std::string_view("frames 60\n")})
                    if (!RunOn(device, line)) throw drive::DriveError("stopped");
                outcome.home = true;
            } catch (const std::exception&) {
            }
            EndOn(device);
        } catch (const std::exception& error) {
            _errors.push_back(error.what());  // the game did not start, and said why
        }
        outcome.errors = _errors;
        return outcome;
    }

    /// Either the game got home and logged no error, or one of its errors names the file.
    void ExpectRecoveredOrTold(const Spoiled& spoiled, const Outcome& outcome) {
        SCOPED_TRACE(spoiled.file);
        if (outcome.errors.empty()) {
            EXPECT_TRUE(outcome.home) << "stopped without a word";
            return;
        }
        const bool named = std::ranges::any_of(
            outcome.errors, [&](const std::string& error) { return error.find(spoiled.named) != std::string::npos; });
        EXPECT_TRUE(named) << "no error names " << spoiled.named << "; the first: " << outcome.errors.front();
    }

    int ErrorsNaming(std::string_view name) const {
        return static_cast<int>(std::ranges::count_if(
            _errors, [&](const std::string& error) { return error.find(name) != std::string::npos; }));
    }

    fs::path Resolve(std::string_view file) const {
        auto record = _records.find(std::string(file));
        return record == _records.end() ? fs::path(file) : record->second;
    }

    fs::path _root;
    std::ostringstream _out;
    std::map<std::string, fs::path> _records;  // the data folder's file of each local record

private:
    std::vector<std::string> _errors;
    int _listener = 0;
    int _runs = 0;
};

TEST_F(SpoiledFilesTest, EachFileOfThePlayedDataFolder) {
    ASSERT_NO_FATAL_FAILURE(PlayOnce());
    const Spoiled spoiled[] = {
        {"SystemData", Spoil::Truncate, "SystemData"},
        {"SystemData", Spoil::Junk, "SystemData"},
        {"data/Preferences.json", Spoil::Junk, "Preferences.json"},
        {"data/Preferences.json", Spoil::Empty, "Preferences.json"},
        {"data/server/accounts.db", Spoil::Truncate, "accounts.db"},
        {"data/server/accounts.db", Spoil::Junk, "accounts.db"},
        {"data/server/new_account.tsv", Spoil::Junk, "new_account.tsv"},
    };
    for (const auto& file : spoiled) ExpectRecoveredOrTold(file, StartOn(file, false));
}

TEST_F(SpoiledFilesTest, EachKindOfCompiledContentFile) {
    ASSERT_NO_FATAL_FAILURE(PlayOnce());
    const auto without = [](const char* key) { return [key](Data& data) { data.Remove(key); }; };
    const Spoiled spoiled[] = {
        {"catalog", Spoil::Truncate, "catalog"},
        {"Master/Master.bin", Spoil::Truncate, "master"},
        {"files/Scenes/Title.yk", Spoil::Junk, "Scenes/Title"},
        {"files/Scenes/Home.yk", Spoil::Truncate, "Scenes/Home"},
        {"files/Prefab/Kit/BodyText.yk", Spoil::Junk, "Prefab/Kit/BodyText"},
        {"files/Texture/Title/logo.texture", Spoil::Change, "Texture/Title/logo", without("pages")},
        {"files/Texture/Title/logo.texture", Spoil::Change, "Texture/Title/logo", without("wrap")},
        {"files/Texture/Title/logo.texture", Spoil::Change, "Texture/Title/logo",
         [](Data& data) { data.Set("rect", Data::List({Data::Int(0), Data::Int(0)})); }},
        {"files/Texture/Title/title_bg.png", Spoil::Junk, "Texture/Title/title_bg"},
        {"files/Sprite/Kit.atlas", Spoil::Junk, "Sprite/Kit"},
        {"files/Sprite/Kit.atlas", Spoil::Change, "Sprite/Kit", without("sprites")},
        {"files/Sound/BGM/bgm_title.ogg", Spoil::Truncate, "Sound/BGM/bgm_title"},
        {"files/Sound/BGM/bgm_home.ogg", Spoil::Junk, "Sound/BGM/bgm_home"},
        {"files/Settings/Layers.yk", Spoil::Truncate, "Settings/Layers"},
        {"files/Settings/Storage.yk", Spoil::Junk, "Settings/Storage"},
    };
    for (const auto& file : spoiled) ExpectRecoveredOrTold(file, StartOn(file, true));
}

// The story's sheets and chapters, on a first start that opens the first story and skips it to the map.
TEST_F(SpoiledFilesTest, TheSheetAndTheChapterOfTheFirstStory) {
    const Spoiled spoiled[] = {
        {"files/Story/main01010101.tsv", Spoil::Junk, "Story/main01010101"},
        {"files/Story/Chapter01.txt", Spoil::Truncate, "Story/Chapter01"},
    };
    for (const auto& file : spoiled) ExpectRecoveredOrTold(file, StartOn(file, true, kToTheMap));
}

// A scene that cannot be loaded says so over the covered screen, and its button leads back to the title, from which
// the player may try again.
TEST_F(SpoiledFilesTest, ASceneThatCannotBeLoadedIsToldAndLeadsBackToTheTitle) {
    ASSERT_NO_FATAL_FAILURE(PlayOnce());
    const fs::path content = LinkedContent(_root / "content");
    SpoilFile(content / "files/Scenes/Home.yk", {"", Spoil::Truncate, ""});
    drive::DriverOptions options;
    options.game.dataDir = _root / "played";
    options.content = content;
    drive::Driver device(options, _out);
    const std::string told = "\"画面を読み込めませんでした\nタイトルに戻ります\"";
    for (int attempt = 0; attempt < 2; ++attempt) {
        ASSERT_TRUE(RunOn(device, "wait-scene Title\nframes 240\ntap Tap\nwait Yes"));
        EXPECT_FALSE(RunOn(device, "tap Yes\nwait-scene Home")) << "the broken home loaded";
        device.WaitFor("the message", [&] { return device.Find(told) != nullptr; });
        EXPECT_EQ(ErrorsNaming("Scenes/Home"), attempt + 1);
        if (attempt == 0) ASSERT_TRUE(RunOn(device, ShotInBuild("scene-load-error.png")));
        ASSERT_TRUE(RunOn(device, "tap Ok\nwait-scene Title"));
    }
    EXPECT_TRUE(EndOn(device));
}

// A replacement of a save that a kill cut short leaves its temporary file beside the save: the next start deletes
// it, and the save itself is read as it was.
TEST_F(SpoiledFilesTest, TheTemporaryFileOfAKilledSaveIsGoneAfterTheNextStart) {
    ASSERT_NO_FATAL_FAILURE(PlayOnce());
    const fs::path save = _root / "played" / Resolve("SystemData");
    const fs::path left = save.parent_path() / ("." + save.filename().string() + ".k1Ll3d.tmp");
    ReplaceFile(left, "half a save");
    drive::DriverOptions options;
    options.game.dataDir = _root / "played";
    drive::Driver device(options, _out);
    EXPECT_FALSE(fs::exists(left));
    ASSERT_TRUE(StartToHome(device));
    EXPECT_TRUE(EndOn(device));
}

}  // namespace
}  // namespace yk::testing
