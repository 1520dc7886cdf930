// A walk over a canvas's objects in drawing order, carrying group alpha, raycast blocking, clipping and sorting.
#pragma once

#include <optional>

#include "platform/render/rect.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/mask.h"

namespace yk::ui {

struct WalkState {
    Canvas* canvas = nullptr;  // the nearest canvas
    float alpha = 1;
    bool blocksRaycasts = true;
    std::optional<render::Rect> clip;  // in world x and y
    int clipId = -1;
    int sortingLayer = 0;
    int order = 0;
};

/// The world-space bounds of a rect transform (exact while it is not turned).
render::Rect WorldBounds(const RectTransform& rect);

/// Visits every active graphic under `object` in hierarchy order. `onClip(rect)` is called when a mask narrows the
/// clip and returns an id for it (or -1).
template <class Visit, class OnClip>
void WalkCanvas(GameObject& object, WalkState state, Visit&& visit, OnClip&& onClip) {
    if (!object.ActiveInHierarchy()) return;
    for (auto* group : object.GetComponents<CanvasGroup>()) {
        if (!group->Enabled()) continue;
        if (group->IgnoreParentGroups()) {
            state.alpha = group->Alpha();
            state.blocksRaycasts = group->BlocksRaycasts();
        } else {
            state.alpha *= group->Alpha();
            state.blocksRaycasts = state.blocksRaycasts && group->BlocksRaycasts();
        }
    }
    if (auto* canvas = object.GetComponent<Canvas>(); canvas && state.canvas != canvas) {
        if (!canvas->Enabled()) return;
        state.canvas = canvas;
        state.sortingLayer = canvas->SortingLayer();
        state.order = canvas->SortingOrder();
    }
    auto* rect = object.GetRectTransform();
    const bool clips = rect && ClipsChildren(object);
    if (clips) {
        const Mask* mask = object.GetComponent<Mask>();
        if (auto* graphic = object.GetComponent<Graphic>();
            graphic && graphic->Enabled() && (!mask || !mask->Enabled() || mask->ShowMaskGraphic()))
            visit(*graphic, state);
        render::Rect bounds = WorldBounds(*rect);
        if (state.clip) {
            const float x0 = std::max(bounds.x, state.clip->x), y0 = std::max(bounds.y, state.clip->y);
            const float x1 = std::min(bounds.XMax(), state.clip->XMax()),
                        y1 = std::min(bounds.YMax(), state.clip->YMax());
            bounds = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
        }
        state.clip = bounds;
        state.clipId = onClip(bounds);
    } else if (auto* graphic = object.GetComponent<Graphic>(); graphic && graphic->Enabled()) {
        visit(*graphic, state);
    }
    for (std::size_t i = 0; i < object.Children().size(); ++i) WalkCanvas(*object.Children()[i], state, visit, onClip);
}

}  // namespace yk::ui
