// Render spaces: a camera far above the story layers that films one graphic into a texture of its own, and the
// manager that stacks the spaces apart so that they never film each other.
#pragma once

#include <memory>
#include <vector>

#include "platform/objects/component.h"
#include "platform/objects/type.h"
#include "platform/render/texture.h"
#include "platform/stage/camera.h"
#include "platform/ui/canvas.h"
#include "story/scenario/graphic_info.h"

namespace story {

/// One render space: its camera renders the objects placed below `RenderRoot` into `RenderTexture`.
class RenderTextureSpace : public yk::Component {
public:
    void Init(const GraphicInfo& graphic, float pixelsToUnits);

    const std::shared_ptr<render::RenderTexture>& RenderTexture() const { return _renderTexture; }
    yk::GameObject* RenderRoot() const { return _renderRoot.Get(); }
    RenderTextureTypes RenderTextureType() const { return _setting.RenderTextureType; }
    yk::stage::Camera* RenderCamera() const { return _renderCamera.Get(); }
    yk::ui::Canvas* Canvas() const { return _canvas.Get(); }
    yk::ui::CanvasScaler* CanvasScaler() const { return _canvasScaler.Get(); }

private:
    RenderTextureSetting _setting;
    yk::Ref<yk::stage::Camera> _renderCamera;
    yk::Ref<yk::ui::Canvas> _canvas;
    yk::Ref<yk::ui::CanvasScaler> _canvasScaler;
    std::shared_ptr<render::RenderTexture> _renderTexture;
    yk::Ref<yk::GameObject> _renderRoot;
};

/// Makes the render spaces, each `Offset` above the one before; a space that was destroyed leaves its slot free.
class GraphicRenderTextureManager : public yk::Component {
public:
    static constexpr float Offset = 10000;

    RenderTextureSpace& CreateSpace();

private:
    std::vector<yk::Ref<RenderTextureSpace>> _spaceList;
};

}  // namespace story
