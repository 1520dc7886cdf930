/*
 * Checks the two compressed envelopes, a single extension block and an array of blocks, both by
 * their exact bytes and by unwrapping them again. PlainValue builds the inputs, with sizes that
 * fall on either side of the compression threshold or split into uneven blocks. Damaged envelopes
 * are valid ones altered or cut short, plus a few written in hex, and ReadLz4 has to answer them
 * with DecodeError. Input that is no envelope at all gives nullopt instead.
 */
#include "wire/lz4.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wire/fields.h"
#include "wire/hex_bytes.h"

namespace wire {
namespace {

using testing::Hex;
using testing::Input;
using testing::ToHex;

// An array of a string and a number. With 32 to 255 characters the size is the text plus six
// bytes: 1 for the array header, 2 for the string header, 3 for 12345. A text of 300 needs a
// three-byte string header, which gives 307.
Bytes PlainValue(std::size_t textLength) {
    Writer out;
    out.WriteArrayHeader(2);
    out.WriteString(std::string(textLength, 'q'));
    out.WriteUInt(12345);
    return std::move(out).Take();
}

TEST(Lz4, SingleBlockIsExtension99WithTheFiveBytePlainLength) {
    const Bytes plain = PlainValue(200);
    const Bytes wrapped = Compress(plain, Compression::Lz4Block);
    Reader header(wrapped);
    const ExtHeader ext = header.ReadExtHeader();
    EXPECT_EQ(ext.type, 99);
    // The extension covers the length prefix as well as the compressed block, so its length equals
    // the rest of the buffer.
    EXPECT_EQ(ext.length, wrapped.size() - header.Position());
    EXPECT_EQ(ToHex(Bytes(wrapped.begin() + static_cast<long>(header.Position()),
                          wrapped.begin() + static_cast<long>(header.Position()) + 5)),
              ToHex(Hex("D2 00 00 00 CE")));  // 3 + 200 + 3 bytes of plain value

    Reader in(wrapped);
    EXPECT_EQ(ReadLz4(in), plain);
    EXPECT_TRUE(in.AtEnd());
}

TEST(Lz4, BlockArraySplitsIntoBin32BlocksAfterTheirLengths) {
    const Bytes plain = PlainValue(250);  // 256 bytes
    Writer out;
    WriteLz4BlockArray(out, plain, 100);
    const Bytes& wrapped = out.Data();
    // 256 bytes in blocks of 100 leave 100, 100 and 56, in hex 64 64 38. The outer array counts
    // four elements: the extension of type 98 (62) with the lengths, then the three blocks.
    EXPECT_EQ(ToHex({wrapped.begin(), wrapped.begin() + 7}), "94 C7 03 62 64 64 38");
    Reader blocks(wrapped);
    blocks.ReadArrayHeader();
    blocks.Skip();
    for (int i = 0; i < 3; ++i) {
        // 100 bytes would fit the shorter bin 8 form; C6 shows that the block's size does not
        // choose the form.
        EXPECT_EQ(blocks.Rest()[0], 0xC6);
        blocks.ReadBin();
    }
    EXPECT_TRUE(blocks.AtEnd());

    Reader in(wrapped);
    EXPECT_EQ(ReadLz4(in), plain);
}

TEST(Lz4, LeavesShortValuesAndOtherValuesAsTheyAre) {
    const Bytes shortValue = PlainValue(57);  // 63 bytes
    ASSERT_EQ(shortValue.size(), 63u);
    EXPECT_EQ(Compress(shortValue, Compression::Lz4Block), shortValue);
    EXPECT_EQ(Compress(shortValue, Compression::Lz4BlockArray), shortValue);
    // One character more makes 64 bytes, which is compressed.
    EXPECT_NE(Compress(PlainValue(58), Compression::Lz4Block), PlainValue(58));

    for (const char* bytes : {"92 01 02", "92 D6 05 00 00 00 00 01", "90", "D6 05 00 00 00 00", "01"}) {
        Input in(bytes);
        EXPECT_EQ(ReadLz4(*in), std::nullopt) << bytes;
        // The position must not move, so that the same reader can still decode the value as a
        // plain one.
        EXPECT_EQ(in->Position(), 0u);
    }
}

struct Row {
    std::uint32_t ID = 0;
    std::optional<std::string> Text;
    static constexpr auto Describe() { return Fields(Field("ID", &Row::ID), Field("Text", &Row::Text)); }
};

TEST(Lz4, SerializeAndDeserializeWrapAndUnwrapRecords) {
    std::vector<Row> rows;
    for (std::uint32_t i = 0; i < 50; ++i) rows.push_back({i, std::string(i % 7, 'z')});
    for (const auto compression : {Compression::Lz4Block, Compression::Lz4BlockArray}) {
        const Bytes bytes = Serialize(rows, compression);
        EXPECT_LT(bytes.size(), Serialize(rows).size());
        const auto back = Deserialize<std::vector<Row>>(bytes, compression);
        ASSERT_EQ(back.size(), rows.size());
        EXPECT_EQ(back[49].Text, rows[49].Text);
    }
    // Bytes that were never wrapped still decode when a compression is named.
    EXPECT_EQ(Deserialize<std::vector<Row>>(Serialize(rows), Compression::Lz4Block).size(), 50u);
}

Bytes BlockWithStatedLength(std::int64_t statedLength, const Bytes& plain) {
    Writer good;
    WriteLz4Block(good, plain);
    Reader in(good.Data());
    const ExtHeader header = in.ReadExtHeader();
    // Drops the five-byte length, so that Rest is the compressed block alone.
    in.ReadRaw(5);
    const auto block = in.Rest();
    Writer payload;
    payload.WriteInt(statedLength);
    payload.WriteRaw(block);
    Writer out;
    out.WriteExt(header.type, payload.Data());
    return std::move(out).Take();
}

TEST(Lz4, RefusesLengthsThatDoNotMatchOrCannotBeTrue) {
    const Bytes plain = PlainValue(300);
    const auto length = static_cast<std::int64_t>(plain.size());
    for (const std::int64_t stated : {length - 1, length + 1, std::int64_t{-1}, std::int64_t{200} << 20,
                                      std::int64_t{257} << 20, std::int64_t{1} << 40}) {
        EXPECT_THROW(ReadLz4(*Input(BlockWithStatedLength(stated, plain))), DecodeError) << stated;
    }
    // The true length passes through the same helper, so the refusals above come from the number
    // and not from the rebuilding. It is written here as CD 01 33, which shows that the five-byte
    // form is not required on reading.
    EXPECT_EQ(ReadLz4(*Input(BlockWithStatedLength(length, plain))), plain);

    // A block array whose lengths disagree with its blocks, or that has no blocks at all.
    Writer array;
    WriteLz4BlockArray(array, plain);
    Bytes wrong = array.Data();
    wrong[6] ^= 1;  // 92 C7 03 62 CD 01 32: the one length, now off by one
    for (const Bytes& bytes : {wrong, Hex("91 C7 00 62"), Hex("92 D4 62 05 C6 00 00 00 00")}) {
        Reader in(bytes);
        EXPECT_THROW(ReadLz4(in), DecodeError) << ToHex(bytes);
    }
}

TEST(Lz4, EveryTruncationOfEitherFormFails) {
    const Bytes plain = PlainValue(300);
    for (const auto compression : {Compression::Lz4Block, Compression::Lz4BlockArray}) {
        const Bytes whole = Compress(plain, compression);
        for (std::size_t length = 1; length < whole.size(); ++length) {
            Reader in(std::span(whole).first(length));
            EXPECT_THROW(ReadLz4(in), DecodeError) << length;
        }
    }
}

}  // namespace
}  // namespace wire
