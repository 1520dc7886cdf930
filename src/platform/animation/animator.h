// State machines of clips driven by parameters, and a plain player of named clips.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/assets/content.h"

namespace yk::anim {

enum class ParameterType { Bool, Int, Float, Trigger };

struct Condition {
    std::string parameter;
    enum class Op { If, IfNot, Equals, NotEqual, Greater, Less } op = Op::If;
    float value = 0;
};

struct Transition {
    std::string from;  // empty: from any state
    std::string to;
    std::vector<Condition> conditions;
    std::optional<float> exitTime;  // normalised time of the state it leaves
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // may be none: the state shows nothing
    float speed = 1;
};

/// Parameters, states with their clips, and transitions, read from data:
///     parameters: {AnimIndex: {int: 0}, Open: trigger}
///     states: {Closed: {clip: Closed}, Open: {clip: Open, speed: 1}}
///     default: Closed
///     transitions: [{from: Closed, to: Open, when: [[Open]]}, {to: Closed, when: [[AnimIndex, "==", 0]]}]
///     clips: {Closed: {...}, Open: {...}}
/// A transition without `from` leaves any state; `exitTime` waits for that normalised time.
class AnimatorController {
public:
    static std::shared_ptr<AnimatorController> Parse(const Data& data);
    /// One state named after the clip, playing it, and nothing else.
    static std::shared_ptr<AnimatorController> OneState(std::shared_ptr<const AnimationClip> clip);

    const std::vector<AnimatorState>& States() const { return _states; }
    const AnimatorState* FindState(std::string_view name) const;
    const std::string& DefaultState() const { return _default; }
    const std::vector<Transition>& Transitions() const { return _transitions; }
    const std::map<std::string, std::pair<ParameterType, float>, std::less<>>& Parameters() const {
        return _parameters;
    }
    std::vector<std::shared_ptr<const AnimationClip>> Clips() const;

private:
    std::vector<AnimatorState> _states;
    std::string _default;
    std::vector<Transition> _transitions;
    std::map<std::string, std::pair<ParameterType, float>, std::less<>> _parameters;
};

class Animator;

/// Code attached to one state of an animator, told when the animator enters and leaves that state.
class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator& /*animator*/, const std::string& /*state*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const std::string& /*state*/) {}
};

/// Plays a controller on its object. Each frame it takes the first transition whose conditions hold (consuming the
/// triggers it tested), advances the state's time, raises the clip events passed, and samples the clip. Switched
/// off and on again, it starts over from the default state; parameters keep their values, a trigger set meanwhile
/// included. In unscaled mode it runs at time scale 0. A missing controller does nothing.
class Animator final : public Component {
public:
    static void Describe(Type<Animator>& type);

    const std::shared_ptr<const AnimatorController>& Controller() const { return _controller; }
    void SetController(std::shared_ptr<const AnimatorController> controller);

    bool HasState(std::string_view name) const;
    /// Jumps to a state at a normalised time; false (and nothing changes) for an unknown state.
    bool Play(std::string_view state, float normalizedTime = 0);
    const std::string& CurrentState() const { return _state; }
    /// Time in the state over its clip's length; passes 1 for a clip that has ended.
    float NormalizedTime() const;
    /// Jumps to a state at time 0 and, for `seconds`, blends the channels that both clips drive from the state it
    /// left (still running) into the new one. False (and nothing changes) for an unknown state.
    bool CrossFade(std::string_view state, float seconds);
    /// A cross-fade is under way; the state's own transitions are immediate.
    bool IsInTransition() const { return _fade.has_value(); }

    void SetBool(std::string_view name, bool value) { SetParameter(name, value ? 1.0f : 0.0f); }
    void SetInteger(std::string_view name, int value) { SetParameter(name, static_cast<float>(value)); }
    void SetFloat(std::string_view name, float value) { SetParameter(name, value); }
    void SetTrigger(std::string_view name) { SetParameter(name, 1); }
    void ResetTrigger(std::string_view name) { SetParameter(name, 0); }
    bool GetBool(std::string_view name) const { return Parameter(name) != 0; }
    int GetInteger(std::string_view name) const { return static_cast<int>(Parameter(name)); }
    float GetFloat(std::string_view name) const { return Parameter(name); }

    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }
    bool UnscaledTime() const { return _unscaledTime; }
    void SetUnscaledTime(bool unscaled) { _unscaledTime = unscaled; }

    /// True once it has woken and read the controller of its data: from then on its states and parameters are
    /// there to use.
    bool IsInitialized() const { return _initialized; }

    /// Attaches a behaviour to a state; false (and nothing attached) for a state the controller lacks.
    bool AddBehaviour(std::string_view state, std::shared_ptr<StateMachineBehaviour> behaviour);
    /// The behaviours of type T over all states, in the order attached.
    template <class T>
    std::vector<std::shared_ptr<T>> GetBehaviours() const {
        std::vector<std::shared_ptr<T>> found;
        for (auto& [state, behaviour] : _behaviours)
            if (auto typed = std::dynamic_pointer_cast<T>(behaviour)) found.push_back(std::move(typed));
        return found;
    }

    /// Advances by `seconds` now (0 samples the current pose).
    void Advance(float seconds);
    /// Back to the default state at time 0.
    void Rebind();

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void SetParameter(std::string_view name, float value);
    float Parameter(std::string_view name) const;
    bool Holds(const Condition& condition) const;
    void Enter(const std::string& state, float time);
    /// Mixes the state left by a cross-fade into the pose just sampled, by the share of the fade still to run.
    void BlendFade(const AnimationClip& to, float seconds);

    std::shared_ptr<DataAsset> _source;
    float _speed = 1;
    bool _unscaledTime = false;
    std::shared_ptr<const AnimatorController> _controller;
    std::map<std::string, float, std::less<>> _parameters;
    std::string _state;
    float _time = 0;
    float _eventTime = -1;
    bool _initialized = false;
    std::vector<std::pair<std::string, std::shared_ptr<StateMachineBehaviour>>> _behaviours;
    struct Fade {
        std::shared_ptr<const AnimationClip> from;
        float fromTime = 0;
        float elapsed = 0;
        float duration = 0;
    };
    std::optional<Fade> _fade;
};

/// Plays one named clip at a time on its object; a new play replaces the running clip (the last call in a frame
/// wins), and a finished one-shot holds its last frame. Clips come from data (`_clips`, a map of clips) or code.
/// A play asked for before the player has woken (its object not yet active) starts when it wakes.
class ClipPlayer final : public Component {
public:
    static void Describe(Type<ClipPlayer>& type);

    void AddClip(std::shared_ptr<const AnimationClip> clip);
    const AnimationClip* FindClip(std::string_view name) const;
    /// False for an unknown clip (it is logged; before the player has woken, when it wakes).
    bool Play(std::string_view name);
    /// A clip player has nothing to blend: the clip starts at once, as `Play`.
    bool CrossFade(std::string_view name, float /*seconds*/) { return Play(name); }
    void Stop();
    bool IsPlaying() const;
    const std::string& CurrentClip() const { return _current; }

    void Awake() override;
    void Update() override;

private:
    std::shared_ptr<DataAsset> _source;
    std::string _playOnAwake;
    std::vector<std::shared_ptr<const AnimationClip>> _clips;
    std::string _current;
    float _time = 0;
    float _eventTime = -1;
    bool _awake = false;
};

}  // namespace yk::anim
