// A choice of one option from a list that opens under the control.
#pragma once

#include <string>
#include <vector>

#include "platform/assets/template.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace yk::ui {

/// Shows the chosen option in `captionText`; pressing it opens a list of the options below it (rows made from
/// `itemTemplate`, whose first Text shows the option, or plain rows without one) over a screen-wide blocker.
/// Choosing a row, or pressing outside the list, closes it. `onValueChanged` fires with the index on a real
/// change, from code or from the list.
class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    static void Describe(Type<Dropdown>& type);

    Event<int> onValueChanged;

    const std::vector<std::string>& Options() const { return _options; }
    void ClearOptions();
    void AddOptions(const std::vector<std::string>& options);
    int Value() const { return _value; }
    void SetValue(int value) { Set(value, true); }
    void SetValueWithoutNotify(int value) { Set(value, false); }
    void RefreshShownValue();

    bool IsExpanded() const { return static_cast<bool>(_list); }
    void Show();
    void Hide();
    /// The rows of the open list, in option order.
    std::vector<GameObject*> Rows() const;

    void Start() override;
    void OnDisable() override;
    void OnPointerClick(PointerEventData& event) override;
    void OnSubmit() override;

private:
    void Set(int value, bool notify);
    GameObject& MakeRow(GameObject& parent, int index);

    std::vector<std::string> _options;
    int _value = 0;
    Ref<Text> _captionText;
    TemplateRef _itemTemplate;
    float _rowHeight = 56;
    Ref<GameObject> _blocker;
    Ref<GameObject> _list;
};

}  // namespace yk::ui
