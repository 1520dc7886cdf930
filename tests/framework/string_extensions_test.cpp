/*
 * Checks helpers for text, colours, binary buffers, textures, optional values, sprite names and
 * scopes, mostly by comparing a result with a literal worked out beforehand. Most tests need no
 * runtime and call static functions directly. TextureTest derives from the render fixture because
 * it draws a texture and reads a pixel back. CountingScope is a small subclass that makes the
 * closing of a scope countable.
 */
#include <gtest/gtest.h>

#include "framework/ui/text_effects.h"
#include "framework/util/string_extensions.h"
#include "platform/objects/type.h"
#include "platform/render/content_assets.h"
#include "platform/render/render_fixture.h"

namespace OrvLib::Extensions {
namespace {

TEST(StringExtensionsTest, HashIsTheMd5OfTheUtf8Bytes) {
    EXPECT_EQ(StringExtensions::GetHash(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(StringExtensions::GetHash("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // Nine bytes of UTF-8 go in, but a digest is always 16 bytes, so 32 hex digits.
    EXPECT_EQ(StringExtensions::GetHash("宵灯り").size(), 32u);
    // The same text in other encodings: a letter outside the first plane takes a surrogate pair in UTF-16.
    const std::tuple<const char*, TextEncoding, const char*> cases[] = {
        {"abc", TextEncoding::Utf8, "900150983cd24fb0d6963f7d28e17f72"},
        {"aé", TextEncoding::Utf16LittleEndian, "f8e59cada67feb754dc8cc1b62d73a9a"},
        {"aé", TextEncoding::Utf16BigEndian, "164005bbdae9f176168e8cae05e408cd"},
        {"a𝄞", TextEncoding::Utf16LittleEndian, "c30233c5de9cf155ddea1b74fee582b0"},
        {"a𝄞", TextEncoding::Utf32LittleEndian, "257985c2f8401543aa031fc327ad9885"},
    };
    // The clef is the pair D834 DD1E, so the little-endian UTF-16 case hashes the six bytes 61 00
    // 34 D8 1E DD; the UTF-32 case hashes eight.
    for (const auto& [text, encoding, hash] : cases)
        EXPECT_EQ(StringExtensions::GetHash(text, encoding), hash) << text << " " << static_cast<int>(encoding);
}

TEST(StringExtensionsTest, CountersGroupDigitsInThreesWhateverTheLocale) {
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {12345, "12,345"},
        {123456, "123,456"},
        {1000000, "1,000,000"},
        {1234567, "1,234,567"},
        {8589934590, "8,589,934,590"},  // paid and free orbs together pass 32 bits
    };
    // The largest case is twice 4294967295, so a counter cut to 32 bits on its way would show
    // here.
    for (const auto& [value, text] : cases) EXPECT_EQ(GroupDigits(value), text) << value;
}

TEST(StringExtensionsTest, TextHelpers) {
    std::string a, b;
    // The flag chooses the separator when there are several: false splits at the last one, true at
    // the first.
    StringExtensions::Separate("a.b.c", ".", false, a, b);
    EXPECT_EQ(a, "a.b");
    EXPECT_EQ(b, "c");
    StringExtensions::Separate("a.b.c", ".", true, a, b);
    EXPECT_EQ(a, "a");
    EXPECT_EQ(b, "b.c");
    EXPECT_THROW(StringExtensions::Separate("abc", ".", true, a, b), std::out_of_range);

    // A carriage return with its line feed counts as one line end, so "x\r\ny" gets one tag and
    // not two.
    EXPECT_EQ(StringExtensions::FixLineEnd("x\r\ny\rz", "<br>"), "x<br>y<br>z");
    // A line feed on its own is left as it is.
    EXPECT_EQ(StringExtensions::FixLineEnd("x\ny", "<br>"), "x\ny");
    EXPECT_EQ(StringExtensions::FixLineEnd("", "<br>"), std::nullopt);

    // Every word of the list has to occur, in any case of letters; one miss, as "planet" below,
    // fails the whole match.
    EXPECT_TRUE(StringExtensions::IsMatch("Hello World", {"world", "HELLO"}));
    EXPECT_FALSE(StringExtensions::IsMatch("Hello World", {"world", "planet"}));
    // An empty list accepts any text except an empty one.
    EXPECT_TRUE(StringExtensions::IsMatch("x", {}));
    EXPECT_FALSE(StringExtensions::IsMatch("", {}));

    EXPECT_EQ(StringExtensions::SafeSubstring("abc", 5), "");
    // A negative start counts as zero and the length is kept, so two characters come back.
    EXPECT_EQ(StringExtensions::SafeSubstring("abc", -2, 2), "ab");
    // Positions count characters, not bytes: in UTF-8 the character taken here begins at byte 3
    // and is three bytes long.
    EXPECT_EQ(StringExtensions::SafeSubstring("宵灯り", 1, 1), "灯");
    EXPECT_EQ(StringExtensions::SafeSubstring("abc", 1, 0), "");

    EXPECT_EQ(Infrastructure::StringUtils::Capitalize("hello"), "Hello");
    EXPECT_EQ(Infrastructure::StringUtils::Capitalize(""), "");
    // The first letter takes two bytes here, so raising only the first byte would break the text.
    EXPECT_EQ(Infrastructure::StringUtils::Capitalize("élan"), "Élan");
    EXPECT_EQ(Infrastructure::StringUtils::Capitalize("ωμέγα"), "Ωμέγα");
    EXPECT_EQ(Infrastructure::StringUtils::Capitalize("宵灯り"), "宵灯り") << "no capital: unchanged";
}

TEST(StringExtensionsTest, HexColours) {
    auto half = ColorExtensions::HexToColor("#FF000080");
    EXPECT_EQ(half.r, 1);
    EXPECT_EQ(half.g, 0);
    // The last pair of digits is the opacity: 0x80 is 128, of 255.
    EXPECT_FLOAT_EQ(half.a, 128.0f / 255.0f);
    EXPECT_EQ(ColorExtensions::HexToColor("#00FF00"), (render::Color{0, 1, 0, 1}));
    EXPECT_EQ(ColorExtensions::HexToColor("0x00ff00"), (render::Color{0, 1, 0, 1}));
    // The three-digit short form is refused, not widened.
    EXPECT_THROW(ColorExtensions::HexToColor("#FFF"), std::invalid_argument);
    EXPECT_THROW(ColorExtensions::HexToColor("GG0000"), std::invalid_argument);
    EXPECT_EQ(ColorExtensions::ColorToHex(render::Color::White(), false), "FFFFFF");
    EXPECT_EQ(ColorExtensions::ColorToHex(render::Color::White(), true), "FFFFFFFF");
    // 0.5 × 255 = 127.5 rounds to the even 128.
    EXPECT_EQ(ColorExtensions::ColorToHex(render::Color{0.5f, 2, -1, 1}, false), "80FF00");
}

TEST(StringExtensionsTest, BinaryBuffersRoundTripThroughBase64) {
    std::string text = Utility::BinaryUtility::BinaryWriteToString([](Utility::BinaryWriter& w) {
        w.Write(std::int32_t{258});
        w.Write(true);
        w.Write(std::string_view("宵"));
    });
    // 02 01 00 00 | 01 | 03 e5 ae b5
    EXPECT_EQ(text, "AgEAAAED5a61");
    // The buffer carries no type marks, so values have to be read in the order in which they were
    // written.
    Utility::BinaryUtility::BinaryReadFromString(text, [](Utility::BinaryReader& r) {
        EXPECT_EQ(r.ReadInt32(), 258);
        EXPECT_TRUE(r.ReadBoolean());
        EXPECT_EQ(r.ReadString(), "宵");
        // All nine bytes are used up by now; reading on throws instead of giving zero.
        EXPECT_THROW(r.ReadByte(), std::out_of_range);
    });
    std::string longText(200, 'x');
    auto bytes = Utility::BinaryUtility::BinaryWrite([&](Utility::BinaryWriter& w) { w.Write(longText); });
    // The low seven bits of 200 are 0x48; with the bit that says more follows they make 0xC8, and
    // the remaining 1 comes next.
    EXPECT_EQ(bytes[0], 0xC8);  // 200 in 7-bit groups: C8 01
    EXPECT_EQ(bytes[1], 0x01);
}

TEST(StringExtensionsTest, SmallValues) {
    using namespace std::chrono;
    // The result is in milliseconds, so one second gives 1000.
    EXPECT_EQ(TimeExtensions::ToUnixTime(system_clock::time_point(seconds(1))), 1000);
    EXPECT_EQ(TimeExtensions::ToUnixTime(TimeExtensions::UNIX_EPOCH), 0);

    auto pixels = Utility::TextureUtility::ConvertToPixels({0, 0, 1, 1}, 256, 128, true);
    EXPECT_EQ(pixels, (render::Rect{0, 0, 256, 128}));
    // Texture coordinates count from the bottom and pixels from the top: the top is (1 - 0.75 -
    // 0.25) × 128 = 0 and the height 0.25 × 128 = 32. The conversion back below mirrors this.
    auto quarter = Utility::TextureUtility::ConvertToPixels({0, 0.75f, 0.5f, 0.25f}, 256, 128, false);
    EXPECT_EQ(quarter, (render::Rect{0, 0, 128, 32}));
    EXPECT_EQ(Utility::TextureUtility::ConvertToTexCoords({0, 0, 128, 32}, 256, 128),
              (render::Rect{0, 0.75f, 0.5f, 0.25f}));

    Serialize::IntNullable empty(std::optional<int>{});
    EXPECT_FALSE(empty.HasValue());
    // An empty value gives 0 and an empty text when asked leniently; only Value throws.
    EXPECT_EQ(empty.GetValueOrDefault(), 0);
    EXPECT_EQ(empty.ToString(), "");
    EXPECT_THROW(empty.Value(), std::logic_error);
    Serialize::LongNullable five(std::int64_t{5});
    EXPECT_EQ(five.ToNullable(), 5);

    // The sign is random, so the test checks only the size, and repeats it to meet both signs in
    // all likelihood.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(std::abs(MathfExtensions::RandomSign()), 1);
}

TEST(StringExtensionsTest, AnOptionalValueComesFromDataAndNullIsNone) {
    using Info = Modules::UI::TextEffect::RichTextShadow::Info;
    auto load = [](yk::Data fields) {
        Info info;
        // Starts from a value no case loads, so a field left alone (9) differs from one that was
        // cleared.
        info.direction = 9;
        yk::LoadContext context;
        const_cast<yk::TypeDescription&>(yk::DescriptionOf<Info>()).Load(&info, fields, context);
        return info.direction;
    };
    const auto bottom = load(yk::Data::Map({{"direction", yk::Data::Int(4)}}));
    ASSERT_TRUE(bottom.HasValue());
    EXPECT_EQ(bottom.Value(), 4);
    EXPECT_FALSE(load(yk::Data::Map({{"direction", yk::Data()}})).HasValue());
    EXPECT_EQ(load(yk::Data::Map({})).Value(), 9) << "a field the data leaves out keeps its value";
    EXPECT_NE(yk::DescriptionOf<Modules::UI::Extension::UIText>().FindField("_selection"), nullptr);
}

class TextureTest : public render::testing::RenderTest {};

TEST_F(TextureTest, AnEmptyTextureIsTransparentBlack) {
    auto texture = Utility::TextureUtility::CreateEmptyTexture(64, 32);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Size(), glm::ivec2(64, 32));
    // Drawn over red, it leaves red.
    AddBox({-100, -100, 200, 200}, render::Color{1, 0, 0, 1});
    // Both quads cover the sampled pixel and this one is drawn later, so an opaque black texture
    // would hide the red.
    list.AddQuad(texture.get(), glm::mat4(1), {-100, -100, 200, 200}, {0, 0, 1, 1}, {});
    EXPECT_TRUE(render::testing::Near(PixelAfterRender(640, 360), render::testing::red));
}

TEST_F(TextureTest, SpritesOfAnAtlasByName) {
    auto texture = Utility::TextureUtility::CreateEmptyTexture(8, 8);
    std::vector<render::Atlas> pages;
    pages.emplace_back(
        texture,
        std::vector<render::Sprite>{
            {.name = "btn_main"}, {.name = "Icon_Gold(Clone)"}, {.name = "icon_orb_big"}, {.name = "btn_sub"}});
    pages.emplace_back(texture, std::vector<render::Sprite>{{.name = "orb_icon_small"}});
    const render::SpriteAtlas atlas(std::move(pages));

    auto sprites = SpriteAtlasExtensions::GetAllSprites(atlas);
    // Four sprites of the first page and one of the second, in page order.
    ASSERT_EQ(sprites.size(), 5u);
    // The suffix is taken off the returned copy only.
    EXPECT_EQ(sprites[1].name, "Icon_Gold");
    EXPECT_EQ(atlas.Find("Icon_Gold(Clone)")->name, "Icon_Gold(Clone)") << "the atlas keeps its own names";

    using Names = std::vector<std::string>;
    struct Case {
        std::string_view match;
        Names names;
    };
    // The search text is split at spaces, and a name must hold every word, in any order and any
    // case. "orb gold" finds nothing because no single name has both.
    for (const Case& c : {Case{"", {"btn_main", "Icon_Gold", "icon_orb_big", "btn_sub", "orb_icon_small"}},
                          Case{"ICON_GOLD", {"Icon_Gold"}}, Case{"btn_", {"btn_main", "btn_sub"}},
                          Case{"  Orb  icon ", {"icon_orb_big", "orb_icon_small"}}, Case{"orb gold", {}}})
        EXPECT_EQ(SpriteAtlasExtensions::GetListOfSprites(atlas, c.match), c.names) << c.match;
}

class CountingScope : public Scope {
public:
    explicit CountingScope(int& closes) : _closes(closes) {}
    // Called from the most derived destructor because a virtual call made from the base's
    // destructor would no longer reach this class's CloseScope.
    ~CountingScope() override { EndScopeOnDestroy(); }

protected:
    void CloseScope() override { ++_closes; }

private:
    int& _closes;
};

TEST(ScopeTest, ClosesOncePerDisposeAndOnceWhenDroppedUndisposed) {
    int closes = 0;
    {
        CountingScope scope(closes);
    }
    EXPECT_EQ(closes, 1);
    {
        CountingScope scope(closes);
        // Each Dispose closes again, while the destructor after them adds nothing: 1 + 2 = 3.
        scope.Dispose();
        scope.Dispose();
    }
    EXPECT_EQ(closes, 3);
}

}  // namespace
}  // namespace OrvLib::Extensions
