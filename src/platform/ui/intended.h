// A template's note that something which looks like a fault on the screen is meant that way.
#pragma once

#include <string>

#include "platform/objects/component.h"
#include "platform/objects/type.h"

namespace yk::ui {

/// What of its object, and of everything under it, is drawn as meant where a look at the screen would take it for
/// a fault: each field is the reason, and empty where nothing is meant. It changes nothing in the game; the
/// driver's screen check lets such a case pass and names the template that says so.
class Intended : public Component {
public:
    static void Describe(Type<Intended>& type) {
        type.Field("overlap", &Intended::overlap)
            .Field("overflow", &Intended::overflow)
            .Field("clear", &Intended::clear)
            .Field("offscreen", &Intended::offscreen)
            .Field("covered", &Intended::covered)
            .Field("open", &Intended::open);
    }

    /// Lies over another text or another cell of its group (a badge over a button).
    std::string overlap;
    /// Its text runs past its box.
    std::string overflow;
    /// Shows nothing though it has a picture, or waits for one (a shade that stays clear until it fades in).
    std::string clear;
    /// Takes taps while partly or wholly off the screen.
    std::string offscreen;
    /// Takes taps under a window that draws over it.
    std::string covered;
    /// Takes taps while a window that it is not part of is open.
    std::string open;
};

}  // namespace yk::ui
