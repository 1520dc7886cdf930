// Tables keyed by an enumeration: one element per value, named by it, however long the list they are mended from.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/world/combat/status_effect.h"
#include "engine/world/database.h"

namespace TorvaneEngine {
namespace {

using Effect = StatusEffectType;

/// An element of its own, with a default that a new one starts from.
class Tint : public EnumElement<Effect, std::string> {
public:
    Tint() { _value = "grey"; }
};

// Takes a vector or an array alike, so one comparison with Count checks length, names and order
// together.
std::vector<int> Names(const auto& elements) {
    std::vector<int> names;
    for (const auto& element : elements) names.push_back(static_cast<int>(element.Name()));
    return names;
}

// The upper bound is left out: Count(0, 18) gives 0 to 17.
std::vector<int> Count(int from, int to) {
    std::vector<int> numbers;
    for (int i = from; i < to; ++i) numbers.push_back(i);
    return numbers;
}

TEST(EnumLists, HoldOneNamedElementPerValueAndGiveThePayloadsInOrder) {
    EnumList<Effect, float> chances;
    EXPECT_EQ(Names(chances.Elements()), Count(0, 18)) << "none for the count marker";
    chances[Effect::Stun] = 0.5f;
    const std::vector<float> list = chances.ToList();
    const std::array<float, 18> array = chances.ToArray();
    // Stops the test on a short list, since list[2] is read next.
    ASSERT_EQ(list.size(), 18u);
    // A payload sits at the index of its enum value: Stun is 2.
    EXPECT_EQ(list[2], 0.5f);
    EXPECT_EQ(array[2], 0.5f);
    EXPECT_EQ(array[17], 0.0f);

    EnumList<Effect, Tint, std::string> tints;
    EXPECT_EQ(Names(tints.Elements()), Count(0, 18));
    tints[Effect::Barrier] = "gold";
    EXPECT_EQ(tints.ToList().front(), "grey") << "each element is made new";
    // Barrier is the last value, 17, so writing by name reaches the last slot.
    EXPECT_EQ(tints.ToArray()[17], "gold");
    EXPECT_EQ(EnumList<>::ToEnum<Effect>(9), Effect::Frozen);
}

TEST(EnumLists, AMendedListIsCutOrPaddedToTheValuesAndOnlyTheListFormRenames) {
    // Gives every element the same name and a payload unlike the default, so a renamed element and
    // a newly made one can both be told apart from what went in.
    const auto named = [](int count, Effect name) {
        std::vector<Tint> elements(static_cast<std::size_t>(count));
        for (auto& element : elements) {
            element.SetName(name);
            element.value() = "red";
        }
        return elements;
    };
    // Twenty elements all named Burn come back as 18, named 0 to 17 by their position.
    const std::vector<Tint> cut = EnumList<>::UpdateListCount<Effect>(named(20, Effect::Burn));
    EXPECT_EQ(Names(cut), Count(0, 18));
    // Indexes 0 to 2 keep their "red"; 3 to 17 are filled with new elements.
    const std::vector<Tint> padded = EnumList<>::UpdateListCount<Effect>(named(3, Effect::Burn));
    EXPECT_EQ(Names(padded), Count(0, 18));
    EXPECT_EQ(padded[2].value(), "red");
    EXPECT_EQ(padded[3].value(), "grey") << "a new element";

    std::array<Tint, 3> three;
    for (auto& element : three) element.SetName(Effect::Burn);
    // Only the padding gets names from the enumeration here: index 0 stays Burn, while index 3,
    // which had no source element, is Poison.
    const std::array<Tint, 18> array = EnumList<>::UpdateListCount<Effect>(three);
    EXPECT_EQ(array[0].Name(), Effect::Burn) << "the array form keeps the names";
    EXPECT_EQ(array[3].Name(), Effect::Poison);
    EXPECT_EQ(array[3].value(), "grey");

    // Fewer elements than values is allowed: the array keeps its length of 4 and takes the first
    // four names.
    std::array<Tint, 4> aligned = {};
    EnumList<>::AlignListElementTypeToEnums<Effect>(aligned);
    EXPECT_EQ(Names(aligned), Count(0, 4));
}

}  // namespace
}  // namespace TorvaneEngine
