/*
 * Runs the whole content build on small source trees and checks the problems it returns and the
 * files it leaves. The fixture keeps sources under `src` and results under `out` of one temporary
 * folder, so a test writes its sources, calls Build and only then reads `out`. An empty list from
 * Build means success, and tests assert it before they decode compiled files. A second Build in
 * the same test meets the output of the first, which the tests of rebuilding and removal depend
 * on.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "content/content_builder.h"
#include "masterdata/master_db_file.h"
#include "masterdata/records.h"
#include "platform/assets/data_io.h"
#include "platform/os/files.h"
#include "wire/reader.h"

namespace yk::content {
namespace {

namespace fs = std::filesystem;

class ContentBuildTest : public ::testing::Test {
protected:
    // The process id keeps test programs running at the same time out of each other's folders. The
    // folder is emptied here as well as in the destructor, because a run that was cut short may
    // have left one under the same name.
    ContentBuildTest() : _root(fs::temp_directory_path() / ("yk-content-" + std::to_string(::getpid()))) {
        fs::remove_all(_root);
    }
    ~ContentBuildTest() override { fs::remove_all(_root); }
    void Write(const std::string& relative, const std::string& text) { ReplaceFile(_root / "src" / relative, text); }
    std::vector<std::string> Build() { return content::Build({_root / "src", _root / "out", 2, false}); }
    fs::path _root;
};

TEST_F(ContentBuildTest, MasterTablesBecomeTheBlob) {
    // The rows stand out of key order with a comment between them, and neither may disturb the
    // lookups by ID. The two FravorText cells differ on purpose: nothing between the tabs gives no
    // value, a pair of quotes gives a value that is empty.
    Write("master/Character.tsv",
          "ID\tName\tFravorText\tMinHP\tMaxHP\n# a comment\n2\t灯\t\t90\t90\n1\t宵\t\"\"\t100\t200\n");
    // The doubled backslash puts a backslash and an `n` into the file, since a real line break
    // would end the row. The build turns the pair into the line break that is expected below.
    Write("master/Help.tsv", "ID\tContents\n1\t一行目\\n二行目\n");
    // Row 1 leaves ConsumeStamina blank, which must come back as no value rather than 0. Row 2
    // writes its list as `[]`, which must come back as a list that is there but empty.
    Write("master/Stage.tsv", "ID\tName\tOpenCharacterIDs\tConsumeStamina\n1\t一\t1,2\t\n2\t二\t[]\t5\n");
    ASSERT_EQ(Build(), std::vector<std::string>{});
    auto blob = ReadFile(_root / "out" / "Master" / "Master.bin");
    ASSERT_TRUE(blob);
    auto db = master::BuildMasterDb(*blob);
    auto first = db->CharacterTable().FindByID(1);
    EXPECT_EQ(std::string(first->Name.View()), "宵");
    EXPECT_TRUE(first->FravorText.HasValue());  // "" is an empty text
    EXPECT_FALSE(db->CharacterTable().FindByID(2)->FravorText.HasValue());
    EXPECT_EQ(db->StageTable().FindByID(1)->OpenCharacterIDs, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_FALSE(db->StageTable().FindByID(1)->ConsumeStamina.has_value());
    EXPECT_EQ(db->StageTable().FindByID(2)->ConsumeStamina, 5);
    EXPECT_TRUE(db->StageTable().FindByID(2)->OpenCharacterIDs->empty());
    EXPECT_EQ(db->HelpTable().FindByID(1)->Contents.View(), "一行目\n二行目");

    // Every record type has its table in the header, in database order, those without a file too.
    wire::Reader header(*blob);
    std::vector<std::string> names;
    // Each entry is a table's name followed by its content. The content has to be skipped, or the
    // next ReadString would start inside it.
    for (std::uint32_t n = header.ReadMapHeader(); n > 0; --n) {
        names.push_back(header.ReadString());
        header.Skip();
    }
    std::vector<std::string> expected;
// Spells each record type of the list as text, so the expected names follow YOIAKARI_MASTER_TABLES
// when a table is added or moved there.
#define YOIAKARI_TABLE_NAME(Record) expected.emplace_back(#Record);
    YOIAKARI_MASTER_TABLES(YOIAKARI_TABLE_NAME)
#undef YOIAKARI_TABLE_NAME
    EXPECT_EQ(names, expected);
    EXPECT_EQ((*blob)[0], 0xDE);
    // No ShopVoice file was written above, yet its table can be asked and holds no rows.
    EXPECT_TRUE(db->ShopVoiceTable().All().Empty());
}

TEST_F(ContentBuildTest, MistakesNameFileAndRow) {
    struct Case {
        std::string file, text, expected;
    };
    const Case cases[] = {
        {"master/Character.tsv", "ID\tNmae\n1\tx\n",
         "master/Character.tsv:1: Character has no column \"Nmae\" (did you mean \"Name\"?)"},
        {"master/Character.tsv", "ID\tName\n1\tx\n1\ty\n", "master/Character.tsv:3: the key 1 is given twice"},
        {"master/Character.tsv", "ID\tMinHP\n1\tlots\n", "master/Character.tsv:2 (MinHP): \"lots\" is not a number"},
        {"master/Equipment.tsv", "ID\tCharacterID\n1\t9\n",
         "master/Equipment.tsv:2 (CharacterID): no Character with the key 9"},
        {"master/Charactr.tsv", "ID\n1\n", "master/Charactr.tsv:1: no master table has this name"},
        {"master/Item.tsv", "ID\tThumbnailName\n101\tSprite/Item/none.png\n",
         "master/Item.tsv:2 (ThumbnailName): no picture at \"Sprite/Item/none.png\""},
        {"master/Stage.tsv", "ID\tStageBgName\n1\tsando\n",
         "master/Stage.tsv:2 (StageBgName): no picture at \"Texture/Battle/BG/sando\""},
        {"master/Stage.tsv", "ID\tStageType\tMissionIDs\n1\t1\t[]\n",
         "master/Stage.tsv:2: a battle stage needs exactly three MissionIDs"},
        {"master/LoginBonusDetail.tsv", "ID\tType\tItemID\n1\t4\t101\n",
         "master/LoginBonusDetail.tsv:2 (ItemID): no Equipment with the key 101"},
        {"master/Treasure.tsv", "ID\tItem02Type\tItem02ID\n1\t3\t5\n",
         "master/Treasure.tsv:2: Item02ID of a party-equipment slot must be 999"},
        {"master/CharacterLevel.tsv", "ID\tLevel\tNextExp\n1\t1\t30\n3\t3\t50\n",
         "master/CharacterLevel.tsv:3: level 2 is missing"},
        {"master/EquipmentStatus.tsv", "ID\tMinATK\tMaxATK\n1\t20\t10\n",
         "master/EquipmentStatus.tsv:2: a Max stat is below its Min"},
        {"master/CharacterSkillOpenCondition.tsv", "ID\tArg1\n1\t1101\n",
         "master/CharacterSkillOpenCondition.tsv:2 (Arg1): no Character or Equipment with the key 1101"},
        {"Prefab/Bad.yaml", "components:\n  Transfrom: {}\n",
         "Prefab/Bad.yaml:2: unknown component \"Transfrom\" (did you mean \"Transform\"?)"},
        {"Prefab/Bad.yaml", "children:\n  A: {use: Prefab/Nowhere}\n",
         "Prefab/Bad.yaml:2: no template \"Prefab/Nowhere\""},
    };
    for (auto& c : cases) {
        // Clears the previous case's source and output. Its mistake would otherwise be reported
        // again and break the count of one.
        fs::remove_all(_root);
        Write(c.file, c.text);
        auto problems = Build();
        // Exactly one problem, so a mistake may not set off further messages; stopping here also
        // keeps `problems[0]` from being read out of an empty list.
        ASSERT_EQ(problems.size(), 1u) << c.file << ": " << c.text;
        // Only the beginning is compared, so a message may go on after the expected text.
        EXPECT_TRUE(problems[0].starts_with(c.expected)) << problems[0];
        // A build with a problem leaves no catalogue behind.
        EXPECT_FALSE(fs::exists(_root / "out" / "catalog"));
    }
}

TEST_F(ContentBuildTest, OnlyWhatChangedIsBuiltAgain) {
    Write("Prefab/A.yaml", "children:\n  B: {at: [1, 2]}\n");
    // C takes everything from A, so its compiled file hangs on a second source besides its own.
    Write("Prefab/C.yaml", "use: Prefab/A\n");
    ASSERT_TRUE(Build().empty());
    // The time of the last write stands in for "was built": if the second Build wrote the file
    // again, even with the same bytes, the time would move.
    auto built = fs::last_write_time(_root / "out" / "files" / "Prefab" / "C.yk");
    auto catalogue = *ReadText(_root / "out" / "catalog");
    // A line of the catalogue is the address, the kind and the file below `out`, parted by tabs.
    EXPECT_NE(catalogue.find("Prefab/C\ttemplate\tfiles/Prefab/C.yk"), std::string::npos);
    ASSERT_TRUE(Build().empty());
    EXPECT_EQ(fs::last_write_time(_root / "out" / "files" / "Prefab" / "C.yk"), built);
}

// What a removed or renamed source made goes with it, the pages of its pictures too, and so do the working files of
// the jobs: afterwards the output holds exactly what the catalogue names. A file beside the build's folders stays.
TEST_F(ContentBuildTest, WhatARemovedOrRenamedSourceMadeGoesWithIt) {
    const std::string square =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="50" height="50"><rect width="50" height="50"/></svg>)";
    Write("Prefab/A.yaml", "children:\n  B: {at: [1, 2]}\n");
    Write("Texture/Sky.svg", square);
    Write("Sprite/Tiles/a.svg", square);
    // The first build has to succeed with all three sources, so that there is a template, a
    // texture and an atlas with its page to be cleared away later.
    ASSERT_EQ(Build(), std::vector<std::string>{});
    ReplaceFile(_root / "out" / "notes.txt", "kept");

    fs::rename(_root / "src" / "Prefab" / "A.yaml", _root / "src" / "Prefab" / "Renamed.yaml");
    fs::remove(_root / "src" / "Texture" / "Sky.svg");
    // Renaming a file does not create the folder it goes to, so the folder is made first.
    fs::create_directories(_root / "src" / "Sprite" / "Marks");
    fs::rename(_root / "src" / "Sprite" / "Tiles" / "a.svg", _root / "src" / "Sprite" / "Marks" / "a.svg");
    ASSERT_EQ(Build(), std::vector<std::string>{});

    std::vector<std::string> left;
    for (auto& entry : fs::recursive_directory_iterator(_root / "out"))
        left.push_back(fs::relative(entry.path(), _root / "out").generic_string());
    // A directory is walked in no promised order, so the paths are sorted before they are compared
    // with a fixed list.
    std::ranges::sort(left);
    // The walk lists folders too, so an empty `files/Texture` left after Sky went would fail here,
    // as would the old `Tiles.atlas` or its page.
    EXPECT_EQ(left,
              (std::vector<std::string>{"catalog", "files", "files/Prefab", "files/Prefab/Renamed.yk", "files/Sprite",
                                        "files/Sprite/Marks.atlas", "files/Sprite/Marks.atlas0.png", "notes.txt"}));
}

// A picture of its own records whether it is opaque, and which parts of it show anything, in cells of 16 texels: a
// tall post at the left and low ground along the rest, see-through, whose cells reach two texels past what they hold.
TEST_F(ContentBuildTest, PicturesOfTheirOwnRecordTheirOpacityAndTheirPieces) {
    // With `data-density="1"` one unit of the drawing is one texel, so its measures can be
    // compared directly with the recorded boxes. Without it a picture comes out at two texels to
    // the unit, as the 50 wide tiles of the atlas test do at 100.
    Write("Texture/Layer.svg",
          R"(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="128" data-density="1">)"
          R"(<g fill-opacity="0.5"><rect width="20" height="128"/><rect y="96" width="256" height="32"/></g></svg>)");
    Write("Texture/Sky.svg",
          R"(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="128"><rect width="256" height="128"/></svg>)");
    ASSERT_EQ(Build(), std::vector<std::string>{});
    const auto read = [&](const char* name) {
        return DecodeData(*ReadFile(_root / "out" / "files" / "Texture" / name));
    };
    const Data layer = read("Layer.texture");
    EXPECT_FALSE(layer.Find("opaque")->AsBool());
    ASSERT_NE(layer.Find("pieces"), nullptr);
    const auto& pieces = layer.Find("pieces")->Items();
    ASSERT_EQ(pieces.size(), 2u);
    const auto box = [](const Data& piece) {
        std::vector<std::int64_t> r;
        for (auto& v : piece.Items()) r.push_back(v.AsInt());
        return r;
    };
    // Boxes are x, y, width and height from the top left. The post is 20 wide and reaches 22 with
    // its margin, which touches the second cell, hence 32. The ground starts at 96 and reaches up
    // to 94, inside the cell row from 80 to 96, so the post's own box ends at 80.
    EXPECT_EQ(box(pieces[0]), (std::vector<std::int64_t>{0, 0, 32, 80})) << "the post above the ground";
    // From 80 down to the picture's bottom at 128 makes 48.
    EXPECT_EQ(box(pieces[1]), (std::vector<std::int64_t>{0, 80, 256, 48})) << "the ground, from the cells it reaches";

    EXPECT_EQ(layer.Find("solid"), nullptr) << "no texel is opaque";

    const Data sky = read("Sky.texture");
    EXPECT_TRUE(sky.Find("opaque")->AsBool());
    EXPECT_EQ(sky.Find("pieces"), nullptr) << "nothing to leave out";
    EXPECT_EQ(sky.Find("solid"), nullptr) << "drawn whole without blending";
}

// The cells that are opaque two texels around, the picture's edge repeating beyond it, are recorded apart: the
// ground of a hill whose top is soft, and a lone opaque block too small to be worth it.
TEST_F(ContentBuildTest, PicturesRecordTheirSolidPartsApartFromTheRest) {
    Write("Texture/Hill.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="128" data-density="1">)"
                              R"(<rect y="32" width="256" height="96"/></svg>)");
    Write("Texture/Post.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="128" data-density="1">)"
                              R"(<rect x="60" y="60" width="40" height="40"/></svg>)");
    ASSERT_EQ(Build(), std::vector<std::string>{});
    const auto boxes = [&](const char* name, const char* key) {
        const Data sprite = DecodeData(*ReadFile(_root / "out" / "files" / "Texture" / name));
        // Stays empty when the picture has no such key, so a comparison with `Boxes{}` also covers
        // a list that was not recorded.
        std::vector<std::vector<std::int64_t>> found;
        if (const Data* listed = sprite.Find(key))
            for (auto& box : listed->Items()) {
                found.emplace_back();
                for (auto& v : box.Items()) found.back().push_back(v.AsInt());
            }
        return found;
    };
    using Boxes = std::vector<std::vector<std::int64_t>>;
    // The hill starts at 32. The cell row from 32 to 48 needs opaque texels from 30 on and fails;
    // the row from 48 needs them from 46 and passes. The bottom row passes because the edge
    // repeats beyond 128, so the box is 128 - 48 = 80 high.
    EXPECT_EQ(boxes("Hill.texture", "solid"), (Boxes{{0, 48, 256, 80}})) << "the rows below the top's margin";
    // The margin takes the hill's top up to 30, in the cell row that begins at 16; from there to
    // the solid part at 48 makes 32.
    EXPECT_EQ(boxes("Hill.texture", "pieces"), (Boxes{{0, 16, 256, 32}})) << "the rest of what shows";
    // The block covers 60 to 100. Only the cells from 64 to 96 are opaque with two texels to
    // spare, which is two by two.
    EXPECT_EQ(boxes("Post.texture", "solid"), Boxes{}) << "four cells of 16 are not worth it";
    // With its margin the block spans 58 to 102, so it touches the cells from 48 to 112.
    EXPECT_EQ(boxes("Post.texture", "pieces"), (Boxes{{48, 48, 64, 64}})) << "what shows, as before";
}

TEST_F(ContentBuildTest, ASheetWithAnAtlasOfItsOwnStacksItsPicturesInOneTexture) {
    Write("Texture/Hills.sheet.svg",
          R"(<svg xmlns="http://www.w3.org/2000/svg" data-atlas="sheet" data-density="1">)"
          R"(<svg id="hills_far" width="600" height="100"><rect y="50" width="600" height="50"/></svg>)"
          R"(<svg id="hills_near" width="600" height="80"><rect width="600" height="80"/></svg></svg>)");
    ASSERT_EQ(Build(), std::vector<std::string>{});
    const auto catalogue = *ReadText(_root / "out" / "catalog");
    EXPECT_NE(catalogue.find("Texture/Hills\tatlas\tfiles/Texture/Hills.atlas"), std::string::npos);
    // Each inner `svg` becomes a sprite addressed by its `id` in the sheet's folder, and it points
    // to the same file as the atlas.
    EXPECT_NE(catalogue.find("Texture/hills_near\tsprite\tfiles/Texture/Hills.atlas"), std::string::npos);
    const Data atlas = DecodeData(*ReadFile(_root / "out" / "files" / "Texture" / "Hills.atlas"));
    ASSERT_EQ(atlas.Find("pages")->Items().size(), 1u);
    const auto& sprites = atlas.Find("sprites")->Items();
    ASSERT_EQ(sprites.size(), 2u);
    const auto rect = [](const Data& sprite) {
        std::vector<std::int64_t> r;
        for (auto& v : sprite.Find("rect")->Items()) r.push_back(v.AsInt());
        return r;
    };
    EXPECT_EQ(rect(sprites[0]), (std::vector<std::int64_t>{2, 2, 600, 100})) << "in the sheet's order, padded";
    // The first picture ends at 2 + 100 = 102; its padding of two and the second's own two put the
    // next at 106.
    EXPECT_EQ(rect(sprites[1]), (std::vector<std::int64_t>{2, 106, 600, 80}));
    // The far hills fill only the lower half of their frame, the near ones all of theirs, so
    // opacity is recorded for each sprite and not for the page.
    EXPECT_FALSE(sprites[0].Find("opaque")->AsBool());
    EXPECT_TRUE(sprites[1].Find("opaque")->AsBool());
}

// The width and height of a PNG file, from its header.
std::pair<int, int> PngSize(const fs::path& path) {
    const auto bytes = *ReadFile(path);
    const auto word = [&](std::size_t at) {
        return static_cast<int>(bytes.at(at) << 24 | bytes.at(at + 1) << 16 | bytes.at(at + 2) << 8 | bytes.at(at + 3));
    };
    // A PNG opens with 8 bytes of signature, then the length and the type of its first chunk, 4
    // bytes each; width and height follow at 16 and 20, highest byte first.
    return {word(16), word(20)};
}

// The sprite's place on its page in texels: x, y, width, height.
std::vector<std::int64_t> Rect(const Data& sprite) {
    std::vector<std::int64_t> r;
    for (auto& v : sprite.Find("rect")->Items()) r.push_back(v.AsInt());
    return r;
}

// A folder's atlas page is as large as its pictures need, not a power of two: three pictures of 100 texels with
// their padding of two fit in one row (or column) of 312 by 104, and none overlaps another's padding.
TEST_F(ContentBuildTest, AnAtlasPageIsCutToWhatItHolds) {
    for (const char* name : {"a", "b", "c"})
        Write(std::string("Sprite/Tiles/") + name + ".svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="50" height="50"><rect width="50" height="50"/></svg>)");
    ASSERT_EQ(Build(), std::vector<std::string>{});
    const Data atlas = DecodeData(*ReadFile(_root / "out" / "files" / "Sprite" / "Tiles.atlas"));
    ASSERT_EQ(atlas.Find("pages")->Items().size(), 1u);
    const auto [width, height] = PngSize(_root / "out" / atlas.Find("pages")->Items()[0].AsString());
    // Compared as smaller and larger, because the packer may lay the three in a row or in a
    // column: 3 * (100 + 4) = 312 by 100 + 4 = 104.
    EXPECT_EQ(std::minmax(width, height), std::minmax(312, 104));
    const auto& sprites = atlas.Find("sprites")->Items();
    ASSERT_EQ(sprites.size(), 3u);
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const auto a = Rect(sprites[i]);
        EXPECT_EQ(a[2], 100);
        // Two texels must stay free between a picture and each edge of the page.
        EXPECT_TRUE(a[0] >= 2 && a[1] >= 2 && a[0] + a[2] + 2 <= width && a[1] + a[3] + 2 <= height);
        for (std::size_t j = i + 1; j < sprites.size(); ++j) {
            const auto b = Rect(sprites[j]);
            // Two pictures are apart when one axis alone separates them by both paddings, 2 + 2 =
            // 4. One at x 2 ends at 102, so its neighbour may start at 106 at the earliest.
            const bool apart = a[0] + a[2] + 4 <= b[0] || b[0] + b[2] + 4 <= a[0] || a[1] + a[3] + 4 <= b[1] ||
                               b[1] + b[3] + 4 <= a[1];
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    }
}

// A trimmed picture is stored cut to what it shows and two texels round it, and its pivot follows, so that it
// draws on the same spot: a dot of 10 at (60, 20) of a frame of 100 whose pivot is its middle.
TEST_F(ContentBuildTest, ATrimmedPictureKeepsItsPivotOnTheSameTexel) {
    Write("Sprite/Yokai/yokai.sheet.svg",
          R"(<svg xmlns="http://www.w3.org/2000/svg" data-atlas="sheet" data-trim="true" data-density="1">)"
          R"(<svg id="eye" width="100" height="100"><rect x="60" y="20" width="10" height="10"/></svg>)"
          R"(<svg id="none" width="40" height="40"/></svg>)");
    Write("Sprite/Kit/frame.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" data-trim="true" )"
                                  R"(data-border="8"><rect width="40" height="40"/></svg>)");
    // The sheet and the bordered frame are built together, and the single problem must be the
    // frame's. Once that is removed, the same sheet has to build without complaint.
    const auto problems = Build();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("frame: a sliced or tiling picture cannot be trimmed"), std::string::npos)
        << problems[0];
    fs::remove(_root / "src" / "Sprite" / "Kit" / "frame.svg");
    ASSERT_EQ(Build(), std::vector<std::string>{});

    const Data atlas = DecodeData(*ReadFile(_root / "out" / "files" / "Sprite" / "Yokai" / "yokai.atlas"));
    const auto& sprites = atlas.Find("sprites")->Items();
    ASSERT_EQ(sprites.size(), 2u);
    const auto eye = Rect(sprites[0]);
    // The dot's 10 texels and two on either side.
    EXPECT_EQ(eye[2], 14);
    EXPECT_EQ(eye[3], 14);
    const auto& pivot = sprites[0].Find("pivot")->Items();
    // The middle of the frame, (50, 50) from its bottom left, from the cut's bottom left at (58, 100 - 32).
    EXPECT_FLOAT_EQ(static_cast<float>(pivot[0].AsFloat()), (50.0f - 58.0f) / 14.0f);
    // From the top the dot spans 20 to 30 and the cut 18 to 32, so the cut's bottom lies 100 - 32
    // = 68 above the frame's. The pivot is a fraction of the cut and may fall outside it: here -18
    // / 14, about -1.29.
    EXPECT_FLOAT_EQ(static_cast<float>(pivot[1].AsFloat()), (50.0f - 68.0f) / 14.0f);
    EXPECT_EQ(Rect(sprites[1])[2], 1) << "a picture that shows nothing keeps a texel";
}

}  // namespace
}  // namespace yk::content
