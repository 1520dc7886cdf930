#include "app/frame_pacer.h"

#include <cmath>

namespace yk {

namespace {

// A display that wakes the loop a hair before a frame is due (its refresh is a multiple of ours) gets that frame
// now rather than a whole refresh later.
constexpr double dueSlack = 1e-4;

}  // namespace

int FramePacer::Due(double now) {
    now += dueSlack;
    if (now < _due) return 0;
    const int late = static_cast<int>(std::floor((now - _due) / frameSeconds)) + 1;
    if (late > maxFramesPerPicture) {
        _due = now + frameSeconds;
        return maxFramesPerPicture;
    }
    _due += late * frameSeconds;
    return late;
}

}  // namespace yk
