/*
 * Checks the road that looks formatters up at run time through resolvers against the one fixed at
 * compile time by Describe(). Serialize and Deserialize take options that carry a resolver; a
 * composite asks its resolvers in order, and formatters for containers find those of their
 * elements through the same options. The two roads must give identical bytes, compressed or not.
 * Other tests cover precedence in a chain, the caching of answers, and the error raised when no
 * resolver knows a type.
 */
#include "wire/formatters.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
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
};

// Has no equality operator, so the tests compare records by serialising them again.
struct Sample {
    std::optional<std::string> Name = "unnamed";
    std::int32_t Level = 1;
    float Rate = 0;
    Colour Tint = Colour::Red;
    Timestamp When;
    std::shared_ptr<Part> Main;
    std::optional<std::vector<Part>> Parts;
    std::map<std::string, std::uint32_t> Counts;
    // A vector of bool hands out proxies instead of references to its elements, which makes it
    // worth a field of its own.
    std::vector<bool> Flags;

    // A computed value: it goes out under its key, and reading leaves nothing behind from it.
    std::string Label() const { return "label"; }

    static constexpr auto Describe() {
        return Fields(Field("Name", &Sample::Name), Field("Level", &Sample::Level), Field("Rate", &Sample::Rate),
                      Field("Tint", &Sample::Tint), Field("When", &Sample::When), Field("Main", &Sample::Main),
                      Field("Parts", &Sample::Parts), Field("Counts", &Sample::Counts), Field("Flags", &Sample::Flags),
                      Computed("Label", &Sample::Label));
    }
};

// A resolver of the two records above, as the game's generated resolvers are made: a table from a type list.
class RecordResolver final : public IFormatterResolver {
protected:
    // Reached only when the base class has no stored answer for the type. The table is built
    // afresh on each call and Own() keeps the formatter it makes, so the pointer returned outlives
    // this function. A type outside the list gives null, which lets a chain go on to its next
    // resolver.
    const FormatterBase* FindFormatter(const TypeKey& type) const override {
        ++asked;
        return Own(FormatterTable::Of<Sample, Part, std::tuple<std::string, std::uint32_t>>().Make(type));
    }

public:
    // Counts the look-ups that got past the cache; mutable because FindFormatter is const.
    mutable int asked = 0;
};

// Writes every text as "x", so that its answers can be told from the standard ones.
class Shouting final : public IFormatter<std::string> {
public:
    // Ignores the text it is given, whereas Deserialize reads normally, so this formatter does not
    // round-trip and serves only to show who did the writing.
    void Serialize(Writer& out, const std::string&, const SerializerOptions&) const override { out.WriteString("x"); }
    std::string Deserialize(Reader& in, const SerializerOptions&) const override { return in.ReadString(); }
};

class TextResolver final : public IFormatterResolver {
protected:
    const FormatterBase* FindFormatter(const TypeKey& type) const override {
        // Types are told apart by the address of their key, not by its contents, so this relies on
        // TypeOf giving the same object for the same type.
        if (&type != &TypeOf<std::string>()) return nullptr;
        return Own(std::make_unique<Shouting>());
    }
};

// The empty name must stay distinct from an absent one, and 70000 is too large for a 16-bit
// integer, so the map holds counts of different widths.
Sample Filled() {
    Sample sample;
    sample.Name = "";
    sample.Level = -40;
    sample.Rate = 1.0f;
    sample.Tint = Colour::Blue;
    sample.When = {1700000000, 5};
    sample.Main = std::make_shared<Part>(Part{300});
    sample.Parts = std::vector<Part>{{1}, {2}};
    sample.Counts = {{"a", 1}, {"b", 70000}};
    sample.Flags = {true, false};
    return sample;
}

TEST(Formatters, TheChainWritesAndReadsTheBytesOfTheCompileTimeForms) {
    RecordResolver records;
    // The chain is given the resolvers' addresses, so they are declared before it and are
    // destroyed after it.
    const CompositeResolver chain({&records, &StandardResolver::Instance()});
    const SerializerOptions options = SerializerOptions::Standard().WithResolver(&chain);

    // Without a name this sample covers the other side: a null pointer, an absent list and empty
    // containers.
    Sample empty;
    empty.Name.reset();
    for (const Sample& sample : {Filled(), empty}) {
        const Bytes bytes = Serialize(sample, options);
        EXPECT_EQ(ToHex(bytes), ToHex(Serialize(sample))) << "the two roads must write the same bytes";
        const Sample back = Deserialize<Sample>(bytes, options);
        EXPECT_EQ(Serialize(back), bytes);
    }
    // The record resolver does not list the vector, so the standard one must supply its formatter,
    // which then has to come back to the record resolver for the elements.
    const Bytes vectors = Serialize(std::vector<Sample>{Filled(), Filled()}, options);
    EXPECT_EQ(vectors, Serialize(std::vector<Sample>{Filled(), Filled()}));

    // Missing keys read as zero values, unknown and nil keys are skipped, a key given twice keeps the later value.
    const Sample odd = Deserialize<Sample>(Hex("84 A5 4C 65 76 65 6C 05 A3 6F 64 64 93 01 02 03 C0 01"
                                               "A5 4C 65 76 65 6C 07"),
                                           options);
    EXPECT_EQ(odd.Level, 7);
    // Neither the initial "unnamed" nor any other text may show through for a key that was not
    // sent.
    EXPECT_FALSE(odd.Name.has_value());
    EXPECT_EQ(odd.Rate, 0.0f);

    const Bytes packed = Serialize(Filled(), options.WithCompression(Compression::Lz4BlockArray));
    EXPECT_EQ(packed, Serialize(Filled(), Compression::Lz4BlockArray));
    // Reading needs the compression option as well; the result is compared in its uncompressed
    // form.
    EXPECT_EQ(Serialize(Deserialize<Sample>(packed, options.WithCompression(Compression::Lz4BlockArray))),
              Serialize(Filled()));
}

