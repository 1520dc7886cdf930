/*
 * Checks the helpers that copy, find, delete and arrange game objects, then the two kinds of
 * singleton, the disposable owner and the fixed-length queue. The object tests build small
 * hierarchies in the fixture's runtime and compare what holds straight after a call with what
 * holds once a frame has run, since destruction waits for the frame's end. Copies come from a
 * template source held in memory, so no content files are read. The singleton, disposable and
 * queue tests count callbacks to show when something is released or pushed out.
 */
#include <gtest/gtest.h>

#include "framework/util/engine_utility.h"
#include "framework/util/fixed_queue.h"
#include "framework/util/singleton.h"
#include "platform/assets/template.h"
#include "platform/runtime_fixture.h"

namespace OrvLib::Extensions {
namespace {

using Utility::EngineUtility;

// Has no behaviour; it gives the searches something to find, and no template here carries it.
class Marker : public yk::Component {};
YK_COMPONENT(Marker)

class Popup : public yk::Component {};
YK_COMPONENT(Popup)

/// Templates held in memory, as content files would give them.
class EngineUtilityTest : public yk::testing::RuntimeTest {
protected:
    EngineUtilityTest() {
        yk::TemplateLibrary::Instance().SetSource([](const std::string& address) -> std::optional<yk::Data> {
            // Both spellings are listed because the test asks for each; every other address gives
            // no template, which is how a missing path is played out.
            if (address == "Prefab/Common/OKPopup" || address == "prefab/common/okpopup")
                return yk::Data::Map({{"components", yk::Data::Map({{"Popup", yk::Data()}})},
                                      {"children", yk::Data::Map({{"Body", yk::Data::Map({})}})}});
            return std::nullopt;
        });
    }
    // The library is one shared instance, so the source set above would otherwise stay in place
    // for later tests.
    ~EngineUtilityTest() override { yk::TemplateLibrary::Instance().Clear(); }
};

TEST_F(EngineUtilityTest, InstantiateByPathNamesTheCopyAfterItsTemplate) {
    auto& layer = Rt().CreateObject("Layer");
    Popup* popup = EngineUtility::Instantiate<Popup>(&layer, std::string_view("Prefab/Common/OKPopup"));
    ASSERT_NE(popup, nullptr);
    // The name is the last part of the path with " (Prefab)" added, so the folders do not appear
    // in it.
    EXPECT_EQ(popup->Owner().Name(), "OKPopup (Prefab)");
    EXPECT_EQ(popup->Owner().Parent(), &layer);
    EXPECT_NE(EngineUtility::Instantiate(&layer, std::string_view("prefab/common/okpopup")), nullptr);

    // A missing path gives none and logs nothing (the fixture fails on logged errors).
    EXPECT_EQ(EngineUtility::Instantiate<Popup>(&layer, std::string_view("Prefab/Nothing")), nullptr);
    // The template exists but has no Marker, and asking for a component it lacks gives null just
    // as a missing path does.
    EXPECT_EQ(EngineUtility::Instantiate<Marker>(&layer, std::string_view("Prefab/Common/OKPopup")), nullptr);
}

TEST_F(EngineUtilityTest, InstantiateManyCopiesTheFirstAndSharesItsName) {
    yk::TemplateRef source{"Prefab/Common/OKPopup"};
    auto copies = EngineUtility::Instantiate<Popup>(nullptr, source, 3, false);
    ASSERT_EQ(copies.size(), 3u);
    for (auto* copy : copies) {
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->Owner().Name(), "OKPopup (Prefab)");
    }
    // A count of zero gives an empty list, not a list holding null.
    EXPECT_TRUE(EngineUtility::Instantiate<Popup>(nullptr, source, 0, false).empty());
}

TEST_F(EngineUtilityTest, ACopyOfALiveObjectKeepsItsWorldOrItsLocalPlacement) {
    auto& holder = Rt().CreateObject("Holder");
    holder.GetTransform().SetPosition({10, 0, 0});
    auto* source = EngineUtility::Instantiate(&holder, std::string_view("Prefab/Common/OKPopup"));
    ASSERT_NE(source, nullptr);
    // The holder stands at x = 10 with scale 1, so local (1, 2, 0) is world (11, 2, 0) and the
    // local scale of 2 is also the world scale. The other parent has a different position and a
    // scale of 4, so the two modes cannot give the same result by chance.
    source->GetTransform().SetLocalPosition({1, 2, 0});
    source->GetTransform().SetLocalScale({2, 2, 1});
    auto& other = Rt().CreateObject("Other");
    other.GetTransform().SetPosition({-5, 0, 0});
    other.GetTransform().SetLocalScale({4, 4, 1});

    // With true the world placement is kept. Under a parent at x = -5 with scale 4 the copy's
    // local x has to become (11 + 5) / 4 = 4 and its local scale 2 / 4 = 0.5.
    auto* world = EngineUtility::Instantiate(&other, static_cast<const yk::GameObject*>(source), true);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->Parent(), &other);
    EXPECT_EQ(world->GetTransform().Position(), glm::vec3(11, 2, 0));
    EXPECT_EQ(world->GetTransform().LossyScale(), glm::vec3(2, 2, 1));
    // With false the local numbers are carried over unchanged, so this copy lands elsewhere in the
    // world: x = -5 + 4 * 1 = -1.
    auto* local = EngineUtility::Instantiate(&other, static_cast<const yk::GameObject*>(source), false);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->GetTransform().LocalPosition(), glm::vec3(1, 2, 0));
    EXPECT_EQ(local->GetTransform().LocalScale(), glm::vec3(2, 2, 1));
}

