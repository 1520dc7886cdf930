// The novel text's mesh, built by the canvas of a real UI system with the game's fonts.
#include <gtest/gtest.h>

#include "platform/ui/ui_fixture.h"
#include "story/presentation/lib/novel_text.h"

namespace story {
namespace {

class NovelTextMeshTest : public yk::ui::testing::UiTest {
protected:
    NovelText& MakeText(std::string text) {
        auto& object = MakeRect(MakeCanvas(), "Text", {0, 0}, {400, 100});
        auto& novel = object.AddComponent<NovelText>();
        novel.SetText(std::move(text));
        return novel;
    }
};

TEST_F(NovelTextMeshTest, WithoutAFontTheMeshBuiltLastStays) {
    NovelText& text = MakeText("あいう");
    Step();
    const std::vector<render::Vertex> built = text.Mesh().vertices;
    ASSERT_EQ(built.size(), 12u);

    text.SetFont("No Such Family");
    text.SetText("あいうえお");
    Step();
    ASSERT_EQ(text.Mesh().vertices.size(), built.size());
    for (std::size_t i = 0; i < built.size(); ++i) EXPECT_EQ(text.Mesh().vertices[i].position, built[i].position);

    // The mark stays: once the font is there again the new text is built.
    text.SetFont(yk::ui::FontLibrary::bodyFamily);
    Step();
    EXPECT_EQ(text.Mesh().vertices.size(), 20u);
}

}  // namespace
}  // namespace story
