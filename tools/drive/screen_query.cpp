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

std::optional<ScreenRect> Bounds(const std::array<glm::vec3, 4>& corners,
                                 const std::function<std::optional<glm::vec2>(glm::vec3)>& toScreen) {
    ScreenRect screen{glm::vec2(std::numeric_limits<float>::max()), glm::vec2(std::numeric_limits<float>::lowest())};
    for (const glm::vec3& corner : corners) {
        const auto point = toScreen(corner);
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
    GameObject* TopAt(glm::vec2) const override { return nullptr; }
    TapReach TapAt(glm::vec2) const override { return {}; }
    GameObject* HandlerOf(GameObject&) const override { return nullptr; }
    bool KnowsPointerTargets() const override { return false; }
    std::vector<VisibleText> Texts() const override { return {}; }
    bool Tappable(GameObject&) const override { return false; }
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

    GameObject* TopAt(glm::vec2 point) const override { return _system.Events().TopObjectAt(point); }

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
            if (text->IsActiveAndEnabled() && !text->GetText().empty() && Shows(text->Owner()))
                texts.push_back({&text->Owner(), text->GetText()});
        return texts;
    }

    bool Tappable(GameObject& object) const override {
        for (const auto& component : object.Components()) {
            if (!component->IsActiveAndEnabled() || !dynamic_cast<ui::IPointerClickHandler*>(component.get())) continue;
            const auto* selectable = dynamic_cast<const ui::Selectable*>(component.get());
            if (!selectable || selectable->IsInteractable()) return true;
        }
        return false;
    }

private:
    /// On screen and not clipped away whole by a masking ancestor (a strip's cells scrolled out of its view).
    bool Shows(GameObject& object) const {
        const auto own = RectOf(object);
        if (!own) return false;
        for (GameObject* up = object.Parent(); up; up = up->Parent()) {
            if (!ui::ClipsChildren(*up)) continue;
            const auto clip = RectOf(*up);
            if (!clip || own->max.x <= clip->min.x || own->min.x >= clip->max.x || own->max.y <= clip->min.y ||
                own->min.y >= clip->max.y)
                return false;
        }
        return true;
    }

    Runtime& _runtime;
    ui::UiSystem& _system;
};

}  // namespace

std::unique_ptr<ScreenQuery> ScreenQuery::For(Runtime& runtime) {
    if (ui::UiSystem* system = ui::UiSystem::Find()) return std::make_unique<UiScreenQuery>(runtime, *system);
    return std::make_unique<RectScreenQuery>();
}

}  // namespace yk::drive
