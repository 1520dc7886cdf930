// Canvases, their scaler, and groups that fade and block whole subtrees.
#pragma once

#include <optional>

#include "platform/objects/field_codec.h"
#include "platform/render/camera.h"
#include "platform/ui/graphic.h"

namespace yk::ui {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
inline std::span<const std::pair<RenderMode, const char*>> EnumNames(RenderMode) {
    static constexpr std::pair<RenderMode, const char*> names[] = {
        {RenderMode::ScreenSpaceOverlay, "overlay"},
        {RenderMode::ScreenSpaceCamera, "camera"},
        {RenderMode::WorldSpace, "world"},
    };
    return names;
}

/// A surface that UI is drawn on. A root canvas in overlay mode covers the screen above everything else; in camera
/// mode it stands `planeDistance` in front of its camera and fills its view; in world mode its own transform places
/// it. Canvases draw in order of (sorting layer, sorting order), their contents in hierarchy order (a later sibling
/// on top). A nested canvas draws with its root unless it overrides the sorting.
class Canvas : public Component {
public:
    static void Describe(Type<Canvas>& type);

    RenderMode Mode() const;
    void SetMode(RenderMode mode) { _renderMode = mode; }
    const Ref<ICanvasCamera>& Camera() const { return _camera; }
    void SetCamera(Ref<ICanvasCamera> camera) { _camera = std::move(camera); }
    /// The camera's view, when in camera mode with a camera that is alive.
    std::optional<render::Camera> CameraView() const;
    float PlaneDistance() const { return _planeDistance; }
    void SetPlaneDistance(float distance) { _planeDistance = distance; }

    int SortingLayer() const;
    void SetSortingLayer(int layer) { _sortingLayer = layer; }
    int SortingOrder() const;
    void SetSortingOrder(int order) { _sortingOrder = order; }
    bool OverrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool value) { _overrideSorting = value; }

    bool IsRootCanvas() const;
    Canvas& RootCanvas();
    /// Reference pixels of the screen per canvas unit, from the scaler.
    float ScaleFactor() const { return RootCanvasConst()._scaleFactor; }
    /// The drawing layer: the overlay layer for overlay canvases, else the object's own.
    int DrawLayer() const;

    /// Where a screen point (reference pixels from the bottom left) falls in the world of this canvas: the point on
    /// its plane. None when its camera is gone.
    std::optional<glm::vec3> ScreenToWorld(glm::vec2 screen) const;
    std::optional<glm::vec2> WorldToScreen(glm::vec3 world) const;
    /// A screen point in the local space of a rect under this canvas (y up from its pivot).
    std::optional<glm::vec2> ScreenToLocal(const RectTransform& rect, glm::vec2 screen) const;

    void OnEnable() override;
    void OnDisable() override;

    /// Places a root canvas for the screen size and its scaler (the UI system calls it every frame).
    void UpdatePlacement(glm::vec2 screenSize);

private:
    const Canvas& RootCanvasConst() const;

    RenderMode _renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<ICanvasCamera> _camera;
    float _planeDistance = 100;
    int _sortingLayer = 0;
    int _sortingOrder = 0;
    bool _overrideSorting = false;
    float _scaleFactor = 1;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
inline std::span<const std::pair<ScaleMode, const char*>> EnumNames(ScaleMode) {
    static constexpr std::pair<ScaleMode, const char*> names[] = {
        {ScaleMode::ConstantPixelSize, "constant"},
        {ScaleMode::ScaleWithScreenSize, "scale-with-screen"},
    };
    return names;
}
inline std::span<const std::pair<ScreenMatchMode, const char*>> EnumNames(ScreenMatchMode) {
    static constexpr std::pair<ScreenMatchMode, const char*> names[] = {
        {ScreenMatchMode::MatchWidthOrHeight, "match"},
        {ScreenMatchMode::Expand, "expand"},
        {ScreenMatchMode::Shrink, "shrink"},
    };
    return names;
}

/// Sizes a root canvas for the screen: by a fixed factor, or so that the reference resolution fits (matching width,
/// height or a blend in log scale; expanding so that all of it shows; or shrinking so that it fills).
class CanvasScaler : public Component {
public:
    static void Describe(Type<CanvasScaler>& type);

    ScaleMode Mode() const { return _mode; }
    void SetMode(ScaleMode mode) { _mode = mode; }
    ScreenMatchMode MatchMode() const { return _matchMode; }
    void SetMatchMode(ScreenMatchMode mode) { _matchMode = mode; }
    glm::vec2 ReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(glm::vec2 size) { _referenceResolution = size; }
    float MatchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float match) { _match = match; }

    /// Screen pixels per canvas unit for a screen of this size.
    float ScaleFor(glm::vec2 screenSize) const;

private:
    ScaleMode _mode = ScaleMode::ScaleWithScreenSize;
    ScreenMatchMode _matchMode = ScreenMatchMode::Expand;
    glm::vec2 _referenceResolution{1280, 720};
    float _match = 0;
    float _scaleFactor = 1;
};

/// Fades, disables or lets the pointer through a whole subtree. Alpha multiplies down through nested groups unless
/// one ignores its parents. `blocksRaycasts` off lets hits through every graphic below; on, even a group at alpha
/// 0 blocks (the loading panel). `interactable` off greys every selectable below.
class CanvasGroup : public Component {
public:
    static void Describe(Type<CanvasGroup>& type);

    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha);
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { _blocksRaycasts = blocks; }
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    bool IgnoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool ignore) { _ignoreParentGroups = ignore; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void NotifySelectables();

    float _alpha = 1;
    bool _blocksRaycasts = true;
    bool _interactable = true;
    bool _ignoreParentGroups = false;
};

/// Whether the groups above `object` (itself included) let selectables work.
bool GroupsAllowInteraction(const GameObject& object);

}  // namespace yk::ui
