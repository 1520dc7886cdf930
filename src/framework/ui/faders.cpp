/*
 * Moves a canvas group's alpha step by step, one step per frame, for two components that share one
 * way of cancelling. Each start marks the opposite runs stopped, records its own flag in `_runs`
 * and hands that flag to a static `Fading` routine, which checks it before each step. A stopped
 * routine just leaves its loop: in `UIFader` it neither resets the state nor raises the event,
 * since the newer fade owns both.
 */
#include "framework/ui/faders.h"

#include <algorithm>
#include <limits>

#include "framework/runtime/stream_routines.h"
#include "framework/util/engine_utility.h"
#include "platform/objects/runtime.h"

namespace {

/// Ends the running fades that go against `direction` and forgets finished ones.
void EndOpposite(std::vector<std::pair<float, std::weak_ptr<bool>>>& runs, float direction) {
    // The list holds the flags weakly, so an entry expires once its routine has gone and needs no
    // explicit removal.
    std::erase_if(runs, [](auto& run) { return run.second.expired(); });
    for (auto& [runDirection, flag] : runs)
        if (runDirection != direction)
            if (auto stopped = flag.lock()) *stopped = true;
}

}  // namespace

namespace OrvLib::Modules::UI {

YK_COMPONENT(CanvasFade)

void CanvasFade::SetAlpha(float value) {
    fadeAlpha = std::clamp(value, 0.0f, 1.0f);
    _active = fadeAlpha > 0;
    if (auto* group = canvasGroup.Get()) {
        group->SetAlpha(fadeAlpha);
        Extensions::Utility::EngineUtility::SetActive(&group->Owner(), _active);
    }
}

yk::Observable<yk::Unit> CanvasFade::Fade(float direction) {
    yk::Ref<CanvasFade> self(this);
    return yk::Observable<yk::Unit>([self, direction](yk::Observer<yk::Unit> o) -> yk::Subscription {
        // With the component gone, the subscriber gets an empty subscription and neither a unit
        // nor completion.
        if (!self) return {};
        auto stopped = std::make_shared<bool>(false);
        EndOpposite(self->_runs, direction);
        self->_runs.emplace_back(direction, stopped);
        return yk::FromCoroutine([self, direction, stopped] { return Fading(self, direction, stopped); }).Subscribe(o);
    });
}

// Static and holding a `Ref`, because the component can be destroyed between frames; `self` is
// tested again after each wait.
yk::Routine CanvasFade::Fading(yk::Ref<CanvasFade> self, float direction, std::shared_ptr<bool> stopped) {
    if (!self) co_return;
    if (auto* group = self->canvasGroup.Get()) group->Owner().SetActive(true);
    while (self && !*stopped) {
        bool going = direction > 0 ? self->fadeAlpha < 1 : self->fadeAlpha > 0;
        if (!going) {
            self->fadeAlpha = direction > 0 ? 1.0f : 0.0f;
            co_return;
        }
        self->fadeAlpha += direction * self->fadeAmount;
        // Clamps and writes `fadeAlpha` back, so an overshoot lands on the bound: from 0 with an
        // amount of 0.3 the fourth step gives 1.2, stored as 1. The next frame's pass then finds
        // the bound and completes.
        self->SetAlpha(self->fadeAlpha);
        co_await yk::NextFrame();
    }
}

}  // namespace OrvLib::Modules::UI

namespace OrvLib::UI {

YK_COMPONENT(UIFader)

yk::ui::CanvasGroup& UIFader::Group() {
    if (!_canvasGroupEntity)
        _canvasGroupEntity = yk::Ref<yk::ui::CanvasGroup>(
            Extensions::Utility::EngineUtility::GetOrAddComponent<yk::ui::CanvasGroup>(&Owner()));
    return *_canvasGroupEntity;
}

float UIFader::Alpha() {
    return Group().Alpha();
}

void UIFader::SetAlpha(float alpha) {
    Group().SetAlpha(alpha);
}

void UIFader::Play(bool isFadeOut, float duration, bool ignoreTimeScale) {
    SetEnabled(true);
    _ignoreTimeScale = ignoreTimeScale;
    _duration = duration;
    // The alpha starts at the end opposite the target; otherwise the fade would count as reached
    // on its first pass.
    SetAlpha(isFadeOut ? 1.0f : 0.0f);
    _fadeState = isFadeOut ? FadeState::FadeOut : FadeState::FadeIn;
}

float UIFader::StepFor(float frameTime) const {
    // Infinity marks a jump and avoids dividing by zero. Otherwise a duration of 0.5 with a frame
    // time of 0.02 gives 0.04, about 25 steps.
    if (_duration <= 0) return std::numeric_limits<float>::infinity();
    return 1.0f / _duration * frameTime;
}

void UIFader::StopOpposite(float direction) {
    EndOpposite(_runs, direction);
}

void UIFader::FadeIn() {
    // Set before the routine starts, because `Fading` takes its sign from the state and not from
    // its target.
    _fadeState = FadeState::FadeIn;
    const auto& time = yk::Runtime::Current().Time();
    float step = StepFor(_ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime);
    StopOpposite(1);
    auto stopped = std::make_shared<bool>(false);
    _runs.emplace_back(1.0f, stopped);
    StartRoutine(Fading(yk::Ref<UIFader>(this), step, 1, stopped));
}

void UIFader::FadeOut() {
    _fadeState = FadeState::FadeOut;
    const auto& time = yk::Runtime::Current().Time();
    float step = StepFor(_ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime);
    StopOpposite(-1);
    auto stopped = std::make_shared<bool>(false);
    _runs.emplace_back(-1.0f, stopped);
    StartRoutine(Fading(yk::Ref<UIFader>(this), step, 0, stopped));
}

yk::Observable<yk::Unit> UIFader::FadeOutRx() {
    yk::Ref<UIFader> self(this);
    return yk::Observable<yk::Unit>([self](yk::Observer<yk::Unit> o) -> yk::Subscription {
        if (!self) return {};
        // No frame time is applied here: a duration of 20 gives 0.05 per frame.
        float step = self->_duration <= 0 ? std::numeric_limits<float>::infinity() : 1.0f / self->_duration;
        self->StopOpposite(-1);
        auto stopped = std::make_shared<bool>(false);
        self->_runs.emplace_back(-1.0f, stopped);
        return yk::FromCoroutine([self, step, stopped] { return Fading(self, step, 0, stopped); }, false, self.Get())
            .Subscribe(o);
    });
}

yk::Routine UIFader::Fading(yk::Ref<UIFader> self, float step, float target, std::shared_ptr<bool> stopped) {
    while (self && !*stopped) {
        float alpha = self->Alpha();
        bool reached = target > 0 ? alpha >= 1 : alpha <= 0;
        if (reached) {
            // Cleared before the event, so a handler sees the fade as over and may start another
            // without its state being overwritten.
            self->_fadeState = FadeState::None;
            self->Group().SetBlocksRaycasts(target > 0);
            self->onTransitionComplete.Invoke();
            co_return;
        }
        // Every state but `FadeIn` steps downwards, `None` included.
        float sign = self->_fadeState == FadeState::FadeIn ? 1.0f : -1.0f;
        float next = std::isinf(step) ? (sign > 0 ? 1.0f : 0.0f) : alpha + step * sign;
        self->SetAlpha(next);
        co_await yk::NextFrame();
    }
}

}  // namespace OrvLib::UI
