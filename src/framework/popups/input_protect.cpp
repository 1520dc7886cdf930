/*
 * Keeps a set of lock ids and reports through one subject when the set turns from empty to filled
 * or back. An `Entity` adds its id when made and takes it out in `CloseScope`, so overlapping
 * holders do not cancel each other. The subject is made on the first request, and `Raise` does
 * nothing before that.
 */
#include "framework/popups/input_protect.h"

#include "framework/runtime/engine_console.h"
#include "platform/objects/runtime.h"

namespace OrvLib::Modules::InputProtection {

std::set<int>& InputProtect::Ids() {
    static std::set<int> ids;
    return ids;
}

std::unique_ptr<yk::Subject<bool>>& InputProtect::Subject() {
    static std::unique_ptr<yk::Subject<bool>> subject;
    return subject;
}

void InputProtect::SetUpOnce() {
    static bool done = false;
    if (std::exchange(done, true)) return;
    // The log handler is one run's; the next run subscribes to its own.
    if (yk::Runtime::Exists()) yk::Runtime::AtTeardown([] { done = false; });
    Devkit::Log::ApplicationLogHandler::Instance().OnReceiveExceptionAsObservable().Subscribe(
        [](const yk::Unit&) { ForceUnlock(); });
}

InputProtect::Entity::Entity() : _id(EntityId++) {
    Lock(_id);
}

void InputProtect::Entity::CloseScope() {
    Unlock(_id);
}

void InputProtect::Raise(bool state) {
    if (auto& subject = Subject()) subject->OnNext(state);
}

void InputProtect::Lock(int entityId) {
    SetUpOnce();
    bool before = IsProtect();
    Ids().insert(entityId);
    // Raised after the insert and only on a change: with id 3 held, adding 4 reports nothing, and
    // taking 3 out reports nothing until 4 goes too.
    if (IsProtect() != before) Raise(IsProtect());
}

void InputProtect::Unlock(int entityId) {
    if (!IsProtect()) return;
    // An id that `ForceUnlock` already dropped is not found here, so a late release leaves newer
    // ids in place.
    Ids().erase(entityId);
    if (!IsProtect()) Raise(false);
}

void InputProtect::ForceUnlock() {
    if (!IsProtect()) return;
    Ids().clear();
    Raise(false);
}

yk::Observable<bool> InputProtect::OnUpdateProtectAsObservable() {
    SetUpOnce();
    auto& subject = Subject();
    if (!subject) subject = std::make_unique<yk::Subject<bool>>();
    return subject->AsObservable();
}

void InputProtection::Start() {
    InputProtect::OnUpdateProtectAsObservable().Subscribe(*this, [this](const bool& on) { UpdateProtect(on); });
    if (InputProtect::IsProtect()) UpdateProtect(true);
}

}  // namespace OrvLib::Modules::InputProtection
