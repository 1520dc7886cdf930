/*
 * Answers where objects stand on the screen, what shows of them and what a tap at a point would
 * reach, in two implementations behind one interface. ScreenQuery::For picks between them by
 * whether a UI system exists at that moment. In the UI one, RectOf is the base: ShownRectOf cuts
 * its result by the masks above, and Texts keeps only what survives that cut. Taps go another way,
 * from the event system's raycast to the handlers of the object it hits. Nothing is cached, so
 * each answer reflects the objects as they are at the call.
 */
#include "drive/screen_query.h"

#include <limits>

#include "platform/objects/runtime.h"
#include "platform/objects/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/mask.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace yk::drive {

namespace {

// Gives the upright box around four mapped corners, so a turned rectangle yields its outer extent:
// (0, 0), (10, 10), (0, 20), (-10, 10) become (-10, 0)-(10, 20).
std::optional<ScreenRect> Bounds(const std::array<glm::vec3, 4>& corners,
                                 const std::function<std::optional<glm::vec2>(glm::vec3)>& toScreen) {
    // Starts inside out so that the first corner sets both ends. It takes lowest() because min()
    // is the smallest positive float, which would spoil a box at negative coordinates.
    ScreenRect screen{glm::vec2(std::numeric_limits<float>::max()), glm::vec2(std::numeric_limits<float>::lowest())};
    for (const glm::vec3& corner : corners) {
        const auto point = toScreen(corner);
        // One corner that cannot be mapped drops the whole box, since the remaining corners would
        // give one that is too small.
        if (!point) return std::nullopt;
        screen.min = glm::min(screen.min, *point);
        screen.max = glm::max(screen.max, *point);
    }
    return screen;
}

/// Without the UI toolkit in the run, rectangles stand where their world corners say (as on an overlay canvas at
/// one reference pixel per unit); nothing is known to cover anything, and no text shows.
class RectScreenQuery final : public ScreenQuery {
public:
    std::optional<ScreenRect> RectOf(GameObject& object) const override {
        const RectTransform* rect = object.GetRectTransform();
        if (!rect || !object.ActiveInHierarchy()) return std::nullopt;
        return Bounds(rect->WorldCorners(), [](glm::vec3 corner) { return std::optional(glm::vec2(corner)); });
    }
    std::optional<ScreenRect> ShownRectOf(GameObject& object) const override { return RectOf(object); }
    GameObject* TopAt(glm::vec2) const override { return nullptr; }
    TapReach TapAt(glm::vec2) const override { return {}; }
    GameObject* HandlerOf(GameObject&) const override { return nullptr; }
    // CheckScreen reads this and returns empty findings when it is false.
    bool KnowsPointerTargets() const override { return false; }
    std::vector<VisibleText> Texts() const override { return {}; }
    bool Tappable(GameObject&) const override { return false; }
    bool Greyed(GameObject&) const override { return false; }
};

/// The UI's own view: rectangles through their canvas, the top object by the event system's raycast, the texts
/// of the canvases, and buttons by whether they would take a click.
class UiScreenQuery final : public ScreenQuery {
public:
    UiScreenQuery(Runtime& runtime, ui::UiSystem& system) : _runtime(runtime), _system(system) {}

    std::optional<ScreenRect> RectOf(GameObject& object) const override {
        const RectTransform* rect = object.GetRectTransform();
        if (!rect || !object.ActiveInHierarchy()) return std::nullopt;
        const ui::Canvas* canvas = object.GetComponentInParent<ui::Canvas>();
        if (!canvas || !canvas->IsActiveAndEnabled()) return std::nullopt;
        return Bounds(rect->WorldCorners(), [canvas](glm::vec3 corner) { return canvas->WorldToScreen(corner); });
    }

