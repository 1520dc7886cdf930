#include "platform/stage/world_view.h"

#include <algorithm>

#include "platform/objects/runtime.h"
#include "platform/physics/collider_2d.h"
#include "platform/stage/camera.h"
#include "platform/stage/camera_rig.h"
#include "platform/ui/ui_system.h"

namespace yk::stage {
namespace {

// After the physics shows interpolated poses (-1000), before anything that draws.
constexpr int kRigOrder = -500;
// Of a view's size, on every side.
constexpr float kViewMargin = 0.01f;

WorldView* g_view = nullptr;
const Runtime* g_runtime = nullptr;

}  // namespace

WorldView::WorldView(Runtime& runtime) : _runtime(runtime) {
    _hook = _runtime.AddHook(Phase::Draw, [this] { UpdateRigs(); }, kRigOrder);
    g_view = this;
    g_runtime = &runtime;
}

WorldView::~WorldView() {
    _runtime.RemoveHook(_hook);
    if (g_view == this) {
        g_view = nullptr;
        g_runtime = nullptr;
    }
}

WorldView* WorldView::Find() {
    if (!g_view || !Runtime::Exists() || &Runtime::Current() != g_runtime) return nullptr;
    return g_view;
}

WorldView& WorldView::Current() {
    if (WorldView* view = Find()) return *view;
    Runtime& runtime = Runtime::Current();
    auto view = std::make_shared<WorldView>(runtime);
    runtime.Services().BindInstance(view);
    return *view;
}

void WorldView::UpdateRigs() {
    const float delta = _runtime.Time().deltaTime;
    for (CameraRig* rig : std::vector<CameraRig*>(_rigs)) {
        Runtime::Guard(*rig, "camera rig", [&] { rig->Advance(delta); });
    }
}

void WorldView::Draw(render::DrawList& list, std::vector<render::Camera>& cameras) const {
    // The renderer orders them by depth. What none of them shows is left out of the list; the overlay layer is
    // filmed by the canvases' own camera as well, so nothing on it is.
    _views.clear();
    for (const Camera* camera : _cameras) {
        cameras.push_back(camera->View());
        // A margin for the rounding of the viewports to whole pixels.
        const render::Rect view = camera->ViewRect();
        const glm::vec2 margin = view.Size() * kViewMargin;
        _views.push_back(
            {.view = {view.x - margin.x, view.y - margin.y, view.width + 2 * margin.x, view.height + 2 * margin.y},
             .cullingMask = camera->CullingMask().value & ~(1u << ui::overlayLayer)});
    }
    list.SetViews(_views);
    for (IWorldDrawable* drawable : _drawables) drawable->Draw(list);
    list.SetViews({});
}

}  // namespace yk::stage
