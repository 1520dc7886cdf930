// A small state machine of components: each state is a component on the machine's object, its work written as
// subscriptions to streams that flow only while it is active. Transitions are asked by state type and carried out
// in the late update.
#pragma once

#include <map>
#include <optional>
#include <typeindex>

#include "framework/runtime/stream_routines.h"
#include "platform/async/observable.h"
#include "platform/objects/component.h"

namespace OrvLib {

class StateMachine;

/// The per-frame calls of an object as streams; added to it on demand.
class FrameTrigger : public yk::Component {
public:
    void Update() override { update.OnNext({}); }
    void FixedUpdate() override { fixedUpdate.OnNext({}); }
    void LateUpdate() override { lateUpdate.OnNext({}); }
    void OnDestroy() override;

    yk::Subject<yk::Unit> update, fixedUpdate, lateUpdate, destroyed;
};

class State : public yk::Component {
public:
    yk::Observable<yk::Unit> BeginStream() const { return _begin.AsObservable(); }
    yk::Observable<yk::Unit> EndStream() const { return _end.AsObservable(); }
    yk::Observable<yk::Unit> UpdateStream();
    yk::Observable<yk::Unit> FixedUpdateStream();
    yk::Observable<yk::Unit> LateUpdateStream();
    /// The object's immediate-mode GUI pass, and its debug-drawing pass (which only an editor runs).
    yk::Observable<yk::Unit> OnGUIStream();
    yk::Observable<yk::Unit> OnDrawGizmosStream();
    /// The source's values from each entry of this state to its exit, until the object is destroyed.
    template <class T>
    yk::Observable<T> StateStream(yk::Observable<T> source) {
        auto begin = BeginStream();
        auto end = EndStream();
        auto destroyed = Trigger().destroyed.AsObservable();
        return yk::Share(yk::Observable<T>([source, begin, end, destroyed](yk::Observer<T> o) -> yk::Subscription {
            auto subs = std::make_shared<yk::CompositeSubscription>();
            auto window = std::make_shared<yk::Subscription>();
            subs->Add(begin.Subscribe([source, end, o, window](const yk::Unit&) {
                window->Dispose();
                *window = source.TakeUntil(end).Subscribe(yk::Observer<T>{o.next, o.error, nullptr});
            }));
            subs->Add(destroyed.Subscribe([o, subs, window](const yk::Unit&) {
                window->Dispose();
                subs->Dispose();
                o.OnCompleted();
            }));
            return yk::Subscription([subs, window] {
                window->Dispose();
                subs->Dispose();
            });
        }));
    }
    void StateBegin() { _begin.OnNext({}); }
    void StateEnd() { _end.OnNext({}); }
    template <class T>
    void Transition();

    StateMachine* Machine() const;
    void SetMachine(StateMachine& machine);

private:
    FrameTrigger& Trigger();

    yk::Subject<yk::Unit> _begin, _end;
    yk::Ref<yk::Component> _machine;
};

class StateMachine : public yk::Component {
public:
    State* CurrentState() const { return _currentState.Get(); }
    void Register(State& state);
    void SetFirstState(State& firstState) { _currentState = yk::Ref<State>(firstState); }
    void StartFSM();
    template <class T>
    void Transition() {
        _nextState = std::type_index(typeid(T));
    }

    bool AutoStart = true;

    void Awake() override;
    void Start() override;

private:
    void Advance();

    yk::Ref<State> _currentState;
    std::map<std::type_index, yk::Ref<State>> _stateMap;
    std::optional<std::type_index> _nextState;
};

template <class T>
void State::Transition() {
    if (auto* machine = Machine()) machine->Transition<T>();
}

}  // namespace OrvLib
