/*
 * Checks sequence helpers, pools, named caches and serialisable containers on plain values,
 * without a stage. Two pieces of shared state matter: the random source, which is seeded again
 * before each comparison, and the log's error count, which is reset around the one call meant to
 * log. Much of the rest is edge cases: empty or null input, missing or duplicate keys, a repeated
 * release and ranges that do not fit.
 */
#include <gtest/gtest.h>

#include "framework/util/collections.h"
#include "framework/util/engine_utility.h"
#include "platform/os/log.h"

namespace OrvLib::Extensions {
namespace {

TEST(CollectionsTest, ShuffleDrawsOneNumberPerElementFromTheSharedSource) {
    yk::Random::Shared().Seed(11);
    auto shuffled = EnumerableExtensions::Shuffle(std::vector<int>{1, 2, 3, 4, 5});
    yk::Random::Shared().Seed(11);
    std::vector<int> expected{1, 2, 3, 4, 5};
    // Repeats the shuffle by hand from the same seed. Step i picks its partner among the 5 - i
    // elements not yet placed: i = 0 picks from indices 0 to 4, and i = 4 can only swap the last
    // element with itself. That last draw stays in so that the draws match one for one.
    for (int i = 0; i < 5; ++i) std::swap(expected[i], expected[i + yk::Random::Shared().Range(0, 5 - i)]);
    EXPECT_EQ(shuffled, expected);

    yk::Random::Shared().Seed(3);
    EXPECT_TRUE(EnumerableExtensions::Shuffle(std::vector<int>{}).empty());
    int afterNone = yk::Random::Shared().Range(0, 1000);
    yk::Random::Shared().Seed(3);
    EXPECT_EQ(yk::Random::Shared().Range(0, 1000), afterNone);  // nothing was drawn
}

TEST(CollectionsTest, SequenceHelpers) {
    std::vector<int> keys{3, 7, 7};
    const int* best = Infrastructure::CollectionUtils::MaxElement(keys, [](int k) { return k; });
    // The two 7s tie and the first wins. The result points into `keys`, so it holds only while the
    // vector is left unchanged.
    EXPECT_EQ(best, &keys[1]);
    std::vector<int> none;
    EXPECT_EQ(Infrastructure::CollectionUtils::MaxElement(none, [](int k) { return k; }), nullptr);
    // The helpers differ on null: None takes it as having no elements, while IsEmpty throws.
    EXPECT_TRUE(Infrastructure::CollectionUtils::None<int>(nullptr));
    EXPECT_THROW(EnumerableExtensions::IsEmpty<int>(nullptr), std::invalid_argument);
    EXPECT_EQ(EnumerableExtensions::IndexOf(keys, [](int k) { return k == 3; }, -1), 0);
    EXPECT_EQ(EnumerableExtensions::IndexOf(keys, [](int k) { return k == 9; }, -1), -1);

    std::vector<char> letters{'a', 'b', 'c'};
    // Each number says where the element at that place goes: 'a' to 2, 'b' to 0, 'c' to 1. Read
    // the other way, as where to fetch from, the result would be c, a, b.
    Infrastructure::CollectionUtils::ShuffleInPlace(letters, {2, 0, 1});
    EXPECT_EQ(letters, (std::vector<char>{'b', 'c', 'a'}));

    std::map<std::string, int> map{{"a", 1}};
    int made = 0;
    EXPECT_EQ(DictionaryExtensions::GetOrAdd(map, std::string("b"), [&](const std::string&) { return ++made; }), 1);
    // The factory would return 2 if it ran again; 1 shows that the stored value was used.
    EXPECT_EQ(DictionaryExtensions::GetOrAdd(map, std::string("b"), [&](const std::string&) { return ++made; }), 1);
    EXPECT_EQ(DictionaryExtensions::GetValueOrDefault(map, std::string("z"), 9), 9);

    std::map<int, std::shared_ptr<std::string>> labels{{1, std::make_shared<std::string>("start")}};
    EXPECT_EQ(*ExtensionMethods::GetValueOrGetNullIfMissing(labels, 1), "start");
    EXPECT_EQ(ExtensionMethods::GetValueOrGetNullIfMissing(labels, 2), nullptr);
    // Asking for a missing key must not insert it, as operator[] on the map would.
    EXPECT_EQ(labels.size(), 1u);
}

TEST(CollectionsTest, PoolsReuseTheLastReleasedElement) {
    ObjectPool<std::vector<int>> pool;
    auto first = pool.Get();
    EXPECT_EQ(pool.countAll(), 1);
    EXPECT_EQ(pool.countActive(), 1);
    pool.Release(first);
    EXPECT_EQ(pool.countActive(), 0);
    EXPECT_EQ(pool.countInactive(), 1);
    yk::Log::ResetErrorCount();
    pool.Release(first);  // again: reported, kept once
    EXPECT_EQ(yk::Log::ErrorCount(), 1);
    yk::Log::ResetErrorCount();
    EXPECT_EQ(pool.countInactive(), 1);
    // The element released twice is still a single entry, and it is the one handed out next.
    EXPECT_EQ(pool.Get(), first);

    auto list = ListPool<int>::Get();
    list->assign({1, 2, 3});
    ListPool<int>::Release(list);
    // The list went back with three elements, so it is emptied somewhere between Release and the
    // next Get.
    EXPECT_TRUE(ListPool<int>::Get()->empty());
}

TEST(CollectionsTest, NamedCachesShareTheirAssetsUntilTheLastGoes) {
    auto asset = std::make_shared<int>(5);
    {
        Modules::ObjectCache<int> first("icons");
        {
            // The same name means the same store: what `second` adds is read through `first`, and
            // it outlives `second` because `first` still holds the name.
            Modules::ObjectCache<int> second("icons");
            second.Add("a", asset);
            second.Add("a", std::make_shared<int>(6));  // the first asset under a key stays
            EXPECT_EQ(*first.Get("a"), 5);
        }
        EXPECT_TRUE(first.HasCache("a"));
        Modules::ObjectCache<int> own;
        EXPECT_FALSE(own.HasCache("a"));
    }
    // Both holders of "icons" are gone, so the name starts empty again, even though the test still
    // keeps `asset` alive.
    Modules::ObjectCache<int> fresh("icons");
    EXPECT_FALSE(fresh.HasCache("a"));
}

TEST(CollectionsTest, SerialisableContainers) {
    Serialize::SerializableDictionary<std::string, int> dictionary;
    dictionary.keys = {"a", "b", "c"};
    // One value short: pairs are made up to the shorter list, so "c" is dropped and the size is 2.
    dictionary.values = {1, 2};
    dictionary.OnAfterDeserialize();
    EXPECT_EQ(dictionary.size(), 2u);
    dictionary.keys = {"a", "a"};
    EXPECT_THROW(dictionary.OnAfterDeserialize(), std::invalid_argument);

    // The 5 is not an element count, as the array starts empty.
    ReorderableArray<int> array(5);
    EXPECT_EQ(array.Count(), 0);
    array.CopyFrom({4, 5});
    EXPECT_TRUE(array.Remove(4));
    EXPECT_EQ(array.Clone(), std::vector<int>{5});

    array.Add(6);
    std::vector<int> target{0, 0, 0};
    // The array holds 5 and 6, so index 1 fills slots 1 and 2. Index 2 would need a slot 3 that
    // `target` lacks, and it must throw before writing anything, which the last check confirms.
    array.CopyTo(target, 1);
    EXPECT_EQ(target, (std::vector<int>{0, 5, 6}));
    EXPECT_THROW(array.CopyTo(target, 2), std::out_of_range);
    EXPECT_THROW(array.CopyTo(target, -1), std::out_of_range);
    EXPECT_EQ(target, (std::vector<int>{0, 5, 6}));
}

}  // namespace
}  // namespace OrvLib::Extensions
