#include "engine/player/delayed_call.h"

#include "platform/async/routine.h"
#include "platform/objects/runtime.h"

namespace TorvaneEngine {
namespace {

// Global routines, so that deactivating the owner does not stop them; the owner's handle decides at the end.
yk::Routine WaitSeconds(yk::Ref<yk::Component> owner, float seconds, std::function<void()> work) {
    if (seconds > 0) co_await yk::WaitForSeconds{seconds};
    if (owner) work();
}

yk::Routine WaitFrames(yk::Ref<yk::Component> owner, int frames, std::function<void()> work) {
    co_await yk::WaitFrames{frames};
    if (owner) work();
}

}  // namespace

void AfterScaledSeconds(yk::Component& owner, float seconds, std::function<void()> work) {
    yk::Runtime::Current().Routines().Start(WaitSeconds(yk::Ref<yk::Component>(&owner), seconds, std::move(work)),
                                            nullptr);
}

void AfterFrames(yk::Component& owner, int frames, std::function<void()> work) {
    yk::Runtime::Current().Routines().Start(WaitFrames(yk::Ref<yk::Component>(&owner), frames, std::move(work)),
                                            nullptr);
}

}  // namespace TorvaneEngine
