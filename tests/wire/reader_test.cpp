/*
 * Feeds the reader hand-written hex and the writer's output, and checks both the decoded values
 * and how far the reader has moved. Input owns the bytes of the one-line cases, while the longer
 * tests keep a named buffer or a Writer alive beside the Reader. Malformed, truncated or
 * mismatched input has to end in DecodeError. Skip serves as the general probe for structure,
 * because it has to walk nested values without knowing their types.
 */
#include "wire/reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "wire/hex_bytes.h"
#include "wire/writer.h"

namespace wire {
namespace {

using testing::Hex;
using testing::Input;

// The value decides and not the width it was written in: 5 stored in eight bytes still fits a
// byte, and FF behind CC is 255 while behind D0 it is -1.
TEST(Reader, ReadsAnyIntegerWidthIntoAnyTypeThatHoldsTheValue) {
    EXPECT_EQ(Input("D3 00 00 00 00 00 00 00 05")->ReadInteger<std::uint8_t>(), 5);
    EXPECT_EQ(Input("CC FF")->ReadInteger<std::int16_t>(), 255);
    EXPECT_EQ(Input("D0 FF")->ReadInteger<std::int32_t>(), -1);
    EXPECT_EQ(Input("E0")->ReadInteger<std::int8_t>(), -32);
    EXPECT_EQ(Input("CF FF FF FF FF FF FF FF FF")->ReadInteger<std::uint64_t>(),
              std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(Input("D3 80 00 00 00 00 00 00 00")->ReadInteger<std::int64_t>(),
              std::numeric_limits<std::int64_t>::min());
}

TEST(Reader, RefusesIntegersOutsideTheTypeAndOtherKinds) {
    // The second argument is passed for its type alone; decltype turns it into the template
    // argument of ReadInteger.
    const auto fails = [](const char* bytes, auto type) {
        EXPECT_THROW(Input(bytes)->ReadInteger<decltype(type)>(), DecodeError) << bytes;
    };
    fails("CD 01 00", std::uint8_t{});                    // 256 for a byte
    fails("FF", std::uint32_t{});                         // -1 for an unsigned member
    fails("CE 80 00 00 00", std::int32_t{});              // 2^31 for int
    fails("CF FF FF FF FF FF FF FF FF", std::int64_t{});  // 2^64 - 1
    fails("D1 FF 7F", std::int8_t{});                     // -129
    fails("C0", std::int32_t{});                          // nil
    fails("CA 3F 80 00 00", std::int32_t{});              // a float
    fails("A1 31", std::int32_t{});                       // "1"
}

TEST(Reader, ReadsAFloatFromAnyNumberAndBooleansOnlyFromTheirTwoBytes) {
    EXPECT_EQ(Input("CA 3F C0 00 00")->ReadFloat(), 1.5f);
    EXPECT_EQ(Input("CB 3F F8 00 00 00 00 00 00")->ReadFloat(), 1.5f);
    // Integers convert to floating point as well: CD 01 2C is 300.
    EXPECT_EQ(Input("CD 01 2C")->ReadFloat(), 300.0f);
    EXPECT_EQ(Input("FF")->ReadDouble(), -1.0);
    EXPECT_THROW(Input("C0")->ReadFloat(), DecodeError);
    EXPECT_TRUE(Input("C3")->ReadBool());
    EXPECT_FALSE(Input("C2")->ReadBool());
    EXPECT_THROW(Input("01")->ReadBool(), DecodeError);
}

TEST(Reader, RoundTripsTimestampsOfAllThreeFormsAndRefusesOtherLengths) {
    // Seconds from 0 up to 32 bits without nanoseconds take the 4-byte form, and the nanoseconds
    // of the fourth value call for the 8-byte one. The default value and -1 are negative and 2^40
    // exceeds 34 bits, so these take 12 bytes.
    for (const Timestamp value : {Timestamp{}, Timestamp{.seconds = 0}, Timestamp{.seconds = 1614556800},
                                  Timestamp{.seconds = 1614556800, .nanoseconds = 999'999'999},
                                  Timestamp{.seconds = -1, .nanoseconds = 5}, Timestamp{.seconds = 1LL << 40}}) {
        Writer out;
        out.WriteTimestamp(value);
        EXPECT_EQ(Reader(out.Data()).ReadTimestamp(), value);
    }
    // Type FF is right, but two bytes match none of the three forms.
    EXPECT_THROW(Input("D5 FF 00 00")->ReadTimestamp(), DecodeError);
    EXPECT_THROW(Input("D6 05 00 00 00 00")->ReadTimestamp(), DecodeError);              // another type
    // The upper 30 bits of the eight bytes are the nanoseconds. All set they make 1,073,741,823,
    // more than the 999,999,999 that a second allows.
    EXPECT_THROW(Input("D7 FF FF FF FF FF 00 00 00 00")->ReadTimestamp(), DecodeError);  // 2^30 - 1 ns
}

TEST(Reader, ReportsBytesConsumedAndLeavesTrailingData) {
    const Bytes bytes = Hex("92 01 A1 61 FF EE");
    Reader in(bytes);
    // The array 92 01 A1 61 takes four bytes, so FF and EE remain, and FF then reads as -1.
    in.Skip();
    EXPECT_EQ(in.Position(), 4u);
    EXPECT_EQ(in.Remaining(), 2u);
    EXPECT_EQ(in.ReadInteger<int>(), -1);
}

TEST(Reader, SkipsEveryKindOfValue) {
    Writer out;
    out.WriteMapHeader(2);
    out.WriteString("a");
    // The six elements run from the nil to the empty map; -100000 and true are the second pair of
    // the outer map. A skip that miscounts would not land on the 9 written after the map.
    out.WriteArrayHeader(6);
    out.WriteNil();
    out.WriteDouble(2.5);
    out.WriteBin(Hex("01 02 03"));
    out.WriteTimestamp({});
    out.WriteExt(7, Hex("00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"));
    out.WriteMapHeader(0);
    out.WriteInt(-100000);
    out.WriteBool(true);
    out.WriteUInt(9);
    Reader in(out.Data());
    in.Skip();
    EXPECT_EQ(in.ReadInteger<int>(), 9);
    EXPECT_TRUE(in.AtEnd());
}

TEST(Reader, EveryTruncationOfAValueFailsCleanly) {
    Writer out;
    out.WriteArrayHeader(7);
    out.WriteString(std::string(40, 'x'));
    out.WriteUInt(70000);
    out.WriteInt(-70000);
    out.WriteDouble(1.0);
    out.WriteBin(Hex("01 02"));
    out.WriteTimestamp({});
    out.WriteMapHeader(1);
    out.WriteNil();
    out.WriteFloat(2.0f);
    const Bytes& whole = out.Data();
    // Length 0 is included, so skipping empty input has to throw too. The counts in the headers
    // match what is written, so each shorter prefix lacks something.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        Reader in(std::span(whole).first(length));
        EXPECT_THROW(in.Skip(), DecodeError) << length;
    }
}

TEST(Reader, RefusesStatedSizesLargerThanTheInputLeft) {
    // The first five state 2^32 - 1 or 2^31 - 1 elements or bytes with at most one byte behind
    // them. The last two are short by a single value: 93 wants three elements and gets two, 82
    // wants four and gets three.
    for (const char* bytes : {"DD FF FF FF FF", "DF 7F FF FF FF 00", "DB FF FF FF FF", "C6 FF FF FF FF 00",
                              "C9 FF FF FF FF 01", "93 01 02", "82 01 02 03"}) {
        EXPECT_THROW(Input(bytes)->Skip(), DecodeError) << bytes;
    }
    // C1 is the one lead byte that MessagePack leaves unused.
    EXPECT_THROW(Input("C1")->Skip(), DecodeError);
}

TEST(Reader, AllowsSixtyFourLevelsOfNestingAndNoMore) {
    // Each 91 opens an array of one element, and the final 01 is the innermost value.
    const auto nested = [](int depth) {
        Bytes bytes(static_cast<std::size_t>(depth), 0x91);
        bytes.push_back(0x01);
        return bytes;
    };
    Input ok(nested(64));
    ok->Skip();
    EXPECT_TRUE(ok->AtEnd());
    EXPECT_THROW(Input(nested(65))->Skip(), DecodeError);
    EXPECT_THROW(Input(nested(100000))->Skip(), DecodeError);  // and the stack is not at risk
}

TEST(Reader, TellsNilApartAndHandsOutRawStringBytes) {
    const Bytes bytes = Hex("C0 A0 A2 E3 81");
    Reader in(bytes);
    EXPECT_EQ(in.NextKind(), Kind::Nil);
    EXPECT_TRUE(in.TryReadNil());
    // The next byte is A0, an empty string. The failed try must not consume it, or the following
    // read would miss it.
    EXPECT_FALSE(in.TryReadNil());
    EXPECT_EQ(in.ReadStringView(), "");
    // E3 opens a three-byte UTF-8 sequence, of which two bytes are present.
    EXPECT_EQ(in.ReadStringView(), "\xE3\x81");  // not checked as UTF-8
}

}  // namespace
}  // namespace wire
