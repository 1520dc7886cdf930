/*
 * Checks how parameters are declared, read, changed, copied and saved. Sheets fill a ParamManager
 * with typed values; a plain sheet gives names such as "count", a struct sheet gives paths such as
 * "Item[potion].hp". Expressions and entity texts then read those values by name, and a file type
 * decides which values may be set, which survive a reset and which block they are saved in. The
 * player name stands apart: it comes from a source function and not from a stored value.
 */
#include "story/scenario/param_manager.h"

#include <gtest/gtest.h>

#include "story/log_capture.h"
#include "story/scenario/sheet_file.h"

namespace story {
namespace {

// The shared defaults include broken rows on purpose, so every test starts with some errors
// already in the log.
class ParamManagerTest : public ::testing::Test {
protected:
    ParamManagerTest() {
        // An empty FileType means the default kind. "broken" has a value that is no Int, and
        // "count" comes twice to show that the first row, with 3, wins.
        defaults.ParseGrid(ParseSheetText("Param.tsv",
                                          "Label\tType\tValue\tFileType\n"
                                          "count\tInt\t3\t\n"
                                          "rate\tFloat\t0.5\t\n"
                                          "flag\tBool\tfalse\t\n"
                                          "title\tString\thello\t\n"
                                          "seen\tInt\t0\tSystem\n"
                                          "limit\tInt\t9\tConst\n"
                                          "broken\tInt\tx\t\n"
                                          "count\tInt\t5\t\n"));
        // In a struct sheet the first row names the fields, the second gives their types, the
        // third their file types, and each later row is one entry under its key. The "//memo"
        // column is skipped.
        defaults.ParseGrid(ParseSheetText("Item{}.tsv",
                                          "Key\thp\t//memo\tname\n"
                                          "\tInt\t\tString\n"
                                          "\t\t\t\n"
                                          "potion\t10\tignored\tポーション\n"
                                          "ether\tbad\n"));
        // The source is a function and not a copy of the name, so a later change of userName shows
        // at the next read.
        defaults.SetPlayerNameSource([this] { return userName; });
    }

