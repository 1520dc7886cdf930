// Listener lists whose listeners own what removes other listeners of the same list when it goes.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/objects/event.h"
#include "story/presentation/lib/story_event.h"

namespace {

template <class List>
class ListenerListTest : public ::testing::Test {};

using Lists = ::testing::Types<yk::Event<>, story::StoryEvent<>>;
TYPED_TEST_SUITE(ListenerListTest, Lists);

/// Held by a listener; as it goes it removes the listeners of the ids, as a subscription held in a capture does.
template <class List>
struct Remover {
    Remover(List& list, std::vector<int> ids, int& gone) : list(&list), ids(std::move(ids)), gone(&gone) {}
    Remover(const Remover&) = delete;
    Remover& operator=(const Remover&) = delete;
    ~Remover() {
        for (int id : ids) list->RemoveListener(id);
        ++*gone;
    }

    List* list;
    std::vector<int> ids;
    int* gone;
};

TYPED_TEST(ListenerListTest, ListenersThatRemoveOthersAsTheyGoLeaveSafely) {
    TypeParam list;
    int gone = 0;
    int calls = 0;
    // Enough listeners that the list is several levels deep, each of the holders removing all the others.
    std::vector<int> ids;
    for (int i = 0; i < 12; ++i) ids.push_back(list.AddListener([&calls] { ++calls; }));
    for (int i = 0; i < 4; ++i) {
        auto remover = std::make_shared<Remover<TypeParam>>(list, ids, gone);
        ids.push_back(list.AddListener([remover, &calls] { ++calls; }));
    }
    list.Invoke();
    EXPECT_EQ(calls, 16);

    // One holder removed alone takes the twelve plain listeners with it.
    list.RemoveListener(ids[12]);
    EXPECT_EQ(gone, 1);
    calls = 0;
    list.Invoke();
    EXPECT_EQ(calls, 3);

    list.RemoveAllListeners();
    EXPECT_EQ(gone, 4);
    EXPECT_TRUE(list.Empty());
    calls = 0;
    list.Invoke();
    EXPECT_EQ(calls, 0);
}

}  // namespace
