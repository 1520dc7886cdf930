/*
 * Runs the file helpers against a real directory: replacement under a killed writer, clean-up of
 * leftover temporaries, rejected names, deletion beside links, and preferences read back. The
 * fixture gives every test an empty directory and removes it afterwards. Two tests fork a child
 * that rewrites a file until SIGKILL ends it, and look at the disk only once the child has been
 * reaped.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/os/files.h"
#include "platform/os/preferences.h"

namespace yk {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time out of each other's directory.
    // What an earlier process with the same id left is cleared first.
    FilesTest() : _dir(fs::temp_directory_path() / ("yk-files-" + std::to_string(::getpid()))) {
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    ~FilesTest() override { fs::remove_all(_dir); }
    fs::path _dir;
};

TEST_F(FilesTest, ReplaceLeavesTheOldOrTheNewFileWhole) {
    fs::path target = _dir / "save.bin";
    ReplaceFile(target, std::string(1 << 20, 'a'));
    // A child keeps replacing the file with another content and is killed at a random moment.
    for (int round = 0; round < 5; ++round) {
        pid_t child = fork();
        if (child == 0) {
            // The loop has no end, so the child never returns into the test runner. Both contents
            // have the same length: the size check shows a cut file, the single-letter check a
            // blend of two writes.
            for (int i = 0;; ++i) ReplaceFile(target, std::string(1 << 20, i % 2 ? 'b' : 'a'));
        }
        usleep(20000 + round * 7000);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        auto text = ReadText(target);
        ASSERT_TRUE(text);
        ASSERT_EQ(text->size(), 1u << 20);
        EXPECT_TRUE(text->find_first_not_of(text->front()) == std::string::npos) << "a file of mixed content";
    }
    struct stat info{};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);
}

// The game killed while it replaces its saves leaves their temporary files; the next start deletes them, in
// subfolders too, and nothing else.
TEST_F(FilesTest, TheTemporariesOfKilledReplacementsAreDeletedAndNothingElse) {
    const fs::path target = _dir / "saves" / "save.bin";
    ReplaceFile(target, std::string(1 << 20, 'a'));
    // Besides the target, names close to a temporary's, hidden or ending in .tmp, which the
    // clean-up must leave alone.
    const std::vector<fs::path> kept = {target, _dir / "saves" / ".save.bin.bad", _dir / ".hidden", _dir / "notes.tmp",
                                        _dir / ".save.bin.tmp"};
    for (const auto& path : kept)
        if (!fs::exists(path)) ReplaceFile(path, "other");
    auto leftovers = [&] {
        int count = 0;
        for (const auto& entry : fs::recursive_directory_iterator(_dir))
            if (std::ranges::find(kept, entry.path()) == kept.end() && entry.is_regular_file()) ++count;
        return count;
    };
    // A kill may land where nothing is left behind, so rounds go on until two leftovers exist, at
    // most fifty. The delay varies from 5 to 23 ms to hit different points of a write.
    for (int round = 0; leftovers() < 2 && round < 50; ++round) {
        pid_t child = fork();
        if (child == 0) {
            for (int i = 0;; ++i) ReplaceFile(target, std::string(1 << 20, i % 2 ? 'b' : 'a'));
        }
        usleep(5000 + (round % 7) * 3000);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    ASSERT_GE(leftovers(), 2) << "the killed writers left no temporary file";

    RemoveUnfinishedReplacements(_dir);
    EXPECT_EQ(leftovers(), 0);
    for (const auto& path : kept) EXPECT_TRUE(fs::exists(path)) << path;
    EXPECT_EQ(ReadText(target)->size(), 1u << 20);
}

TEST_F(FilesTest, AFailedReplaceKeepsTheOldFile) {
    fs::path target = _dir / "sub" / "keep.txt";
    ReplaceFile(target, "old");
    fs::permissions(_dir / "sub", fs::perms::owner_read | fs::perms::owner_exec);
    // Root is not held back by the directory's mode bits, so the refusal is checked for other
    // users only.
    if (::geteuid() != 0) EXPECT_THROW(ReplaceFile(target, "new"), std::runtime_error);
    // Write access comes back so that the fixture can delete the directory.
    fs::permissions(_dir / "sub", fs::perms::owner_all);
    if (::geteuid() != 0) EXPECT_EQ(*ReadText(target), "old");
}

TEST_F(FilesTest, PlainFileNames) {
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "../x"}) EXPECT_FALSE(IsPlainFileName(bad)) << bad;
    // The length is given because a plain literal would end at the zero byte.
    EXPECT_FALSE(IsPlainFileName(std::string_view("a\0b", 3)));
    EXPECT_TRUE(IsPlainFileName("0a1b.package"));
}

TEST_F(FilesTest, DeleteTreeDoesNotFollowLinks) {
    fs::create_directories(_dir / "outside");
    ReplaceFile(_dir / "outside" / "precious", "x");
    fs::create_directories(_dir / "tree" / "deep");
    fs::create_directory_symlink(_dir / "outside", _dir / "tree" / "deep" / "link");
    DeleteTree(_dir / "tree");
    EXPECT_FALSE(fs::exists(_dir / "tree"));
    EXPECT_TRUE(fs::exists(_dir / "outside" / "precious"));
}

TEST_F(FilesTest, PreferencesSurviveARestart) {
    {
        Preferences prefs(_dir / "prefs.json");
        EXPECT_EQ(prefs.GetFloat("BgmVolume", 0.8f), 0.8f);
        prefs.SetFloat("BgmVolume", 0.25f);
        prefs.SetString("Name", "宵");
        prefs.Save();
    }
    Preferences again(_dir / "prefs.json");
    EXPECT_EQ(again.GetFloat("BgmVolume"), 0.25f);
    EXPECT_EQ(again.GetString("Name"), "宵");
}

}  // namespace
}  // namespace yk
