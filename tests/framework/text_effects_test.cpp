/*
 * Checks the two ways a text gets an outline or a shadow: by a material that texts with equal
 * parameters share, and by extra copies of the glyphs in the mesh. It then checks that a caption
 * entry turns those effects on and off. TextEffectManager is one instance for the whole process,
 * so both fixtures release it in their destructors; otherwise cached materials would carry over
 * into the next test. Meshes are read after a Step, which rebuilds them.
 */
#include "framework/ui/text_effects.h"

#include <gtest/gtest.h>

#include "platform/ui/ui_fixture.h"

namespace OrvLib::Modules::UI::TextEffect {
namespace {

// Adds nothing to its base; it differs only in its type, which is what the shader choice looks at.
struct WideOutline : TextOutline {};

class TextEffectsTest : public yk::ui::testing::UiTest {
protected:
    TextEffectsTest() { canvas = &MakeCanvas(); }
    ~TextEffectsTest() override { TextEffectManager::ReleaseInstance(); }

    yk::ui::Text& MakeText(const std::string& name, const std::string& words = "Yoiakari") {
        auto& text = MakeRect(*canvas, name, {0, 0}, {400, 60}).AddComponent<yk::ui::Text>();
        text.SetFontSize(28);
        text.SetText(words);
        return text;
    }
    std::size_t VertexCount(yk::ui::Text& text) {
        Step();
        return text.Mesh().vertices.size();
    }

    yk::GameObject* canvas = nullptr;
};

TEST_F(TextEffectsTest, CacheKeysNameEveryEffectInOrderAndTheMaskFlag) {
    auto& text = MakeText("Label");
    auto& outline = text.Owner().AddComponent<TextOutline>();
    auto& shadow = text.Owner().AddComponent<TextShadow>();
    // Each effect gives its colour with opacity and then its numbers: white at half opacity is
    // FFFFFF80 and the spread is 2. Effects are joined by underscores, and the mask flag comes
    // last.
    EXPECT_EQ(TextEffectManager::GetCacheKey({&outline}, false), "FFFFFF80.2_False");
    EXPECT_EQ(TextEffectManager::GetCacheKey({&shadow}, false), "FFFFFF80.-1.-1_False");
    EXPECT_EQ(TextEffectManager::GetCacheKey({&outline, &shadow}, false), "FFFFFF80.2_FFFFFF80.-1.-1_False");
    EXPECT_EQ(TextEffectManager::GetCacheKey({}, false), "_False");
}

TEST_F(TextEffectsTest, EqualParametersShareOneMaterialThatGoesWithItsLastUser) {
    auto& a = MakeText("A");
    auto& b = MakeText("B");
    auto& outlineA = a.Owner().AddComponent<TextOutline>();
    auto& outlineB = b.Owner().AddComponent<TextOutline>();
    ASSERT_TRUE(a.Material());
    EXPECT_EQ(a.Material(), b.Material());
    EXPECT_EQ(a.Material()->GetFloat("_OutlineSpread"), 2.0f);
    auto shared = a.Material();

    outlineB.SetColor({1, 0, 0, 1});
    EXPECT_NE(b.Material(), shared) << "a changed colour is a new material";
    EXPECT_EQ(a.Material(), shared);
    // The same values that a new outline starts with, so the key is the first one again and finds
    // the material still in use by the other text.
    outlineB.SetColor({1, 1, 1, 0.5f});
    EXPECT_EQ(b.Material(), shared) << "back to the shared one";

    yk::Destroy(&outlineA);
    Step();
    // One user has gone and one is left, so the material stays.
    EXPECT_EQ(b.Material(), shared);
    EXPECT_FALSE(a.Material());
    yk::Destroy(&outlineB);
    Step();
    EXPECT_FALSE(b.Material());
    // The local pointer keeps the material itself alive, so its address can still be asked about
    // after the last text has dropped it.
    EXPECT_EQ(TextEffectManager::Instance().UsersOf(shared.get()), 0u);
}

TEST_F(TextEffectsTest, BothKindsDrawWithTheCombinedShaderAndOnlyExactTypesCount) {
    auto& text = MakeText("Both");
    text.Owner().AddComponent<TextOutline>();
    text.Owner().AddComponent<TextShadow>().SetOffsetX(3, -2);
    ASSERT_TRUE(text.Material());
    const auto& material = *text.Material();
    EXPECT_EQ(material.GetColor("_OutlineColor"), (render::Color{1, 1, 1, 0.5f}));
    EXPECT_EQ(material.GetColor("_ShadowColor"), (render::Color{1, 1, 1, 0.5f}));
    EXPECT_EQ(material.GetVector("_ShadowOffset"), glm::vec4(3, -2, 0, 0));
    // With both effects on one text a single shader draws them, and the material carries the
    // parameters of both.
    EXPECT_EQ(material.GetShader(), renderer.Shaders().Find("Custom/UI/Text-Outline-Shadow"));

    auto& wide = MakeText("Wide");
    wide.Owner().AddComponent<WideOutline>();
    EXPECT_FALSE(wide.Material()) << "a subclass picks no shader";
}

TEST_F(TextEffectsTest, MeshCopiesMultiplyTheGlyphsAndDrawUnderThem) {
    auto& text = MakeText("Rich");
    const std::size_t glyphs = VertexCount(text);
    ASSERT_GT(glyphs, 0u);
    // The length of the index list is the vertex count once the shared corners are written out
    // triangle by triangle.
    const std::size_t stream = text.Mesh().indices.size();

    auto& outline = text.Owner().AddComponent<RichTextOutline>();
    outline.SetCopyCount(0);
    text.SetText("Yoiakari ");  // any change rebuilds
    text.SetText("Yoiakari");
    EXPECT_EQ(VertexCount(text), stream) << "no copies: the glyphs as a triangle stream";

    outline.SetCopyCount(8);
    outline.setEffectDistance({2, 2});
    text.SetText("Yoiakari!");
    text.SetText("Yoiakari");
    // Eight copies and the glyphs themselves make nine times the stream.
    EXPECT_EQ(VertexCount(text), stream * 9);
    const auto& last = text.Mesh().vertices.back();
    // Later vertices are drawn over earlier ones, so the copies have to come before the glyphs.
    EXPECT_EQ(last.color.a, 255) << "the untinted glyphs come last";
    EXPECT_EQ(text.Mesh().vertices.front().color.r, 0);
    yk::Destroy(&outline);
    // The destroyed outline goes with this frame; without it its copies would mix with the
    // shadow's count below.
    Step();

    auto& shadow = text.Owner().AddComponent<RichTextShadow>();
    shadow.SetInfos({RichTextShadow::Info{{}, {1, -1}}, std::nullopt, RichTextShadow::Info{{}, {2, -2}}});
    text.SetText("Yoiakari?");
    text.SetText("Yoiakari");
    // Two infos with a value and the glyphs themselves make three; the empty one in the middle
    // adds no vertices.
    EXPECT_EQ(VertexCount(text), stream * 3) << "a missing entry leaves no gap";
}

}  // namespace
}  // namespace OrvLib::Modules::UI::TextEffect

