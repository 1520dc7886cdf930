/*
 * Builds the private stage on which one graphic is filmed into a texture. CreateSpace makes the
 * object, gives it its layer and parks it at a free height; Init then adds the camera, the texture
 * and a root object for the graphic. Init reads the layer from its owner, so the layer has to be
 * set before it runs. Canvas graphics get a canvas between the space and the root, others hang
 * directly below the space.
 */
#include "story/presentation/render_texture_space.h"

#include <cmath>

#include "platform/objects/runtime.h"

namespace story {

void RenderTextureSpace::Init(const GraphicInfo& graphic, float pixelsToUnits) {
    _setting = graphic.GetRenderTextureSetting();
    auto& camera = Owner().AddComponent<yk::stage::Camera>();
    _renderCamera = yk::Ref<yk::stage::Camera>(&camera);
    const int layer = Owner().Layer();
    // The mask has one bit per layer, so the camera sees its own layer alone: layer 5 gives 1 << 5
    // = 32.
    camera.SetCullingMask(yk::LayerMask{1u << layer});
    camera.SetDepth(-100);
    camera.SetClearMode(render::ClearMode::Color);
    // A picture space is a backdrop of its own; the others are laid over what their texture is drawn on.
    camera.SetClearColor(_setting.RenderTextureType == RenderTextureTypes::Image ? glm::vec4(0, 0, 0, 1)
                                                                                 : glm::vec4(0, 0, 0, 0));
    // The orthographic size is half the visible height in units. A texture 1080 pixels high at 100
    // pixels per unit gives 1080 / 100 * 0.5 = 5.4, so the picture fills the texture exactly.
    camera.SetOrthographicSize(_setting.RenderTextureSize.y / pixelsToUnits * 0.5f);

    // Fractions of a pixel are cut off, not rounded: 512.9 becomes 512.
    const int width = static_cast<int>(std::trunc(_setting.RenderTextureSize.x));
    const int height = static_cast<int>(std::trunc(_setting.RenderTextureSize.y));
    _renderTexture = std::make_shared<render::RenderTexture>(width, height, render::DepthFormat::Depth16);
    camera.SetTargetTexture(_renderTexture);

    auto& runtime = yk::Runtime::Current();
    if (graphic.IsCanvasComponentType()) {
        auto& canvasObject = runtime.CreateObject("Canvas", &Owner(), true);
        canvasObject.SetLayer(layer);
        camera.SetNearClipPlane(-1);
        auto& canvas = canvasObject.AddComponent<yk::ui::Canvas>();
        canvas.SetMode(yk::ui::RenderMode::ScreenSpaceCamera);
        canvas.SetCamera(yk::Ref<yk::ui::ICanvasCamera>(&camera));
        _canvas = yk::Ref<yk::ui::Canvas>(&canvas);
        auto& scaler = canvasObject.AddComponent<yk::ui::CanvasScaler>();
        scaler.SetReferenceResolution(_setting.RenderTextureSize);
        scaler.SetMode(yk::ui::ScaleMode::ConstantPixelSize);
        scaler.SetMatchMode(yk::ui::ScreenMatchMode::Expand);
        _canvasScaler = yk::Ref<yk::ui::CanvasScaler>(&scaler);
        auto& root = runtime.CreateObject("Root", &canvasObject, true);
        root.SetLayer(layer);
        _renderRoot = yk::Ref<yk::GameObject>(&root);
    } else {
        auto& root = runtime.CreateObject("Root", &Owner(), true);
        root.SetLayer(layer);
        // The offset is set in pixels and becomes units here, by the same divisor as the camera
        // size. Offset and scale are applied only on this branch.
        root.GetTransform().SetLocalPosition(_setting.RenderTextureOffset / pixelsToUnits);
        root.GetTransform().SetLocalScale(graphic.Scale());
        _renderRoot = yk::Ref<yk::GameObject>(&root);
    }
}

// The space is returned without camera or texture; the caller still has to run Init on it.
RenderTextureSpace& GraphicRenderTextureManager::CreateSpace() {
    auto& object = yk::Runtime::Current().CreateObject("RenderTextureSpace", &Owner());
    object.SetLayer(Owner().Layer());
    auto& space = object.AddComponent<RenderTextureSpace>();
    // Looks for the first slot whose space is gone. Reusing it keeps the heights from growing as
    // spaces come and go.
    std::size_t index = 0;
    while (index < _spaceList.size() && _spaceList[index].Get()) ++index;
    if (index == _spaceList.size())
        _spaceList.emplace_back(&space);
    else
        _spaceList[index] = yk::Ref<RenderTextureSpace>(&space);
    // Slot 0 sits at 10000 and slot 2 at 30000; index + 1 keeps the first space away from the
    // manager's own height.
    object.GetTransform().SetLocalPosition({0, Offset * static_cast<float>(index + 1), 0});
    return space;
}

YK_COMPONENT(RenderTextureSpace)
YK_COMPONENT(GraphicRenderTextureManager)

}  // namespace story
