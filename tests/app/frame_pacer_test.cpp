/*
 * Feeds the pacer invented timestamps, so no real time passes: evenly spaced pictures check the
 * overall rate, hand-picked times check waiting and recovery from a stall.
 */
#include "app/frame_pacer.h"

#include <gtest/gtest.h>

namespace yk {
namespace {

// Pictures shown every `interval` seconds for `seconds`: how many game frames ran.
int FramesOver(double interval, double seconds, int* most = nullptr) {
    FramePacer pacer(0);
    int frames = 0;
    // Multiplying, rather than adding the interval up, keeps rounding errors from accumulating.
    for (int picture = 0; picture * interval < seconds; ++picture) {
        const int due = pacer.Due(picture * interval);
        if (most) *most = std::max(*most, due);
        frames += due;
    }
    return frames;
}

TEST(FramePacer, RunsSixtyFramesASecondOnAnyDisplay) {
    for (double hertz : {24.0, 30.0, 59.0, 60.0, 75.0, 144.0, 240.0}) {
        SCOPED_TRACE(hertz);
        int most = 0;
        const int frames = FramesOver(1 / hertz, 10, &most);
        EXPECT_NEAR(frames, 600, 60 / hertz) << "short only by the frames after the last picture";
        // At 24 Hz 2.5 frames fall due per picture, so the busiest runs 3; at 144 Hz it runs 1.
        EXPECT_EQ(most, static_cast<int>(std::ceil(60 / hertz - 1e-9))) << "frames per picture";
    }
}

TEST(FramePacer, WaitsForTheNextFrameAndSlowsDownAfterAStall) {
    FramePacer pacer(100);
    EXPECT_EQ(pacer.Due(100), 1);
    EXPECT_EQ(pacer.Due(100.01), 0);
    EXPECT_DOUBLE_EQ(pacer.NextDue(), 100 + FramePacer::frameSeconds);
    EXPECT_EQ(pacer.Due(103), FramePacer::maxFramesPerPicture) << "three seconds lost are not raced through";
    // The rest of the backlog is dropped, not spread over later pictures: the next frame is due
    // one frame length after 103.
    EXPECT_EQ(pacer.Due(103.001), 0);
    EXPECT_EQ(pacer.Due(103 + FramePacer::frameSeconds), 1);
}

}  // namespace
}  // namespace yk
