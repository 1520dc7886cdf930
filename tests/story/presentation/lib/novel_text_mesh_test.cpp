// The novel text laid out and drawn by the canvas of a real UI system with the game's fonts.
#include <gtest/gtest.h>

#include "platform/ui/ui_fixture.h"
#include "story/presentation/lib/novel_text.h"

namespace story {
namespace {

class NovelTextMeshTest : public yk::ui::testing::UiTest {
protected:
    NovelText& MakeText(std::string text, glm::vec2 size = {400, 100}) {
        auto& object = MakeRect(MakeCanvas(), "Text", {0, 0}, size);
        auto& novel = object.AddComponent<NovelText>();
        novel.SetText(std::move(text));
        return novel;
    }
    static void Resize(NovelText& text, glm::vec2 size) {
        text.Rect().sizeDelta = size;
        text.Rect().MarkDirty();
    }
    static const NovelTextGeneratorAdditional& Additional(NovelText& text) {
        return *text.TextGenerator().Additional();
    }
    /// The characters of each underline piece.
    static std::vector<std::u16string> Pieces(NovelText& text) {
        std::vector<std::u16string> pieces;
        for (const auto& line : Additional(text).LineList()) {
            std::u16string piece;
            for (const auto* c : line.StringData()) piece += c->Char();
            pieces.push_back(piece);
        }
        return pieces;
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

TEST_F(NovelTextMeshTest, AnUnderlineSplitsWhereItsRunBreaks) {
    NovelText& text = MakeText("<u>ABCDEF</u>");
    Step();
    const auto& chars = text.TextGenerator().Characters();
    ASSERT_EQ(chars.size(), 6u);
    EXPECT_EQ(Pieces(text), std::vector<std::u16string>{u"ABCDEF"});

    std::vector<float> ends;  // the right edge of each letter on one line
    for (const auto& c : chars) ends.push_back(c.X0 + c.Width);

    // Letters hold together, so the line breaks right before the first letter that does not fit.
    for (const int fit : {4, 5}) {
        Resize(text, {ends[static_cast<std::size_t>(fit) - 1] + 0.5f, 100});
        Step();
        SCOPED_TRACE(fit);
        ASSERT_EQ(text.TextGenerator().Lines().size(), 2u);
        const std::u16string all = u"ABCDEF";
        EXPECT_EQ(Pieces(text), (std::vector<std::u16string>{all.substr(0, fit), all.substr(fit)}));
        // The second piece is drawn on the second line.
        const auto& second = Additional(text).LineList()[1].CharacteData();
        EXPECT_LT(second.PositionY(), Additional(text).LineList()[0].CharacteData().PositionY());
    }
}

TEST_F(NovelTextMeshTest, AnUnderlineTakesTheColourOfItsLastShownCharacter) {
    NovelText& text = MakeText("<u><color=#ff0000>AB</color>C</u>");
    text.SetLengthOfView(2);
    Step();
    const auto colour = [&] { return Additional(text).LineList().at(0).CharacteData().Verts.at(0).color; };
    EXPECT_EQ(colour(), (render::Color32{255, 0, 0, 255}));
    const float redEnd = Additional(text).LineList()[0].CharacteData().Width;
    text.SetLengthOfView(-1);
    Step();
    EXPECT_EQ(colour(), (render::Color32{255, 255, 255, 255}));
    EXPECT_GT(Additional(text).LineList()[0].CharacteData().Width, redEnd);
}

TEST_F(NovelTextMeshTest, RubySpreadsOverItsBaseOrWidensIt) {
    NovelText& text = MakeText("<ruby=かんじ>漢字</ruby>、<ruby=ふりがなです>字</ruby>");
    Step();
    const auto& rubies = Additional(text).RubyList();
    ASSERT_EQ(rubies.size(), 2u);
    const float space = text.TextGenerator().LetterSpaceSize();

    // Narrower than its base: evenly spread, half a gap in from the base's left edge.
    const auto& narrow = rubies[0];
    EXPECT_FALSE(narrow.IsWideType());
    const float gap = (narrow.StringWidth() - narrow.RubyWidth()) / 3;
    const auto& kana = narrow.RubyList();
    EXPECT_FLOAT_EQ(kana[0].PositionX(), narrow.TopCharacter().PositionX() + gap * 0.5f - space * 0.5f);
    EXPECT_FLOAT_EQ(kana[1].PositionX(), kana[0].PositionX() + kana[0].Width + gap);
    EXPECT_FLOAT_EQ(kana[2].PositionX(), kana[1].PositionX() + kana[1].Width + gap);
    EXPECT_GT(kana[0].PositionY(), narrow.TopCharacter().PositionY());

    // Wider: the base character gets the excess on both sides, and the ruby starts at its widened left edge.
    const auto& wide = rubies[1];
    EXPECT_TRUE(wide.IsWideType());
    const NovelTextCharacter& base = wide.TopCharacter();
    EXPECT_FLOAT_EQ(base.RubySpaceSize, (wide.RubyWidth() - base.Width) * 0.5f);
    EXPECT_FLOAT_EQ(wide.RubyList()[0].PositionX(), base.BeginPositionX());
    EXPECT_FLOAT_EQ(wide.RubyList()[1].PositionX(), wide.RubyList()[0].PositionX() + wide.RubyList()[0].Width);
}

TEST_F(NovelTextMeshTest, ADashStretchesItsMiddleAndASuperscriptRises) {
    NovelText& text = MakeText("<dash=3>x<sup>x</sup>");
    text.SetFontSize(20);
    Step();
    const auto& chars = text.TextGenerator().Characters();
    ASSERT_EQ(chars.size(), 3u);
    const NovelTextCharacter& dash = chars[0];
    ASSERT_EQ(dash.Verts.size(), 12u);
    const auto x = [&](std::size_t i) { return dash.Verts[i].position.x; };
    const float glyph = (x(1) - x(0)) * 3;
    EXPECT_FLOAT_EQ(x(5) - x(4), dash.Width - 2 * glyph / 3) << "the middle third stretches";
    EXPECT_FLOAT_EQ(x(9) - x(8), glyph / 3) << "the ends keep their shape";
    EXPECT_FLOAT_EQ(x(8), x(0) + dash.Width - glyph / 3);
    EXPECT_EQ(dash.Verts[1].uv0, dash.Verts[4].uv0);
    EXPECT_EQ(dash.Verts[5].uv0, dash.Verts[8].uv0);
    ASSERT_TRUE(dash.CharInfo());
    EXPECT_FLOAT_EQ(dash.Width, 3 * dash.CharInfo()->advance);

    // A superscript is drawn at half size, raised by half the size it would have had.
    const NovelTextCharacter& plain = chars[1];
    const NovelTextCharacter& sup = chars[2];
    EXPECT_EQ(sup.FontSize, 10);
    ASSERT_EQ(sup.Verts.size(), 4u);
    EXPECT_FLOAT_EQ(sup.Verts[0].position.y - sup.PositionY(), static_cast<float>(sup.CharInfo()->minY) + 1 + 10);
    EXPECT_EQ(plain.FontSize, 20);
}

TEST_F(NovelTextMeshTest, ALinkRunHasARectangleOnEachShownLine) {
    NovelText& text = MakeText("<link=a>AAAA</link>");
    Step();
    const auto& chars = text.TextGenerator().Characters();
    ASSERT_EQ(chars.size(), 4u);
    Resize(text, {chars[1].X0 + chars[1].Width + 0.5f, 100});
    Step();
    ASSERT_EQ(text.TextGenerator().Lines().size(), 2u);
    const auto areas = [&]() -> const std::vector<render::Rect>& {
        return text.TextGenerator().HitGroupLists().at(0).HitAreaList;
    };
    ASSERT_EQ(areas().size(), 2u);
    EXPECT_EQ(text.TextGenerator().HitGroupLists()[0].Arg, "a");
    EXPECT_FLOAT_EQ(areas()[0].x, chars[0].BeginPositionX());
    EXPECT_FLOAT_EQ(areas()[0].width, chars[1].EndPositionX() - chars[0].BeginPositionX());
    EXPECT_FLOAT_EQ(areas()[0].height, static_cast<float>(text.GetTotalLineHeight(text.FontSize())));
    EXPECT_LT(areas()[1].y, areas()[0].y);
    // A point inside the second line's rectangle hits the run; one beside the text does not.
    const render::Rect second = areas()[1];
    EXPECT_NE(text.HitTest({second.x + 1, second.y + second.height / 2}), nullptr);
    EXPECT_EQ(text.HitTest({second.x + second.width + 40, second.y + second.height / 2}), nullptr);

    text.SetLengthOfView(2);
    Step();
    EXPECT_EQ(areas().size(), 1u) << "the rectangles follow the shown length";
}

}  // namespace
}  // namespace story
