/*
 * Plays clips on the owner's object tree, either through a state machine with parameters and
 * transitions or simply by clip name. Each frame a player moves its time, raises the clip's events
 * for the stretch just passed, and then samples the clip at the new time; the state machine first
 * takes the transitions that hold. Events and state behaviours can destroy the component, switch
 * it off or change what plays, so both players keep a Ref to themselves and check again before
 * they sample.
 */
#include "platform/animation/animator.h"

#include <stdexcept>

#include "platform/objects/runtime.h"
#include "platform/os/log.h"

namespace yk::anim {
namespace {

// A state machine that keeps finding transitions stops after this many in one frame.
constexpr int kMaxTransitionsPerFrame = 8;

// Accepts ["grounded"], ["grounded", false] or ["speed", ">", 0.5]. The controller's parameters
// must be parsed already, as a name it lacks is an error.
Condition ParseCondition(const Data& data, const AnimatorController& controller) {
    auto& items = data.Items();
    if (items.empty() || items.size() > 3) throw ContentError(data, "a condition is [parameter, op?, value?]");
    Condition c;
    c.parameter = items[0].AsString();
    auto& parameters = controller.Parameters();
    auto it = parameters.find(c.parameter);
    if (it == parameters.end()) throw ContentError(items[0], fmt::format("no parameter \"{}\"", c.parameter));
    if (items.size() == 1) return c;  // a bool or a trigger that is set
    if (items.size() == 2) {
        c.op = items[1].AsBool() ? Condition::Op::If : Condition::Op::IfNot;
        return c;
    }
    static const std::pair<std::string_view, Condition::Op> ops[] = {{"==", Condition::Op::Equals},
                                                                     {"!=", Condition::Op::NotEqual},
                                                                     {">", Condition::Op::Greater},
                                                                     {"<", Condition::Op::Less}};
    const std::string& op = items[1].AsString();
    auto found = std::ranges::find(ops, std::string_view(op), &std::pair<std::string_view, Condition::Op>::first);
    if (found == std::end(ops)) throw ContentError(items[1], fmt::format("unknown comparison \"{}\"", op));
    c.op = found->second;
    c.value = static_cast<float>(items[2].AsFloat());
    return c;
}

using ClipsByName = std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>>;

// A parameter's type and its first value.
std::pair<ParameterType, float> ParseParameter(const Data& value) {
    // Every kind of value is kept as a float: {bool: true} becomes 1, {int: 3} becomes 3, and a
    // trigger starts at 0, meaning not set.
    if (value.IsString()) {
        if (value.AsString() != "trigger")
            throw ContentError(value, "a parameter is trigger, or {bool|int|float: value}");
        return {ParameterType::Trigger, 0};
    }
    if (value.Entries().size() != 1) throw ContentError(value, "a parameter is trigger, or {bool|int|float: value}");
    auto& [kind, initial] = value.Entries().front();
    if (kind == "bool") return {ParameterType::Bool, initial.AsBool() ? 1.0f : 0.0f};
    if (kind == "int") return {ParameterType::Int, static_cast<float>(initial.AsInt())};
    if (kind == "float") return {ParameterType::Float, static_cast<float>(initial.AsFloat())};
    throw ContentError(value, fmt::format("unknown parameter type \"{}\"", kind));
}

// A state may go without a clip; time then passes in it but nothing is sampled. Unknown keys are
// errors, so a misspelt one cannot silently leave a default in place.
AnimatorState ParseState(const std::string& name, const Data& state, const ClipsByName& clips) {
    AnimatorState s{name, nullptr, 1};
    for (auto& [key, value] : state.Entries()) {
        if (key == "clip") {
            auto it = clips.find(value.AsString());
            if (it == clips.end()) throw ContentError(value, fmt::format("no clip \"{}\"", value.AsString()));
            s.clip = it->second;
        } else if (key == "speed") {
            s.speed = static_cast<float>(value.AsFloat());
        } else {
            throw ContentError(value, fmt::format("unknown key \"{}\" (a state has clip and speed)", key));
        }
    }
    return s;
}

// A transition between states that the controller already has, on its parameters.
Transition ParseTransition(const Data& item, const AnimatorController& controller) {
    Transition t;
    for (auto& [key, value] : item.Entries()) {
        if (key == "from" || key == "to") {
            if (!controller.FindState(value.AsString()))
                throw ContentError(value, fmt::format("no state \"{}\"", value.AsString()));
            (key == "from" ? t.from : t.to) = value.AsString();
        } else if (key == "when") {
            for (auto& condition : value.Items()) t.conditions.push_back(ParseCondition(condition, controller));
        } else if (key == "exitTime") {
            t.exitTime = static_cast<float>(value.AsFloat());
        } else {
            throw ContentError(value,
                               fmt::format("unknown key \"{}\" (a transition has from, to, when, exitTime)", key));
        }
    }
    // A missing `from` is allowed and means any state, but a transition always needs a target.
    if (t.to.empty()) throw ContentError(item, "a transition needs a state to go to");
    return t;
}

}  // namespace

// The order matters: states look up clips, and transitions look up states and parameters, so each
// section is read after those it refers to. A mistake throws, and no half-built controller is
// returned.
std::shared_ptr<AnimatorController> AnimatorController::Parse(const Data& data) {
    auto controller = std::make_shared<AnimatorController>();
    // Needed only while parsing. The states share ownership of their clips, so a clip that no
    // state uses is freed at the end.
    ClipsByName clips;
    if (auto* section = data.Find("clips"))
        for (auto& [name, clip] : section->Entries()) clips[name] = AnimationClip::Parse(name, clip);
    if (auto* section = data.Find("parameters"))
        for (auto& [name, value] : section->Entries()) controller->_parameters[name] = ParseParameter(value);
    auto* states = data.Find("states");
    if (!states || states->Entries().empty()) throw ContentError(data, "an animator needs states");
    for (auto& [name, state] : states->Entries()) controller->_states.push_back(ParseState(name, state, clips));
    // The first state is the default unless the data names another.
    controller->_default = controller->_states.front().name;
    if (auto* value = data.Find("default")) {
        if (!controller->FindState(value->AsString()))
            throw ContentError(*value, fmt::format("no state \"{}\"", value->AsString()));
        controller->_default = value->AsString();
    }
    if (auto* section = data.Find("transitions"))
        for (auto& item : section->Items()) controller->_transitions.push_back(ParseTransition(item, *controller));
    for (auto& [key, value] : data.Entries())
        if (key != "clips" && key != "parameters" && key != "states" && key != "default" && key != "transitions")
            throw ContentError(value, fmt::format("unknown key \"{}\"", key));
    return controller;
}

std::shared_ptr<AnimatorController> AnimatorController::OneState(std::shared_ptr<const AnimationClip> clip) {
    if (!clip) throw std::invalid_argument("a one-state controller needs a clip");
    auto controller = std::make_shared<AnimatorController>();
    controller->_default = clip->name;
    // The initializers run in order, so the name is copied before the clip is moved away.
    controller->_states.push_back({.name = clip->name, .clip = std::move(clip)});
    return controller;
}

// The pointer refers into the controller's own list, so it is good only while that controller
// lives.
const AnimatorState* AnimatorController::FindState(std::string_view name) const {
    for (auto& state : _states)
        if (state.name == name) return &state;
    return nullptr;
}

std::vector<std::shared_ptr<const AnimationClip>> AnimatorController::Clips() const {
    std::vector<std::shared_ptr<const AnimationClip>> clips;
    // States may share a clip; it is listed once, compared by pointer and not by name.
    for (auto& state : _states)
        if (state.clip && std::ranges::find(clips, state.clip) == clips.end()) clips.push_back(state.clip);
    return clips;
}

void Animator::Describe(Type<Animator>& type) {
    // The data's "_controller" fills `_source`, the raw data; `_controller` itself is built from
    // it in Awake.
    type.Field("_controller", &Animator::_source);
    type.Field("_speed", &Animator::_speed);
    type.Field("_unscaledTime", &Animator::_unscaledTime);
}

// Parameters go back to the new controller's first values, and values set earlier are lost. A null
// controller leaves the animator without a state.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    _controller = std::move(controller);
    _parameters.clear();
    if (_controller)
        for (auto& [name, parameter] : _controller->Parameters()) _parameters[name] = parameter.second;
    Rebind();
}