TEST_F(EngineUtilityTest, SafeDeleteDetachesOnlyNonUiObjects) {
    auto& parent = Rt().CreateObject("Parent", nullptr, true);
    auto& plain = Rt().CreateObject("Plain", &parent);
    auto& ui = Rt().CreateObject("Ui", &parent, true);
    // The plain references are of no use once the frame has destroyed the objects; these two can
    // still be asked whether their object lives.
    yk::Ref<yk::GameObject> plainRef(plain), uiRef(ui);

    // Both objects are switched off at once and destroyed at the end of the frame. Only the non-UI
    // one also loses its parent straight away; the UI one stays under it until then.
    EngineUtility::SafeDelete(&plain);
    EngineUtility::SafeDelete(&ui);
    EXPECT_FALSE(plain.ActiveSelf());
    EXPECT_EQ(plain.Parent(), nullptr);
    EXPECT_FALSE(ui.ActiveSelf());
    EXPECT_EQ(ui.Parent(), &parent);
    EXPECT_TRUE(plainRef);  // alive until the frame ends
    Frames(1);
    EXPECT_FALSE(plainRef);
    EXPECT_FALSE(uiRef);
    EngineUtility::SafeDelete(plainRef.Get());  // none is fine
}

TEST_F(EngineUtilityTest, DestroyChildrenEmptiesTheTransformAtOnce) {
    auto& parent = Rt().CreateObject("Parent");
    yk::Ref<yk::GameObject> a(Rt().CreateObject("A", &parent)), b(Rt().CreateObject("B", &parent));
    TransformExtensions::DestroyChildren(parent.GetTransform());
    // The children are detached and switched off within the call, so code that refills the parent
    // in the same frame does not count the old ones, although they live until the frame ends.
    EXPECT_EQ(parent.GetTransform().ChildCount(), 0);
    EXPECT_FALSE(a->ActiveSelf());
    Frames(1);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
}

