// A look at the screen as it would be drawn, for what a player would see as a fault.
#pragma once

#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "drive/screen_query.h"

namespace yk {
class Runtime;
}

namespace yk::drive {

/// What a look at the screen found: each fault and each case let pass is one line that names the objects' paths
/// and their rectangles on the screen (reference pixels from the bottom left).
struct ScreenFindings {
    std::vector<std::string> faults;
    /// Cases that a template says are meant, with the template and its reason.
    std::vector<std::string> passes;
    /// Icons that their cells show without a sprite, each with its fault: one may still wait for its sprite.
    struct EmptyIcon {
        GameObject* icon = nullptr;
        std::string fault;
    };
    std::vector<EmptyIcon> emptyIcons;
    /// What showed, for telling which screens a set of runs has seen: `scene PATH` for each scene loaded, `window
    /// TEMPLATE` for each window that draws, and `list OWNER PATH empty` or `... full` for each list of a window that
    /// draws, or of a scene, that is on (OWNER the window's template or the scene, PATH the list's path inside it).
    /// A list holds the data's cells: a looping list, the slots that a component keeps as a list field, or a layout
    /// group that its template leaves without children; it is full while a cell shows. Another layout group says
    /// `group` for `list`: it holds its template's children, and is full while it also holds a cell made into it.
    std::vector<std::string> sights;
};

/// Looks at the screen as it would be drawn now, without drawing it, for: two visible texts, or two visible cells of
/// one layout group or list, that overlap (a child over its own parent apart); a text that does not fit its box; a
/// visible image that has a sprite but is fully transparent, and an icon that its cell shows without a sprite; a
/// visible element that takes taps and lies partly or wholly off the screen, or under a window that draws over it;
/// and a control outside the topmost window that still takes a tap. Whatever an `ui::Intended` on the object or
/// above it says is meant passes. An icon without a sprite is listed apart, since its sprite may be on its way.
/// Without the UI toolkit nothing is found.
ScreenFindings CheckScreen(Runtime& runtime, const ScreenQuery& screen, glm::vec2 screenSize);

}  // namespace yk::drive
