// A process-wide input lock made of lock ids. Windows hold one while they open and close. Nothing of the game reads
// it but `InputProtection`; the popup backdrop is what keeps touches off the screen beneath a window.
#pragma once

#include <memory>
#include <set>

#include "framework/util/string_extensions.h"
#include "platform/async/observable.h"
#include "platform/objects/component.h"

namespace OrvLib::Modules::InputProtection {

class InputProtect {
public:
    /// Holds one lock id from construction until disposed or destroyed.
    class Entity final : public Extensions::Scope {
    public:
        Entity();
        ~Entity() override { EndScopeOnDestroy(); }
        int Id() const { return _id; }

    protected:
        void CloseScope() override;

    private:
        static inline int EntityId = 0;
        int _id;
    };

    static bool IsProtect() { return !Ids().empty(); }
    /// Drops every id; any exception that the engine logs does this too.
    static void ForceUnlock();
    /// The new state each time the lock turns on or off.
    static yk::Observable<bool> OnUpdateProtectAsObservable();

private:
    static void Lock(int entityId);
    static void Unlock(int entityId);
    static void Raise(bool state);
    static std::set<int>& Ids();
    static std::unique_ptr<yk::Subject<bool>>& Subject();
    static void SetUpOnce();
};

/// Told each time the lock turns on or off, from its start on (at once when the lock is already on).
class InputProtection : public yk::Component {
public:
    void Start() override;

protected:
    virtual void UpdateProtect(bool isProtect) = 0;
};

}  // namespace OrvLib::Modules::InputProtection