void Animator::Awake() {
    // A controller set from code before this point takes precedence over the one in the data.
    if (_source && !_controller) SetController(AnimatorController::Parse(_source->data));
    _initialized = true;
}

// Refuses a null behaviour or a state the controller lacks, so the controller must be set first. A
// behaviour attached to the state already playing hears of it only at the next entry.
bool Animator::AddBehaviour(std::string_view state, std::shared_ptr<StateMachineBehaviour> behaviour) {
    if (!behaviour || !HasState(state)) return false;
    _behaviours.emplace_back(std::string(state), std::move(behaviour));
    return true;
}

void Animator::OnEnable() {
    // Each enabling starts again at the default state, while parameters keep their values.
    Rebind();
}

void Animator::Rebind() {
    // With no state to leave, Enter calls no OnStateExit.
    _state.clear();
    _fade.reset();
    if (_controller) Enter(_controller->DefaultState(), 0);
}

// Makes the state current before any behaviour hears of it, then tells those of the old state
// before those of the new. Entering the state already playing reports both an exit and an enter.
void Animator::Enter(const std::string& state, float time) {
    const std::string left = std::exchange(_state, state);
    _time = time;
    // Entering at 0 must still raise events at 0, hence -1. Entering at 0.5 raises only those
    // after 0.5.
    _eventTime = time > 0 ? time : -1.0f;
    if (_behaviours.empty()) return;
    // A behaviour may attach others, or switch the object off: each is told from the list as it was.
    const auto behaviours = _behaviours;
    // Tested before each call, because the behaviour called before may have destroyed this
    // animator.
    const Ref<Animator> self(this);
    if (!left.empty())
        for (auto& [attached, behaviour] : behaviours)
            if (attached == left && self) behaviour->OnStateExit(*this, left);
    for (auto& [attached, behaviour] : behaviours)
        if (attached == state && self) behaviour->OnStateEnter(*this, state);
}