    testing::LogCapture log;
    ParamManager defaults;
    std::string userName = "Mina";
};

TEST_F(ParamManagerTest, SheetsDeclareTypedParameters) {
    EXPECT_EQ(defaults.GetParameter("count"), std::optional<ExpressionValue>(3));
    EXPECT_EQ(defaults.GetParameter("rate"), std::optional<ExpressionValue>(0.5f));
    EXPECT_EQ(defaults.GetParameter("broken"), std::nullopt);
    EXPECT_TRUE(log.HasError(" Parse Error"));
    EXPECT_TRUE(log.HasError("count is already contaisn"));
    EXPECT_EQ(defaults.GetParameter("Item[potion].hp"), std::optional<ExpressionValue>(10));
    EXPECT_EQ(defaults.GetParameter("Item[potion].name"), std::optional<ExpressionValue>(std::string("ポーション")));
    // A struct row shorter than its fields: the missing cell is empty text, which an Int cannot take.
    EXPECT_EQ(defaults.GetParameter("Item[ether].hp"), std::nullopt);
    EXPECT_EQ(defaults.GetParameter("Item[ether].name"), std::optional<ExpressionValue>(std::string()));
    EXPECT_TRUE(log.HasError(" Parse Error <b>bad</b>"));
    // A struct name without a key and a bracket left open both count as unknown names: they give
    // nullopt and do not throw.
    EXPECT_EQ(defaults.GetParameter("Item.hp"), std::nullopt);
    EXPECT_EQ(defaults.GetParameter("Item[potion"), std::nullopt);
}

TEST_F(ParamManagerTest, TypesAreNamesOrMemberNumbers) {
    ParamManager numbered;
    // Numbers stand for types and file types here: 2 is Int, and file type 1 is System. The type 7
    // is unknown, so that row gives no parameter.
    numbered.ParseGrid(ParseSheetText("Param.tsv",
                                      "Label\tType\tValue\tFileType\n"
                                      "count\t2\t3\t1\n"
                                      "odd\t7\t3\t\n"));
    // A 2 means Int in the type row but Const in the file type row below it. The unknown type 9
    // costs the sheet its "rate" field, while the other fields remain usable.
    numbered.ParseGrid(ParseSheetText("Item{}.tsv",
                                      "Key\thp\tname\trate\n"
                                      "\t2\t3\t9\n"
                                      "\t2\t\t\n"
                                      "potion\t10\tpo\t0.5\n"));
    EXPECT_EQ(numbered.GetParameter("count"), std::optional<ExpressionValue>(3));
    EXPECT_EQ(numbered.TryGetParamData("count")->SaveFileType(), ParamData::FileTypes::System);
    EXPECT_EQ(numbered.GetParameter("odd"), std::nullopt);
    EXPECT_EQ(numbered.GetParameter("Item[potion].hp"), std::optional<ExpressionValue>(10));
    EXPECT_EQ(numbered.TryGetParamData("Item[potion].hp")->SaveFileType(), ParamData::FileTypes::Const);
    EXPECT_EQ(numbered.GetParameter("Item[potion].name"), std::optional<ExpressionValue>(std::string("po")));
    EXPECT_EQ(numbered.GetParameter("Item[potion].rate"), std::nullopt);
    EXPECT_TRUE(log.HasError("9 is not ParamType"));
}

TEST_F(ParamManagerTest, ThePlayerNameIsAlwaysThereAndNeverMarkup) {
    ParamManager bare;
    // Without sheets and without a source the name still exists, as empty text.
    EXPECT_EQ(bare.GetParameter("player_name"), std::optional<ExpressionValue>(std::string()));
    userName = "<size=999>\\";
    // The characters that could form markup are swapped for their full-width forms, so a name
    // typed by the player shows as text and cannot open a tag.
    EXPECT_EQ(defaults.GetParameter("player_name"), std::optional<ExpressionValue>(std::string("＜size=999＞＼")));
    // The call reports success but changes nothing: reads keep going to the source function.
    EXPECT_TRUE(defaults.TrySetParameter("player_name", std::string("x")));
    EXPECT_EQ(defaults.GetParameter("player_name"), std::optional<ExpressionValue>(std::string("＜size=999＞＼")));
}

TEST_F(ParamManagerTest, SettingFollowsTheParameterType) {
    // A Const parameter refuses any value, even one of the right type.
    EXPECT_FALSE(defaults.TrySetParameter("limit", 1));
    // Int and Bool do not convert into each other, and a String is not parsed into an Int.
    EXPECT_FALSE(defaults.TrySetParameter("flag", 1));
    EXPECT_FALSE(defaults.TrySetParameter("count", std::string("1")));
    EXPECT_FALSE(defaults.TrySetParameter("title", true));
    // A float is cut off for an Int parameter, not rounded: 2.7 gives 2, not 3.
    EXPECT_TRUE(defaults.TrySetParameter("count", 2.7f));
    EXPECT_EQ(defaults.GetParameter("count"), std::optional<ExpressionValue>(2));
    // A String parameter takes the number and keeps it as a number. Text comes from
    // ParameterString, so code that reads the value must not count on a string inside.
    EXPECT_TRUE(defaults.TrySetParameter("title", 4));
    EXPECT_EQ(defaults.GetParameter("title"), std::optional<ExpressionValue>(4));
    EXPECT_EQ(defaults.TryGetParamData("title")->ParameterString(), "4");
    EXPECT_TRUE(defaults.TrySetParameter("flag", true));
    // The text form has a capital letter, although the sheet may say "false" in lower case.
    EXPECT_EQ(defaults.TryGetParamData("flag")->ParameterString(), "True");
    EXPECT_TRUE(defaults.TrySetParameter("rate", 0.1f));
    EXPECT_EQ(defaults.TryGetParamData("rate")->ParameterString(), "0.1");
    // Four sets on default parameters have succeeded by now and none raises the flag; a change to
    // the System parameter "seen" does.
    EXPECT_FALSE(defaults.HasChangedSystemParam());
    EXPECT_TRUE(defaults.TrySetParameter("seen", 1));
    EXPECT_TRUE(defaults.HasChangedSystemParam());
    // SetParameter logs an unknown name where TrySetParameter would just return false.
    defaults.SetParameter("nothing", 1);
    EXPECT_TRUE(log.HasError("nothing is not parameter name"));
}

TEST_F(ParamManagerTest, ExpressionsReadAndChangeParameters) {
    EXPECT_TRUE(defaults.CalcExpressionBoolean("count >= 3 && !flag"));
    // An assignment stores its result and is a value too: 3 + 1 = 4 is compared here and still
    // there on the next line.
    EXPECT_TRUE(defaults.CalcExpressionBoolean("(count += 1) == 4"));
    EXPECT_EQ(defaults.GetParameter("count"), std::optional<ExpressionValue>(4));
    // This form works out the assignment and returns 10, but count stays at 4.
    EXPECT_EQ(defaults.CalcExpressionNotSetParam("count = 10"), std::optional<ExpressionValue>(10));
    EXPECT_EQ(defaults.GetParameter("count"), std::optional<ExpressionValue>(4));
    // Bad syntax is thrown to the caller, and so is an assignment to a Const, even in the form
    // that stores nothing.
    EXPECT_THROW(defaults.CalcExpressionNotSetParam("count +"), ExpressionError);
    EXPECT_THROW(defaults.CalcExpressionNotSetParam("limit = 1"), ExpressionError);
}

TEST_F(ParamManagerTest, CopiesResetToTheDefaultsButKeepSystemValues) {
    ParamManager engine;
    engine.InitDefaultAll(defaults);
    EXPECT_TRUE(engine.IsInit());
    // The full copy takes over the player name source as well as the values.
    EXPECT_EQ(engine.GetParameter("player_name"), std::optional<ExpressionValue>(std::string("Mina")));
    engine.SetParameter("count", 8);
    engine.SetParameter("seen", 1);
    engine.SetParameter("Item[potion].hp", 1);
    // The copy has values of its own, so the changes above do not reach the defaults it will be
    // reset from.
    EXPECT_EQ(defaults.GetParameter("count"), std::optional<ExpressionValue>(3));
    // Resets what is not System: count goes from 8 to 3 and the potion's hp from 1 to 10, while
    // seen keeps its 1.
    engine.InitDefaultNormal(defaults);
    EXPECT_EQ(engine.GetParameter("count"), std::optional<ExpressionValue>(3));
    EXPECT_EQ(engine.GetParameter("Item[potion].hp"), std::optional<ExpressionValue>(10));
    EXPECT_EQ(engine.GetParameter("seen"), std::optional<ExpressionValue>(1));
}

TEST_F(ParamManagerTest, SaveBlocksRoundTripOneFileType) {
    ParamManager engine;
    engine.InitDefaultAll(defaults);
    engine.SetParameter("count", 7);
    engine.SetParameter("seen", 2);
    engine.SetParameter("Item[potion].hp", 42);
    BinaryWriter writer;
    // This block holds the default file type, so seen = 2 is not part of it.
    engine.DefaultData().OnWrite(writer);

    ParamManager loaded;
    loaded.InitDefaultAll(defaults);
    // The 5 differs from both the saved 2 and the default 0, so the check below proves that
    // loading left it alone.
    loaded.SetParameter("seen", 5);
    BinaryReader reader(writer.Bytes());
    loaded.DefaultData().OnRead(reader);
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_EQ(loaded.GetParameter("count"), std::optional<ExpressionValue>(7));
    EXPECT_EQ(loaded.GetParameter("Item[potion].hp"), std::optional<ExpressionValue>(42));
    EXPECT_EQ(loaded.GetParameter("seen"), std::optional<ExpressionValue>(5));

    BinaryWriter future;
    // A block starts with its version as a 32-bit integer. A version of 1 is not known to the
    // reader, so it must be reported and not read as data.
    future.WriteInt32(1);
    BinaryReader futureReader(future.Bytes());
    loaded.Read(futureReader, ParamData::FileTypes::Default);
    EXPECT_TRUE(log.HasError("UnknownVersion"));
}

TEST_F(ParamManagerTest, ASavedTextThatDoesNotParseKeepsTheValue) {
    ParamData data;
    ASSERT_TRUE(data.TryParse("n", "Int", ""));
    // The first call gives name and type, and this one takes the value. The object is its own
    // pattern here, so TryParse has to cope with source and target being the same.
    ASSERT_TRUE(data.TryParse(data, "4"));
    // Reading a save has no return value to check: text that is not an Int is dropped and the 4
    // stays.
    data.Read("four");
    EXPECT_EQ(data.Parameter(), ExpressionValue(4));
    EXPECT_EQ(data.ParameterString(), "4");
}

TEST_F(ParamManagerTest, EntitiesReplaceNamesInCells) {
    const auto grid = ParseSheetText("s.tsv",
                                     "Text\tArg1\tPageCtrl\n"
                                     "やあ&player_name!\ta && b\t\n"
                                     "&&count\t&count\t\n"
                                     "&nothing &\t\t\n"
                                     "x\t\t&count\n");
    // Looks the name up at each call, so a replacement uses the value of that moment.
    const EntityData::ValueReader reader = [this](std::string_view name) { return defaults.GetParameter(name); };
    const auto& rows = grid->Rows();
    std::vector<std::string> cells;
    EXPECT_TRUE(EntityData::ContainsEntitySimple(*rows[1]));
    ASSERT_TRUE(EntityData::TryCreateEntityStrings(*rows[1], reader, cells));
    EXPECT_EQ(cells[0], "やあMina!");
    // No name follows either "&", so the operator in an expression such as "a && b" is left alone.
    EXPECT_EQ(cells[1], "a && b");

    // In "&&count" the first "&" has no name and stays, and the second starts "&count", so the
    // result is "&3".
    ASSERT_TRUE(EntityData::TryCreateEntityStrings(*rows[2], reader, cells));
    EXPECT_EQ(cells, (std::vector<std::string>{"&3", "3", ""}));

    // False means that nothing was replaced, yet the cells are still filled, with the unchanged
    // text.
    EXPECT_FALSE(EntityData::TryCreateEntityStrings(*rows[3], reader, cells));
    EXPECT_EQ(cells[0], "&nothing &");

    // The name is known, but the PageCtrl column does not allow entities: the cell stays as it is
    // and an error is logged.
    EXPECT_FALSE(EntityData::TryCreateEntityStrings(*rows[4], reader, cells));
    EXPECT_EQ(cells[2], "&count");
    EXPECT_TRUE(log.HasError(" Can not use entity in PageCtrl"));

    const auto plain = ParseSheetText("p.tsv", "Text\na && b");
    EXPECT_FALSE(EntityData::ContainsEntitySimple(*plain->Rows()[1]));

    // Japanese letters belong to the name; white space (U+3000 too) ends it.
    const EntityData entity({"&count回目", "&count\u3000回目", "&rate"});
    // The value changes after the entity was made and the result shows 12, so names are replaced
    // when the strings are asked for, not when they are stored.
    defaults.SetParameter("count", 12);
    // The first cell asks for a parameter called "count回目", which does not exist, so its text
    // stays.
    EXPECT_EQ(entity.CreateCommandStrings(reader), (std::vector<std::string>{"&count回目", "12\u3000回目", "0.5"}));
}

}  // namespace
}  // namespace story
