// What the screens show, read off them as a player would: every text is drawn in a face that has its characters,
// and no text box reaches past the edge of the screen, on each screen of a new account's first outing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/unicode.h"
#include "platform/ui/text.h"
#include "support/driver_test.h"

namespace yk::testing {
namespace {

/// The characters of a text as drawn: rich-text tags and white space draw nothing.
std::u32string DrawnCharacters(const ui::Text& text) {
    std::u32string drawn;
    bool inTag = false;
    for (char32_t c : text::DecodeUtf8(text.GetText())) {
        if (text.RichText() && c == U'<') inTag = true;
        if (!inTag && c > U' ' && c != U'\u3000') drawn += c;
        if (c == U'>') inTag = false;
    }
    return drawn;
}

std::string Utf8(char32_t c) {
    return text::EncodeUtf8(std::u32string(1, c));
}

class ShownTextsTest : public DriverTest {
protected:
    /// Notes each shown text whose face lacks one of its characters, or whose box is cut by the screen's edge.
    void Look(const std::string& where) {
        for (ui::Text* text : Drive().Rt().FindObjectsOfType<ui::Text>()) {
            if (!text->Owner().ActiveInHierarchy()) continue;
            const std::string path = text->Owner().Path();
            for (char32_t c : DrawnCharacters(*text))
                if (!_fonts.Get(text->Font()).HasCharacter(c))
                    _problems.push_back(where + ": " + path + " shows \"" + Utf8(c) + "\", which " + text->Font() +
                                        " lacks");
            if (DrawnCharacters(*text).empty()) continue;
            try {
                const drive::ScreenRect box = Drive().RectOf(path);
                const bool onScreen = box.max.x > 0 && box.min.x < 1280 && box.max.y > 0 && box.min.y < 720;
                const bool inside = box.min.x >= -1 && box.max.x <= 1281 && box.min.y >= -1 && box.max.y <= 721;
                if (onScreen && !inside) _problems.push_back(where + ": " + path + " reaches past the screen's edge");
            } catch (const drive::DriveError&) {
                // Not on the screen at all (under a closed mask, or moved away): nothing of it shows.
            }
        }
    }

    ui::FontLibrary _fonts;
    std::vector<std::string> _problems;
};

TEST_F(ShownTextsTest, EveryScreenOfTheFirstOutingDrawsItsTextsWhole) {
    ASSERT_TRUE(Run("wait-scene Title\nframes 240"));
    Look("title");
    ASSERT_TRUE(Run("tap Tap\nwait Agree\nframes 20"));
    Look("terms");
    ASSERT_TRUE(Run("tap Agree\nwait Ok\nframes 20"));
    Look("name");
    ASSERT_TRUE(Run("tap Name\ntype Aki\ntap Ok\nwait Yes\ntap Yes\nwait-scene Story\nframes 240"));
    Look("story");
    ASSERT_TRUE(
        Run("tap Story/Engine/UI/Skip\nwait-scene Sortie\nframes 240\ntap Tutorial/Right\nframes 5\n"
            "tap Tutorial/Close\nframes 10\ntap StageNode2\nwait Stage2\ntap Stage2\nwait \"出撃準備\"\n"
            "frames 20"));
    Look("stand-by");
    ASSERT_TRUE(Run("tap \"出撃\"\nwait-scene Battle\nframes 200"));
    Look("battle");
    ASSERT_TRUE(Run("key Escape\nframes 30"));
    Look("pause");
    ASSERT_TRUE(
        Run("tap \"あきらめる\"\nwait-scene Sortie\nwait Stage2\nwait-gone Cover\ntap Close\n"
            "wait-gone Stage2\nframes 30\n" +
            std::string(kMapToHome) + "frames 30"));
    Look("home");
    ASSERT_TRUE(
        Run("tap MenuButton\nwait Menu/Grid/Character\ntap Menu/Grid/Character\nwait CharacterIcon1\n"
            "tap Tutorial/Right\nframes 5\ntap Tutorial/Close\nframes 30"));
    Look("roster");
    ASSERT_TRUE(
        Run("tap CharacterIcon1\nwait \"限界突破\"\ntap Tutorial/Right\nframes 5\ntap Tutorial/Close\n"
            "frames 30"));
    Look("detail");
    ASSERT_TRUE(Run("tap Skills/Skill0\nwait \"スロット01\"\nframes 30"));
    Look("skills");
    ASSERT_TRUE(Run("tap Cancel\nframes 30\ntap Evolution\nframes 40"));
    Look("limit break");
    ASSERT_TRUE(
        Run("tap Cancel\nframes 30\ntap DetailClose\nframes 30\ntap Close\nwait-gone CharacterIcon1\nframes 30\n"
            "tap Menu/Grid/Shop\nwait TabWeapon\ntap TabWeapon\nwait Content/Weapon/Slot1\n"
            "tap Content/Weapon/Slot1\nwait Content/OutfitBuy/Buy\nframes 30"));
    Look("shop");
    ASSERT_TRUE(
        Run("tap Close\nwait-gone TabWeapon\nframes 30\ntap MenuButton\nframes 10\ntap \"カジノ\"\n"
            "wait-scene Casino\nwait-gone Cover\ntap \"ポーカー\"\nwait-scene Poker\nwait Tutorial/Page\n"
            "tap Tutorial/Right\nframes 20\ntap \"とじる\"\nwait-gone Tutorial/Page\nframes 20"));
    Look("card table");
    ASSERT_TRUE(
        Run("tap Back\nwait-scene Casino\nwait-gone Cover\ntap Screen/Back\nwait-scene Home\nwait-gone Cover\n"
            "tap Valentine\nwait-scene Valentine\nwait Tutorial/Right\ntap Tutorial/Right\nframes 20\n"
            "tap Tutorial/Close\nwait-gone Tutorial/Close\ntap Stages\nwait Stage1020\nframes 30"));
    Look("event");
    EXPECT_TRUE(_problems.empty()) << ::testing::PrintToString(_problems);
}

}  // namespace
}  // namespace yk::testing
