// The pause-block panel's release: what an "AnimOn" trigger plays on it.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/async/routine.h"
#include "platform/objects/type.h"
#include "platform/ui/canvas.h"

namespace shell {

/// Plays the release of a blocking panel when triggered: the panel fades out over `_frames` frames (whatever the
/// time scale, so it also works while a battle is paused), then stops taking touches. "AnimIndex" picks the
/// release: 0 fades, 1 (the title's) hides at once.
class BlockPanelAnimator : public yk::Component {
public:
    static void Describe(yk::Type<BlockPanelAnimator>& type);

    void SetInteger(std::string_view name, std::int32_t value);
    void SetTrigger(std::string_view name);

private:
    yk::Routine Release();

    yk::Ref<yk::ui::CanvasGroup> _group;
    std::int32_t _frames = 12;
    std::int32_t _animIndex = 0;
    yk::RoutineHandle _running;
};

}  // namespace shell
