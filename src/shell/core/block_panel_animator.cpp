/*
 * Fades a blocking panel out in a routine and then lets touches through. SetInteger stores the
 * kind of release, and SetTrigger starts it with the value stored by then.
 */
#include "shell/core/block_panel_animator.h"

#include "platform/os/log.h"

namespace shell {

YK_COMPONENT(BlockPanelAnimator)

void BlockPanelAnimator::Describe(yk::Type<BlockPanelAnimator>& type) {
    type.Field("_group", &BlockPanelAnimator::_group).Field("_frames", &BlockPanelAnimator::_frames);
}

void BlockPanelAnimator::SetInteger(std::string_view name, std::int32_t value) {
    if (name == "AnimIndex")
        _animIndex = value;
    else
        yk::Log::Warning("the panel's animation has no integer \"{}\"", name);
}

void BlockPanelAnimator::SetTrigger(std::string_view name) {
    if (name != "AnimOn") {
        yk::Log::Warning("the panel's animation has no trigger \"{}\"", name);
        return;
    }
    if (!_group) return;
    // Two releases at once would both write the alpha, so a new trigger replaces the running one.
    if (_running) StopRoutine(_running);
    _running = StartRoutine(Release());
}

yk::Routine BlockPanelAnimator::Release() {
    const float start = _group->Alpha();
    // With 0 frames the loop is skipped, and so is its division by the frame count.
    const int frames = _animIndex == 1 ? 0 : std::max(0, _frames);
    for (int i = 1; i <= frames; ++i) {
        // From alpha 1 over 12 frames, step 3 gives 0.75 and step 12 gives 0.
        _group->SetAlpha(start * (1.0f - static_cast<float>(i) / static_cast<float>(frames)));
        co_await yk::NextFrame();
    }
    _group->SetAlpha(0);
    _group->SetBlocksRaycasts(false);
}

}  // namespace shell
