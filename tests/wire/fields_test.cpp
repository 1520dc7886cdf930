/*
 * Pins down the MessagePack form of structs that list their members in Describe(), and what the
 * reader accepts in return. Small records go through Serialize and are compared with exact bytes,
 * while hand-built bytes go through Deserialize to try odd or broken input. The rules covered are
 * that a record is a map keyed by member name, that absent keys become zero values rather than the
 * struct's own initialisers, and that an ill-formed value fails the whole read. The last tests put
 * bounds on nesting depth and on declared element counts.
 */
#include "wire/fields.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "wire/hex_bytes.h"

namespace wire {
namespace {

using testing::Hex;
using testing::ToHex;

enum class Colour : std::int32_t { Red = 0, Blue = 3 };

struct Part {
    std::uint32_t Num = 0;
    static constexpr auto Describe() { return Fields(Field("Num", &Part::Num)); }
    friend bool operator==(const Part&, const Part&) = default;
};

// The initialisers of Name and Level are deliberately not zero, so a reader that left absent
// members untouched would be caught.
struct Sample {
    std::optional<std::string> Name = "unnamed";  // a missing key still reads as null
    std::int32_t Level = 1;
    std::uint8_t Grade = 0;
    bool Flag = false;
    float Rate = 0;
    Colour Tint = Colour::Red;
    Timestamp When;
    std::shared_ptr<Part> Main;
    std::optional<std::vector<std::shared_ptr<Part>>> Parts;
    std::optional<std::map<std::uint32_t, std::uint32_t>> Counts;
    std::vector<std::optional<std::string>> Tags;

    // Computed from Name, so it has no storage to read into: it is written under its own key, and
    // on reading its value is decoded as this type and then discarded.
    std::vector<std::optional<std::string>> Pair() const { return {Name, std::nullopt}; }

