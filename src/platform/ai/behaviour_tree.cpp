/*
 * Builds trees of nodes from content data and runs them tick by tick. TreeBuilder turns each
 * one-key map into a composite, a decorator or a leaf around a registered task, while a
 * thread-local scope tells the tasks' shared fields which owner and blackboard to bind to. Ticks
 * go down from the root through Node::Tick, and Abort follows the same way to whichever child is
 * still running. Tasks must be registered before a tree that names them is built.
 */
#include "platform/ai/behaviour_tree.h"

#include <algorithm>
#include <numeric>

#include "platform/os/random.h"

namespace yk::ai {
namespace {

// Created on first use, because tasks register from static initialisers in other .cpp files, whose
// order against this one is not fixed.
std::map<std::string, TaskType, std::less<>>& Registry() {
    static std::map<std::string, TaskType, std::less<>> registry;
    return registry;
}

class TaskNode final : public Node {
public:
    explicit TaskNode(std::unique_ptr<TreeTask> task) : _task(std::move(task)) {}

private:
    void Enter() override { _task->OnStart(); }
    TaskStatus Run() override { return _task->OnUpdate(); }
    void Stop() override { _task->OnEnd(); }

    std::unique_ptr<TreeTask> _task;
};

/// Runs children in order until one gives `stopOn` (which it returns); otherwise gives the opposite.
class Composite : public Node {
public:
    Composite(std::vector<std::unique_ptr<Node>> children, TaskStatus stopOn, bool shuffle)
        : _children(std::move(children)), _stopOn(stopOn), _shuffle(shuffle) {}

private:
    // Starts from the natural order at each entry, so a shuffled composite draws a new order per
    // run and keeps it while a child stays Running.
    void Enter() override {
        _order.resize(_children.size());
        std::iota(_order.begin(), _order.end(), std::size_t{0});
        if (_shuffle) Random::Shared().Shuffle(std::span(_order));
        _index = 0;
    }
    // _index outlives the tick: a child that returned Running is ticked first next time, and those
    // before it are not asked again. In a sequence (stopOn Failure), a Failure from the third
    // child ends the run there; if all succeed, the loop runs off the end and gives Success.
    TaskStatus Run() override {
        for (; _index < _order.size(); ++_index) {
            TaskStatus status = _children[_order[_index]]->Tick();
            if (status == TaskStatus::Running || status == _stopOn) return status;
        }
        return _stopOn == TaskStatus::Failure ? TaskStatus::Success : TaskStatus::Failure;
    }
    // After a deciding child _index still points at it, but that child has finished and its Abort
    // does nothing. Past the end there is no child left to cut short.
    void Stop() override {
        if (_index < _order.size()) _children[_order[_index]]->Abort();
    }

    std::vector<std::unique_ptr<Node>> _children;
    std::vector<std::size_t> _order;
    std::size_t _index = 0;
    TaskStatus _stopOn;
    bool _shuffle;
};

/// Runs its child again each time it finishes, `count` times (0: for ever), entering it afresh at the next tick.
class Repeater final : public Node {
public:
    Repeater(std::unique_ptr<Node> child, int count, bool endOnFailure)
        : _child(std::move(child)), _count(count), _endOnFailure(endOnFailure) {}

private:
    void Enter() override { _done = 0; }
    // Finishes the child at most once per tick, so one that ends at once cannot spin for ever
    // inside a tick. With count 3 the first two finishes give Running and the third Success;
    // failures count too unless _endOnFailure passes them up.
    TaskStatus Run() override {
        TaskStatus status = _child->Tick();
        if (status == TaskStatus::Running) return status;
        if (status == TaskStatus::Failure && _endOnFailure) return status;
        ++_done;
        return _count > 0 && _done >= _count ? TaskStatus::Success : TaskStatus::Running;
    }
    void Stop() override { _child->Abort(); }

