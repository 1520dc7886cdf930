// The injection container: one for the application, with children for scenes and template instances.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

namespace yk {

/// Services that need start-up work implement this; the container calls it once, in binding order.
class IInitializable {
public:
    virtual ~IInitializable() = default;
    virtual void Initialize() = 0;
};

class ResolveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Binds interfaces to single instances. A class bound under several interfaces is one instance, made on first
/// request. Bindings may carry an id ("FromLocal") to tell several of one interface apart. A child container falls
/// back to its parent.
class Container {
public:
    explicit Container(Container* parent = nullptr) : _parent(parent) {}
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;
    ~Container();

    /// Binds Impl under itself and each of the interfaces, as one instance made on first request.
    template <class Impl, class... Interfaces>
    void Bind(std::string id = {});
    /// Binds an existing instance.
    template <class I>
    void BindInstance(std::shared_ptr<I> instance, std::string id = {});
    /// Binds a factory for one instance.
    template <class I>
    void BindFactory(std::function<std::shared_ptr<I>(Container&)> make, std::string id = {});

    /// The instance bound to I (made now if need be); throws ResolveError when nothing is.
    template <class I>
    std::shared_ptr<I> Resolve(const std::string& id = {});
    /// As Resolve, but nullptr when nothing is bound.
    template <class I>
    std::shared_ptr<I> TryResolve(const std::string& id = {});
    template <class I>
    bool Has(const std::string& id = {}) const;

    /// Makes the bound instances that have an initialise hook and runs the hooks once each, in binding order; the
    /// others are made when first asked for.
    void Initialize();

    Container* Parent() const { return _parent; }

private:
    struct Entry {
        std::function<std::shared_ptr<void>(Container&)> make;
        std::shared_ptr<void> instance;  // the Impl itself, as void
        std::function<IInitializable*(const std::shared_ptr<void>&)> initializable;
        bool initialized = false;
    };
    struct Key {
        std::type_index type;
        std::string id;
        bool operator<(const Key& other) const { return type != other.type ? type < other.type : id < other.id; }
    };
    struct Binding {
        std::shared_ptr<Entry> entry;
        std::function<std::shared_ptr<void>(const std::shared_ptr<void>&)> view;  // Impl -> interface, as void
    };

    const Binding* Find(const Key& key) const;
    std::shared_ptr<void> Instance(Entry& entry);

    Container* _parent;
    std::map<Key, Binding> _bindings;
    std::vector<std::shared_ptr<Entry>> _order;
    std::vector<Key> _resolving;
};

template <class Impl, class... Interfaces>
void Container::Bind(std::string id) {
    auto entry = std::make_shared<Entry>();
    entry->make = [](Container&) -> std::shared_ptr<void> { return std::make_shared<Impl>(); };
    if constexpr (std::is_base_of_v<IInitializable, Impl>)
        entry->initializable = [](const std::shared_ptr<void>& p) -> IInitializable* {
            return static_cast<Impl*>(p.get());
        };
    _order.push_back(entry);
    _bindings[{typeid(Impl), id}] = {entry, [](const std::shared_ptr<void>& p) { return p; }};
    (
        [&] {
            _bindings[{typeid(Interfaces), id}] = {entry, [](const std::shared_ptr<void>& p) -> std::shared_ptr<void> {
                                                       auto impl = std::static_pointer_cast<Impl>(p);
                                                       return std::shared_ptr<Interfaces>(impl);
                                                   }};
        }(),
        ...);
}

template <class I>
void Container::BindInstance(std::shared_ptr<I> instance, std::string id) {
    BindFactory<I>([instance](Container&) { return instance; }, std::move(id));
}

template <class I>
void Container::BindFactory(std::function<std::shared_ptr<I>(Container&)> make, std::string id) {
    auto entry = std::make_shared<Entry>();
    entry->make = [make = std::move(make)](Container& c) -> std::shared_ptr<void> { return make(c); };
    if constexpr (std::is_base_of_v<IInitializable, I>)
        entry->initializable = [](const std::shared_ptr<void>& p) -> IInitializable* {
            return static_cast<I*>(p.get());
        };
    _order.push_back(entry);
    _bindings[{typeid(I), id}] = {entry, [](const std::shared_ptr<void>& p) { return p; }};
}

template <class I>
std::shared_ptr<I> Container::TryResolve(const std::string& id) {
    Key key{typeid(I), id};
    for (Container* c = this; c; c = c->_parent) {
        if (auto* binding = c->Find(key)) {
            auto instance = c->Instance(*binding->entry);
            return std::static_pointer_cast<I>(binding->view(instance));
        }
    }
    return nullptr;
}

template <class I>
std::shared_ptr<I> Container::Resolve(const std::string& id) {
    auto instance = TryResolve<I>(id);
    if (!instance)
        throw ResolveError("nothing is bound to " + std::string(typeid(I).name()) + (id.empty() ? "" : " " + id));
    return instance;
}

template <class I>
bool Container::Has(const std::string& id) const {
    Key key{typeid(I), id};
    for (const Container* c = this; c; c = c->_parent)
        if (c->Find(key)) return true;
    return false;
}

}  // namespace yk
