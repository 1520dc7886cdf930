// One-instance services and components, and the lifetime to which plain objects tie their subscriptions.
#pragma once

#include "platform/objects/runtime.h"

#include <memory>

#include "framework/util/engine_utility.h"
#include "platform/async/observable.h"
#include "platform/objects/component.h"

namespace OrvLib::Extensions::Behaviour {

/// A plain object that owns subscriptions: everything added to `Disposable()` ends with `Dispose`, or with the
/// object's destruction when nobody disposed it. Anything added after `Dispose` is disposed at once.
class LifetimeDisposable {
public:
    LifetimeDisposable() = default;
    LifetimeDisposable(const LifetimeDisposable&) = delete;
    LifetimeDisposable& operator=(const LifetimeDisposable&) = delete;
    virtual ~LifetimeDisposable() { LifetimeDisposable::Dispose(); }

    /// Made on the first read.
    yk::CompositeSubscription& Disposable() {
        if (!_disposables) {
            _disposables = std::make_unique<yk::CompositeSubscription>();
            if (_disposed) _disposables->Dispose();
        }
        return *_disposables;
    }
    virtual void Dispose() {
        _disposed = true;
        if (_disposables) _disposables->Dispose();
    }
    bool IsDisposed() const { return _disposed; }

private:
    std::unique_ptr<yk::CompositeSubscription> _disposables;
    bool _disposed = false;
};

/// A plain service with one instance, made on first use. T derives from Singleton<T>; its default constructor may be
/// private when T befriends Singleton<T>. `OnCreate` runs once, right after the instance is stored. The instance
/// ends when it is released and the last holder lets go: `OnRelease`, then `Dispose` (unless it was disposed).
template <class T>
class Singleton : public LifetimeDisposable {
public:
    static T& Instance() { return CreateInstance(); }
    static bool Exists() { return static_cast<bool>(Slot()); }
    static T& CreateInstance() {
        auto& slot = Slot();
        if (!slot) {
            slot = std::shared_ptr<T>(new T(), [](T* instance) {
                instance->Finalize();
                delete instance;
            });
            slot->OnCreate();
            // An instance belongs to one run: the next run of the game in this process makes its own.
            if (yk::Runtime::Exists()) yk::Runtime::AtTeardown([] { ReleaseInstance(); });
        }
        return *slot;
    }
    /// Forgets the instance; holders of `Shared()` keep it alive.
    static void ReleaseInstance() { Slot().reset(); }
    /// The instance, shared, for callers that must outlive a release; nullptr when none exists.
    static std::shared_ptr<T> Shared() { return Slot(); }

protected:
    Singleton() = default;
    virtual void OnCreate() {}
    virtual void OnRelease() {}

private:
    static std::shared_ptr<T>& Slot() {
        static std::shared_ptr<T> instance;
        return instance;
    }
    void Finalize() {
        if (IsDisposed()) return;
        try {
            OnRelease();
        } catch (...) {
            Dispose();
            throw;
        }
        Dispose();
    }
};

/// A component of which one lives at a time: the first to wake is the instance, and a later copy deletes its own
/// object at once. Subclasses that wake themselves call `SingletonBehaviour<T>::Awake()` first. `Base` is the
/// component class it stands on (a plain component unless a shared, non-template base holds the behaviour).
template <class T, class Base = yk::Component>
class SingletonBehaviour : public Base {
public:
    /// The live instance, or nullptr. Never creates one.
    static T* Instance() { return InstanceRef().Get(); }
    /// Deletes the instance's object, when there is one.
    static void DestroyInstance() {
        if (T* instance = Instance())
            OrvLib::Extensions::Utility::EngineUtility::SafeDelete(&static_cast<yk::Component*>(instance)->Owner());
    }

    void Awake() override {
        if (!InstanceRef()) {
            InstanceRef() = yk::Ref<T>(static_cast<T*>(this));
            yk::Runtime::AtTeardown([] { InstanceRef() = {}; });
        }
        CheckInstance();
    }
    void OnDestroy() override {
        if (InstanceRef().Get() == static_cast<T*>(this)) InstanceRef() = {};
    }

private:
    static yk::Ref<T>& InstanceRef() {
        static yk::Ref<T> instance;
        return instance;
    }
    void CheckInstance() {
        if (InstanceRef().Get() != static_cast<T*>(this))
            OrvLib::Extensions::Utility::EngineUtility::SafeDelete(&this->Owner());
    }
};

}  // namespace OrvLib::Extensions::Behaviour

namespace OrvLib::Modules::Management {

/// An empty one-instance component that scenes may carry.
class SystemManager : public Extensions::Behaviour::SingletonBehaviour<SystemManager> {};

}  // namespace OrvLib::Modules::Management
