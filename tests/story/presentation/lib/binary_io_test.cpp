#include "story/presentation/lib/binary_io.h"

#include <gtest/gtest.h>

#include "story/log_capture.h"
#include "story/presentation/lib/serializable_dictionary.h"

namespace story {
namespace {

class Module : public IBinaryIO {
public:
    Module(std::string key, int32_t value) : _key(std::move(key)), _value(value) {}
    std::string SaveKey() const override { return _key; }
    void OnWrite(BinaryWriter& writer) override { writer.WriteInt32(_value); }
    void OnRead(BinaryReader& reader) override { _value = reader.ReadInt32(); }

private:
    std::string _key;
    int32_t _value;
};

class BinaryIOTest : public ::testing::Test {
protected:
    testing::LogCapture log;
};

TEST_F(BinaryIOTest, StringsAndNumbersUseTheCommonEncoding) {
    BinaryWriter writer;
    writer.WriteInt32(-2);
    writer.WriteFloat(1.0f);
    writer.WriteString(std::string(200, 'a'));
    writer.WriteString("宵");
    const auto& bytes = writer.Bytes();
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 10),
              (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F, 0xC8, 0x01}));
    BinaryReader reader(bytes);
    EXPECT_EQ(reader.ReadInt32(), -2);
    EXPECT_EQ(reader.ReadFloat(), 1.0f);
    EXPECT_EQ(reader.ReadString(), std::string(200, 'a'));
    EXPECT_EQ(reader.ReadString(), "宵");
    EXPECT_THROW(reader.ReadInt32(), BinaryReadError);
}

TEST_F(BinaryIOTest, KeyedBufferKeepsOrderAndTheFirstOfAKey) {
    Module a("A", 1), b("B", 2), again("A", 3);
    IBinaryIO* modules[] = {&b, &a, &again};
    BinaryBuffer buffer;
    buffer.MakeBuffer(modules);
    ASSERT_EQ(buffer.Buffers().size(), 2u);
    EXPECT_EQ(buffer.Buffers()[0].first, "B");
    EXPECT_TRUE(log.HasError("Save data Key [A] is already exsits. Please use another key."));

    BinaryWriter writer;
    buffer.Write(writer);
    BinaryReader reader(writer.Bytes());
    EXPECT_EQ(reader.ReadInt32(), 2);
    EXPECT_EQ(reader.ReadString(), "B");
    EXPECT_EQ(BinaryIOExtensions::ReadBuffer(reader), (std::vector<uint8_t>{2, 0, 0, 0}));

    BinaryWriter empty;
    BinaryBuffer::Write(empty, {});
    EXPECT_EQ(empty.Bytes(), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(BinaryIOTest, CheckedBlocksLeaveTheReaderAtTheirEnd) {
    BinaryWriter writer;
    BinaryIOExtensions::WriteBuffer(writer, [](BinaryWriter&) {});
    BinaryIOExtensions::WriteBuffer(writer, [](BinaryWriter& body) {
        for (int i = 0; i < 10; ++i) body.WriteBool(true);
    });
    writer.WriteInt32(77);
    EXPECT_EQ(std::vector<uint8_t>(writer.Bytes().begin(), writer.Bytes().begin() + 4), (std::vector<uint8_t>(4, 0)));

    BinaryReader reader(writer.Bytes());
    BinaryIOExtensions::SkipBuffer(reader);
    EXPECT_EQ(reader.Position(), 4u);
    BinaryIOExtensions::ReadBuffer(reader, [](BinaryReader& body) { body.ReadBytes(6); });
    EXPECT_EQ(reader.Position(), 18u);
    EXPECT_TRUE(log.HasError("Read Buffer Size Error"));
    EXPECT_EQ(reader.ReadInt32(), 77);
}

TEST_F(BinaryIOTest, AStoredLengthIsNeverTrusted) {
    for (const int32_t length : {-1, 5, INT32_MAX}) {
        BinaryWriter writer;
        writer.WriteInt32(length);
        writer.WriteInt32(0);
        BinaryReader a(writer.Bytes()), b(writer.Bytes()), c(writer.Bytes());
        EXPECT_THROW(BinaryIOExtensions::ReadBuffer(a), BinaryReadError) << length;
        EXPECT_THROW(BinaryIOExtensions::SkipBuffer(b), BinaryReadError) << length;
        EXPECT_THROW(BinaryIOExtensions::ReadBuffer(c, [](BinaryReader&) {}), BinaryReadError) << length;
    }
    const uint8_t hugeString[] = {0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'a'};
    BinaryReader reader(hugeString);
    EXPECT_THROW(reader.ReadString(), BinaryReadError);
}

TEST_F(BinaryIOTest, DictionariesKeepListOrderAndRefuseDuplicates) {
    DictionaryInt numbers;
    numbers.Add("b", 2);
    numbers.Add("a", 1);
    EXPECT_THROW(numbers.Add("a", 5), std::invalid_argument);
    EXPECT_TRUE(log.HasError("<color=red>a</color>  is already contains"));
    EXPECT_EQ(numbers.List().size(), 2u);

    int32_t value = -1;
    EXPECT_FALSE(numbers.TryGetValue("zzz", value));
    EXPECT_EQ(value, 0);
    EXPECT_THROW(numbers.Get("zzz"), std::out_of_range);

    numbers.Swap(0, 2);
    EXPECT_EQ(numbers.List()[0].Key(), "b");
    numbers.Swap(0, 1);
    EXPECT_EQ(numbers.List()[0].Key(), "a");
    EXPECT_EQ(numbers.Get("b"), 2);

    BinaryWriter writer;
    numbers.Write(writer);
    DictionaryInt copy;
    BinaryReader reader(writer.Bytes());
    copy.Read(reader);
    EXPECT_EQ(copy.Get("a"), 1);
    EXPECT_EQ(copy.List()[1].Key(), "b");

    DictionaryString texts;
    texts.List().emplace_back("loaded", "yes");  // as a stored list arrives, with an empty cache
    EXPECT_TRUE(texts.ContainsValue(DictionaryKeyValueString("loaded", "yes")));
    EXPECT_FALSE(texts.ContainsValue(DictionaryKeyValueString("loaded", "no")));
    EXPECT_FALSE(texts.ContainsValue(DictionaryKeyValueString("other", "yes")));
    EXPECT_TRUE(texts.ContainsKey("loaded"));
    std::string text = "x";
    EXPECT_FALSE(texts.TryGetValue("none", text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(texts.Remove("loaded"));
    EXPECT_FALSE(texts.Remove("loaded"));
}

}  // namespace
}  // namespace story
