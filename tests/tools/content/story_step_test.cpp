// The content build imports the story chapters as the story scene does and fails on what the import reports.
#include <gtest/gtest.h>
#include <unistd.h>

#include "content/content_builder.h"
#include "platform/os/files.h"

namespace yk::content {
namespace {

namespace fs = std::filesystem;

// Gives each test a small story chapter that is complete but for first.tsv. A test writes that
// sheet, replaces others where it needs to, and reads the problems that Build returns.
class StoryStepTest : public ::testing::Test {
protected:
    // The process ID keeps parallel runs apart, and clearing the folder first removes what an
    // earlier process with the same ID may have left.
    StoryStepTest() : _root(fs::temp_directory_path() / ("yk-story-" + std::to_string(::getpid()))) {
        fs::remove_all(_root);
        Write("Story/Chapter.txt", "# a chapter\nLayer.tsv\nTexture.tsv\nfirst.tsv\n");
        Write("Story/Layer.tsv", "LayerName\tType\tOrder\nBg\tBg\t0\nCenter\tCharacter\t100\n");
        // Only the header row: until a test replaces this sheet, no picture has a label.
        Write("Story/Texture.tsv", "Label\tType\tFileName\n");
    }
    ~StoryStepTest() override { fs::remove_all(_root); }
    void Write(const std::string& relative, const std::string& text) { ReplaceFile(_root / "src" / relative, text); }
    std::vector<std::string> Build() { return content::Build({_root / "src", _root / "out", 2, false}); }

    // Looks for a part of a message, so the tests do not depend on the order of the problems or on
    // their full wording.
    static bool Mentions(const std::vector<std::string>& problems, const std::string& text) {
        return std::ranges::any_of(problems, [&](const std::string& p) { return p.find(text) != std::string::npos; });
    }

    fs::path _root;
};

TEST_F(StoryStepTest, ASoundChapterBuilds) {
    Write("Story/first.tsv",
          "Command\tArg1\tArg6\tText\tPageCtrl\nWait\t\t0.5\n\t\t\tこんばんは。<param=player_name>さん\n");
    EXPECT_EQ(Build(), std::vector<std::string>{});
}

TEST_F(StoryStepTest, BadRowsAndMissingPicturesFailTheBuildWithSheetAndRow) {
    Write("Story/Texture.tsv", "Label\tType\tFileName\nroad\tBg\tTexture/BG/none.png\n");
    // Rows are counted from the header as 1, so Bgx stands in row 2, forest in row 3 and the
    // undeclared parameter in row 4.
    Write("Story/first.tsv", "Command\tArg1\tText\nBgx\troad\nBg\tforest\n\t\tよい<param=nobody>夜\n");
    const auto problems = Build();
    EXPECT_TRUE(Mentions(problems, "no picture at \"Texture/BG/none.png\"")) << ::testing::PrintToString(problems);
    EXPECT_TRUE(Mentions(problems, "first:2")) << "the unknown command names its sheet and row";
    EXPECT_TRUE(Mentions(problems, "forest is not contained in file setting"));
    EXPECT_TRUE(Mentions(problems, "first:4")) << "a parameter that no sheet declares";
}

TEST_F(StoryStepTest, VideosAndDicedTexturesMustBeInTheBuild) {
    Write("Video/opening.video",
          "width: 32\nheight: 16\nframesPerSecond: 8\nseconds: 0.5\nsky: [\"#000000\", \"#ffffff\"]\nlanterns: 1\n"
          "seed: 1\n");
    // The data file exists but names a texture that is not there, so the complaint must be about
    // the atlas and not about face.asset.
    Write("Data/Dicing/face.yaml", "texture: Texture/Dicing/none\nsources: []\nblocks: []\n");
    // Replaces the default chapter to bring in Character.tsv.
    Write("Story/Chapter.txt", "# a chapter\nLayer.tsv\nTexture.tsv\nCharacter.tsv\nfirst.tsv\n");
    Write(
        "Story/Character.tsv",
        "CharacterName\tPattern\tFileName\tFileType\tSubFileName\nKit\tsmile\tData/Dicing/face.asset\tDicing\tsmile\n");
    Write("Story/first.tsv",
          "Command\tArg1\tArg2\tText\nVideo\topening\tSpriteCamera\nVideo\tgone\tSpriteCamera\n"
          "Character\tKit\tsmile\n");
    const auto problems = Build();
    EXPECT_FALSE(Mentions(problems, "Video/opening")) << "the recipe made the video";
    EXPECT_TRUE(Mentions(problems, "no data file or video at \"Video/gone\"")) << ::testing::PrintToString(problems);
    EXPECT_TRUE(Mentions(problems, "no atlas picture for the diced texture \"Data/Dicing/face.asset\""));
    // The exact count shows that the good video and the Kit row raise nothing further.
    EXPECT_EQ(problems.size(), 2u) << ::testing::PrintToString(problems);
}

}  // namespace
}  // namespace yk::content
