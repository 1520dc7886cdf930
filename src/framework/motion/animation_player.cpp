/*
 * Plays a named animator state as a stream that completes when the state is over. Initialize must
 * have stored the animator first; Play then checks the request and returns a stream whose
 * subscription runs Playing. That routine starts the state, waits until it is current, asks
 * IsAlive once a frame and finishes with EndAction, or starts again for Loop. Stop does not end
 * the routine itself: it sets currentState through Refresh, and the routine notices on a later
 * frame. Pausing is a separate flag, so currentState survives it.
 */
#include "framework/motion/animation_player.h"

#include "framework/debug.h"
#include "framework/runtime/stream_routines.h"
#include "framework/util/engine_utility.h"

namespace OrvLib::Modules::Animation {

using Extensions::Utility::EngineUtility;

YK_COMPONENT(AnimationPlayer)

std::span<const std::pair<EndActionTypes, const char*>> EnumNames(EndActionTypes) {
    // Static, because the returned span points into this array after the call has ended.
    static constexpr std::pair<EndActionTypes, const char*> names[] = {{EndActionTypes::None, "None"},
                                                                       {EndActionTypes::Destroy, "Destroy"},
                                                                       {EndActionTypes::Deactivate, "Deactivate"},
                                                                       {EndActionTypes::Loop, "Loop"}};
    return names;
}

void AnimationPlayer::Describe(yk::Type<AnimationPlayer>& type) {
    type.Field("animatorController", &AnimationPlayer::animatorController)
        .Field("endActionType", &AnimationPlayer::endActionType)
        .Field("ignoreTimeScale", &AnimationPlayer::ignoreTimeScale)
        .Method("Event", &AnimationPlayer::Event);
}

void AnimationPlayer::SetAnimatorController(std::shared_ptr<const yk::anim::AnimatorController> controller) {
    _controller = std::move(controller);
    // Kept apart from the pointer, since a null controller may be given on purpose: Initialize
    // then does not fall back on the asset.
    _controllerGiven = true;
    // A player added to an active object has initialised already: the animator takes the new controller at once.
    if (!isInitialized) return;
    // Initialize does nothing while this is set, so it is cleared to let the new controller
    // through.
    isInitialized = false;
    Initialize();
}

void AnimationPlayer::Initialize() {
    auto* animator = EngineUtility::GetOrAddComponent<yk::anim::Animator>(&Owner());
    // OnEnable calls this each time; after the first success the controller and the stored default
    // speed are left alone.
    if (!animator || isInitialized) return;
    if (!_controllerGiven)
        _controller = animatorController ? yk::anim::AnimatorController::Parse(animatorController->data) : nullptr;
    animator->SetController(_controller);
    animatorInfo.Animator = yk::Ref<yk::anim::Animator>(animator);
    animatorInfo.AnimatorController = animator->Controller();
    animatorInfo.Clips = animator->Controller() ? animator->Controller()->Clips()
                                                : std::vector<std::shared_ptr<const yk::anim::AnimationClip>>{};
    animatorInfo.DefaultSpeed = animator->Speed();
    isInitialized = true;
}

void AnimationPlayer::SetPause(bool pause) {
    // The equality test also protects pausedSpeed: a second pause would otherwise store the 0 set
    // by the first, and resuming would leave the animator still.
    if (!isInitialized || pause == isPause) return;
    auto* animator = Animator();
    if (pause && animator) pausedSpeed = animator->Speed();
    if (animator) animator->SetSpeed(pause ? 0 : pausedSpeed);
    isPause = pause;
}

void AnimationPlayer::SetSpeedRate(float rate) {
    speedRate = rate;
    if (auto* animator = Animator()) animator->SetSpeed(animator->Speed() * rate);
}

void AnimationPlayer::ApplySpeedRate() {
    // Multiplies whatever speed is set, so Playing calls Refresh first to restore the default.
    // With default 1.5 and rate 2 each round runs at 3; without the reset a second round would run
    // at 6.
    if (auto* animator = Animator()) animator->SetSpeed(animator->Speed() * speedRate);
}

void AnimationPlayer::ResetAnimatorSpeed() {
    if (auto* animator = Animator()) animator->SetSpeed(animatorInfo.DefaultSpeed);
}

void AnimationPlayer::Refresh() {
    if (!isInitialized) return;
    currentState = States::Stop;
    auto* animator = Animator();
    if (!animator) return;
    animator->SetUnscaledTime(ignoreTimeScale);
    if (Owner().ActiveInHierarchy() && !animator->CurrentState().empty()) animator->Play(animator->CurrentState(), 0);
    animator->SetSpeed(animatorInfo.DefaultSpeed);
}

yk::Observable<yk::Unit> AnimationPlayer::Play(const std::string& name, bool immediate) {
    if (name.empty()) return yk::Return(yk::Unit{});
    EngineUtility::SetActive(&Owner(), true);
    // An inactive parent can still keep the object inactive after the call above. Like the other
    // refusals, this returns a finished stream, so a waiting caller goes on.
    if (!Owner().ActiveInHierarchy()) {
        Debug::LogErrorFormat("Animation can't play not active in hierarchy.\n{0}", Owner().Name());
        return yk::Return(yk::Unit{});
    }
    animationName = name;
    auto* animator = Animator();
    if (animator && animator->HasState(name)) {
        yk::Ref<AnimationPlayer> self(this);
        return yk::FromCoroutine([self, name, immediate] { return Playing(self, name, immediate); });
    }
    animationName.clear();
    Debug::LogErrorFormat("Animation State Not found. {0}", name);
    return yk::Return(yk::Unit{});
}

// The routine outlives the call that made it, so the name is held by value and the player by a
// reference that is tested again after each wait.
yk::Routine AnimationPlayer::Playing(yk::Ref<AnimationPlayer> self, std::string name, bool immediate) {
    while (self) {
        if (!self->Owner().ActiveInHierarchy()) {
            self->EndAction();
            co_return;
        }
        self->Refresh();
        self->ApplySpeedRate();
        self->currentState = States::Play;
        auto* animator = self->Animator();
        if (!animator) co_return;
        // Stop leaves the animator disabled.
        animator->SetEnabled(true);
        animator->Play(name, 0);

        // The requested state becomes current: evaluated once at once when immediate, then frame by frame.
        bool evaluated = false;
        while (self && self->Owner().ActiveInHierarchy()) {
            auto* a = self->Animator();
            if (!a || a->CurrentState() == name) break;
            // Advances by zero time to let the state take hold without waiting a frame. The flag
            // limits this to one try; without it, a state that did not become current would keep
            // the loop spinning with no wait.
            if (immediate && !evaluated) {
                a->Advance(0);
                evaluated = true;
                continue;
            }
            co_await yk::NextFrame();
        }
        if (!self) co_return;

        if (self->isInitialized) {
            self->waitStateTransition = true;
            while (true) {
                co_await yk::NextFrame();
                if (!self) co_return;
                // While paused, neither a stop nor the end of the state is looked at.
                if (self->isPause) continue;
                if (self->currentState == States::Stop) break;
                if (self->currentState == States::Play && !self->IsAlive()) break;
            }
        }
        if (self->endActionType != EndActionTypes::Loop) {
            self->EndAction();
            co_return;
        }
        // Reached only for Loop: a stopped player ends here without an end action, while a state
        // that ran out is started again, also without notifying the end observers.
        if (self->currentState == States::Stop && !self->isPause) co_return;
    }
}

bool AnimationPlayer::IsAlive() {
    if (!Owner().ActiveInHierarchy()) return false;
    auto* animator = Animator();
    if (!animator) return false;
    bool current = animator->CurrentState() == animationName;
    // Until the requested state is current and its transition is over, the play counts as alive.
    // The flag is then cleared, and from there on leaving the state means the end.
    if (waitStateTransition) {
        if (!current || animator->IsInTransition()) return true;
        waitStateTransition = false;
    }
    if (!current) return false;
    // 1 is one full pass of the state: 0.8 is still alive, 1.2 is over, even if the clip itself
    // repeats.
    if (animator->NormalizedTime() > 1 && !animator->IsInTransition()) return false;
    const auto* state = animator->Controller() ? animator->Controller()->FindState(animationName) : nullptr;
    if (!state || !state->clip) return true;
    // A clip of zero length is over at once, whereas a state without a clip stays alive until one
    // of the checks above ends it.
    return state->clip->length != 0;
}

void AnimationPlayer::EndAction() {
    switch (endActionType) {
        case EndActionTypes::None: currentState = States::Stop; break;
        case EndActionTypes::Destroy:
            EngineUtility::SafeDelete(&Owner());
            currentState = States::Stop;
            break;
        case EndActionTypes::Deactivate:
            // currentState changes only afterwards, so that a Stop made by OnDisable during this
            // call does not return at its first check.
            Owner().SetActive(false);
            currentState = States::Stop;
            break;
        case EndActionTypes::Loop: break;
    }
    if (onEndAnimation) onEndAnimation->OnNext(this);
}

void AnimationPlayer::Stop(bool setDefaultState) {
    if (!isInitialized || (!isPause && currentState == States::Stop)) return;
    auto* animator = Animator();
    if (!animator) return;
    // Leaves the object in the clips' end poses; where clips drive the same property, the last in
    // the list wins.
    for (auto& clip : animatorInfo.Clips) clip->Sample(Owner(), clip->length);
    Refresh();
    if (setDefaultState) animator->Rebind();
    animator->SetEnabled(false);
}

yk::Observable<AnimationPlayer*> AnimationPlayer::EndAnimationAsObservable() {
    // Made on first request and shared by later callers; ends that came before it are not kept.
    if (!onEndAnimation) onEndAnimation = std::make_unique<yk::Subject<AnimationPlayer*>>();
    return onEndAnimation->AsObservable();
}

yk::Observable<StateMachineEvent> AnimationPlayer::StateEventAsObservable() {
    if (!onStateMachineEvent) onStateMachineEvent = std::make_unique<yk::Subject<StateMachineEvent>>();
    return onStateMachineEvent->AsObservable();
}

yk::Observable<std::string> AnimationPlayer::OnAnimationEventAsObservable() {
    if (!onAnimationEvent) onAnimationEvent = std::make_unique<yk::Subject<std::string>>();
    return onAnimationEvent->AsObservable();
}

void AnimationPlayer::OnStateMachineEvent(const StateMachineEvent& stateMachineEvent) {
    if (onStateMachineEvent) onStateMachineEvent->OnNext(stateMachineEvent);
}

void AnimationPlayer::Event(const std::string& value) {
    if (onAnimationEvent) onAnimationEvent->OnNext(value);
}

// The lambda holds its own copy of the list, which keeps the parameters alive during a wait. With
// a ready animator DoLazyFunc sets them before Subscribe is reached; otherwise the subscription is
// what starts the wait.
void AnimationPlayer::SetParameters(std::vector<std::shared_ptr<StateMachineParameter>> parameters) {
    // The animator is ready once the player has initialised, which happens when its object first becomes active:
    // until then the wait runs on the global runner, since the player's own routines do not run.
    DoLazyFunc<yk::Unit>([parameters](yk::anim::Animator& animator) {
        for (auto& parameter : parameters) parameter->SetParameter(animator);
        return yk::Unit{};
    }).Subscribe(*this, nullptr);
}

}  // namespace OrvLib::Modules::Animation
