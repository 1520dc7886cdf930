// Plays one named state of the animator on its own object and says when it has finished, after its end action
// (nothing, delete, hide or loop). Also: parameters set in one call, and events reported by state code.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/runtime/stream_routines.h"
#include "platform/animation/animator.h"
#include "platform/assets/content.h"
#include "platform/async/observable.h"
#include "platform/async/routine.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"

namespace OrvLib::Modules {

enum class StateMachineEventTypes : std::int32_t { EnterState = 0, ExitState = 1 };

struct StateMachineEvent {
    StateMachineEvent(std::string parameterName, StateMachineEventTypes eventType)
        : ParameterName(std::move(parameterName)), EventType(eventType) {}
    std::string ParameterName;
    StateMachineEventTypes EventType;
};

class IStateMachineEventHandler {
public:
    virtual ~IStateMachineEventHandler() = default;
    virtual void OnStateMachineEvent(const StateMachineEvent& stateMachineEvent) = 0;
};

/// A marker for objects.
class StateMachineTrigger : public yk::Component {};

/// One animator parameter to set.
class StateMachineParameter {
public:
    explicit StateMachineParameter(std::string parameterName) : ParameterName(std::move(parameterName)) {}
    virtual ~StateMachineParameter() = default;
    virtual void SetParameter(yk::anim::Animator& target) const = 0;
    std::string ParameterName;
};

class BoolStateMachineParameter final : public StateMachineParameter {
public:
    BoolStateMachineParameter(std::string name, bool value) : StateMachineParameter(std::move(name)), Value(value) {}
    void SetParameter(yk::anim::Animator& target) const override { target.SetBool(ParameterName, Value); }
    bool Value;
};
class IntStateMachineParameter final : public StateMachineParameter {
public:
    IntStateMachineParameter(std::string name, int value) : StateMachineParameter(std::move(name)), Value(value) {}
    void SetParameter(yk::anim::Animator& target) const override { target.SetInteger(ParameterName, Value); }
    int Value;
};
class FloatStateMachineParameter final : public StateMachineParameter {
public:
    FloatStateMachineParameter(std::string name, float value) : StateMachineParameter(std::move(name)), Value(value) {}
    void SetParameter(yk::anim::Animator& target) const override { target.SetFloat(ParameterName, Value); }
    float Value;
};
class TriggerStateMachineParameter final : public StateMachineParameter {
public:
    using StateMachineParameter::StateMachineParameter;
    void SetParameter(yk::anim::Animator& target) const override { target.SetTrigger(ParameterName); }
};
class TriggerResetStateMachineParameter final : public StateMachineParameter {
public:
    using StateMachineParameter::StateMachineParameter;
    void SetParameter(yk::anim::Animator& target) const override { target.ResetTrigger(ParameterName); }
};

}  // namespace OrvLib::Modules

namespace OrvLib::Modules::Animation {

enum class States : std::int32_t { Play = 0, Pause = 1, Stop = 2 };
enum class EndActionTypes : std::int32_t { None = 0, Destroy = 1, Deactivate = 2, Loop = 3 };
std::span<const std::pair<EndActionTypes, const char*>> EnumNames(EndActionTypes);

class AnimationPlayer : public yk::Component, public IStateMachineEventHandler {
public:
    struct AnimatorInfo {
        yk::Ref<yk::anim::Animator> Animator;
        std::shared_ptr<const yk::anim::AnimatorController> AnimatorController;
        std::vector<std::shared_ptr<const yk::anim::AnimationClip>> Clips;
        float DefaultSpeed = 1;
    };

    static void Describe(yk::Type<AnimationPlayer>& type);

