/*
 * Opens and closes the list of options and keeps the chosen index, the caption and the listeners
 * in step. A click or a submit toggles the list. Show builds a blocker under the root canvas with
 * the list as its child, so Hide has only the blocker to destroy. The buttons made here come back
 * through Hide and SetValue, and Set is where an index is clamped and onValueChanged fires.
 */
#include "platform/ui/dropdown.h"

#include "platform/objects/runtime.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/intended.h"
#include "platform/ui/layout.h"

namespace yk::ui {
namespace {

// The list above everything else on the screen, as a popup should be.
constexpr int listSortingOrder = 30000;
constexpr render::Color plainRow{0.97f, 0.93f, 0.83f, 1};   // paper
constexpr render::Color plainText{0.08f, 0.08f, 0.17f, 1};  // ink

}  // namespace

void Dropdown::Describe(Type<Dropdown>& type) {
    type.Base<Selectable>()
        .Field("options", &Dropdown::_options)
        .Field("value", &Dropdown::_value)
        .Field("captionText", &Dropdown::_captionText)
        .Field("itemTemplate", &Dropdown::_itemTemplate)
        .Field("rowHeight", &Dropdown::_rowHeight)
        .Field("onValueChanged", &Dropdown::onValueChanged);
}

void Dropdown::ClearOptions() {
    _options.clear();
    // The index goes back to 0 without onValueChanged, whatever was chosen before.
    _value = 0;
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& options) {
    _options.insert(_options.end(), options.begin(), options.end());
    RefreshShownValue();
}

void Dropdown::Set(int value, bool notify) {
    // With three options, 7 becomes 2 and -1 becomes 0; with none the value is 0. The comparison
    // follows the clamp, so asking for 7 while 2 is chosen changes nothing and notifies nobody.
    value = _options.empty() ? 0 : std::clamp(value, 0, static_cast<int>(_options.size()) - 1);
    if (value == _value) return;
    _value = value;
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(_value);
}

// Needs the value to be a valid index whenever there are options, since `at` throws otherwise. No
// options give an empty caption, and without a caption object nothing happens.
void Dropdown::RefreshShownValue() {
    if (Text* caption = _captionText.Get())
        caption->SetText(_options.empty() ? std::string() : _options.at(static_cast<std::size_t>(_value)));
}

void Dropdown::Start() {
    RefreshShownValue();
}
void Dropdown::OnDisable() {
    Selectable::OnDisable();
    // The list hangs under the root canvas and not under this object, so it would stay open if it
    // were not closed here.
    Hide();
}

void Dropdown::OnPointerClick(PointerEventData& event) {
    // Clicks share the submit path, and with it the checks for being enabled and interactable.
    if (event.button == PointerButton::Left) OnSubmit();
}

void Dropdown::OnSubmit() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    if (IsExpanded())
        Hide();
    else
        Show();
}

