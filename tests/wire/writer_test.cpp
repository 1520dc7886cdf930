/*
 * Pins the exact bytes that the writer produces, so that a change of encoding shows up even if the
 * reader would still accept the result. Tables pair a value with its expected hex, and each entry
 * is written into a fresh Writer. The numbers sit on the edges where one form gives way to the
 * next, such as 127 and 128 or -32 and -33.
 */
#include "wire/writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "wire/hex_bytes.h"

namespace wire {
namespace {

using testing::Hex;
using testing::ToHex;

// One call on a writer, or several in a row, and the hex they have to produce; name labels a
// failure.
struct Sample {
    const char* name;
    std::function<void(Writer&)> write;
    const char* bytes;
};

// Non-negative values take the unsigned forms even through WriteInt, so 300 is CD and not D1.
// Floats keep their full width although 0.0 and 1.0 would fit one byte as integers, and the forced
// forms spend five bytes on the header or number where a shorter one would do.
TEST(Writer, PicksTheShortestFormAndKeepsFloatsAndForcedFormsWide) {
    const Sample samples[] = {
        {"uint 0", [](Writer& w) { w.WriteUInt(0); }, "00"},
        {"uint 127", [](Writer& w) { w.WriteUInt(127); }, "7F"},
        {"uint 128", [](Writer& w) { w.WriteUInt(128); }, "CC 80"},
        {"uint 256", [](Writer& w) { w.WriteUInt(256); }, "CD 01 00"},
        {"uint 65536", [](Writer& w) { w.WriteUInt(65536); }, "CE 00 01 00 00"},
        {"uint 2^32", [](Writer& w) { w.WriteUInt(std::uint64_t{1} << 32); }, "CF 00 00 00 01 00 00 00 00"},
        {"int 300 is unsigned", [](Writer& w) { w.WriteInt(300); }, "CD 01 2C"},
        {"int -1", [](Writer& w) { w.WriteInt(-1); }, "FF"},
        {"int -32", [](Writer& w) { w.WriteInt(-32); }, "E0"},
        {"int -33", [](Writer& w) { w.WriteInt(-33); }, "D0 DF"},
        {"int -129", [](Writer& w) { w.WriteInt(-129); }, "D1 FF 7F"},
        {"int -32769", [](Writer& w) { w.WriteInt(-32769); }, "D2 FF FF 7F FF"},
        {"int below int32", [](Writer& w) { w.WriteInt(std::int64_t{std::numeric_limits<std::int32_t>::min()} - 1); },
         "D3 FF FF FF FF 7F FF FF FF"},
        {"forced int32", [](Writer& w) { w.WriteInt32Forced(1); }, "D2 00 00 00 01"},
        {"float 1.0", [](Writer& w) { w.WriteFloat(1.0f); }, "CA 3F 80 00 00"},
        {"float 0.0", [](Writer& w) { w.WriteFloat(0.0f); }, "CA 00 00 00 00"},
        {"double 1.0", [](Writer& w) { w.WriteDouble(1.0); }, "CB 3F F0 00 00 00 00 00 00"},
        {"nil, true, false", [](Writer& w) { w.WriteNil(), w.WriteBool(true), w.WriteBool(false); }, "C0 C3 C2"},
        {"empty string", [](Writer& w) { w.WriteString(""); }, "A0"},
        {"bin", [](Writer& w) { w.WriteBin(Hex("01 02")); }, "C4 02 01 02"},
        {"forced bin32", [](Writer& w) { w.WriteBin32Forced(Hex("01")); }, "C6 00 00 00 01 01"},
        {"array 15 / 16", [](Writer& w) { w.WriteArrayHeader(15), w.WriteArrayHeader(16); }, "9F DC 00 10"},
        {"map 15 / 16", [](Writer& w) { w.WriteMapHeader(15), w.WriteMapHeader(16); }, "8F DE 00 10"},
        {"map 65536", [](Writer& w) { w.WriteMapHeader(65536); }, "DF 00 01 00 00"},
        {"fixext 4", [](Writer& w) { w.WriteExt(5, Hex("01 02 03 04")); }, "D6 05 01 02 03 04"},
        {"ext 3", [](Writer& w) { w.WriteExt(-2, Hex("01 02 03")); }, "C7 03 FE 01 02 03"},
    };
    for (const auto& sample : samples) {
        Writer out;
        sample.write(out);
        // The expected text passes through Hex and ToHex too, so its spacing cannot cause a
        // mismatch.
        EXPECT_EQ(ToHex(out.Data()), ToHex(Hex(sample.bytes))) << sample.name;
    }

    Writer fixstr;
    fixstr.WriteString(std::string(31, 'a'));
    // 31 is the longest text whose length fits in the lead byte: A0 + 1F is BF, and the total is
    // 32 bytes.
    EXPECT_EQ(fixstr.Data().front(), 0xBF);
    EXPECT_EQ(fixstr.Size(), 32u);
    Writer str8;
    str8.WriteString(std::string(32, 'a'));
    // At 32 characters the length moves to a byte of its own, 20 in hex, after D9.
    EXPECT_EQ(ToHex({str8.Data().begin(), str8.Data().begin() + 2}), "D9 20");
}

// The 8-byte form packs nanoseconds above 34 bits of seconds: 500,000,000 is 1D CD 65 00, shifted
// left by two 77 35 94 00. 2^33 seconds no longer fit 32 bits but do fit 34, which leaves the 02
// in the upper half. Negative seconds need the 12-byte form, with four bytes of nanoseconds before
// eight of signed seconds.
TEST(Writer, WritesTimestampsInTheSmallestOfThreeForms) {
    const struct {
        Timestamp value;
        const char* bytes;
    } samples[] = {
        {{.seconds = 1614556800}, "D6 FF 60 3C 2E 80"},                                          // 2021-03-01
        {{.seconds = 1614556800, .nanoseconds = 500'000'000}, "D7 FF 77 35 94 00 60 3C 2E 80"},  // and a half
        {{.seconds = std::int64_t{1} << 33}, "D7 FF 00 00 00 02 00 00 00 00"},
        {{}, "C7 0C FF 00 00 00 00 FF FF FF F1 88 6E 09 00"},  // 0001-01-01, the zero date
        {{.seconds = -1, .nanoseconds = 1}, "C7 0C FF 00 00 00 01 FF FF FF FF FF FF FF FF"},
    };
    for (const auto& sample : samples) {
        Writer out;
        out.WriteTimestamp(sample.value);
        EXPECT_EQ(ToHex(out.Data()), ToHex(Hex(sample.bytes)));
    }
}

}  // namespace
}  // namespace wire
