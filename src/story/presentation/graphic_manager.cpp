#include "story/presentation/graphic_manager.h"

#include <vector>

#include <fmt/format.h>

#include "framework/debug.h"
#include "platform/objects/runtime.h"
#include "platform/physics/layers.h"
#include "story/presentation/graphic_object.h"
#include "story/presentation/novel_camera.h"
#include "story/presentation/page.h"
#include "story/presentation/render_texture_space.h"
#include "story/presentation/video_manager.h"
#include "story/scenario/adv_engine.h"

namespace story {

float GraphicOperationArg::GetSkippedFadeTime(AdvEngine& engine) const {
    return engine.Page().ToSkippedTime(FadeTime);
}

// Layers.

void GraphicLayer::Init(GraphicManager& manager, std::shared_ptr<LayerSettingData> settingData) {
    _manager = yk::Ref<GraphicManager>(&manager);
    _settingData = std::move(settingData);
    auto* canvas = GetComponent<yk::ui::Canvas>();
    if (!canvas) canvas = &Owner().AddComponent<yk::ui::Canvas>();
    _canvas = yk::Ref<yk::ui::Canvas>(canvas);
    canvas->SetMode(yk::ui::RenderMode::WorldSpace);
    if (!_settingData->LayerMask.empty()) {
        if (const int layer = yk::Layers::NameToLayer(_settingData->LayerMask); layer >= 0) Owner().SetLayer(layer);
    }
    canvas->SetSortingOrder(_settingData->Order);
    NovelCameraManager* cameras = manager.Engine() ? manager.Engine()->CameraManager() : nullptr;
    yk::stage::Camera* camera = cameras ? cameras->FindCameraByLayer(Owner().Layer()) : nullptr;
    if (!camera) {
        LogError("Cant find camera");
        if (cameras) camera = cameras->FindCameraByLayer(0);
    }
    if (camera) canvas->SetCamera(yk::Ref<yk::ui::ICanvasCamera>(camera));
    ResetCanvasRectTransform();
}

glm::vec2 GraphicLayer::GameScreenSize() const {
    NovelCameraManager* cameras = _manager && _manager->Engine() ? _manager->Engine()->CameraManager() : nullptr;
    yk::stage::Camera* camera = cameras ? cameras->FindCameraByLayer(Owner().Layer()) : nullptr;
    if (!camera && cameras) camera = cameras->FindCameraByLayer(0);
    if (camera) {
        if (const auto* letterBox = camera->GetComponent<LetterBoxCamera>()) return letterBox->CurrentSize();
    }
    return {1280, 720};
}

void GraphicLayer::ResetCanvasRectTransform() {
    auto* rect = Owner().GetRectTransform();
    if (!rect || !_manager) return;
    const glm::vec2 screen = GameScreenSize();
    float x = 0, width = 0, y = 0, height = 0;
    _settingData->Horizontal.GetBorderdPositionAndSize(screen.x, x, width);
    _settingData->Vertical.GetBorderdPositionAndSize(screen.y, y, height);
    const float units = _manager->PixelsToUnits();
    rect->SetLocalPosition(glm::vec3(x, y, _settingData->Z) / units);
    rect->sizeDelta = {width, height};
    rect->SetLocalScale(_settingData->Scale / units);
    rect->MarkDirty();
}

GraphicObject* GraphicLayer::Find(const std::string& name) const {
    for (const auto& [key, object] : _currentGraphics) {
        if (key == name) return object.Get();
    }
    return nullptr;
}

bool GraphicLayer::IsEqualDefaultGraphicName(const std::string& name) const {
    const GraphicObject* object = _defaultObject.Get();
    return object && object->Owner().Name() == name;
}

bool GraphicLayer::IsLoading() const {
    return std::ranges::any_of(_currentGraphics, [](const Entry& entry) {
        const GraphicObject* object = entry.second.Get();
        return object && const_cast<GraphicObject*>(object)->Loader().IsLoading();
    });
}

GraphicObject* GraphicLayer::Draw(const std::string& name, const GraphicOperationArg& arg) {
    GraphicObject* object = GetObjectCreateIfMissing(name, arg.Graphic);
    if (!object) return nullptr;
    const yk::Ref<GraphicObject> handle(object);
    const GraphicOperationArg copy = arg;
    auto* manager = _manager.Get();
    object->Loader().LoadGraphic(arg.Graphic, [handle, copy, manager] {
        GraphicObject* target = handle.Get();
        // A load that ends after its object was retired, or after a newer draw asked for another row, draws nothing.
        if (!target || target->IsRetired() || target->Loader().Graphic() != copy.Graphic) return;
        if (manager && manager->Engine()) target->Draw(copy, copy.GetSkippedFadeTime(*manager->Engine()));
    });
    return object;
}

GraphicObject* GraphicLayer::GetObjectCreateIfMissing(const std::string& name,
                                                      const std::shared_ptr<GraphicInfo>& graphic) {
    if (!graphic) {
        LogError(name + " grapic is null");
        return nullptr;
    }
    if (GraphicObject* found = Find(name)) return found;
    return CreateObject(name, graphic);
}

GraphicObject* GraphicLayer::CreateObject(const std::string& name, const std::shared_ptr<GraphicInfo>& graphic) {
    auto& child = yk::Runtime::Current().CreateObject(name, &Owner(), true);
    child.SetLayer(Owner().Layer());
    auto& object = child.AddComponent<GraphicObject>();
    if (!object.Init(*this, graphic)) {
        yk::Runtime::Current().DestroyImmediate(child);
        return nullptr;
    }
    if (_currentGraphics.empty()) ResetCanvasRectTransform();
    _currentGraphics.emplace_back(name, yk::Ref<GraphicObject>(&object));
    return &object;
}

bool GraphicLayer::CheckChangeDafaultObject(const std::string& name, const GraphicOperationArg& arg) const {
    const GraphicObject* current = _defaultObject.Get();
    if (!current) return false;
    if (current->Owner().Name() != name) return true;
    if (!current->LastResource()) return false;
    if (current->LastResource()->FileType() != arg.Graphic->FileType()) return true;
    const GraphicBase* target = current->TargetObject();
    return !target || target->CheckFailedCrossFade(*arg.Graphic);
}

GraphicObject* GraphicLayer::DrawToDefault(const std::string& name, const GraphicOperationArg& arg) {
    if (!arg.Graphic) {
        LogError(name + " grapic is null");
        return nullptr;
    }
    if (CheckChangeDafaultObject(name, arg)) {
        const std::string oldName = _defaultObject->Owner().Name();
        AdvEngine* engine = _manager ? _manager->Engine() : nullptr;
        const float time = engine ? arg.GetSkippedFadeTime(*engine) : arg.FadeTime;
        if (_settingData->Type == LayerTypes::Bg)
            DelayOut(oldName, time);
        else
            FadeOut(oldName, time);
    }
    GraphicObject* object = Draw(name, arg);
    _defaultObject = yk::Ref<GraphicObject>(object);
    return object;
}

void GraphicLayer::FadeOut(const std::string& name, float fadeTime) {
    GraphicObject* object = Find(name);
    if (!object) return;
    Remove(*object);
    object->FadeOut(fadeTime);
}

void GraphicLayer::DelayOut(const std::string& name, float delay) {
    GraphicObject* object = Find(name);
    if (!object) return;
    Remove(*object);
    StartRoutine(CoDelayOut(yk::Ref<GraphicObject>(object), delay));
}

yk::Routine GraphicLayer::CoDelayOut(yk::Ref<GraphicObject> object, float delay) {
    co_await yk::WaitForSeconds{delay};
    if (GraphicObject* target = object.Get()) target->Clear();
}

void GraphicLayer::FadeOutAll(float fadeTime) {
    const auto objects = _currentGraphics;
    _currentGraphics.clear();
    _defaultObject = {};
    for (const auto& [name, object] : objects) {
        if (GraphicObject* target = object.Get()) {
            target->SetRetired();
            target->FadeOut(fadeTime);
        }
    }
}

void GraphicLayer::Clear() {
    const auto objects = _currentGraphics;
    _currentGraphics.clear();
    _defaultObject = {};
    for (const auto& [name, object] : objects) {
        if (GraphicObject* target = object.Get()) target->Clear();
    }
}

void GraphicLayer::Remove(const GraphicObject& object) {
    // Identity, not name: a retired "BG" leaves while a new "BG" may already be listed.
    std::erase_if(_currentGraphics, [&](const Entry& entry) { return entry.second.Get() == &object; });
    if (_defaultObject.Get() == &object) _defaultObject = {};
    const_cast<GraphicObject&>(object).SetRetired();
}

// Groups.

GraphicGroup::GraphicGroup(LayerTypes type, GraphicManager& manager, const LayerSetting& setting)
    : _type(type), _manager(&manager) {
    for (const auto& row : setting.List()) {
        if (row->Type != type) continue;
        auto& object = yk::Runtime::Current().CreateObject(row->Name(), &manager.Owner(), true);
        auto& layer = object.AddComponent<GraphicLayer>();
        layer.Init(manager, row);
        _layers.emplace_back(&layer);
        if (row->IsDefault) _defaultLayer = yk::Ref<GraphicLayer>(&layer);
    }
}

GraphicObject* GraphicGroup::Draw(const std::string& layerName, const std::string& name,
                                  const GraphicOperationArg& arg) {
    GraphicLayer* layer = FindLayerOrDefault(layerName);
    return layer ? layer->Draw(name, arg) : nullptr;
}

GraphicObject* GraphicGroup::DrawToDefault(const std::string& name, const GraphicOperationArg& arg) {
    GraphicLayer* layer = DefaultLayer();
    return layer ? layer->DrawToDefault(name, arg) : nullptr;
}

GraphicObject* GraphicGroup::DrawCharacter(const std::string& layerName, const std::string& name,
                                           const GraphicOperationArg& arg) {
    GraphicLayer* oldLayer = nullptr;
    for (const auto& layer : _layers) {
        if (layer && layer->IsEqualDefaultGraphicName(name)) {
            oldLayer = layer.Get();
            break;
        }
    }
    GraphicLayer* newLayer = nullptr;
    for (const auto& layer : _layers) {
        if (layer && layer->SettingData()->Name() == layerName) {
            newLayer = layer.Get();
            break;
        }
    }
    if (!newLayer) newLayer = oldLayer ? oldLayer : DefaultLayer();
    if (!newLayer) return nullptr;
    if (oldLayer && oldLayer != newLayer && _manager->Engine())
        oldLayer->FadeOut(name, arg.GetSkippedFadeTime(*_manager->Engine()));
    return newLayer->DrawToDefault(name, arg);
}

GraphicObject* GraphicGroup::FindObject(const std::string& name) const {
    for (const auto& layer : _layers) {
        if (!layer) continue;
        if (GraphicObject* object = layer->Find(name)) return object;
    }
    return nullptr;
}

GraphicLayer* GraphicGroup::FindLayer(const std::string& name) const {
    for (const auto& layer : _layers) {
        if (layer && layer->Owner().Name() == name) return layer.Get();
    }
    return nullptr;
}

GraphicLayer* GraphicGroup::FindLayerOrDefault(const std::string& name) const {
    for (const auto& layer : _layers) {
        if (layer && layer->SettingData()->Name() == name) return layer.Get();
    }
    return DefaultLayer();
}

GraphicLayer* GraphicGroup::FindLayerFromObjectName(const std::string& name) const {
    for (const auto& layer : _layers) {
        if (layer && layer->Contains(name)) return layer.Get();
    }
    return nullptr;
}

bool GraphicGroup::IsContians(const std::string& layerName, const std::string& name) const {
    if (layerName.empty()) return FindLayerFromObjectName(name) != nullptr;
    GraphicLayer* layer = FindLayer(layerName);
    return layer && layer->Contains(name);
}

std::vector<GraphicLayer*> GraphicGroup::AllGraphicsLayers() const {
    std::vector<GraphicLayer*> layers;
    for (const auto& layer : _layers) {
        if (layer && !layer->CurrentGraphics().empty()) layers.push_back(layer.Get());
    }
    return layers;
}

void GraphicGroup::FadeOut(const std::string& name, float fadeTime) {
    if (GraphicLayer* layer = FindLayerFromObjectName(name)) layer->FadeOut(name, fadeTime);
}

void GraphicGroup::FadeOutAll(float fadeTime) {
    for (const auto& layer : _layers) {
        if (layer) layer->FadeOutAll(fadeTime);
    }
}

void GraphicGroup::Clear() {
    for (const auto& layer : _layers) {
        if (layer) layer->Clear();
    }
}

bool GraphicGroup::IsLoading() const {
    return std::ranges::any_of(_layers, [](const auto& layer) { return layer && layer->IsLoading(); });
}

// The manager.

void GraphicManager::Describe(yk::Type<GraphicManager>& type) {
    type.Field("pixelsToUnits", &GraphicManager::_pixelsToUnits).Field("bgSpriteName", &GraphicManager::_bgSpriteName);
}

void GraphicManager::BootInit(AdvEngine& engine, const LayerSetting& layerSetting) {
    _engine = &engine;
    for (auto& group : _groups) {
        for (const auto& layer : group->Layers()) {
            if (layer) yk::Runtime::Current().DestroyImmediate(layer->Owner());
        }
    }
    _groups.clear();
    for (int type = 0; type <= static_cast<int>(LayerTypes::Max); ++type)
        _groups.push_back(std::make_unique<GraphicGroup>(static_cast<LayerTypes>(type), *this, layerSetting));
}

GraphicGroup* GraphicManager::Group(LayerTypes type) const {
    const auto index = static_cast<std::size_t>(type);
    return index < _groups.size() ? _groups[index].get() : nullptr;
}

GraphicObject* GraphicManager::FindObject(const std::string& name) const {
    for (const auto& group : _groups) {
        if (GraphicObject* object = group->FindObject(name)) return object;
    }
    return nullptr;
}

void GraphicManager::RemoveClickEvent(const std::string& name) const {
    GraphicObject* object = FindObject(name);
    if (!object) return;
    std::vector<yk::GameObject*> pending{&object->Owner()};
    while (!pending.empty()) {
        yk::GameObject* current = pending.back();
        pending.pop_back();
        for (const auto& component : current->Components()) {
            if (auto* handler = dynamic_cast<IAdvClickEvent*>(component.get())) {
                handler->RemoveClickEvent();
                return;
            }
        }
        const yk::Transform& transform = current->GetTransform();
        for (int i = 0; i < transform.ChildCount(); ++i) pending.push_back(&transform.Child(i)->Owner());
    }
}

GraphicLayer* GraphicManager::FindLayer(const std::string& layerName) const {
    for (const auto& group : _groups) {
        if (GraphicLayer* layer = group->FindLayer(layerName)) return layer;
    }
    return nullptr;
}

yk::GameObject* GraphicManager::FindObjectOrLayer(const std::string& name) const {
    if (GraphicObject* object = FindObject(name)) return &object->Owner();
    if (GraphicLayer* layer = FindLayer(name)) return &layer->Owner();
    return nullptr;
}

bool GraphicManager::DrawObject(const std::string& layerName, const std::string& label,
                                const GraphicOperationArg& arg) {
    GraphicLayer* layer = FindLayer(layerName);
    Debug::Log(fmt::format("{} : {}", layerName, layer ? layer->Owner().Name() : "null"));
    if (!layer) return false;
    layer->Draw(label, arg);
    return true;
}

bool GraphicManager::IsLoading() const {
    return std::ranges::any_of(_groups, [](const auto& group) { return group->IsLoading(); });
}

void GraphicManager::Clear() {
    for (auto& group : _groups) group->Clear();
}

namespace {

/// The manager `T` among the children of the graphic manager's parent, made there under `name` when missing.
template <class T>
T& SiblingCreateIfMissing(yk::GameObject& owner, const char* name) {
    yk::GameObject* parent = owner.Parent() ? owner.Parent() : &owner;
    for (const auto& child : parent->Children()) {
        if (auto* found = child->GetComponent<T>()) return *found;
    }
    return yk::Runtime::Current().CreateObject(name, parent).AddComponent<T>();
}

}  // namespace

VideoManager& GraphicManager::GetVideoManager() {
    return SiblingCreateIfMissing<VideoManager>(Owner(), "VideoManager");
}

GraphicRenderTextureManager& GraphicManager::RenderTextureManager() {
    return SiblingCreateIfMissing<GraphicRenderTextureManager>(Owner(), "GraphicRenderTextureManager");
}

YK_COMPONENT(GraphicLayer)
YK_COMPONENT(GraphicManager)

}  // namespace story