bool Animator::HasState(std::string_view name) const {
    return _controller && _controller->FindState(name);
}

bool Animator::Play(std::string_view state, float normalizedTime) {
    if (!HasState(state)) return false;
    const AnimatorState* s = _controller->FindState(state);
    const float length = s->clip ? s->clip->length : 0.0f;
    _fade.reset();
    // Half of a 2 second clip starts at 1 second. A state without a clip has length 0 and so
    // starts at 0.
    Enter(std::string(state), normalizedTime * length);
    return true;
}

bool Animator::CrossFade(std::string_view state, float seconds) {
    if (!HasState(state)) return false;
    const AnimatorState* current = _controller->FindState(_state);
    // A fade needs a clip on both sides and a positive duration, which BlendFade later divides by.
    // The old clip's time is stored here because Enter resets `_time`.
    if (seconds > 0 && current && current->clip && _controller->FindState(state)->clip)
        _fade = Fade{current->clip, _time, 0, seconds};
    else
        _fade.reset();
    Enter(std::string(state), 0);
    return true;
}

// Runs after the new clip has been sampled and overwrites only the curves that both clips have.
// Stepped channels and curves found in just one clip are not blended.
void Animator::BlendFade(const AnimationClip& to, float seconds) {
    Fade& fade = *_fade;
    fade.elapsed += seconds;
    fade.fromTime += seconds * _speed;
    const float weight = fade.elapsed / fade.duration;
    // Once the fade is over, the values just sampled from the new clip stand.
    if (weight >= 1) {
        _fade.reset();
        return;
    }
    // Each clip wraps its own time, so clips of different lengths or wrap modes can be mixed.
    const float fromLocal = fade.from->LocalTime(fade.fromTime);
    const float toLocal = to.LocalTime(_time);
    for (auto& channel : to.curves) {
        const auto same = [&](const ClipCurve& c) {
            return c.target.path == channel.target.path && c.target.property == channel.target.property;
        };
        const auto from = std::ranges::find_if(fade.from->curves, same);
        if (from == fade.from->curves.end()) continue;
        const float a = from->curve.Evaluate(fromLocal);
        const float b = channel.curve.Evaluate(toLocal);
        // With 10 from the old clip, 20 from the new one and 0.1 of 0.4 seconds elapsed, the
        // weight is 0.25 and the value 12.5.
        SetBoundFloat(Owner(), channel.target, a + (b - a) * weight);
    }
}

