/*
 * Start takes each tab's first state from whether its panel is already active, then binds its
 * click to Choose, which swaps the panels and after that the state of the tabs.
 */
#include "framework/ui/tab_controller.h"

#include "platform/objects/runtime.h"

namespace OrvLib::UI {

YK_COMPONENT(TabController)

void TabController::TabContentsPair::SetTabInteractable(bool b) {
    auto* button = tab.Get();
    if (button) button->SetInteractable(b);
    auto* selected = optionals.selectedTab.Get();
    if (!selected) return;
    selected->SetActive(!b);
    if (button) button->Owner().SetActive(b);
}

void TabController::Start() {
    for (std::size_t i = 0; i < tabContentsPairs.size(); ++i) {
        auto& pair = tabContentsPairs[i];
        auto* panel = pair.contentBody.Get();
        pair.SetTabInteractable(!(panel && panel->ActiveSelf()));
        // The listener keeps the index, not a reference to the pair, as a vector may move its
        // elements; the order of the pairs must therefore stay the same after Start.
        if (auto* button = pair.tab.Get()) button->onClick.AddListener([this, i] { Choose(i); });
    }
}

void TabController::Choose(std::size_t index) {
    if (auto tap = yk::Runtime::Current().Services().TryResolve<ITapSound>()) tap->PlayTapSE();
    for (auto& pair : tabContentsPairs)
        if (auto* panel = pair.contentBody.Get()) panel->SetActive(false);
    if (auto* panel = tabContentsPairs.at(index).contentBody.Get()) panel->SetActive(true);
    for (auto& pair : tabContentsPairs) pair.SetTabInteractable(true);
    tabContentsPairs.at(index).SetTabInteractable(false);
}

}  // namespace OrvLib::UI