TEST_F(EngineUtilityTest, HierarchyPathLayersAndChildren) {
    auto& root = Rt().CreateObject("Root");
    auto& a = Rt().CreateObject("A", &root);
    auto& b = Rt().CreateObject("B", &a);
    auto& target = Rt().CreateObject("T", &b);
    // The path names only the objects between the two ends, leaving out both the root and the
    // target. A direct child therefore gives an empty path, and with no root given the path starts
    // at the topmost object.
    EXPECT_EQ(EngineUtility::GetChildHierarchyPath(&root, target), "A/B");
    EXPECT_EQ(EngineUtility::GetChildHierarchyPath(&root, a), "");
    EXPECT_EQ(EngineUtility::GetChildHierarchyPath(nullptr, target), "Root/A/B");

    root.SetLayer(21);
    // The change covers the given object and everything below it, down to T two levels further,
    // but not the parent above.
    EngineUtility::ChangeLayerDeep(&a, 5);
    EXPECT_EQ(target.Layer(), 5);
    EXPECT_EQ(root.Layer(), 21);

    auto& ui = Rt().CreateObject("Canvas", nullptr, true);
    ui.SetLayer(21);
    // The new child follows its parent: under a UI object it gets a rect transform, with the
    // position given as its anchored position, and it takes over the parent's layer.
    auto& child = EngineUtility::AddChildObject(ui.GetTransform(), "Item", {12, -4, 0});
    ASSERT_NE(child.GetRectTransform(), nullptr);
    EXPECT_EQ(child.GetRectTransform()->anchoredPosition, glm::vec2(12, -4));
    EXPECT_EQ(child.Layer(), 21);
    EXPECT_EQ(EngineUtility::AddChildObject(root.GetTransform(), "Plain").GetRectTransform(), nullptr);

    // Nothing under the root has a Marker yet, so an object named after the type is made to hold
    // one. The second call has to find that one and not make another.
    auto& made = EngineUtility::GetCompoentInChildrenCreateIfMissing<Marker>(root.GetTransform());
    EXPECT_EQ(made.Owner().Name(), "Marker");
    EXPECT_EQ(&EngineUtility::GetCompoentInChildrenCreateIfMissing<Marker>(root.GetTransform()), &made);
    // The second argument is a bit number, not a mask. Bit 31 is the highest of the 32, hence the
    // unsigned literal.
    EXPECT_TRUE(ExtensionMethods::Contains(1u << 31, 31));
    EXPECT_FALSE(ExtensionMethods::Contains(1u << 30, 31));
}

TEST_F(EngineUtilityTest, HalfWidthCharacters) {
    // These are the ends of the accepted ranges and the two single characters between them: the
    // yen sign and the overline. The half-width katakana block runs from FF61 to FF9F.
    for (char16_t c : {u'\x41', u'\x7E', u'\xA5', u'\x203E', u'\xFF61', u'\xFF9F'})
        EXPECT_TRUE(EngineUtility::IsHankaku(c));
    // 7F, FF60 and FFA0 each lie one step outside an accepted range, so a bound that is off by one
    // fails here; 3042 is an ordinary full-width hiragana.
    for (char16_t c : {u'\x7F', u'\x3042', u'\xFF60', u'\xFFA0'}) EXPECT_FALSE(EngineUtility::IsHankaku(c));
}

TEST_F(EngineUtilityTest, SceneWideSearchFindsInactiveSceneObjectsButNotInactiveKeptOnes) {
    auto& kept = Rt().CreateObject("Kept");
    kept.AddComponent<Marker>();
    Rt().KeepAcrossScenes(kept);
    auto& keptOff = Rt().CreateObject("KeptOff");
    keptOff.AddComponent<Marker>();
    Rt().KeepAcrossScenes(keptOff);
    keptOff.SetActive(false);
    auto& hidden = Rt().CreateObject("Hidden");
    auto& inner = Rt().CreateObject("Inner", &hidden);
    auto& marker = inner.AddComponent<Marker>();
    hidden.SetActive(false);

    // Of the three Markers two are expected, the kept object's first and the scene's after it.
    // KeptOff is left out for being inactive, while the scene's Marker is found although its
    // parent is switched off.
    auto found = EngineUtility::FindObjectsOfType<Marker>();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(&found[0]->Owner(), &kept);
    EXPECT_EQ(found[1], &marker);
    // The search under one object also goes through inactive ones: both the start and the path to
    // the Marker are off.
    EXPECT_EQ(EngineUtility::FindObjectOfInterface<Marker>(&hidden), &marker);
}

// ---- singletons ----

class Service : public Behaviour::Singleton<Service> {
public:
    // The counters are static because the instance they describe comes and goes; the test sets
    // them to zero first.
    static inline int creates = 0;
    static inline int releases = 0;

protected:
    void OnCreate() override { ++creates; }
    void OnRelease() override { ++releases; }

private:
    // The constructor is private, so only the singleton base, as a friend, can make an instance.
    friend class Behaviour::Singleton<Service>;
    Service() = default;
};

TEST(SingletonTest, MadeOnceOnFirstUseAndAnewAfterRelease) {
    Service::creates = Service::releases = 0;
    Service& first = Service::Instance();
    EXPECT_EQ(&Service::CreateInstance(), &first);
    EXPECT_EQ(Service::creates, 1);
    EXPECT_TRUE(Service::Exists());

    int disposed = 0;
    // Whatever is added here lives as long as the singleton: releasing it ends the subscription,
    // which runs the callback once.
    first.Disposable().Add(yk::Subscription([&] { ++disposed; }));
    Service::ReleaseInstance();
    EXPECT_FALSE(Service::Exists());
    EXPECT_EQ(Service::releases, 1);
    EXPECT_EQ(disposed, 1);

    Service::Instance();
    EXPECT_EQ(Service::creates, 2);
    // This disposes the second instance directly, before the release, so OnRelease is not called
    // again.
    Service::Instance().Dispose();
    Service::ReleaseInstance();
    EXPECT_EQ(Service::releases, 1);  // a disposed singleton is not finalised
}