// Not wrapped for loops: 3 seconds into a 2 second clip gives 1.5, so an exit time of 1 means
// after the first full pass.
float Animator::NormalizedTime() const {
    if (!_controller) return 0;
    const AnimatorState* s = _controller->FindState(_state);
    // Without a length the state counts as finished as soon as any time has passed in it, so an
    // exit time of 1 does not hold it for ever.
    if (!s || !s->clip || s->clip->length <= 0) return _time > 0 ? 1.0f : 0.0f;
    return _time / s->clip->length;
}

void Animator::SetParameter(std::string_view name, float value) {
    auto it = _parameters.find(name);
    if (it == _parameters.end()) {
        Log::Warning("animator of \"{}\" has no parameter \"{}\"", Path(), name);
        return;
    }
    it->second = value;
}

float Animator::Parameter(std::string_view name) const {
    auto it = _parameters.find(name);
    // An unknown name reads as 0, the same as a bool or trigger that is not set.
    return it == _parameters.end() ? 0.0f : it->second;
}

bool Animator::Holds(const Condition& c) const {
    const float v = Parameter(c.parameter);
    switch (c.op) {
        case Condition::Op::If: return v != 0;
        case Condition::Op::IfNot: return v == 0;
        // Compared without tolerance. Whole numbers up to 16777216 are exact as floats; computed
        // fractions may miss by a rounding error.
        case Condition::Op::Equals: return v == c.value;
        case Condition::Op::NotEqual: return v != c.value;
        case Condition::Op::Greater: return v > c.value;
        case Condition::Op::Less: return v < c.value;
    }
    return false;
}

// Takes transitions first, then moves time in the state arrived at, so a change of parameters
// shows in the same frame.
void Animator::Advance(float seconds) {
    if (!_controller || _state.empty()) return;
    for (int hop = 0; hop < kMaxTransitionsPerFrame; ++hop) {
        const Transition* taken = nullptr;
        // The first transition that holds wins, so their order in the controller is their
        // priority. Conditions are joined by "and"; with none, the exit time alone decides.
        for (auto& t : _controller->Transitions()) {
            if (!t.from.empty() && t.from != _state) continue;
            if (t.from.empty() && t.to == _state) continue;  // "any" does not re-enter the state it is in
            if (t.exitTime && NormalizedTime() < *t.exitTime) continue;
            if (!std::ranges::all_of(t.conditions, [&](const Condition& c) { return Holds(c); })) continue;
            taken = &t;
            break;
        }
        if (!taken) break;
        // A trigger is used up only by the transition taken and otherwise stays set. It is cleared
        // before Enter, so a behaviour that sets it again is not undone.
        for (auto& c : taken->conditions)
            if (_controller->Parameters().at(c.parameter).first == ParameterType::Trigger) _parameters[c.parameter] = 0;
        Enter(taken->to, 0);
    }
    const AnimatorState* state = _controller->FindState(_state);
    // Both times are updated before events run, so an event that calls Play is not overwritten by
    // this frame's values.
    const float before = _eventTime;
    _time += seconds * state->speed * _speed;
    _eventTime = _time;
    if (!state->clip) return;
    // Copied, since an event may change `_state`, and the check below compares the two.
    const std::string entered = _state;
    const Ref<Animator> self(this);
    state->clip->RaiseEvents(Owner(), before, _time);
    // An event may have switched the object off, destroyed it, or played another state.
    if (!self || !Owner().ActiveInHierarchy() || _state != entered) return;
    state->clip->Sample(Owner(), _time);
    // Must follow Sample, which would otherwise write over the blended values.
    if (_fade) BlendFade(*state->clip, seconds);
}

