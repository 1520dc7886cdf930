// On/off controls, alone or as one of a group.
#pragma once

#include <vector>

#include "platform/ui/selectable.h"

namespace yk::ui {

class ToggleGroup;

/// A selectable that is on or off, showing its `graphic` (the check mark) only when on. Setting the state from
/// code raises `onValueChanged` only on a real change, also when not interactable; data sets it without an event.
/// In a group, turning one on turns the others off: it is already on when their events fire, and its own fires
/// after theirs.
class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    static void Describe(Type<Toggle>& type);

    Event<bool> onValueChanged;

    bool IsOn() const { return _isOn; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    ToggleGroup* Group() const { return _group.Get(); }
    void SetGroup(ToggleGroup* group);
    Graphic* CheckGraphic() const { return _graphic.Get(); }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerClick(PointerEventData& event) override;
    void OnSubmit() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowGraphic();

    bool _isOn = false;
    Ref<ToggleGroup> _group;
    Ref<Graphic> _graphic;
};

/// Keeps at most one of its toggles on; without `allowSwitchOff`, exactly one once any is. Toggles join in the
/// order they are enabled.
class ToggleGroup : public Component {
public:
    static void Describe(Type<ToggleGroup>& type);

    bool AllowSwitchOff() const { return _allowSwitchOff; }
    void SetAllowSwitchOff(bool allow) { _allowSwitchOff = allow; }
    /// The toggles that are on, in joining order.
    std::vector<Toggle*> ActiveToggles() const;
    const std::vector<Ref<Toggle>>& Toggles() const { return _toggles; }
    bool AnyTogglesOn() const { return !ActiveToggles().empty(); }
    void SetAllTogglesOff(bool notify = true);

    void Start() override;

private:
    friend class Toggle;
    void Join(Toggle& toggle);
    void Leave(Toggle& toggle);
    void NotifyOn(Toggle& toggle, bool notify);
    void EnsureValidState();

    bool _allowSwitchOff = false;
    std::vector<Ref<Toggle>> _toggles;
};

}  // namespace yk::ui
