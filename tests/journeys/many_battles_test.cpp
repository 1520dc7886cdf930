// Fifty battles in a row, each entered from the stage list, played a little and given up, leave the live objects
// and the heap where they were after the first few.
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstddef>

#include "support/driver_test.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#define YOIAKARI_ASAN 1
#endif
#endif

namespace yk::testing {
namespace {

std::size_t HeapInUse() {
#ifdef YOIAKARI_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

class ManyBattlesTest : public DriverTest {};

TEST_F(ManyBattlesTest, LeaveMemoryAndObjectsFlat) {
    ASSERT_TRUE(Run(std::string(kToTheMap) + "tap StageNode2\nwait Stage2"));

    constexpr int kBattles = 50;
    constexpr int kSettled = 5;  // the first battles fill the caches of pictures, sounds and pools
    std::size_t settledObjects = 0;
    std::size_t settledHeap = 0;
    for (int battle = 1; battle <= kBattles; ++battle) {
        ASSERT_TRUE(
            Run("tap Stage2\nwait \"出撃準備\"\ntap \"出撃\"\nwait-scene Battle\nframes 200\nkey-down Right\n"
                "frames 90\nkey J 5\nkey Space 10\nkey-up Right\nframes 30\ntap BtnPause\nwait \"ポーズ\"\n"
                "tap \"あきらめる\"\nwait-scene Sortie\nwait Stage2\nframes 60\nadvance-clock 900"))
            << "battle " << battle << [&] {
                   (void)Run("dump");
                   return TakeOutput();
               }();
        if (battle == kSettled) {
            settledObjects = Drive().Rt().LiveObjectCount();
            settledHeap = HeapInUse();
        }
    }
    EXPECT_EQ(Drive().Rt().LiveObjectCount(), settledObjects);
    // A leak of one object a battle (a component, its texts and handles) would be some kilobytes each time.
    constexpr std::size_t kSlack = 2u << 20;
    EXPECT_LE(HeapInUse(), settledHeap + kSlack) << "settled at " << settledHeap;
}

}  // namespace
}  // namespace yk::testing