    bool IsPlaying() const { return isPause || currentState != States::Stop; }
    States State() const { return isPause ? States::Pause : currentState; }
    EndActionTypes EndActionType() const { return endActionType; }
    void SetEndActionType(EndActionTypes type) { endActionType = type; }
    bool Pause() const { return isPause; }
    /// Writing the value it already has does nothing.
    void SetPause(bool pause);
    float SpeedRate() const { return speedRate; }
    /// Multiplies the animator's current speed at once; later plays apply it to the default speed.
    void SetSpeedRate(float rate);
    bool IsInitialized() const { return isInitialized; }
    /// The controller to give the animator (overwriting its own, even when none).
    void SetAnimatorController(std::shared_ptr<const yk::anim::AnimatorController> controller);

    void Initialize();
    /// One unit and completion when the play ends (after its end action); cold.
    yk::Observable<yk::Unit> Play(const std::string& animationName, bool immediate);
    void Stop(bool setDefaultState);
    void Refresh();
    void ApplySpeedRate();
    void ResetAnimatorSpeed();
    bool IsAlive();

    yk::Observable<AnimationPlayer*> EndAnimationAsObservable();
    yk::Observable<StateMachineEvent> StateEventAsObservable();
    yk::Observable<std::string> OnAnimationEventAsObservable();
    void OnStateMachineEvent(const StateMachineEvent& stateMachineEvent) override;
    /// Called by clip events.
    void Event(const std::string& value);
    /// Sets each parameter in order once the animator is ready (at once when it is); nothing after the player is
    /// gone.
    void SetParameters(std::vector<std::shared_ptr<StateMachineParameter>> parameters);
    /// The state behaviours of type T of the animator, once it is ready.
    template <class T>
    yk::Observable<std::vector<std::shared_ptr<T>>> GetStateMachineBehavioursAsync() {
        return DoLazyFunc<std::vector<std::shared_ptr<T>>>(
            [](yk::anim::Animator& animator) { return animator.GetBehaviours<T>(); });
    }
    /// func of the animator: worked out now when the animator is ready; otherwise, once subscribed, on the first
    /// frame in which it is, whether or not the player's object is active.
    template <class T>
    yk::Observable<T> DoLazyFunc(std::function<T(yk::anim::Animator&)> func) {
        if (auto* animator = ReadyAnimator()) return yk::Return(func(*animator));
        yk::Ref<AnimationPlayer> self(this);
        return yk::FromCoroutine<T>(std::function<yk::Routine(yk::Observer<T>)>(
            [self, func](yk::Observer<T> o) { return Lazily(self, func, o); }));
    }

    void OnEnable() override { Initialize(); }
    void OnDisable() override { Stop(false); }

private:
    static yk::Routine Playing(yk::Ref<AnimationPlayer> self, std::string name, bool immediate);
    template <class T>
    static yk::Routine Lazily(yk::Ref<AnimationPlayer> self, std::function<T(yk::anim::Animator&)> func,
                              yk::Observer<T> o) {
        co_await yk::WaitUntil{[self] { return !self || self->ReadyAnimator(); }};
        if (self) o.OnNext(func(*self->ReadyAnimator()));
    }
    /// The player's animator, once the player has initialised and the animator has woken.
    yk::anim::Animator* ReadyAnimator() const {
        auto* animator = Animator();
        return animator && animator->IsInitialized() ? animator : nullptr;
    }
    void EndAction();
    yk::anim::Animator* Animator() const { return animatorInfo.Animator.Get(); }

    std::shared_ptr<yk::DataAsset> animatorController;
    std::shared_ptr<const yk::anim::AnimatorController> _controller;
    bool _controllerGiven = false;
    EndActionTypes endActionType = EndActionTypes::None;
    bool ignoreTimeScale = false;
    AnimatorInfo animatorInfo;
    std::string animationName;
    States currentState = States::Stop;
    bool waitStateTransition = false;
    std::unique_ptr<yk::Subject<AnimationPlayer*>> onEndAnimation;
    std::unique_ptr<yk::Subject<StateMachineEvent>> onStateMachineEvent;
    std::unique_ptr<yk::Subject<std::string>> onAnimationEvent;
    bool isPause = false;
    float speedRate = 1;
    float pausedSpeed = 0;
    bool isInitialized = false;
};

}  // namespace OrvLib::Modules::Animation
