// Component look-ups that cache or fill the caller's field, look-ups by kind and by camera layer, animator
// parameters, and members reached by name.
#include <gtest/gtest.h>

#include <any>
#include <stdexcept>
#include <string>

#include "framework/util/engine_utility.h"
#include "framework/util/reflection.h"
#include "platform/animation/animator.h"
#include "platform/physics/layers.h"
#include "platform/runtime_fixture.h"
#include "platform/stage/camera.h"

namespace OrvLib::Extensions {
namespace {

using Utility::ComponentUtility;
using Utility::EngineUtility;
using Utility::Reflection;
using Search = ComponentUtility::ComponentSearchMethod;

// Health and Other carry no data: the tests need only distinct kinds to find or miss.
class Health : public yk::Component {};
YK_COMPONENT(Health)

class Other : public yk::Component {};
YK_COMPONENT(Other)

/// A described base and a kind built on it: the base's field is inherited, the others are the kind's own.
class Tagged : public yk::Component {
public:
    static void Describe(yk::Type<Tagged>& type) { type.Field("_tag", &Tagged::_tag); }
    std::string _tag;
};

class Loot : public Tagged {
public:
    // Describe is what makes members reachable by name. Base<Tagged>() adds _tag to what a Loot
    // answers to, yet the field still counts as the base's, which is why a copy of the kind's own
    // fields leaves it out.
    static void Describe(yk::Type<Loot>& type) {
        type.Base<Tagged>()
            .Field("_gold", &Loot::_gold)
            .Field("_name", &Loot::_name)
            .Field("_target", &Loot::_target)
            .Method("Add", &Loot::Add);
    }
    void Add(int gold) { _gold += gold; }

