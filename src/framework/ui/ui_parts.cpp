/*
 * Switches a dot between its two looks, and removes a floating text's object once its clip has had
 * time to play. Start reads the clip length once and hands the object to RemoveAfter, which waits
 * that long before destroying it.
 */
#include "framework/ui/ui_parts.h"

#include "framework/util/engine_utility.h"
#include "platform/async/routine.h"
#include "platform/objects/runtime.h"

namespace OrvLib::Modules::UI {

YK_COMPONENT(DotUI)

void DotUI::SetDisp(bool isLarge) {
    Extensions::Utility::EngineUtility::SetActive(_largeUI.Get(), isLarge);
    Extensions::Utility::EngineUtility::SetActive(_smallUI.Get(), !isLarge);
}

}  // namespace OrvLib::Modules::UI

namespace OrvLib::UI {

YK_COMPONENT(FloatingText)

namespace {
// Takes a reference rather than a pointer because the object may be gone before the wait ends;
// then there is nothing left to destroy.
yk::Routine RemoveAfter(yk::Ref<yk::GameObject> object, float seconds) {
    co_await yk::WaitForSeconds{seconds};
    if (auto* o = object.Get()) yk::Runtime::Current().Destroy(*o);
}
}  // namespace

void FloatingText::Start() {
    Extensions::Utility::ComponentUtility::AssignNullComponent(
        *this, animator, Extensions::Utility::ComponentUtility::ComponentSearchMethod::SelfOnly);
    // Stays 0 if the animator, its controller, the state or the clip is missing, which leads to
    // immediate destruction below.
    float length = 0;
    if (auto* a = animator.Get(); a && a->Controller())
        if (const auto* state = a->Controller()->FindState(a->CurrentState()); state && state->clip)
            length = state->clip->length;
    if (length <= 0) {
        yk::Runtime::Current().Destroy(Owner());
        return;
    }
    // On the global runner, so that the removal does not depend on this component staying enabled.
    yk::Runtime::Current().Routines().Start(RemoveAfter(yk::Ref<yk::GameObject>(Owner()), length), nullptr);
}

void FloatingText::SetText(std::string txt) {
    if (auto* text = txtDamage.Get()) text->SetText(std::move(txt));
}

}  // namespace OrvLib::UI