TEST(LifetimeDisposableTest, DisposesWhatWasAddedAndLateAdditionsAtOnce) {
    Behaviour::LifetimeDisposable owner;
    int count = 0;
    owner.Disposable().Add(yk::Subscription([&] { ++count; }));
    owner.Disposable().Add(yk::Subscription([&] { ++count; }));
    owner.Dispose();
    EXPECT_EQ(count, 2);
    // The owner is already disposed and will not be disposed again, so a late subscription ends as
    // it is added, which takes the count from 2 to 3.
    owner.Disposable().Add(yk::Subscription([&] { ++count; }));
    EXPECT_EQ(count, 3);
}

class Manager : public Behaviour::SingletonBehaviour<Manager> {};
YK_COMPONENT(Manager)

TEST_F(EngineUtilityTest, SingletonBehaviourKeepsTheFirstToWake) {
    auto& first = Rt().CreateObject("First").AddComponent<Manager>();
    auto& secondObject = Rt().CreateObject("Second");
    // The first Manager already holds the place, so the second one's whole object is switched off
    // at once and destroyed at the end of the frame, not just its component.
    secondObject.AddComponent<Manager>();
    yk::Ref<yk::GameObject> second(secondObject);
    EXPECT_EQ(Manager::Instance(), &first);
    EXPECT_FALSE(secondObject.ActiveSelf());
    Frames(1);
    EXPECT_FALSE(second);

    Manager::DestroyInstance();
    Frames(1);
    EXPECT_EQ(Manager::Instance(), nullptr);
    // The place is free again after the destroy and one frame, so a newcomer can take it.
    auto& third = Rt().CreateObject("Third").AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), &third);
}

TEST(FixedQueueTest, PushesOutTheOldestAndReportsIt) {
    FixedQueue<int> queue(3);
    std::vector<int> out;
    queue.OnExtrudedAsObservable().Subscribe([&](const int& v) { out.push_back(v); });
    // The queue holds three, so the fourth element pushes out the 1.
    for (int i = 1; i <= 4; ++i) queue.Enqueue(i);
    EXPECT_EQ(out, std::vector<int>{1});
    EXPECT_EQ(queue.ToArray(), (std::vector<int>{2, 3, 4}));

    // Adding 3 to 2, 3, 4 pushes out the 2 and leaves 3, 4, 3. Remove then takes out both threes,
    // not just the first.
    queue.Enqueue(3);
    queue.Remove(3);
    EXPECT_EQ(queue.ToArray(), (std::vector<int>{4}));
    EXPECT_EQ(out.size(), 2u);  // the 2 pushed out by the second 3; Remove reports nothing

    // The default length has room for at least 4096 elements without pushing one out, while a
    // length of zero is refused with an exception.
    FixedQueue<int> big;
    for (int i = 0; i < 4096; ++i) big.Enqueue(i);
    EXPECT_EQ(big.Count(), 4096);
    EXPECT_THROW(FixedQueue<int>(0), std::invalid_argument);
}

TEST(FixedQueueTest, ReenteringFromTheHandlerLeavesOneOver) {
    FixedQueue<int> queue(2);
    queue.OnExtrudedAsObservable().Subscribe([&](const int& v) {
        if (v == 1) queue.Enqueue(1);  // put the pushed-out element back
    });
    queue.Enqueue(1);
    queue.Enqueue(2);
    // The 1 is taken out and reported before the 3 goes in. At that moment the queue holds only
    // the 2, so the handler's own Enqueue finds room and gives 2, 1; the outer call then appends
    // its 3 without checking the length again.
    queue.Enqueue(3);
    EXPECT_EQ(queue.ToArray(), (std::vector<int>{2, 1, 3}));
    // One Enqueue pushes out one element at most, here the 2, so the extra element stays and the
    // count remains 3.
    queue.Enqueue(4);
    EXPECT_EQ(queue.Count(), 3);
}

}  // namespace
}  // namespace OrvLib::Extensions