    int _gold = 0;
    std::string _name;
    yk::Ref<yk::GameObject> _target;
};
YK_COMPONENT(Loot)

class ComponentLookupTest : public yk::testing::RuntimeTest {};

TEST_F(ComponentLookupTest, CachedLookUpsKeepWhatTheyFoundAndTheComponentFormsLogFailures) {
    auto& object = Rt().CreateObject("Enemy");
    auto& health = object.AddComponent<Health>();

    Health* cached = nullptr;
    EXPECT_EQ(ExtensionMethods::GetComponentCache(object, cached), &health);
    // Once held, the field is answered without a new look-up, even after its component is gone.
    Rt().DestroyImmediate(health);
    // Only the address is compared. The component is destroyed, so the pointer must not be
    // followed.
    EXPECT_EQ(ExtensionMethods::GetComponentCache(object, cached), &health);

    // From a component: the object's own, or a new one on that object.
    Other& added = ExtensionMethods::GetComponentCreateIfMissing<Other>(object.GetTransform());
    EXPECT_EQ(&added.Owner(), &object);
    // The second call finds the component made by the first and returns that one instead of adding
    // another.
    EXPECT_EQ(&ExtensionMethods::GetComponentCreateIfMissing<Other>(object.GetTransform()), &added);

    // The field is empty but the object already has an Other from the calls above, so the look-up
    // fills the field with that one; the count of 1 below shows that none was created.
    Other* made = nullptr;
    Other* first = EngineUtility::GetComponentCacheCreateIfMissing(&object.GetTransform(), made);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(made, first);
    EXPECT_EQ(object.GetComponents<Other>().size(), 1u);

    Health* none = nullptr;
    // One error for each of the two calls on null below. The casts give the null pointer a
    // component type, so that the forms taking a component are the ones called.
    ExpectErrors(2);
    EXPECT_EQ(ExtensionMethods::GetComponentCache(static_cast<const yk::Component*>(nullptr), none), nullptr);
    EXPECT_EQ(EngineUtility::GetComponentCacheCreateIfMissing(static_cast<const yk::Component*>(nullptr), none),
              nullptr);
}

TEST_F(ComponentLookupTest, AssignNullComponentSearchesByItsMethodInactiveObjectsIncluded) {
    // The tree is Root with a Health, Body with only an Other, and Leg with a Health. Body has no
    // Health itself, so searching from it gives a different answer for itself, its parents and its
    // children.
    auto& root = Rt().CreateObject("Root");
    auto& rootHealth = root.AddComponent<Health>();
    auto& body = Rt().CreateObject("Body", &root);
    auto& owner = body.AddComponent<Other>();
    auto& leg = Rt().CreateObject("Leg", &body);
    auto& legHealth = leg.AddComponent<Health>();
    // Inactive on purpose: the search through the children must still find this Health.
    leg.SetActive(false);

    struct Case {
        Search method;
        Health* expected;
    };
    // The value 7 is none of the search methods used here, and it must leave the field empty
    // instead of falling back to one of them.
    for (const Case& c : {Case{Search::SelfOnly, nullptr}, Case{Search::Parent, &rootHealth},
                          Case{Search::Child, &legHealth}, Case{static_cast<Search>(7), nullptr}}) {
        // A new, empty field for each case, so that what one method found cannot pass for the
        // result of the next.
        yk::Ref<Health> field;
        ComponentUtility::AssignNullComponent(owner, field, c.method);
        EXPECT_EQ(field.Get(), c.expected) << static_cast<int>(c.method);
    }
}

TEST_F(ComponentLookupTest, LookUpByKindTakesTheFirstLiveComponentOfExactlyThatKind) {
    auto& object = Rt().CreateObject("Chest");
    auto& gone = object.AddComponent<Loot>();
    auto& kept = object.AddComponent<Loot>();
    object.AddComponent<Health>();
    // The destroyed Loot was added first. A look-up that still counted it would return it, or
    // nothing, in place of `kept`.
    Rt().DestroyImmediate(gone);

    EXPECT_EQ(ExtensionMethods::GetComponentNoAlloc(object, yk::ComponentType::Of<Loot>()), &kept);
    EXPECT_EQ(ExtensionMethods::GetComponentNoAlloc(object, yk::ComponentType::Of<Other>()), nullptr);
    // The base kind is another kind.
    EXPECT_EQ(ExtensionMethods::GetComponentNoAlloc(object, yk::ComponentType::Of<Tagged>()), nullptr);
}

TEST_F(ComponentLookupTest, CamerasForALayerShareABitOfTheirMask) {
    auto& world = Rt().CreateObject("World").AddComponent<yk::stage::Camera>();
    // The masks overlap only in part: `world` has bits 0 and 1, `ui` has bit 2, and `hidden` has
    // bits 2 and 3.
    world.SetCullingMask({0b0011});
    auto& ui = Rt().CreateObject("Ui").AddComponent<yk::stage::Camera>();
    ui.SetCullingMask({0b0100});
    auto& off = Rt().CreateObject("Off");
    auto& hidden = off.AddComponent<yk::stage::Camera>();
    hidden.SetCullingMask({0b1100});
    // An inactive object's camera still counts, as the look-up for bit 2 below expects it.
    off.SetActive(false);

    // One shared bit is enough: 0b0010 and 0b0011 have bit 1 in common, so `world` matches
    // although its mask is wider. Bit 4 is in none of the masks and gives an empty list.
    EXPECT_EQ(EngineUtility::FindCameraForLayer({0b0010}), (std::vector<yk::stage::Camera*>{&world}));
    EXPECT_EQ(EngineUtility::FindCameraForLayer({0b0100}), (std::vector<yk::stage::Camera*>{&ui, &hidden}));
    EXPECT_TRUE(EngineUtility::FindCameraForLayer({0b10000}).empty());
}

TEST_F(ComponentLookupTest, AnimatorParameterNeedsItsNameAndType) {
    auto& animator = Rt().CreateObject("Door").AddComponent<yk::anim::Animator>();
    // Parameters are written in two forms here: a map from type to starting value for AnimIndex,
    // and the bare word "trigger" for Open, which has no value to start from.
    animator.SetController(yk::anim::AnimatorController::Parse(
        yk::Data::Map({{"parameters", yk::Data::Map({{"AnimIndex", yk::Data::Map({{"int", yk::Data::Int(0)}})},
                                                     {"Open", yk::Data::String("trigger")}})},
                       {"states", yk::Data::Map({{"Closed", yk::Data::Map({})}})}})));

    using P = yk::anim::ParameterType;
    EXPECT_TRUE(ExtensionMethods::HasParameterOfType(&animator, "AnimIndex", P::Int));
    EXPECT_TRUE(ExtensionMethods::HasParameterOfType(&animator, "Open", P::Trigger));
    // The name exists but the type differs, so the answer is false.
    EXPECT_FALSE(ExtensionMethods::HasParameterOfType(&animator, "Open", P::Bool));
    EXPECT_FALSE(ExtensionMethods::HasParameterOfType(&animator, "Speed", P::Float));
    // An empty name and a null animator are answered with false as well, so callers need not check
    // for them first.
    EXPECT_FALSE(ExtensionMethods::HasParameterOfType(&animator, "", P::Int));
    EXPECT_FALSE(ExtensionMethods::HasParameterOfType(nullptr, "Open", P::Trigger));
}

TEST_F(ComponentLookupTest, MembersByNameReadWriteAndCall) {
    auto& loot = Rt().CreateObject("Chest").AddComponent<Loot>();
    // The value type is named in the template arguments and has to be the field's own, as the
    // failing calls further down show.
    Reflection::SetPrivateField<Loot, int>(loot, "_gold", 40);
    Reflection::SetPublicProperty<Loot, std::string>(loot, "_tag", "boss");
    EXPECT_EQ(loot._gold, 40);
    // The inner parentheses are needed: without them the preprocessor would split the macro's
    // arguments at the comma between the template arguments.
    EXPECT_EQ((Reflection::GetPublicProperty<Loot, std::string>(loot, "_tag")), "boss");

    // Arguments travel as std::any, so the 2 must be an int, as Add takes one. It brings _gold
    // from 40 to 42.
    Reflection::InvokePrivateMethod(loot, "Add", {std::any(2)});
    EXPECT_EQ((Reflection::GetPrivateField<Loot, int>(loot, "_gold")), 42);
    // An empty reference reads as none.
    EXPECT_FALSE((Reflection::GetPrivateProperty<Loot, yk::Ref<yk::GameObject>>(loot, "_target")));

    // An unknown name and a missing argument throw std::invalid_argument, while a wrong type
    // throws std::bad_any_cast. Types are not converted: even a long is refused for the int field,
    // where a plain assignment would accept it.
    EXPECT_THROW((Reflection::GetPrivateField<Loot, int>(loot, "_silver")), std::invalid_argument);
    EXPECT_THROW((Reflection::GetPrivateField<Loot, float>(loot, "_gold")), std::bad_any_cast);
    EXPECT_THROW((Reflection::SetPrivateField<Loot, long>(loot, "_gold", 1L)), std::bad_any_cast);
    EXPECT_THROW(Reflection::InvokePrivateMethod(loot, "Add", {}), std::invalid_argument);
    // Still 42: none of the refused calls changed the field.
    EXPECT_EQ(loot._gold, 42);
}

TEST_F(ComponentLookupTest, CopyTakesTheKindsOwnFieldsAndRefusesAnotherKind) {
    auto& source = Rt().CreateObject("Source");
    auto& original = source.AddComponent<Loot>();
    original._gold = 7;
    original._name = "coin";
    original._tag = "inherited";
    // The reference points at the object that carries the original, so the copy shows whether
    // references are kept as they are or redirected to the new owner. They are kept: the copy on
    // Target still refers to Source.
    original._target = yk::Ref<yk::GameObject>(source);

    auto& target = Rt().CreateObject("Target");
    Loot* copy = ComponentExtention::CopyComponentAsNew(target, original);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(&copy->Owner(), &target);
    EXPECT_EQ(copy->_gold, 7);
    EXPECT_EQ(copy->_name, "coin");
    EXPECT_EQ(copy->_target.Get(), &source);
    // Empty although the original has "inherited": _tag is the base's field, so the copy keeps its
    // default.
    EXPECT_EQ(copy->_tag, "");

    // Seen through their common base, a Loot and a plain Tagged are two kinds: nothing is copied.
    auto& plain = target.AddComponent<Tagged>();
    plain._tag = "plain";
    // Naming Tagged lets both arguments through at compile time, so it is the actual kinds that
    // must be compared at run time. Had the fields been copied, _tag would now read "inherited".
    EXPECT_EQ(ComponentExtention::CopyComponentValueOf<Tagged>(plain, original), nullptr);
    EXPECT_EQ(plain._tag, "plain");
}

}  // namespace
}  // namespace OrvLib::Extensions