namespace OrvLib::Modules::UI::Extension {
namespace {

class Caption : public UIText {
protected:
    std::vector<TextColor> ColorInfos() const override {
        // Each entry holds the type, the label and the text colour, then the shadow's and the
        // outline's colours. Type 1 gives a black shadow and type 2 a green outline.
        return {TextColor(1, "Shadowed", "FFFFFF", "000000"), TextColor(2, "Outlined", "FF0000", "", "00FF00")};
    }
};

class UITextTest : public yk::ui::testing::UiTest {
protected:
    ~UITextTest() override { TextEffect::TextEffectManager::ReleaseInstance(); }
};

TEST_F(UITextTest, AnEntryTurnsOnTheEffectsItHasColoursForAndOffTheOthers) {
    auto& canvas = MakeCanvas();
    auto& object = MakeRect(canvas, "Caption", {0, 0}, {300, 60});
    auto& text = object.AddComponent<yk::ui::Text>();
    text.SetText("Hello");
    auto& shadow = object.AddComponent<TextEffect::TextShadow>();
    auto& outline = object.AddComponent<TextEffect::TextOutline>();
    auto& rich = object.AddComponent<TextEffect::RichTextOutline>();
    auto& caption = object.AddComponent<Caption>();

    caption.SetColor(1);
    EXPECT_TRUE(shadow.Enabled());
    EXPECT_FALSE(outline.Enabled());
    // Both kinds of outline follow the same entry, so the mesh one goes off together with the
    // material one.
    EXPECT_FALSE(rich.Enabled());
    EXPECT_EQ(shadow.Color(), (render::Color{0, 0, 0, 1}));
    EXPECT_EQ(text.Color(), (render::Color{1, 1, 1, 1}));
    ASSERT_TRUE(caption.SelectionColor());
    EXPECT_EQ(caption.SelectionColor()->LabelName, "Shadowed");

    caption.SetColor(2);
    EXPECT_FALSE(shadow.Enabled());
    EXPECT_TRUE(outline.Enabled());
    EXPECT_EQ(rich.effectColor(), (render::Color{0, 1, 0, 1}));

    // No entry has type 7. The selection becomes empty, but the effects of type 2 stay as they
    // were.
    caption.SetColor(7);
    EXPECT_FALSE(caption.SelectionColor()) << "an unknown type clears the choice";
    EXPECT_TRUE(outline.Enabled()) << "and changes nothing else";
}

}  // namespace
}  // namespace OrvLib::Modules::UI::Extension