void Dropdown::Show() {
    if (IsExpanded()) return;
    Canvas* canvas = Owner().GetComponentInParent<Canvas>();
    if (!canvas) return;
    // Under the root object, masks between the dropdown and the root do not clip the list.
    GameObject& root = canvas->RootCanvas().Owner();
    Runtime& runtime = Runtime::Current();

    // A canvas of its own above the screen: a blocker that closes on a press outside, then the list.
    GameObject& blocker = runtime.CreateObject("Dropdown Blocker", &root, true);
    auto& blockerCanvas = blocker.AddComponent<Canvas>();
    // Without the override a nested canvas reports its root's sorting order, and the order set
    // next would have no effect.
    blockerCanvas.SetOverrideSorting(true);
    blockerCanvas.SetSortingOrder(listSortingOrder);
    auto& blockerRect = *blocker.GetRectTransform();
    blockerRect.anchorMin = {0, 0};
    blockerRect.anchorMax = {1, 1};
    blockerRect.sizeDelta = {0, 0};
    // Invisible, but needed: raycasts hit only graphics, so without an image a press would pass
    // through the blocker.
    blocker.AddComponent<Image>().SetColor(render::Color::Clear());
    blocker.AddComponent<Intended>().open = "an open dropdown's list lies over the window that holds the dropdown";
    // A Ref and not `this`, because the button may be pressed after the dropdown is gone.
    Ref<Dropdown> self(this);
    blocker.AddComponent<Button>().onClick.AddListener([self] {
        if (Dropdown* d = self.Get()) d->Hide();
    });

    GameObject& list = runtime.CreateObject("Dropdown List", &blocker, true);
    auto& listRect = *list.GetRectTransform();
    const RectTransform& own = *Owner().GetRectTransform();
    const glm::vec2 size = own.Size();
    // Just below the control, in the root canvas's units.
    const glm::vec3 bottomLeft = own.WorldCorners()[0];
    const glm::vec2 local(root.GetTransform().InverseTransformPoint(bottomLeft));
    // Four options at the default row height of 56 make a list 224 units high.
    const float height = _rowHeight * static_cast<float>(_options.size());
    // The pivot is the top left corner, so the list hangs down from the point it is placed at.
    listRect.pivot = {0, 1};
    listRect.sizeDelta = {size.x, height};
    listRect.anchoredPosition = local;
    list.AddComponent<Image>().SetColor(plainRow);
    auto& column = list.AddComponent<VerticalLayoutGroup>();
    column.SetChildForceExpand(true, false);
    for (int i = 0; i < static_cast<int>(_options.size()); ++i) MakeRow(list, i);
    // Set last, so IsExpanded turns true only once all rows exist.
    _blocker = &blocker;
    _list = &list;
}

GameObject& Dropdown::MakeRow(GameObject& parent, int index) {
    GameObject* row = _itemTemplate ? _itemTemplate.Instantiate(&parent) : nullptr;
    // Without a template, or when it yields no object, a plain row is built from an image and a
    // label.
    if (!row) {
        row = &Runtime::Current().CreateObject("Item", &parent, true);
        row->AddComponent<Image>().SetColor(plainRow);
        GameObject& label = Runtime::Current().CreateObject("Label", row, true);
        auto& rect = *label.GetRectTransform();
        rect.anchorMin = {0, 0};
        rect.anchorMax = {1, 1};
        rect.sizeDelta = {-32, 0};
        auto& text = label.AddComponent<Text>();
        text.SetColor(plainText);
        text.SetAlignment(text::TextAnchor::MiddleLeft);
        // Presses go to the row's image and not to the label.
        text.SetRaycastTarget(false);
    }
    row->SetName(fmt::format("Item {}", index));
    auto& layout = row->AddComponent<LayoutElement>();
    layout.SetPreferredHeight(_rowHeight);
    if (Text* text = row->GetComponentInChildren<Text>()) text->SetText(_options.at(static_cast<std::size_t>(index)));
    Button* button = row->GetComponent<Button>();
    // A button the template already has is used again, so the row does not get a second one.
    if (!button) button = &row->AddComponent<Button>();
    Ref<Dropdown> self(this);
    button->onClick.AddListener([self, index] {
        Dropdown* d = self.Get();
        if (!d) return;
        // The list closes before the value changes, so onValueChanged listeners find it closed and
        // may open it again. Choosing the current option just closes it.
        d->Hide();
        d->SetValue(index);
    });
    return *row;
}

std::vector<GameObject*> Dropdown::Rows() const {
    std::vector<GameObject*> rows;
    if (GameObject* list = _list.Get())
        for (auto& child : list->Children()) rows.push_back(child.get());
    return rows;
}

void Dropdown::Hide() {
    if (GameObject* blocker = _blocker.Get()) Runtime::Current().Destroy(*blocker);
    // Both refs are cleared by hand, so IsExpanded is false as soon as this returns. Calling it on
    // a closed list is harmless.
    _blocker = nullptr;
    _list = nullptr;
}

YK_COMPONENT(Dropdown)

}  // namespace yk::ui