    // The order here is the order of the keys on the wire, so moving an entry changes the expected
    // bytes.
    static constexpr auto Describe() {
        return Fields(Field("Name", &Sample::Name), Field("Level", &Sample::Level), Field("Grade", &Sample::Grade),
                      Field("Flag", &Sample::Flag), Field("Rate", &Sample::Rate), Field("Tint", &Sample::Tint),
                      Field("When", &Sample::When), Field("Main", &Sample::Main), Field("Parts", &Sample::Parts),
                      Field("Counts", &Sample::Counts), Field("Tags", &Sample::Tags), Computed("Pair", &Sample::Pair));
    }
};

struct Empty {
    static constexpr auto Describe() { return Fields(); }
};

// Values are chosen to reach different encodings: -5 fits one byte (FB), 200 needs a prefix (CC
// C8), and the map key 300 needs two bytes after its prefix (CD 01 2C). The empty name must come
// out as A0, not as nil.
Sample Filled() {
    Sample sample;
    sample.Name = "";
    sample.Level = -5;
    sample.Grade = 200;
    sample.Flag = true;
    sample.Rate = 1.0f;
    sample.Tint = Colour::Blue;
    sample.When = {.seconds = 1614556800, .nanoseconds = 500'000'000};
    sample.Main = std::make_shared<Part>(Part{7});
    // The null element has to survive as C0 inside the array, distinct from a record whose Num is
    // 0.
    sample.Parts = std::vector<std::shared_ptr<Part>>{std::make_shared<Part>(Part{1}), nullptr};
    sample.Counts = std::map<std::uint32_t, std::uint32_t>{{1, 2}, {300, 4}};
    sample.Tags = {"a", std::nullopt};
    return sample;
}

// A map in any key order, with entries given as already-encoded values.
Bytes MapOf(std::initializer_list<std::pair<const char*, Bytes>> entries) {
    // The header counts the entries as given, repeats included, so a test can put the same key in
    // twice. Values are copied in raw and may be malformed on purpose.
    Writer out;
    out.WriteMapHeader(static_cast<std::uint32_t>(entries.size()));
    for (const auto& [key, value] : entries) {
        out.WriteString(key);
        out.WriteRaw(value);
    }
    // Take() is called on an rvalue, so the writer is finished with here.
    return std::move(out).Take();
}

TEST(Fields, WriteEveryKeyInOrderWithTheMemberForms) {
    Part part{1001};
    // 81 opens a map of one entry, A3 4E 75 6D is the key "Num", and 1001 is 0x03E9 behind the
    // prefix CD.
    EXPECT_EQ(ToHex(Serialize(part)), "81 A3 4E 75 6D CD 03 E9");
    EXPECT_EQ(ToHex(Serialize(Empty{})), "80");

    const Bytes bytes = Serialize(Filled());
    // 8C is a map of twelve: eleven stored members and the computed one. The timestamp is an
    // eight-byte extension of type -1 that packs nanoseconds into the top 30 bits and seconds into
    // the low 34, so 500,000,000 shifted left by two gives 77 35 94 00.
    const Bytes expected =
        Hex("8C A4 4E 61 6D 65 A0 A5 4C 65 76 65 6C FB A5 47 72 61 64 65 CC C8 A4 46 6C 61 67 C3"
            " A4 52 61 74 65 CA 3F 80 00 00 A4 54 69 6E 74 03 A4 57 68 65 6E D7 FF 77 35 94 00 60 3C 2E 80"
            " A4 4D 61 69 6E 81 A3 4E 75 6D 07 A5 50 61 72 74 73 92 81 A3 4E 75 6D 01 C0"
            " A6 43 6F 75 6E 74 73 82 01 02 CD 01 2C 04 A4 54 61 67 73 92 A1 61 C0 A4 50 61 69 72 92 A0 C0");
    EXPECT_EQ(ToHex(bytes), ToHex(expected));
}

TEST(Fields, ReadBackWhatTheyWrote) {
    const Sample back = Deserialize<Sample>(Serialize(Filled()));
    const Sample filled = Filled();
    EXPECT_EQ(back.Name, filled.Name);
    EXPECT_EQ(back.Level, filled.Level);
    EXPECT_EQ(back.Grade, filled.Grade);
    EXPECT_EQ(back.Flag, filled.Flag);
    EXPECT_EQ(back.Rate, filled.Rate);
    EXPECT_EQ(back.Tint, filled.Tint);
    EXPECT_EQ(back.When, filled.When);
    ASSERT_TRUE(back.Main);
    // Shared pointers compare by address, so the records they point to are compared instead, after
    // the assertion that there is one.
    EXPECT_EQ(*back.Main, *filled.Main);
    ASSERT_TRUE(back.Parts);
    ASSERT_EQ(back.Parts->size(), 2u);
    EXPECT_EQ(*(*back.Parts)[0], Part{1});
    EXPECT_EQ((*back.Parts)[1], nullptr);
    EXPECT_EQ(back.Counts, filled.Counts);
    EXPECT_EQ(back.Tags, filled.Tags);
    EXPECT_EQ(Serialize(back), Serialize(filled));
}

TEST(Fields, MissingKeysReadAsZeroAndNullsStayNull) {
    const Sample empty = Deserialize<Sample>(Hex("80"));
    EXPECT_EQ(empty.Name, std::nullopt);  // not "unnamed"
    EXPECT_EQ(empty.Level, 0);            // not 1
    EXPECT_EQ(empty.When, Timestamp{});
    EXPECT_EQ(empty.Main, nullptr);
    EXPECT_EQ(empty.Parts, std::nullopt);
    EXPECT_EQ(empty.Counts, std::nullopt);

    // Nil and an empty map stay apart: C0 gives an optional without a value, while 80 gives one
    // that holds an empty map.
    const Sample nulls = Deserialize<Sample>(MapOf({{"Name", Hex("C0")}, {"Parts", Hex("C0")}, {"Counts", Hex("80")}}));
    EXPECT_EQ(nulls.Name, std::nullopt);
    EXPECT_EQ(nulls.Parts, std::nullopt);
    ASSERT_TRUE(nulls.Counts);
    EXPECT_TRUE(nulls.Counts->empty());
}

TEST(Fields, TakeKeysInAnyOrderSkipUnknownOnesAndKeepTheLaterOfTwo) {
    // The first value nests an array, a map, another array and an extension, so skipping it must
    // consume exactly its bytes or the next key is misread. Level ends as 7, since the 6 belongs
    // to a differently spelt key.
    const Sample sample = Deserialize<Sample>(MapOf({
        {"Note", Hex("92 81 A1 78 93 01 02 03 C7 03 05 01 02 03")},  // anything, nested
        {"Level", Hex("05")},
        {"level", Hex("06")},  // keys are case-sensitive
        {"Grade", Hex("01")},
        {"Level", Hex("07")},
        {"Pair", Hex("C0")},  // a computed value is read and dropped
    }));
    EXPECT_EQ(sample.Level, 7);
    EXPECT_EQ(sample.Grade, 1);

    // A nil key is skipped together with its value; an integer key, tried in the next test, is an
    // error.
    Writer nilKey;
    nilKey.WriteMapHeader(2);
    nilKey.WriteNil();
    nilKey.WriteUInt(1);
    nilKey.WriteString("Level");
    nilKey.WriteUInt(2);
    EXPECT_EQ(Deserialize<Sample>(nilKey.Data()).Level, 2);
    EXPECT_NO_THROW(Deserialize<Empty>(MapOf({{"Any", Hex("93 01 02 03")}, {"More", Hex("A0")}})));
}

TEST(Fields, FailTheWholeReadOnAnIllFormedMember) {
    // The value for Level in the third entry is 2147483648, one more than a 32-bit signed integer
    // holds. Nothing may be narrowed or wrapped to fit.
    const std::pair<const char*, Bytes> cases[] = {
        {"Grade", Hex("CD 01 00")},        // 256 for a byte
        {"Level", Hex("C0")},              // nil for an integer
        {"Level", Hex("CE 80 00 00 00")},  // beyond int
        {"Flag", Hex("01")},               // a number for a bool
        {"Name", Hex("01")},               // a number for a text
        {"Main", Hex("91 01")},            // an array for a record
        {"Pair", Hex("05")},               // a computed value of the wrong kind
        {"Tags", Hex("92 A0")},            // ends inside the array
    };
    for (const auto& [key, value] : cases) {
        EXPECT_THROW(Deserialize<Sample>(MapOf({{key, value}})), DecodeError) << key;
    }
    EXPECT_THROW(Deserialize<Sample>(Hex("C0")), DecodeError);        // nil is not a record
    EXPECT_THROW(Deserialize<Sample>(Hex("81 01 02")), DecodeError);  // a number is not a key
    // Behind a pointer the same nil is accepted and reads as null.
    EXPECT_EQ(Deserialize<std::shared_ptr<Sample>>(Hex("C0")), nullptr);
}

// Enums travel as their underlying integer with no check against the enumerators, so 7 is kept and
// -1 becomes the single byte FF.
TEST(Fields, ReadAnEnumValueThatNamesNoEnumerator) {
    EXPECT_EQ(Deserialize<Colour>(Hex("07")), static_cast<Colour>(7));
    EXPECT_EQ(ToHex(Serialize(static_cast<Colour>(-1))), "FF");
}

// Holds itself through a vector, which may be declared with an element type that is still
// incomplete, and so can nest to whatever depth the input has.
struct Node {
    std::optional<std::vector<Node>> Children;
    static constexpr auto Describe() { return Fields(Field("Children", &Node::Children)); }
};

TEST(Fields, CountRecordsAndArraysAgainstTheNestingLimit) {
    // The innermost empty record adds one, so n levels make 2n + 1: 31 gives 63 and 32 gives 65.
    // The total is always odd, so a depth of exactly 64 is not tried.
    const auto nested = [](int levels) {
        // Each level is a record (one) holding an array (two).
        Writer out;
        for (int i = 0; i < levels; ++i) {
            out.WriteMapHeader(1);
            out.WriteString("Children");
            out.WriteArrayHeader(1);
        }
        out.WriteMapHeader(0);
        return std::move(out).Take();
    };
    EXPECT_NO_THROW(Deserialize<Node>(nested(31)));  // 63 levels
    EXPECT_THROW(Deserialize<Node>(nested(32)), DecodeError);
}

TEST(Fields, RefuseHugeCountsBeforeAllocating) {
    // The header promises 2147483647 elements and two bytes follow. As an element takes at least
    // one byte, the count can be refused from the input's length; an allocation failure would be a
    // different exception and fail the test.
    EXPECT_THROW(Deserialize<std::vector<Sample>>(Hex("DD 7F FF FF FF 80 80")), DecodeError);
    // The extra parentheses keep the macro from splitting its argument at the comma in the
    // template arguments.
    EXPECT_THROW((Deserialize<std::map<std::uint32_t, std::string>>(Hex("DF 7F FF FF FF 01 A0"))), DecodeError);
    EXPECT_THROW(Deserialize<std::string>(Hex("DB 7F FF FF FF 61")), DecodeError);
}

}  // namespace
}  // namespace wire
