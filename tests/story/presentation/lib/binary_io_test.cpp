/*
 * Checks that values written to a byte buffer come back unchanged, and that damaged or ill-fitting
 * data is refused without upsetting what follows it. The usual path is a BinaryWriter filled by
 * hand or through a helper, then a BinaryReader over its bytes that takes the values in the order
 * they were written. Several tests write the number 77 after the part under test; reading it back
 * proves that the reader stopped exactly at the end of that part. Reported errors are looked up in
 * the fixture's log capture, while thrown ones are expected directly.
 */
#include "story/presentation/lib/binary_io.h"

#include <gtest/gtest.h>

#include <cmath>

#include "story/log_capture.h"
#include "story/presentation/lib/serializable_dictionary.h"

namespace story {
namespace {

// Smallest possible save module: its whole payload is one int32, so the bytes it contributes can
// be written out by hand. The key is fixed at construction, which lets two instances claim the
// same key on purpose.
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

// A reader's page settings as a save would keep them, with a field of each form.
struct VoiceSetting {
    std::string file;
    // Defaults matter here: a field the JSON does not name keeps whatever the object already
    // holds. The struct has to stay an aggregate, because SomePage fills it by position with
    // braces, file first and volume second.
    float volume = 1;

    bool operator==(const VoiceSetting&) const = default;
    // The order of the entries is the order of the keys in the written JSON. Equality compares the
    // members themselves and not this list, so a member left out here shows up as a difference
    // after a round trip, provided its value was not the default.
    static constexpr auto Describe() {
        return wire::Fields(wire::Field("file", &VoiceSetting::file), wire::Field("volume", &VoiceSetting::volume));
    }
};

struct PageSetting {
    // The negative enumerator makes sure the sign survives: Skip is expected in the JSON as the
    // number -1, not as a name or as 255.
    enum class Mode : int8_t { Auto = 0, Skip = -1 };

    std::string title;
    int32_t page = 0;
    float speed = 1;
    bool read = false;
    Mode mode = Mode::Auto;
    std::optional<std::string> speaker;
    VoiceSetting main;
    std::vector<VoiceSetting> voices;
    // The narrow unsigned value type gives the range check something to refuse: -1 is a valid
    // integer but does not fit.
    std::map<std::string, uint16_t> flags;

    bool operator==(const PageSetting&) const = default;
    static constexpr auto Describe() {
        return wire::Fields(wire::Field("title", &PageSetting::title), wire::Field("page", &PageSetting::page),
                            wire::Field("speed", &PageSetting::speed), wire::Field("read", &PageSetting::read),
                            wire::Field("mode", &PageSetting::mode), wire::Field("speaker", &PageSetting::speaker),
                            wire::Field("main", &PageSetting::main), wire::Field("voices", &PageSetting::voices),
                            wire::Field("flags", &PageSetting::flags));
    }
};

// Gives each field a value other than its default, so a field lost on the way cannot pass
// unnoticed. The title carries a multi-byte character, quotes and a newline to exercise escaping,
// and 0.1f has no exact binary form, which tests how floats are printed.
PageSetting SomePage() {
    PageSetting page;
    page.title = "宵の\"灯\"\n";
    page.page = -7;
    page.speed = 0.1f;
    page.read = true;
    page.mode = PageSetting::Mode::Skip;
    page.speaker = "Dovi";
    page.main = {"Sound/Voice/Dovi/a.ogg", 0.5f};
    page.voices = {{"b.ogg", 0.25f}, {"c.ogg", 1}};
    page.flags = {{"seen", 3}};
    return page;
}

class BinaryIOTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so messages captured in one test are not seen
    // by the next.
    testing::LogCapture log;
};

TEST_F(BinaryIOTest, StringsAndNumbersUseTheCommonEncoding) {
    BinaryWriter writer;
    writer.WriteInt32(-2);
    writer.WriteFloat(1.0f);
    writer.WriteString(std::string(200, 'a'));
    writer.WriteString("宵");
    const auto& bytes = writer.Bytes();
    // Numbers are little-endian: -2 is FE FF FF FF and 1.0f, 0x3F800000, is 00 00 80 3F. The
    // string length goes in groups of seven bits, lowest first, with the high bit marking that
    // more follow: 200 is 0x48 plus 1 * 128, hence C8 01.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 10),
              (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F, 0xC8, 0x01}));
    BinaryReader reader(bytes);
    EXPECT_EQ(reader.ReadInt32(), -2);
    EXPECT_EQ(reader.ReadFloat(), 1.0f);
    EXPECT_EQ(reader.ReadString(), std::string(200, 'a'));
    EXPECT_EQ(reader.ReadString(), "宵");
    // The reader is now at the end, so a further read must throw and not return a made-up value.
    EXPECT_THROW(reader.ReadInt32(), BinaryReadError);
}

