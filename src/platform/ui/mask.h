// Clipping of a subtree to a rectangle.
#pragma once

#include "platform/ui/graphic.h"

namespace yk::ui {

/// Clips everything below it (and hits on it) to its rect; nested masks clip to the overlap of theirs. `Mask`
/// also draws its own graphic unless `showMaskGraphic` is off; `RectMask2D` has none.
class RectMask2D : public Component {
public:
    static void Describe(Type<RectMask2D>&) {}
};

class Mask : public Component {
public:
    static void Describe(Type<Mask>& type) { type.Field("showMaskGraphic", &Mask::_showMaskGraphic); }

    bool ShowMaskGraphic() const { return _showMaskGraphic; }
    void SetShowMaskGraphic(bool show) { _showMaskGraphic = show; }

private:
    bool _showMaskGraphic = true;
};

/// The clipping rect of an object: a RectMask2D's or a Mask's, when one is active and enabled there.
bool ClipsChildren(const GameObject& object);

}  // namespace yk::ui
