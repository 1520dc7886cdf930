// Behaviour trees read from data: composites and decorators from this file, tasks registered by the game.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/content.h"
#include "platform/objects/field_codec.h"

namespace yk::ai {

enum class TaskStatus { Running, Success, Failure };

inline std::span<const std::pair<TaskStatus, const char*>> EnumNames(TaskStatus) {
    static constexpr std::pair<TaskStatus, const char*> names[] = {
        {TaskStatus::Running, "Running"}, {TaskStatus::Success, "Success"}, {TaskStatus::Failure, "Failure"}};
    return names;
}

/// The shared named variables of one tree: objects or components, read and written by its tasks.
class Blackboard {
public:
    void Set(const std::string& name, Object* value) { _values[name] = Ref<Object>(value); }
    bool Has(std::string_view name) const { return _values.find(name) != _values.end(); }
    /// The live value cast to T; none when unset, destroyed or of another type. A game object stands for its
    /// components: asking it for a component type finds the first one on it.
    template <class T>
    T* Get(std::string_view name) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, Ref<Object>, std::less<>> _values;
};

class BehaviourTree;

/// A leaf of a tree. `OnStart` runs when the task is entered, and `OnUpdate` in the same tick and in each later one
/// until it stops returning Running. `OnEnd` runs when it finished or was cut short (the tree stopped or restarted).
class TreeTask {
public:
    virtual ~TreeTask() = default;
    virtual void OnStart() {}
    virtual TaskStatus OnUpdate() = 0;
    virtual void OnEnd() {}

    GameObject& Owner() const { return *_owner; }
    Blackboard& Variables() const { return *_variables; }

private:
    friend class TreeBuilder;
    GameObject* _owner = nullptr;
    Blackboard* _variables = nullptr;
};

/// A task field bound in data to a variable of the tree by name (`target: Target`), or to a component of the
/// tree's owner (`target: "@owner"`). Read it on every use: the variable may change while the tree runs.
template <class T>
class Shared {
public:
    T* Get() const {
        if (_fromOwner) return _owner ? _owner->GetComponent<T>() : nullptr;
        return _variables && !_name.empty() ? _variables->Get<T>(_name) : nullptr;
    }
    T* operator->() const {
        T* value = Get();
        if (!value) throw DeadReferenceError("variable \"" + _name + "\" holds nothing");
        return value;
    }
    explicit operator bool() const { return Get() != nullptr; }
    /// Writes the variable (not allowed for an owner binding).
    void Set(Object* value) {
        if (_fromOwner || !_variables) throw std::logic_error("this field is not bound to a variable");
        _variables->Set(_name, value);
    }
    const std::string& VariableName() const { return _name; }

    void Bind(std::string name, bool fromOwner, GameObject* owner, Blackboard* variables) {
        _name = std::move(name);
        _fromOwner = fromOwner;
        _owner = owner;
        _variables = variables;
    }

private:
    std::string _name;
    bool _fromOwner = false;
    GameObject* _owner = nullptr;
    Blackboard* _variables = nullptr;
};

/// A kind of task that data can name. Register with `YK_TREE_TASK(Type)` in the task's .cpp file.
struct TaskType {
    std::string name;
    std::function<std::unique_ptr<TreeTask>()> create;
    const TypeDescription& (*describe)() = nullptr;

    static const TaskType* Find(std::string_view name);
    static std::vector<std::string> Names();
    static void Register(TaskType type);

    template <class T>
    static bool Add() {
        std::string full = TypeName(typeid(T));
        auto colon = full.rfind("::");
        Register({colon == std::string::npos ? full : full.substr(colon + 2),
                  [] { return std::unique_ptr<TreeTask>(new T()); }, &DescriptionOf<T>});
        return true;
    }
};

/// One node as the tree runs it.
class Node {
public:
    virtual ~Node() = default;
    /// Enters the node if it is not running, then runs it for this tick.
    TaskStatus Tick();
    /// Cuts a running node short (its tasks get OnEnd) so that the next tick enters it afresh.
    void Abort();
    bool Running() const { return _running; }

protected:
    virtual void Enter() {}
    virtual TaskStatus Run() = 0;
    virtual void Stop() {}

private:
    bool _running = false;
};

/// A tree built from data for one owner. Ticks its root each frame while enabled; when the root finishes it is
/// entered afresh at the next tick.
class BehaviourTree : public Component {
public:
    static void Describe(Type<BehaviourTree>& type);

    /// Builds from data `{variables: [names], root: node}`; throws ContentError at the mistake's line.
    void Load(const Data& tree);
    const std::shared_ptr<DataAsset>& Source() const { return _source; }

    Blackboard& Variables() { return _variables; }
    /// The status of the last tick; Running before the first.
    TaskStatus LastStatus() const { return _last; }
    int CompletedRuns() const { return _runs; }
    /// Cuts the running branch short; the next tick starts from the root.
    void Restart();

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    /// Checks a tree's data without building tasks' fields against objects; returns the problems.
    static std::vector<std::string> Check(const Data& tree);

private:
    std::shared_ptr<DataAsset> _source;
    bool _restartWhenComplete = true;
    Blackboard _variables;
    std::unique_ptr<Node> _root;
    TaskStatus _last = TaskStatus::Running;
    int _runs = 0;
};

template <class T>
T* Blackboard::Get(std::string_view name) const {
    auto it = _values.find(name);
    if (it == _values.end()) return nullptr;
    Object* value = it->second.Get();
    if (!value) return nullptr;
    if (auto* direct = dynamic_cast<T*>(value)) return direct;
    if constexpr (std::is_base_of_v<Component, T> || std::is_polymorphic_v<T>) {
        if (auto* object = dynamic_cast<GameObject*>(value)) return object->GetComponent<T>();
        if (auto* component = dynamic_cast<Component*>(value)) return component->Owner().GetComponent<T>();
    }
    return nullptr;
}

namespace detail {
/// Set while a tree builds its tasks, so that `Shared` fields can bind to it.
struct BindingScope {
    GameObject* owner;
    Blackboard* variables;
    const std::vector<std::string>* declared;
    static BindingScope*& Current();
};
}  // namespace detail

}  // namespace yk::ai

namespace yk {

template <class T>
struct FieldCodec<ai::Shared<T>> {
    static void Load(ai::Shared<T>& field, const Data& value, LoadContext&) {
        auto* scope = ai::detail::BindingScope::Current();
        if (!scope) throw ContentError(value, "a shared field outside a behaviour tree");
        const std::string& name = value.AsString();
        if (name == "@owner") {
            field.Bind({}, true, scope->owner, scope->variables);
            return;
        }
        if (scope->declared && std::ranges::find(*scope->declared, name) == scope->declared->end())
            throw ContentError(value, fmt::format("the tree declares no variable \"{}\"", name));
        field.Bind(name, false, scope->owner, scope->variables);
    }
};

}  // namespace yk

#define YK_TREE_TASK(T) \
    [[maybe_unused]] static const bool YK_CONCAT(yk_tree_task_, __COUNTER__) = ::yk::ai::TaskType::Add<T>();
