// A cloud to stand on.
#pragma once

#include "engine/world/moving_platform.h"

namespace battle {

/// A moving platform that stays where it is placed; it still carries whoever stands on it.
class SheepCloud final : public TorvaneEngine::MovingPlatform {
public:
    static void Describe(yk::Type<SheepCloud>& type) { type.Base<TorvaneEngine::MovingPlatform>(); }
    void Start() override {}
    void Update() override {}
};

}  // namespace battle
