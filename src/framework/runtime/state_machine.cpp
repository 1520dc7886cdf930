/*
 * Drives states that live as components on one object. Awake registers them by type, Start enters
 * the first one and hooks the late update, and a Transition merely stores the wanted type until
 * Advance carries it out there. Since there is one slot, the last request before a late update
 * wins. The first state must be set before StartFSM, which otherwise logs an error and hooks
 * nothing.
 */
#include "framework/runtime/state_machine.h"

#include <stdexcept>

#include "framework/debug.h"
#include "framework/runtime/reactive_helpers.h"
#include "framework/util/engine_utility.h"

namespace OrvLib {

YK_COMPONENT(FrameTrigger)
YK_COMPONENT(StateMachine)

void FrameTrigger::OnDestroy() {
    destroyed.OnNext({});
}

FrameTrigger& State::Trigger() {
    return *Extensions::Utility::EngineUtility::GetOrAddComponent<FrameTrigger>(&Owner());
}

yk::Observable<yk::Unit> State::UpdateStream() {
    // The begin signal opens the stream and the end signal closes it, so subscribe before the
    // state is entered; a first subscription made while it is active waits for the next entry.
    return StateStream(Trigger().update.AsObservable());
}
yk::Observable<yk::Unit> State::FixedUpdateStream() {
    return StateStream(Trigger().fixedUpdate.AsObservable());
}
yk::Observable<yk::Unit> State::LateUpdateStream() {
    return StateStream(Trigger().lateUpdate.AsObservable());
}
yk::Observable<yk::Unit> State::OnGUIStream() {
    return StateStream(ObservableTriggerExtensions::OnGUIAsObservable(this));
}
yk::Observable<yk::Unit> State::OnDrawGizmosStream() {
    return StateStream(ObservableTriggerExtensions::OnDrawGizmosAsObservable(this));
}

StateMachine* State::Machine() const {
    return dynamic_cast<StateMachine*>(_machine.Get());
}

void State::SetMachine(StateMachine& machine) {
    _machine = yk::Ref<yk::Component>(machine);
}

void StateMachine::Register(State& state) {
    // The key is the object's concrete class, so Transition must name exactly that class, not a
    // base. Two states of one class on the same object make the second registration throw.
    std::type_index type(typeid(state));
    if (_stateMap.contains(type))
        throw std::invalid_argument("An item with the same key has already been added: " + yk::TypeName(typeid(state)));
    _stateMap.emplace(type, yk::Ref<State>(state));
    state.SetMachine(*this);
}

void StateMachine::Awake() {
    for (State* state : Owner().GetComponents<State>()) Register(*state);
}

void StateMachine::Start() {
    if (AutoStart) StartFSM();
}

void StateMachine::StartFSM() {
    State* current = _currentState.Get();
    if (!current) {
        Debug::LogError("Plese assign Current State via Hierachy or call SetFirstState");
        return;
    }
    current->StateBegin();
    auto& trigger = *Extensions::Utility::EngineUtility::GetOrAddComponent<FrameTrigger>(&Owner());
    trigger.lateUpdate.Subscribe(*this, [this](const yk::Unit&) {
        if (_nextState) Advance();
    });
}

void StateMachine::Advance() {
    // The request is taken before the old state is left, so one made while entering the new state is kept.
    std::type_index next = *std::exchange(_nextState, std::nullopt);
    auto it = _stateMap.find(next);
    // The request is already used up here, so an unknown or destroyed target leaves the current
    // state running and is not tried again.
    if (it == _stateMap.end() || !it->second) {
        Debug::LogError("no state of type " + std::string(next.name()) + " is registered");
        return;
    }
    // The old state ends while CurrentState still names it, and the new one begins once
    // CurrentState has changed. Going from A to B, A's streams close before B's open; a request
    // for A while in A leaves and re-enters it.
    if (State* current = _currentState.Get()) current->StateEnd();
    _currentState = it->second;
    _currentState->StateBegin();
}

}  // namespace OrvLib
