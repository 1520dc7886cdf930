/*
 * Tests how sound recipes are read and compiled, at two levels. The SoundRecipe tests feed text to
 * the readers and to Resolve and check the layers, mix, level and error places that come out,
 * without a content folder. The SoundBuild tests write such a folder, run the whole build on it
 * and look at the catalogue, the compiled files and the list of problems. These need sox to be
 * runnable, and each works in a temporary folder of its own.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "content/content_builder.h"
#include "content/content_step.h"
#include "content/process.h"
#include "content/sound_recipe.h"

namespace yk::content {
namespace {
namespace fs = std::filesystem;

// Takes a recipe through reading and resolving under one fixed path, which is why the errors
// expected below begin with Sound/SE/se_x.sox.
SoundRecipe ResolveText(const std::string& text, const std::vector<Definition>& inherited = {}) {
    return Resolve(ReadRecipe(ReadSourceLines(text), "Sound/SE/se_x.sox", "Sound/SE/se_x"), inherited);
}

// Turns a BuildError into its message so that it can be compared. Another kind of exception passes
// through and fails the test.
std::string ErrorOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const BuildError& error) {
        return error.what();
    }
    return "no error";
}

TEST(SoundRecipe, LayersMixAndLoopComeFromTheExpandedLines) {
    // $tone holds two layers parted by a semicolon, and its $pitch is filled in only when the
    // recipe is resolved, so the recipe's 440 replaces the inherited 100 in both.
    std::vector<Definition> defs = {{"tone", "synth 0.1 sine $pitch ; synth 0.2 square $pitch pad 0.1", "d", 1},
                                    {"pitch", "100", "d", 2},
                                    {"level", "-3", "d", 3}};
    auto sound = ResolveText(
        "# a comment line\n"
        "set pitch 440   # the recipe's own value beats the inherited one\n"
        "\n"
        "$tone\n"
        "mix reverb 20\n"
        "loop 2\n"
        "mix gain -1\n",
        defs);
    ASSERT_EQ(sound.layers.size(), 2u);
    EXPECT_EQ(sound.layers[0].words, (std::vector<std::string>{"synth", "0.1", "sine", "440"}));
    EXPECT_EQ(sound.layers[1].words, (std::vector<std::string>{"synth", "0.2", "square", "440", "pad", "0.1"}));
    EXPECT_EQ(sound.layers[1].line, 4);
    // The two mix lines join in the order they stand, although a loop line comes between them;
    // mixLine is the first one's.
    EXPECT_EQ(sound.mix, (std::vector<std::string>{"reverb", "20", "gain", "-1"}));
    EXPECT_EQ(sound.mixLine, 5);
    EXPECT_EQ(sound.loopSeconds, 2.0);
    EXPECT_EQ(sound.level, -3.0);
}

TEST(SoundRecipe, SheetHeadSitsBetweenTheFolderAndTheRecipe) {
    // Three values of w compete: square from the folder, sine from the sheet's head and saw from
    // recipe b. The nearest to the recipe wins, so a gets sine and b gets saw.
    auto recipes = ReadSheet(ReadSourceLines("set level 4\nset w sine\n[a]\nsynth 1 $w\n[b]\nset w saw\nsynth 1 $w\n"),
                             "Sound/Voice/X/X.sheet.sox", "Sound/Voice/X");
    ASSERT_EQ(recipes.size(), 2u);
    EXPECT_EQ(recipes[0].address, "Sound/Voice/X/a");
    // A sheet's recipe is placed at its [name] line: [b] is the fifth line of the text.
    EXPECT_EQ(recipes[1].line, 5);
    std::vector<Definition> defs = {{"w", "square", "d", 1}};
    auto a = Resolve(recipes[0], defs);
    auto b = Resolve(recipes[1], defs);
    EXPECT_EQ(a.layers[0].words.back(), "sine");
    EXPECT_EQ(b.layers[0].words.back(), "saw");
    EXPECT_EQ(a.level, 0.0) << "a positive level counts as 0";
}

TEST(SoundRecipe, BadRecipesFailWithFileAndLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"synth 1 sine\nsynth 1 $nothing\n", "Sound/SE/se_x.sox:2: unknown variable $nothing"},
        {"set a x $b\nset b $a\nsynth $a\n", "Sound/SE/se_x.sox:3: variables stand for each other in a loop"},
        {"synth 1 sine ; reverb 20\n", "Sound/SE/se_x.sox:1: \"reverb\" begins with neither synth nor mix"},
        {"set only 1\nmix reverb\n", "Sound/SE/se_x.sox:1: no layer"},
        {"synth 1 sine\nloop -2\n", "Sound/SE/se_x.sox:2: loop takes one length"},
        {"set 9lives 1\nsynth 1 sine\n", "Sound/SE/se_x.sox:1: \"9lives\" is not a variable name"},
        {"set level loud\nsynth 1 sine\n", "Sound/SE/se_x.sox:1: level \"loud\" is not a number"},
        {"synth 1 sine $\n", "Sound/SE/se_x.sox:1: a $ without a variable name"},
    };
    // Only the start of each message is compared, so wording may follow it. The second ErrorOf
    // runs only when a case fails, to print what came instead.
    for (auto& c : cases)
        EXPECT_TRUE(ErrorOf([&] { ResolveText(c.text); }).starts_with(c.error))
            << c.text << "\n  gave: " << ErrorOf([&] { ResolveText(c.text); });

    EXPECT_EQ(ErrorOf([] { ReadDefinitions(ReadSourceLines("set a 1\n\nsynth 1 sine\n"), "Sound/_defs.sox"); }),
              "Sound/_defs.sox:3: a _defs.sox file holds only set lines");
    EXPECT_EQ(ErrorOf([] { ReadSheet(ReadSourceLines("synth 1 sine\n[a]\n"), "Sound/A.sheet.sox", "Sound"); }),
              "Sound/A.sheet.sox:1: only set lines may come before a sheet's first [name]");
}

/// A content folder of its own, built with the real tools.
class SoundBuild : public ::testing::Test {
protected:
    SoundBuild() {
        std::string pattern = (fs::temp_directory_path() / "yk-sound-test-XXXXXX").string();
        // mkdtemp writes the unique ending over the XXXXXX in place, so the pattern has to be a
        // writable string.
        _root = ::mkdtemp(pattern.data());
    }
    ~SoundBuild() override { fs::remove_all(_root); }

    void Write(const std::string& relative, const std::string& text) {
        fs::create_directories((_root / "content" / relative).parent_path());
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before a build reads it.
        std::ofstream(_root / "content" / relative) << text;
    }
    // The qualified name is needed, since a plain Build would find this member. The result lists
    // the problems; an empty list means success.
    std::vector<std::string> Build() { return content::Build({_root / "content", _root / "out", 2, false}); }
    std::string Catalogue() {
        std::ifstream in(_root / "out" / "catalog");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    /// Samples and channels of a compiled sound.
    std::pair<long, int> Shape(const std::string& address) {
        auto file = (_root / "out" / "files" / (address + ".ogg")).string();
        // sox prints each figure as text; -s gives the samples of one channel, so stereo does not
        // double the length. stol and stoi stop at the line end.
        auto samples = RunProcess({"sox", "--i", "-s", file}).output;
        auto channels = RunProcess({"sox", "--i", "-c", file}).output;
        return {std::stol(samples), std::stoi(channels)};
    }

    fs::path _root;
};

TEST_F(SoundBuild, RecipesSheetsAndScoresCompileToTheirAddresses) {
    // The pitch is left open here, and each recipe or sheet that uses $beep sets its own.
    Write("Sound/_defs.sox", "set beep synth 0.2 sine $pitch fade q 0.01 0.2 0.1\n");
    Write("Sound/SE/se_beep.sox", "set pitch 880\n$beep\n");
    Write("Sound/SE/se_bed.sox", "loop 1\nsynth 1.5 pinknoise fade h 0.5 1.5 0.5\n");
    Write("Sound/Voice/A/A.sheet.sox", "set pitch 300\n[vo_a_1]\n$beep\n[vo_a_2]\n$beep ; $beep pad 0.1\n");
    // Four bars of 4/4 at 120 crotchets a minute: exactly 8 s.
    Write("Sound/BGM/bgm_t.abc",
          "X:1\nT:t\n%%loop-bars 4\nM:4/4\nL:1/8\nQ:1/4=120\nK:C\nV:1\n%%MIDI program 107\n%%MIDI channel 1\n"
          "C2E2G2c2 | G2E2C4 | E2G2c2e2 | c2G2E4 |\n");
    // Without a %%loop-bars line the tune is a jingle. Its one bar of four crotchets at 120 a
    // minute lasts 2 s, or 88200 samples, and the file has to be longer than that.
    Write("Sound/BGM/bgm_once.abc", "X:1\nT:o\nM:4/4\nL:1/4\nQ:1/4=120\nK:C\nCEGc|\n");

    ASSERT_EQ(Build(), std::vector<std::string>{});
    auto catalogue = Catalogue();
    for (auto* address : {"Sound/SE/se_beep", "Sound/SE/se_bed", "Sound/Voice/A/vo_a_1", "Sound/Voice/A/vo_a_2",
                          "Sound/BGM/bgm_t", "Sound/BGM/bgm_once"})
        EXPECT_NE(catalogue.find(fmt::format("{}\taudio\tfiles/{}.ogg\n", address, address)), std::string::npos)
            << address;
    // Definition files and sheets feed other sounds and get no entry of their own.
    EXPECT_EQ(catalogue.find("_defs"), std::string::npos);
    EXPECT_EQ(catalogue.find("A.sheet"), std::string::npos);

    // The layer lasts 1.5 s but the recipe loops at 1 s, so the file holds 44100 samples at 44100
    // a second.
    EXPECT_EQ(Shape("Sound/SE/se_bed"), std::make_pair(44100L, 1));
    // 8 s x 44100 = 352800 samples, with no ring after the last bar.
    EXPECT_EQ(Shape("Sound/BGM/bgm_t"), std::make_pair(352800L, 2));
    auto jingle = Shape("Sound/BGM/bgm_once");
    EXPECT_GT(jingle.first, 88200L) << "a jingle keeps its ring";
    EXPECT_EQ(jingle.second, 2);
}

TEST_F(SoundBuild, ARepeatedClipNameFailsWithBothPlaces) {
    Write("Sound/SE/se_tap.sox", "synth 0.1 sine 440\n");
    Write("Sound/Voice/B/B.sheet.sox", "set x 1\n\n[se_tap]\nsynth 0.1 sine 220\n");
    EXPECT_EQ(Build(), std::vector<std::string>{"Sound/Voice/B/B.sheet.sox:3: the clip name \"se_tap\" is already used "
                                                "at Sound/SE/se_tap.sox:1"});
}

TEST_F(SoundBuild, AFailingToolPointsAtTheRecipeLine) {
    Write("Sound/SE/se_ok.sox", "synth 0.1 sine 440\n");
    Write("Sound/SE/se_bad.sox", "# first\nsynth 0.1 sine 440\nsynth 0.1 nonsense 440\n");
    Write("Sound/SE/se_quiet.sox", "synth 0.1 sine 440 gain -200\n");
    Write("Sound/BGM/bgm_bad.abc", "X:1\nT:b\n%%loop-bars 1\nM:4/4\nQ:1/4=120\nK:C\nCD[[E ?|\n");
    auto problems = Build();
    // Sorted so that the checks by index do not depend on the order in which the build reports.
    std::sort(problems.begin(), problems.end());
    ASSERT_EQ(problems.size(), 3u) << fmt::format("{}", fmt::join(problems, "\n"));
    EXPECT_TRUE(problems[0].starts_with("Sound/BGM/bgm_bad.abc:7: ")) << problems[0];
    EXPECT_TRUE(problems[1].starts_with("Sound/SE/se_bad.sox:3: sox failed")) << problems[1];
    EXPECT_EQ(problems[2], "Sound/SE/se_quiet.sox:1: the sound renders silent");
    // One good recipe is not enough: with any problem, no catalogue is written.
    EXPECT_FALSE(fs::exists(_root / "out" / "catalog"));
}

}  // namespace
}  // namespace yk::content
