// What the player can see and touch on the screen, for the driver's targets.
#pragma once

#include <glm/glm.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/objects/game_object.h"

namespace yk {
class Runtime;
}

namespace yk::drive {

/// A rectangle on the screen in reference pixels from the bottom left.
struct ScreenRect {
    glm::vec2 min{0}, max{0};
    glm::vec2 Center() const { return (min + max) * 0.5f; }
};

/// What a press and release at a point reach, as the event system hands them out: the press goes to the nearest
/// press handler above what the pointer hits, or else to the nearest click handler, and the click follows only
/// where the nearest click handler above the hit is that same object.
struct TapReach {
    /// What the pointer hits; none when nothing would take it.
    GameObject* hit = nullptr;
    /// The object whose handler takes the press; none when nothing above the hit answers a pointer.
    GameObject* press = nullptr;
    /// The nearest click handler above the hit, where it is not the press's object: the click goes to nobody.
    GameObject* lostClick = nullptr;
};

struct VisibleText {
    GameObject* object = nullptr;
    std::string text;
};

/// Whether `inner` is `outer` or lies under it.
bool IsWithin(const GameObject& inner, const GameObject& outer);
/// Whether one of the two lies under the other (or they are one).
bool OnOneBranch(const GameObject& a, const GameObject& b);
/// The text with its line breaks shown as \n, so that it stays on one line of a report.
std::string OneLine(std::string_view text);

/// The screen as the player sees it: where an object is, what is on top at a point, which texts show and what
/// answers a tap. Answers come from the UI's own hit tests, so a covered target is seen as covered.
class ScreenQuery {
public:
    virtual ~ScreenQuery() = default;

    /// Where an active object shows on the screen; none when it is not on a canvas or not shown.
    virtual std::optional<ScreenRect> RectOf(GameObject& object) const = 0;
    /// What shows of an active object: its rectangle cut by every mask above it; none when nothing of it does.
    virtual std::optional<ScreenRect> ShownRectOf(GameObject& object) const = 0;
    /// The object that a pointer at this point would reach first; none when nothing would.
    virtual GameObject* TopAt(glm::vec2 point) const = 0;
    /// What a tap at this point reaches.
    virtual TapReach TapAt(glm::vec2 point) const = 0;
    /// The object whose handler answers a tap meant for this one: the object itself when it has a press or click
    /// handler, else the nearest one above it that has; none when nothing does.
    virtual GameObject* HandlerOf(GameObject& object) const = 0;
    /// Whether TopAt knows what the pointer reaches (without the UI toolkit nothing is known to).
    virtual bool KnowsPointerTargets() const = 0;
    /// Texts that show.
    virtual std::vector<VisibleText> Texts() const = 0;
    /// Whether the object answers a tap (a button that is enabled and interactable, or any click handler).
    virtual bool Tappable(GameObject& object) const = 0;
    /// Whether the object is a button that a tap reaches but that is not interactable, so that the tap does nothing.
    virtual bool Greyed(GameObject& object) const = 0;

    /// The query for the run time's screen.
    static std::unique_ptr<ScreenQuery> For(Runtime& runtime);
};

}  // namespace yk::drive