    std::unique_ptr<Node> _child;
    int _count;
    bool _endOnFailure;
    int _done = 0;
};

class Inverter final : public Node {
public:
    explicit Inverter(std::unique_ptr<Node> child) : _child(std::move(child)) {}

private:
    TaskStatus Run() override {
        switch (_child->Tick()) {
            case TaskStatus::Success: return TaskStatus::Failure;
            case TaskStatus::Failure: return TaskStatus::Success;
            case TaskStatus::Running: break;
        }
        return TaskStatus::Running;
    }
    void Stop() override { _child->Abort(); }

    std::unique_ptr<Node> _child;
};

}  // namespace

/// Builds nodes from data, binding task fields to one owner and blackboard.
class TreeBuilder {
public:
    TreeBuilder(GameObject* owner, Blackboard& variables, LoadContext& context)
        : _owner(owner), _variables(variables), _context(context) {}

    // Recurses depth first, so children exist before their parent. Built-in names are tried before
    // the registry, so a task registered under one of them cannot be reached from data.
    std::unique_ptr<Node> Build(const Data& node) {
        if (!node.IsMap() || node.Entries().size() != 1)
            throw ContentError(node, "a node is a map of one key: a composite, a decorator or a task");
        auto& [kind, body] = node.Entries().front();
        if (kind == "sequence" || kind == "selector" || kind == "randomSelector") {
            std::vector<std::unique_ptr<Node>> children;
            for (auto& child : body.Items()) children.push_back(Build(child));
            if (children.empty()) throw ContentError(body, kind + " needs children");
            return std::make_unique<Composite>(std::move(children),
                                               kind == "sequence" ? TaskStatus::Failure : TaskStatus::Success,
                                               kind == "randomSelector");
        }
        if (kind == "inverter") return std::make_unique<Inverter>(Build(body));
        if (kind == "repeater") {
            int count = 0;
            bool endOnFailure = false;
            const Data* child = nullptr;
            for (auto& [key, value] : body.Entries()) {
                if (key == "count")
                    count = static_cast<int>(value.AsInt());
                else if (key == "endOnFailure")
                    endOnFailure = value.AsBool();
                else if (key == "do")
                    child = &value;
                else
                    throw ContentError(value,
                                       fmt::format("unknown key \"{}\" (a repeater has count, endOnFailure, do)", key));
            }
            if (!child) throw ContentError(body, "a repeater needs a node under \"do\"");
            return std::make_unique<Repeater>(Build(*child), count, endOnFailure);
        }
        const TaskType* type = TaskType::Find(kind);
        if (!type) {
            std::vector<std::string> names = TaskType::Names();
            for (const char* builtIn : {"sequence", "selector", "randomSelector", "repeater", "inverter"})
                names.emplace_back(builtIn);
            std::string nearest = NearestName(kind, names);
            throw ContentError(body.IsNull() ? node : body,
                               fmt::format("unknown task \"{}\"{}", kind,
                                           nearest.empty() ? "" : fmt::format(" (did you mean \"{}\"?)", nearest)));
        }
        auto task = type->create();
        task->_owner = _owner;
        task->_variables = &_variables;
        // A null body leaves the task's fields at their defaults and its Shared fields unbound.
        if (!body.IsNull()) type->describe().Load(task.get(), body, _context);
        return std::make_unique<TaskNode>(std::move(task));
    }

private:
    GameObject* _owner;
    Blackboard& _variables;
    LoadContext& _context;
};

const TaskType* TaskType::Find(std::string_view name) {
    auto& registry = Registry();
    auto it = registry.find(name);
    return it == registry.end() ? nullptr : &it->second;
}

std::vector<std::string> TaskType::Names() {
    std::vector<std::string> names;
    for (auto& [name, type] : Registry()) names.push_back(name);
    return names;
}

// A second registration under the same name replaces the first. The key is copied out beforehand
// because the whole type, name included, is moved into the map.
void TaskType::Register(TaskType type) {
    std::string name = type.name;
    Registry().insert_or_assign(std::move(name), std::move(type));
}

std::vector<std::string> Blackboard::Names() const {
    std::vector<std::string> names;
    for (auto& [name, value] : _values) names.push_back(name);
    return names;
}

// Returned by reference so that BuildTree can set and restore it; one per thread, so parallel
// builds do not see each other's scope.
detail::BindingScope*& detail::BindingScope::Current() {
    thread_local BindingScope* current = nullptr;
    return current;
}

TaskStatus Node::Tick() {
    if (!_running) {
        _running = true;
        Enter();
    }
    TaskStatus status = Run();
    // Run may have led to Abort on this same node, for instance when a task restarts its own tree.
    // Then _running is already false and Stop has run, so it must not run again.
    if (status != TaskStatus::Running && _running) {
        _running = false;
        Stop();
    }
    return status;
}

void Node::Abort() {
    if (!_running) return;
    // Cleared before Stop, so an Abort that comes back here from a task's OnEnd returns at once
    // instead of ending it twice.
    _running = false;
    Stop();
}

namespace {

std::unique_ptr<Node> BuildTree(const Data& tree, GameObject* owner, Blackboard& variables, LoadContext& context) {
    if (!tree.IsMap()) throw ContentError(tree, "a behaviour tree is a map with variables and root");
    std::vector<std::string> declared;
    // Only remembered during the loop, because tasks bind to names in declared and "variables" may
    // follow "root" in the data.
    const Data* root = nullptr;
    for (auto& [key, value] : tree.Entries()) {
        if (key == "variables") {
            for (auto& name : value.Items()) declared.push_back(name.AsString());
        } else if (key == "root") {
            root = &value;
        } else {
            throw ContentError(value, fmt::format("unknown key \"{}\" (a tree has variables and root)", key));
        }
    }
    if (!root) throw ContentError(tree, "a behaviour tree needs a root");
    // Gives each declared name an entry but leaves an existing one alone, so a value set before
    // Load survives it.
    for (auto& name : declared)
        if (!variables.Has(name)) variables.Set(name, nullptr);
    detail::BindingScope scope{owner, &variables, &declared};
    detail::BindingScope* saved = detail::BindingScope::Current();
    detail::BindingScope::Current() = &scope;
    // Puts the outer scope back also when the build throws; otherwise Current would keep pointing
    // at this function's dead locals.
    struct Restore {
        detail::BindingScope* saved;
        ~Restore() { detail::BindingScope::Current() = saved; }
    } restore{saved};
    auto node = TreeBuilder(owner, variables, context).Build(*root);
    context.RunDeferred();
    return node;
}

}  // namespace

void BehaviourTree::Describe(Type<BehaviourTree>& type) {
    type.Field("_tree", &BehaviourTree::_source);
    type.Field("_restartWhenComplete", &BehaviourTree::_restartWhenComplete);
}

void BehaviourTree::Load(const Data& tree) {
    // The old tasks get their OnEnd while they still exist; replacing _root below destroys them.
    if (_root) _root->Abort();
    LoadContext context;
    context.root = &Owner();
    context.self = &Owner();
    _root = BuildTree(tree, &Owner(), _variables, context);
    if (!context.problems.empty()) throw std::runtime_error(context.problems.front());
    _last = TaskStatus::Running;
}

std::vector<std::string> BehaviourTree::Check(const Data& tree) {
    LoadContext context;
    context.mode = LoadContext::Mode::Check;
    Blackboard variables;
    try {
        // Built without an owner, only for its errors, and dropped without a tick. A build that
        // throws adds its message after the problems collected so far.
        BuildTree(tree, nullptr, variables, context);
    } catch (const std::exception& error) {
        context.problems.push_back(error.what());
    }
    return context.problems;
}

void BehaviourTree::Restart() {
    if (_root) _root->Abort();
}

// A tree already loaded from code takes precedence over the asset.
void BehaviourTree::Awake() {
    if (_source && !_root) Load(_source->data);
}

void BehaviourTree::Update() {
    if (!_root) return;
    // Only finished runs count, so a first run cut short by Restart or OnDisable can still start
    // again from the root.
    if (!_restartWhenComplete && _runs > 0) return;
    _last = _root->Tick();
    if (_last != TaskStatus::Running) ++_runs;
}

void BehaviourTree::OnDisable() {
    Restart();
}

YK_COMPONENT(BehaviourTree)

}  // namespace yk::ai
