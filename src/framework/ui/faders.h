// Faders of a canvas group's alpha: `CanvasFade` steps a fixed amount per frame and hands out each fade as a cold
// stream; `UIFader` fades by a duration with routines of its own component and raises an event at each end.
// Starting a fade ends any running fade of the opposite direction (its stream completes at its next step), so a
// cover begun during a reveal does not fight it for ever; two fades of one direction both step.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/async/observable.h"
#include "platform/async/routine.h"
#include "platform/objects/component.h"
#include "platform/objects/event.h"
#include "platform/objects/type.h"
#include "platform/ui/canvas.h"

namespace OrvLib::Modules::UI {

class CanvasFade : public yk::Component {
public:
    static void Describe(yk::Type<CanvasFade>& type) {
        type.Field("canvasGroup", &CanvasFade::canvasGroup).Field("fadeAmount", &CanvasFade::fadeAmount);
    }

    /// Clamped to 0..1; the group's object is on exactly while the alpha is above 0.
    void SetAlpha(float value);
    float Alpha() const { return fadeAlpha; }
    bool Active() const { return _active; }
    void SetActive(bool active) { _active = active; }
    /// Each subscription runs its own fade, first step at once; one unit and completion when it reaches its bound.
    yk::Observable<yk::Unit> FadeIn() { return Fade(1); }
    yk::Observable<yk::Unit> FadeOut() { return Fade(-1); }

private:
    yk::Observable<yk::Unit> Fade(float direction);
    static yk::Routine Fading(yk::Ref<CanvasFade> self, float direction, std::shared_ptr<bool> stopped);

    yk::Ref<yk::ui::CanvasGroup> canvasGroup;
    float fadeAmount = 0.1f;
    float fadeAlpha = 0;
    bool _active = false;
    std::vector<std::pair<float, std::weak_ptr<bool>>> _runs;
};

}  // namespace OrvLib::Modules::UI

namespace OrvLib::UI {

class UIFader : public yk::Component {
public:
    enum class FadeState : std::int32_t { None = 0, FadeIn = 1, FadeOut = 2 };

    static void Describe(yk::Type<UIFader>& type) {
        type.Field("_duration", &UIFader::_duration)
            .Field("_ignoreTimeScale", &UIFader::_ignoreTimeScale)
            .Field("onTransitionComplete", &UIFader::onTransitionComplete);
    }

    float Alpha();
    void SetAlpha(float alpha);
    bool IsFading() const { return _fadeState != FadeState::None; }
    FadeState State() const { return _fadeState; }
    float Duration() const { return _duration; }
    bool Visible = false;

    /// Prepares the next fade: enabled, the alpha at its start, the state set. Starts nothing.
    void Play(bool isFadeOut, float duration, bool ignoreTimeScale);
    /// The step is fixed from the frame time of the calling frame; a duration of 0 jumps to the end.
    void FadeIn();
    void FadeOut();
    /// A fade-out of `_duration` frames, run when subscribed; it does not change the state.
    yk::Observable<yk::Unit> FadeOutRx();

    yk::Event<> onTransitionComplete;

private:
    yk::ui::CanvasGroup& Group();
    float StepFor(float frameTime) const;
    void StopOpposite(float direction);
    static yk::Routine Fading(yk::Ref<UIFader> self, float step, float target, std::shared_ptr<bool> stopped);

    float _duration = 0;
    bool _ignoreTimeScale = true;
    FadeState _fadeState = FadeState::None;
    yk::Ref<yk::ui::CanvasGroup> _canvasGroupEntity;
    std::vector<std::pair<float, std::weak_ptr<bool>>> _runs;
};

}  // namespace OrvLib::UI