TEST_F(BinaryIOTest, KeyedBufferKeepsOrderAndTheFirstOfAKey) {
    // The third module repeats the key of the first. It has to be reported and dropped, leaving
    // two entries in the order the modules were passed, B before A.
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
    // Layout of the keyed buffer: an int32 count, then for each entry its key as a string and its
    // payload as a length-prefixed block. B holds 2, so its payload is 02 00 00 00.
    EXPECT_EQ(reader.ReadInt32(), 2);
    EXPECT_EQ(reader.ReadString(), "B");
    EXPECT_EQ(BinaryIOExtensions::ReadBuffer(reader), (std::vector<uint8_t>{2, 0, 0, 0}));

    BinaryWriter empty;
    // With no entries the count alone is written, four zero bytes.
    BinaryBuffer::Write(empty, {});
    EXPECT_EQ(empty.Bytes(), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(BinaryIOTest, CheckedBlocksLeaveTheReaderAtTheirEnd) {
    BinaryWriter writer;
    // An empty body still gets its length prefix, which is why the first four bytes are zero and
    // the first block ends at position 4.
    BinaryIOExtensions::WriteBuffer(writer, [](BinaryWriter&) {});
    BinaryIOExtensions::WriteBuffer(writer, [](BinaryWriter& body) {
        for (int i = 0; i < 10; ++i) body.WriteBool(true);
    });
    writer.WriteInt32(77);
    EXPECT_EQ(std::vector<uint8_t>(writer.Bytes().begin(), writer.Bytes().begin() + 4), (std::vector<uint8_t>(4, 0)));

    BinaryReader reader(writer.Bytes());
    BinaryIOExtensions::SkipBuffer(reader);
    EXPECT_EQ(reader.Position(), 4u);
    // The body takes 6 of the 10 bytes. The second block starts at 4, has a 4-byte length and 10
    // bytes of content, so the reader must be moved on to 18; the shortfall is logged instead of
    // thrown.
    BinaryIOExtensions::ReadBuffer(reader, [](BinaryReader& body) { body.ReadBytes(6); });
    EXPECT_EQ(reader.Position(), 18u);
    EXPECT_TRUE(log.HasError("Read Buffer Size Error"));
    EXPECT_EQ(reader.ReadInt32(), 77);
}

TEST_F(BinaryIOTest, AStoredLengthIsNeverTrusted) {
    // Only 4 bytes follow the length. So -1 tests the sign, 5 is one byte too many, and INT32_MAX
    // would overflow a signed 32-bit sum of position and length.
    for (const int32_t length : {-1, 5, INT32_MAX}) {
        BinaryWriter writer;
        writer.WriteInt32(length);
        writer.WriteInt32(0);
        // Each call gets its own reader, because the one before has already moved past the length.
        BinaryReader a(writer.Bytes()), b(writer.Bytes()), c(writer.Bytes());
        EXPECT_THROW(BinaryIOExtensions::ReadBuffer(a), BinaryReadError) << length;
        EXPECT_THROW(BinaryIOExtensions::SkipBuffer(b), BinaryReadError) << length;
        EXPECT_THROW(BinaryIOExtensions::ReadBuffer(c, [](BinaryReader&) {}), BinaryReadError) << length;
    }
    // The five length bytes decode to 0xFFFFFFFF, while a single character follows. The read must
    // throw before relying on that size.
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
    // A failed lookup overwrites the output with the default, so the earlier -1 does not remain.
    EXPECT_EQ(value, 0);
    EXPECT_THROW(numbers.Get("zzz"), std::out_of_range);

    // Index 2 is one past the end of the two entries, and such a swap leaves the list as it was.
    // The valid swap after it changes positions only: looking up "b" still gives 2.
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
    // A match needs both key and value to agree; the right key with another value is not enough.
    EXPECT_FALSE(texts.ContainsValue(DictionaryKeyValueString("loaded", "no")));
    EXPECT_FALSE(texts.ContainsValue(DictionaryKeyValueString("other", "yes")));
    EXPECT_TRUE(texts.ContainsKey("loaded"));
    std::string text = "x";
    EXPECT_FALSE(texts.TryGetValue("none", text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(texts.Remove("loaded"));
    EXPECT_FALSE(texts.Remove("loaded"));
}

TEST_F(BinaryIOTest, AnObjectGoesAsOneStringOfJsonInItsDeclaredOrderAndComesBack) {
    const PageSetting page = SomePage();
    BinaryWriter writer;
    BinaryIOExtensions::WriteJson(writer, page);
    writer.WriteInt32(77);

    BinaryReader raw(writer.Bytes());
    // Floats are written in their short form, 0.1 and not 0.100000001, and a whole number has no
    // decimal point. The raw read shows that the object is stored as one ordinary length-prefixed
    // string.
    EXPECT_EQ(raw.ReadString(),
              R"({"title":"宵の\"灯\"\n","page":-7,"speed":0.1,"read":true,"mode":-1,"speaker":"Dovi",)"
              R"("main":{"file":"Sound/Voice/Dovi/a.ogg","volume":0.5},)"
              R"("voices":[{"file":"b.ogg","volume":0.25},{"file":"c.ogg","volume":1}],"flags":{"seen":3}})");

    BinaryReader reader(writer.Bytes());
    PageSetting back;
    BinaryIOExtensions::ReadJson(reader, back);
    EXPECT_EQ(back, page);
    EXPECT_EQ(reader.ReadInt32(), 77);

    PageSetting none;
    // JSON has no way to write NaN, so serializing must throw and not produce text that cannot be
    // read back.
    none.speed = std::nanf("");
    EXPECT_THROW(JsonObjectSerializer::ToJson(none), std::domain_error);
}

TEST_F(BinaryIOTest, ReadJsonOverwritesOnlyTheFieldsTheTextNames) {
    PageSetting page = SomePage();
    BinaryWriter writer;
    // Covers four cases at once: a plain field is replaced, a nested object is merged field by
    // field, null empties the optional, and an unknown key is passed over with its whole value.
    writer.WriteString(R"({"speed": 2.5, "main": {"volume": 1}, "speaker": null, "unknown": [1, 2]})");
    BinaryReader reader(writer.Bytes());
    BinaryIOExtensions::ReadJson(reader, page);

    PageSetting expected = SomePage();
    expected.speed = 2.5f;
    expected.main.volume = 1;  // its file stays
    expected.speaker.reset();
    EXPECT_EQ(page, expected);
}

TEST_F(BinaryIOTest, JsonThatDoesNotFitLeavesTheObjectAsItWas) {
    // Each error text begins with the path to the field, outermost first, as in "voices: volume:".
    // In the third entry the title is valid and comes before the bad page, so the test would fail
    // if fields were stored as they were read.
    const struct {
        const char* text;
        const char* error;
    } misfits[] = {
        {"not json", "parse error"},
        {"[1]", "expected an object"},
        {R"({"title": "kept?", "page": "3"})", "page: expected an integer, not string"},
        {R"({"page": 1.5})", "page: expected an integer, not number"},
        {R"({"page": 3000000000})", "page: the number 3000000000 is out of range"},
        {R"({"flags": {"seen": -1}})", "flags: the number -1 is out of range"},
        {R"({"voices": [{"file": "x"}, {"volume": "loud"}]})", "voices: volume: expected a number, not string"},
        {R"({"read": 1})", "read: expected true or false, not number"},
    };
    for (const auto& misfit : misfits) {
        PageSetting page = SomePage();
        try {
            JsonObjectSerializer::Overwrite(misfit.text, page);
            // Reached only if no exception was thrown, which would otherwise let the case pass
            // silently.
            ADD_FAILURE() << misfit.text << " was read";
        } catch (const JsonReadError& error) {
            EXPECT_NE(std::string(error.what()).find(misfit.error), std::string::npos) << error.what();
        }
        EXPECT_EQ(page, SomePage()) << misfit.text;
    }

    // Inside a framed block the misfit is logged and the reader goes on after the block.
    BinaryWriter writer;
    BinaryIOExtensions::WriteBuffer(writer, [](BinaryWriter& body) { body.WriteString(R"({"page": true})"); });
    writer.WriteInt32(77);
    BinaryReader reader(writer.Bytes());
    PageSetting page = SomePage();
    // ReadBuffer catches the JsonReadError thrown by the body, so it does not reach the test; both
    // the misfit and the size error end up in the log.
    BinaryIOExtensions::ReadBuffer(reader, [&](BinaryReader& body) { BinaryIOExtensions::ReadJson(body, page); });
    EXPECT_TRUE(log.HasError("page: expected an integer, not boolean"));
    EXPECT_TRUE(log.HasError("Read Buffer Size Error"));
    EXPECT_EQ(reader.ReadInt32(), 77);
    EXPECT_EQ(page, SomePage());
}

}  // namespace
}  // namespace story
