// Each program's --help says where that program keeps its data when no folder is given.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

/// What a program of the build prints for --help.
std::string Help(const char* program) {
    const auto path = std::filesystem::read_symlink("/proc/self/exe").parent_path() / program;
    std::string text;
    if (FILE* pipe = ::popen((path.string() + " --help 2>&1").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
        EXPECT_EQ(::pclose(pipe), 0) << program;
    }
    return text;
}

TEST(ProgramHelp, TheGameAndTheDriverEachSayTheirOwnDataFolder) {
    const std::string game = Help("yoiakari");
    EXPECT_NE(game.find("default: the XDG data and cache folders"), std::string::npos) << game;
    const std::string driver = Help("yoiakari-drive");
    EXPECT_NE(driver.find("default: a fresh folder of its own, removed at the end"), std::string::npos) << driver;
    EXPECT_EQ(driver.find("XDG"), std::string::npos) << driver;
}

}  // namespace
