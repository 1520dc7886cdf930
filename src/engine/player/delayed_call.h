// One-shot delays that outlive their owner's deactivation and end with its destruction: delayed spawns and sounds of
// skills and voices keep their time while the character is swapped out, but never reach a freed object.
#pragma once

#include <functional>

#include "platform/objects/component.h"

namespace TorvaneEngine {

/// Runs `work` after `seconds` of engine time (stopped by a pause, not by the world's own scale), unless `owner` has
/// been destroyed by then.
void AfterScaledSeconds(yk::Component& owner, float seconds, std::function<void()> work);
/// Runs `work` after that many rendered frames (0: in the next routine step), unless `owner` has been destroyed.
void AfterFrames(yk::Component& owner, int frames, std::function<void()> work);

}  // namespace TorvaneEngine
