// The drawing tree of the story screen: the graphic manager, one group per layer type, the layers of the Layer
// sheet, and in each layer its named objects. A draw to a layer's default object retires the previous default
// object, which is how backgrounds and characters replace each other.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/objects/component.h"
#include "platform/ui/canvas.h"
#include "story/presentation/graphic_object.h"
#include "story/presentation/lib/binary_io.h"
#include "story/scenario/layer_setting.h"

namespace story {

class AdvEngine;
class GraphicManager;
class VideoManager;
class GraphicRenderTextureManager;
using LayerTypes = LayerSettingData::LayerTypes;

/// One draw request.
struct GraphicOperationArg {
    GraphicOperationArg(const CommandBase* command, std::shared_ptr<GraphicInfo> graphic, float fadeTime)
        : Command(command), Graphic(std::move(graphic)), FadeTime(fadeTime) {}
    /// The fade time through the page's skip conversion.
    float GetSkippedFadeTime(AdvEngine& engine) const;

    const CommandBase* Command;
    std::shared_ptr<GraphicInfo> Graphic;
    float FadeTime;
};

/// One row of the Layer sheet on screen: a world-space canvas whose objects are found by name.
class GraphicLayer : public yk::Component {
public:
    using Entry = std::pair<std::string, yk::Ref<GraphicObject>>;

    GraphicManager* Manager() const { return _manager.Get(); }
    const std::shared_ptr<LayerSettingData>& SettingData() const { return _settingData; }
    /// In insertion order; an object fading out or waiting for removal is no longer listed.
    const std::vector<Entry>& CurrentGraphics() const { return _currentGraphics; }
    GraphicObject* DefaultObject() const { return _defaultObject.Get(); }
    glm::vec2 GameScreenSize() const;

    void Init(GraphicManager& manager, std::shared_ptr<LayerSettingData> settingData);
    GraphicObject* Draw(const std::string& name, const GraphicOperationArg& arg);
    GraphicObject* DrawToDefault(const std::string& name, const GraphicOperationArg& arg);
    void FadeOut(const std::string& name, float fadeTime);
    void FadeOutAll(float fadeTime);
    void DelayOut(const std::string& name, float delay);
    void Clear();
    void Remove(const GraphicObject& object);
    GraphicObject* Find(const std::string& name) const;
    bool Contains(const std::string& name) const { return Find(name) != nullptr; }
    bool IsEqualDefaultGraphicName(const std::string& name) const;
    bool IsLoading() const;

private:
    GraphicObject* GetObjectCreateIfMissing(const std::string& name, const std::shared_ptr<GraphicInfo>& graphic);
    GraphicObject* CreateObject(const std::string& name, const std::shared_ptr<GraphicInfo>& graphic);
    bool CheckChangeDafaultObject(const std::string& name, const GraphicOperationArg& arg) const;
    void ResetCanvasRectTransform();
    yk::Routine CoDelayOut(yk::Ref<GraphicObject> object, float delay);

    yk::Ref<GraphicManager> _manager;
    std::shared_ptr<LayerSettingData> _settingData;
    yk::Ref<yk::ui::Canvas> _canvas;
    std::vector<Entry> _currentGraphics;
    yk::Ref<GraphicObject> _defaultObject;
};

/// The layers of one layer type, in sheet order.
class GraphicGroup {
public:
    GraphicGroup(LayerTypes type, GraphicManager& manager, const LayerSetting& setting);

    LayerTypes Type() const { return _type; }
    const std::vector<yk::Ref<GraphicLayer>>& Layers() const { return _layers; }
    GraphicLayer* DefaultLayer() const { return _defaultLayer.Get(); }

    GraphicObject* Draw(const std::string& layerName, const std::string& name, const GraphicOperationArg& arg);
    GraphicObject* DrawToDefault(const std::string& name, const GraphicOperationArg& arg);
    GraphicObject* DrawCharacter(const std::string& layerName, const std::string& name, const GraphicOperationArg& arg);
    GraphicObject* FindObject(const std::string& name) const;
    GraphicLayer* FindLayer(const std::string& name) const;
    GraphicLayer* FindLayerOrDefault(const std::string& name) const;
    GraphicLayer* FindLayerFromObjectName(const std::string& name) const;
    bool IsContians(const std::string& layerName, const std::string& name) const;
    std::vector<GraphicLayer*> AllGraphicsLayers() const;
    void FadeOut(const std::string& name, float fadeTime);
    void FadeOutAll(float fadeTime);
    void Clear();
    bool IsLoading() const;

private:
    LayerTypes _type;
    GraphicManager* _manager;
    std::vector<yk::Ref<GraphicLayer>> _layers;
    yk::Ref<GraphicLayer> _defaultLayer;
};

/// The root of the drawing tree, one group for every layer type.
class GraphicManager : public yk::Component, public UnsavedBinaryIO<> {
public:
    static void Describe(yk::Type<GraphicManager>& type);

    AdvEngine* Engine() const { return _engine; }
    float PixelsToUnits() const { return _pixelsToUnits; }
    const std::string& BgSpriteName() const { return _bgSpriteName; }
    bool IsEventMode() const { return _isEventMode; }
    void SetEventMode(bool value) { _isEventMode = value; }

    void BootInit(AdvEngine& engine, const LayerSetting& layerSetting);
    GraphicGroup* Group(LayerTypes type) const;
    GraphicGroup* BgManager() const { return Group(LayerTypes::Bg); }
    GraphicGroup* BetweenCharaAndBgSprite() const { return Group(LayerTypes::BetweenCharaAndBG); }
    GraphicGroup* CharacterManager() const { return Group(LayerTypes::Character); }
    GraphicGroup* SpriteManager() const { return Group(LayerTypes::Sprite); }

    GraphicObject* FindObject(const std::string& name) const;
    GraphicLayer* FindLayer(const std::string& layerName) const;
    yk::GameObject* FindObjectOrLayer(const std::string& name) const;
    /// Asks the click handler on the named object, or below it, to remove its click event.
    void RemoveClickEvent(const std::string& name) const;
    /// False (logged) when no layer has that name.
    bool DrawObject(const std::string& layerName, const std::string& label, const GraphicOperationArg& arg);
    bool IsLoading() const;
    void Clear();
    VideoManager& GetVideoManager();
    /// Made on first use beside the manager.
    GraphicRenderTextureManager& RenderTextureManager();

private:
    AdvEngine* _engine = nullptr;
    float _pixelsToUnits = 100;
    std::string _bgSpriteName = "BG";
    bool _isEventMode = false;
    std::vector<std::unique_ptr<GraphicGroup>> _groups;
};

}  // namespace story