void Animator::Update() {
    const auto& time = Runtime::Current().Time();
    Advance(_unscaledTime ? time.unscaledDeltaTime : time.deltaTime);
}

void ClipPlayer::Describe(Type<ClipPlayer>& type) {
    // Holds the raw data only; the clips are parsed in Awake.
    type.Field("_clips", &ClipPlayer::_source);
    type.Field("_playOnAwake", &ClipPlayer::_playOnAwake);
}

void ClipPlayer::AddClip(std::shared_ptr<const AnimationClip> clip) {
    // A clip of the same name is replaced, so names stay unique in the list.
    std::erase_if(_clips, [&](auto& c) { return c->name == clip->name; });
    _clips.push_back(std::move(clip));
}

// The list keeps ownership; the pointer is good only while the clip stays in it.
const AnimationClip* ClipPlayer::FindClip(std::string_view name) const {
    for (auto& clip : _clips)
        if (clip->name == name) return clip.get();
    return nullptr;
}

// Starts from 0 even when that clip is already playing. Before Awake, true may mean only that the
// request was noted; Awake logs and drops it if the clip turns out to be missing.
bool ClipPlayer::Play(std::string_view name) {
    // Before it wakes its clips from data are not read yet: the play starts once they are.
    if (!_awake && !FindClip(name)) {
        _current = std::string(name);
        _time = 0;
        _eventTime = -1;
        return true;
    }
    if (!FindClip(name)) {
        Log::Warning("\"{}\" has no clip \"{}\"", Path(), name);
        return false;
    }
    _current = std::string(name);
    _time = 0;
    _eventTime = -1;
    return true;
}

void ClipPlayer::Stop() {
    // The tree is not reset: objects keep the values sampled last.
    _current.clear();
}

bool ClipPlayer::IsPlaying() const {
    const AnimationClip* clip = FindClip(_current);
    // A one-shot or held clip stops counting as playing at its length, though Update goes on
    // sampling it. A play still waiting for Awake reads as false.
    return clip && (clip->Loops() || _time < clip->length);
}

void ClipPlayer::Awake() {
    // Set before the Play below, so that an unknown name there is logged instead of noted for
    // later.
    _awake = true;
    if (_source)
        for (auto& [name, clip] : _source->data.Entries()) AddClip(AnimationClip::Parse(name, clip));
    // A play asked for before now comes later than the one of the data.
    if (_current.empty()) {
        if (!_playOnAwake.empty()) Play(_playOnAwake);
    } else if (!FindClip(_current)) {
        Log::Warning("\"{}\" has no clip \"{}\"", Path(), _current);
        _current.clear();
    }
}

// Does nothing without a current clip. A clip that has reached its end stays current until Stop or
// another Play, so its last values are written again every frame.
void ClipPlayer::Update() {
    const AnimationClip* clip = FindClip(_current);
    if (!clip) return;
    const std::string playing = _current;
    const float before = _eventTime;
    _time += Runtime::Current().Time().deltaTime;
    _eventTime = _time;
    const Ref<ClipPlayer> self(this);
    clip->RaiseEvents(Owner(), before, _time);
    // If an event started another clip, this one must not write its values over the tree; the new
    // clip is sampled from the next update on.
    if (!self || !Owner().ActiveInHierarchy() || _current != playing) return;
    clip->Sample(Owner(), _time);
}

YK_COMPONENT(Animator)
YK_COMPONENT(ClipPlayer)

}  // namespace yk::anim
