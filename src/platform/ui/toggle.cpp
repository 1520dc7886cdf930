/*
 * Switches a toggle on or off and keeps the toggles of a group exclusive. Clicks and submits end
 * in Set, which updates the state and the graphic, lets the group turn the others off, and raises
 * the toggle's own event last. A group knows just the toggles that joined while enabled; they
 * leave it when disabled. ToggleGroup writes the others' state directly, while its own bulk
 * changes go back through Set.
 */
#include "platform/ui/toggle.h"

namespace yk::ui {

void Toggle::Describe(Type<Toggle>& type) {
    type.Base<Selectable>()
        .Field("isOn", &Toggle::_isOn)
        .Field("group", &Toggle::_group)
        .Field("graphic", &Toggle::_graphic)
        .Field("onValueChanged", &Toggle::onValueChanged);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = _group.Get()) old->Leave(*this);
    _group = group;
    // A disabled toggle only remembers its group here; OnEnable joins it later.
    if (group && IsActiveAndEnabled()) {
        group->Join(*this);
        // A newcomer that is on wins: the toggle that was on in the new group goes off, with its
        // event.
        if (_isOn) group->NotifyOn(*this, true);
    }
}

void Toggle::Start() {
    ShowGraphic();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* group = _group.Get()) group->Join(*this);
    ShowGraphic();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* group = _group.Get()) group->Leave(*this);
}

void Toggle::Set(bool on, bool notify) {
    if (on == _isOn) return;
    ToggleGroup* group = _group.Get();
    // The last one on in a group that may not be empty stays on.
    if (!on && group && IsActiveAndEnabled() && !group->AllowSwitchOff() && group->ActiveToggles().size() == 1) return;
    _isOn = on;
    ShowGraphic();
    if (on && group && IsActiveAndEnabled()) group->NotifyOn(*this, notify);
    if (notify) onValueChanged.Invoke(_isOn);
}

void Toggle::ShowGraphic() {
    if (Graphic* graphic = _graphic.Get()) graphic->SetEnabled(_isOn);
}

void Toggle::OnPointerClick(PointerEventData& event) {
    if (event.button != PointerButton::Left) return;
    OnSubmit();
}

void Toggle::OnSubmit() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!_isOn);
}

void ToggleGroup::Describe(Type<ToggleGroup>& type) {
    type.Field("allowSwitchOff", &ToggleGroup::_allowSwitchOff);
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (auto& ref : _toggles)
        if (Toggle* t = ref.Get(); t && t->IsOn()) on.push_back(t);
    return on;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool allow = _allowSwitchOff;
    // Lifted for the loop, as Set would otherwise refuse to turn off the last toggle.
    _allowSwitchOff = true;
    for (auto& ref : std::vector(_toggles))
        if (Toggle* t = ref.Get()) t->Set(false, notify);
    _allowSwitchOff = allow;
}

void ToggleGroup::Start() {
    EnsureValidState();
}

void ToggleGroup::Join(Toggle& toggle) {
    Ref<Toggle> ref(toggle);
    // Joining twice keeps the first position. Leaving and joining again moves the toggle to the
    // end.
    if (std::ranges::find(_toggles, ref) == _toggles.end()) _toggles.push_back(ref);
}

void ToggleGroup::Leave(Toggle& toggle) {
    std::erase(_toggles, Ref<Toggle>(toggle));
}

void ToggleGroup::NotifyOn(Toggle& toggle, bool notify) {
    // Walks a copy, since a listener may enable, disable or regroup toggles and so change
    // _toggles.
    for (auto& ref : std::vector(_toggles)) {
        Toggle* other = ref.Get();
        if (!other || other == &toggle || !other->IsOn()) continue;
        // Written directly because Set could refuse to turn a toggle off.
        other->_isOn = false;
        other->ShowGraphic();
        if (notify) other->onValueChanged.Invoke(false);
    }
}

void ToggleGroup::EnsureValidState() {
    // Dead handles go first, because front() is dereferenced below.
    std::erase_if(_toggles, [](const Ref<Toggle>& t) { return !t; });
    const auto on = ActiveToggles();
    if (!_allowSwitchOff && on.empty() && !_toggles.empty()) {
        _toggles.front()->SetIsOn(true);
        return;
    }
    // Several on (set in data): the first stays on.
    for (std::size_t i = 1; i < on.size(); ++i) on[i]->SetIsOnWithoutNotify(false);
}

YK_COMPONENT(Toggle)
YK_COMPONENT(ToggleGroup)

}  // namespace yk::ui