    // The walk starts at the parent, so an object's own mask does not cut it, and the cuts add up:
    // a span of 0 to 100 under masks of 20 to 80 and 50 to 200 shows 50 to 80.
    std::optional<ScreenRect> ShownRectOf(GameObject& object) const override {
        auto shown = RectOf(object);
        for (GameObject* up = object.Parent(); shown && up; up = up->Parent()) {
            if (!ui::ClipsChildren(*up)) continue;
            const auto clip = RectOf(*up);
            if (!clip) return std::nullopt;
            shown = ScreenRect{glm::max(shown->min, clip->min), glm::min(shown->max, clip->max)};
            if (shown->max.x <= shown->min.x || shown->max.y <= shown->min.y) return std::nullopt;
        }
        return shown;
    }

    GameObject* TopAt(glm::vec2 point) const override { return _system.Events().TopObjectAt(point); }

    // A press handler is preferred and a click handler stands in when there is none. lostClick is
    // set only when the click handler is a different object from the one that takes the press;
    // after the fallback both are the same, so it stays empty.
    TapReach TapAt(glm::vec2 point) const override {
        TapReach reach;
        reach.hit = TopAt(point);
        reach.press = ui::FindHandler<ui::IPointerDownHandler>(reach.hit);
        if (!reach.press) reach.press = ui::FindHandler<ui::IPointerClickHandler>(reach.hit);
        GameObject* click = ui::FindHandler<ui::IPointerClickHandler>(reach.hit);
        if (click && click != reach.press) reach.lostClick = click;
        return reach;
    }

    GameObject* HandlerOf(GameObject& object) const override {
        for (GameObject* o = &object; o; o = o->Parent())
            if (ui::HasHandler<ui::IPointerDownHandler>(o) || ui::HasHandler<ui::IPointerClickHandler>(o)) return o;
        return nullptr;
    }
    bool KnowsPointerTargets() const override { return true; }

    std::vector<VisibleText> Texts() const override {
        std::vector<VisibleText> texts;
        for (ui::Text* text : _runtime.FindObjectsOfType<ui::Text>())
            if (text->IsActiveAndEnabled() && !text->GetText().empty() && ShownRectOf(text->Owner()))
                texts.push_back({&text->Owner(), text->GetText()});
        return texts;
    }

    // Looks at the object's own components, not its parents'. Interactability is asked of the very
    // component that handles the click, so a handler that is no Selectable counts as it is.
    bool Tappable(GameObject& object) const override {
        for (const auto& component : object.Components()) {
            if (!component->IsActiveAndEnabled() || !dynamic_cast<ui::IPointerClickHandler*>(component.get())) continue;
            const auto* selectable = dynamic_cast<const ui::Selectable*>(component.get());
            if (!selectable || selectable->IsInteractable()) return true;
        }
        return false;
    }

    // A switched-off Selectable does not grey an object while another of its components still
    // takes clicks.
    bool Greyed(GameObject& object) const override {
        const auto* selectable = object.GetComponent<ui::Selectable>();
        return selectable && selectable->IsActiveAndEnabled() && !selectable->IsInteractable() && !Tappable(object);
    }

private:
    Runtime& _runtime;
    ui::UiSystem& _system;
};

}  // namespace

// An object counts as within itself.
bool IsWithin(const GameObject& inner, const GameObject& outer) {
    for (const GameObject* o = &inner; o; o = o->Parent())
        if (o == &outer) return true;
    return false;
}

bool OnOneBranch(const GameObject& a, const GameObject& b) {
    return IsWithin(a, b) || IsWithin(b, a);
}

// Writes a line break as a backslash and an n, so that a quoted text does not split its finding
// over two lines.
std::string OneLine(std::string_view text) {
    std::string line;
    for (char c : text) {
        if (c == '\n')
            line += "\\n";
        else
            line += c;
    }
    return line;
}

std::unique_ptr<ScreenQuery> ScreenQuery::For(Runtime& runtime) {
    if (ui::UiSystem* system = ui::UiSystem::Find()) return std::make_unique<UiScreenQuery>(runtime, *system);
    return std::make_unique<RectScreenQuery>();
}

}  // namespace yk::drive