TEST(Formatters, ArgumentTuplesAreArraysOfTheirElements) {
    RecordResolver records;
    const CompositeResolver chain({&records, &StandardResolver::Instance()});
    const SerializerOptions options = SerializerOptions::Standard().WithResolver(&chain);
    using Arguments = std::tuple<std::string, std::uint32_t>;
    const Arguments arguments("", 300);
    // 92 is an array of two, A0 the empty text and CD 01 2C the number 300; unlike a record, a
    // tuple carries no keys.
    EXPECT_EQ(ToHex(Serialize(arguments, options)), "92 A0 CD 01 2C");
    EXPECT_EQ(Deserialize<Arguments>(Hex("92 A0 CD 01 2C"), options), arguments);
    // One element where the tuple has two is an error; the rest is not filled in with zeros, as
    // absent record keys are.
    EXPECT_THROW(Deserialize<Arguments>(Hex("91 A0"), options), DecodeError);
}

TEST(Formatters, TheFirstResolverThatKnowsATypeSuppliesItsFormatter) {
    TextResolver shouting;
    const CompositeResolver shoutingFirst({&shouting, &StandardResolver::Instance()});
    const CompositeResolver standardFirst({&StandardResolver::Instance(), &shouting});

    // Compares addresses, which works because the composite passes on the very pointer that the
    // resolver it asked has stored.
    EXPECT_EQ(shoutingFirst.GetFormatter<std::string>(), shouting.GetFormatter<std::string>());
    EXPECT_EQ(standardFirst.GetFormatter<std::string>(), StandardResolver::Instance().GetFormatter<std::string>());
    const auto texts = std::vector<std::string>{"abc"};
    // The text resolver declines the vector, so the standard formatter writes the array header 91,
    // but the element is looked up from the front of the chain again and comes out as "x" (A1 78).
    EXPECT_EQ(ToHex(Serialize(texts, SerializerOptions().WithResolver(&shoutingFirst))), "91 A1 78");
    EXPECT_EQ(ToHex(Serialize(texts, SerializerOptions().WithResolver(&standardFirst))), "91 A3 61 62 63");
}

TEST(Formatters, AResolverKeepsEachAnswerNoneIncluded) {
    RecordResolver records;
    const FormatterBase* first = records.GetFormatter(TypeOf<Sample>());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(records.GetFormatter(TypeOf<Sample>()), first);
    // Null is an answer to remember too. Were it taken for an empty cache slot, the second request
    // would look again and the count would reach 3.
    EXPECT_EQ(records.GetFormatter<std::string>(), nullptr);
    EXPECT_EQ(records.GetFormatter<std::string>(), nullptr);
    EXPECT_EQ(records.asked, 2) << "one look-up per type, whatever the answer";
}

TEST(Formatters, WithoutAFormatterSerialisingFailsAndSaysWhy) {
    // Options without a resolver cannot write even a plain integer; there is no silent return to
    // the compile-time road.
    EXPECT_THROW(Serialize(std::uint32_t{1}, SerializerOptions()), FormatterNotFound);
    try {
        Serialize(Filled(), SerializerOptions::Standard());  // the standard resolver knows no record
        FAIL() << "a record was serialised without a resolver that lists it";
    } catch (const FormatterNotFound& error) {
        // The message must name the type that had no formatter, since the failure may lie deep
        // inside a larger value.
        EXPECT_NE(std::string(error.what()).find("Sample"), std::string::npos) << error.what();
    }
    // Nor does it know an argument tuple; only a resolver that lists one does.
    EXPECT_THROW(Serialize(std::tuple<int, int>(1, 2), SerializerOptions::Standard()), FormatterNotFound);
    // A record answered, but a member's type nowhere in the chain, fails the same way.
    RecordResolver records;
    // The resolver finds the formatter for Sample, but its list has none for members such as the
    // optional name.
    EXPECT_THROW(Serialize(Filled(), SerializerOptions().WithResolver(&records)), FormatterNotFound);
}

}  // namespace
}  // namespace wire
