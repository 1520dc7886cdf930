#include "story/presentation/graphic_object.h"

#include <algorithm>

#include "framework/motion/particle_player.h"
#include "framework/util/engine_utility.h"
#include "platform/assets/template.h"
#include "platform/objects/runtime.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"
#include "resources/asset_file_manager.h"
#include "story/presentation/canvas_transition.h"
#include "story/presentation/effect_manager.h"
#include "story/presentation/graphic_manager.h"
#include "story/presentation/image_effects.h"
#include "story/presentation/lib/not_implemented.h"
#include "story/scenario/adv_engine.h"
#include "story/scenario/external_resources_file.h"

namespace story {

using OrvLib::Modules::ExternalResources::AssetFileManager;
using OrvLib::Modules::ExternalResources::AssetFileReference;

namespace {

render::Color Multiply(render::Color a, render::Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

// Colour.

void EffectColor::SetAnimationColor(render::Color color) {
    _animationColor = color;
    ChangedValue();
}
void EffectColor::SetTweenColor(render::Color color) {
    _tweenColor = color;
    ChangedValue();
}
void EffectColor::SetScriptColor(render::Color color) {
    _scriptColor = color;
    ChangedValue();
}
void EffectColor::SetCustomColor(render::Color color) {
    _customColor = color;
    ChangedValue();
}
void EffectColor::SetFadeAlpha(float alpha) {
    _fadeAlpha = alpha;
    ChangedValue();
}

bool EffectColor::SetAnimatedFloat(std::string_view property, float value) {
    constexpr std::string_view prefix = "animationColor.";
    if (!property.starts_with(prefix) || property.size() != prefix.size() + 1) return false;
    render::Color color = _animationColor;
    switch (property.back()) {
        case 'r': color.r = value; break;
        case 'g': color.g = value; break;
        case 'b': color.b = value; break;
        case 'a': color.a = value; break;
        default: return false;
    }
    SetAnimationColor(color);
    return true;
}

render::Color EffectColor::MulColor() const {
    render::Color color = Multiply(Multiply(_animationColor, _tweenColor), Multiply(_scriptColor, _customColor));
    color.a *= _fadeAlpha;
    return color;
}

// Kinds.

void GraphicBase::Init(GraphicObject& parentObject) {
    _parentObject = yk::Ref<GraphicObject>(&parentObject);
}

void GraphicBase::OnEffectColorsChange(const EffectColor& color) {
    if (auto* graphic = GetComponent<yk::ui::Graphic>()) graphic->SetColor(color.MulColor());
}

void GraphicBase::Flip(bool flipX, bool flipY) {
    if (!flipX && !flipY) return;
    if (auto* flip = GetComponent<CanvasFlip>()) yk::Runtime::Current().DestroyImmediate(*flip);
    auto& flip = Owner().AddComponent<CanvasFlip>();
    flip.SetFlipX(flipX);
    flip.SetFlipY(flipY);
}

void GraphicBase::RuleFadeIn(AdvEngine& engine, const TransitionArgs& data, std::function<void()> onComplete) {
    RuleFade(engine, data, true, std::move(onComplete));
}

void GraphicBase::RuleFadeOut(AdvEngine& engine, const TransitionArgs& data, std::function<void()> onComplete) {
    RuleFade(engine, data, false, std::move(onComplete));
}

void GraphicBase::RuleFade(AdvEngine& engine, const TransitionArgs& data, bool fadeIn,
                           std::function<void()> onComplete) {
    auto& transition = Owner().AddComponent<CanvasTransition>();
    auto rule = engine.EffectManager().FindRuleTexture(data.TextureName);
    const yk::Ref<CanvasTransition> own(&transition);
    auto done = [own, onComplete = std::move(onComplete)] {
        if (auto* t = own.Get()) yk::Runtime::Current().Destroy(*t);
        if (onComplete) onComplete();
    };
    const float time = data.GetSkippedTime(engine);
    if (fadeIn)
        transition.RuleFadeIn(std::move(rule), data.Vague, false, time, std::move(done));
    else
        transition.RuleFadeOut(std::move(rule), data.Vague, false, time, std::move(done));
}

void GraphicObjectCanvasBase::Init(GraphicObject& parentObject) {
    GraphicBase::Init(parentObject);
    AddGraphicComponentOnInit();
    const bool handled = std::ranges::any_of(Owner().Components(), [](const auto& component) {
        return dynamic_cast<const IAdvClickEvent*>(component.get()) != nullptr;
    });
    if (!handled && !GetComponent<AdvClickEvent>()) Owner().AddComponent<AdvClickEvent>();
}

void GraphicObjectCanvasBase::Scale(const GraphicInfo& graphic) {
    GetTransform().SetLocalScale(graphic.Scale());
}

void GraphicObjectCanvasBase::Alignment(Alignments alignment, const GraphicInfo& graphic) {
    auto* rect = Owner().GetRectTransform();
    if (!rect) return;
    const glm::vec2 pivot = graphic.Pivot();
    const glm::vec3 position = graphic.Position();
    rect->pivot = pivot;
    if (alignment == Alignments::None) {
        rect->anchoredPosition = {position.x, position.y};
    } else {
        const glm::vec2 anchor = AlignmentUtility::GetAlignmentValue(alignment);
        rect->anchorMin = rect->anchorMax = anchor;
        const glm::vec3 scale = GetTransform().LocalScale();
        const glm::vec2 size = rect->sizeDelta * glm::vec2(scale.x, scale.y);
        rect->anchoredPosition = {position.x + (pivot.x - anchor.x) * size.x,
                                  position.y + (pivot.y - anchor.y) * size.y};
    }
    glm::vec3 local = GetTransform().LocalPosition();
    local.z = position.z;
    GetTransform().SetLocalPosition(local);
    rect->MarkDirty();
}

void GraphicObjectRawImage::AddGraphicComponentOnInit() {
    auto* image = GetComponent<yk::ui::RawImage>();
    if (!image) image = &Owner().AddComponent<yk::ui::RawImage>();
    image->SetRaycastTarget(false);
    _rawImage = yk::Ref<yk::ui::RawImage>(image);
}

std::shared_ptr<render::Material> GraphicObjectRawImage::Material() const {
    const auto* image = _rawImage.Get();
    return image ? image->Material() : nullptr;
}

void GraphicObjectRawImage::SetMaterial(std::shared_ptr<render::Material> material) {
    if (auto* image = _rawImage.Get()) image->SetMaterial(std::move(material));
}

bool GraphicObjectRawImage::EnableCrossFade(const GraphicInfo& graphic) const {
    const GraphicObject* parent = ParentObject();
    const yk::ui::RawImage* image = _rawImage.Get();
    if (!parent || !image || !image->Texture()) return false;
    const auto* manager = AssetFileManager::GetInstance();
    if (!manager) return false;
    auto file = AssetFileManager::GetFileCreateIfMissing(graphic.FilePath());
    if (!file || !file->Texture()) return false;
    const auto& current = image->Texture();
    return image->Rect().pivot == graphic.Pivot() && file->Texture()->Width() == current->Width() &&
           file->Texture()->Height() == current->Height();
}

void GraphicObjectRawImage::ChangeResourceOnDraw(const std::shared_ptr<GraphicInfo>& graphic, float fadeTime) {
    GraphicObject* parent = ParentObject();
    yk::ui::RawImage* image = _rawImage.Get();
    if (!parent || !image) return;
    image->SetMaterial(graphic->GetRenderTextureSetting().GetRenderMaterialIfEnable(image->Material()));
    const bool crossFade = parent->LastResource() && EnableCrossFade(*graphic);
    if (crossFade) {
        StartCrossFadeImage(fadeTime);
    } else {
        ReleaseCrossFadeReference();
        if (auto* fade = GetComponent<CanvasCrossFadeRawImage>()) fade->Remove();
    }
    auto file = AssetFileManager::GetFileCreateIfMissing(graphic->FilePath());
    image->SetTexture(file ? file->Texture() : nullptr);
    image->SetNativeSize();
    if (!crossFade) parent->FadeIn(fadeTime, nullptr);
}

void GraphicObjectRawImage::StartCrossFadeImage(float time) {
    GraphicObject* parent = ParentObject();
    AssetFile previous = parent ? parent->LastFile() : nullptr;
    if (!previous) return;
    ReleaseCrossFadeReference();
    auto& reference = Owner().AddComponent<AssetFileReference>();
    reference.Init(previous);
    crossFadeReference = yk::Ref<yk::Component>(&reference);
    auto* fade = GetComponent<CanvasCrossFadeRawImage>();
    if (!fade) fade = &Owner().AddComponent<CanvasCrossFadeRawImage>();
    const yk::Ref<GraphicObjectRawImage> self(this);
    fade->CrossFade(previous->Texture(), time, [self] {
        if (auto* kind = self.Get()) {
            kind->ReleaseCrossFadeReference();
            if (auto* f = kind->GetComponent<CanvasCrossFadeRawImage>()) f->Remove();
        }
    });
}

void GraphicObjectRawImage::ReleaseCrossFadeReference() {
    if (auto* reference = crossFadeReference.Get()) yk::Runtime::Current().DestroyImmediate(*reference);
    crossFadeReference = {};
}

void GraphicObjectRawImage::OnEffectColorsChange(const EffectColor& color) {
    if (auto* image = _rawImage.Get()) image->SetColor(color.MulColor());
}

void GraphicObjectRenderTextureImage::Init(RenderTextureSpace& renderTextureSpace) {
    _renderTextureSpace = yk::Ref<RenderTextureSpace>(&renderTextureSpace);
    auto* image = GetComponent<yk::ui::RawImage>();
    if (!image) image = &Owner().AddComponent<yk::ui::RawImage>();
    _rawImage = yk::Ref<yk::ui::RawImage>(image);
    if (renderTextureSpace.RenderTextureType() == RenderTextureTypes::Image) {
        if (auto shader = ShaderManager::DrawByRenderTexture())
            image->SetMaterial(std::make_shared<render::Material>(std::move(shader)));
    }
    image->SetTexture(renderTextureSpace.RenderTexture());
    image->SetNativeSize();
    GetTransform().SetLocalScale({1, 1, 1});
}

void GraphicObjectRenderTextureImage::AddGraphicComponentOnInit() {
    throw NotImplementedError();
}

bool GraphicObjectRenderTextureImage::CheckFailedCrossFade(const GraphicInfo& /*graphic*/) const {
    throw NotImplementedError();
}

void GraphicObjectRenderTextureImage::ChangeResourceOnDraw(const std::shared_ptr<GraphicInfo>& /*graphic*/,
                                                           float /*fadeTime*/) {
    throw NotImplementedError();
}

void GraphicObjectRenderTextureImage::Scale(const GraphicInfo& /*graphic*/) {
    throw NotImplementedError();
}

void GraphicObjectRenderTextureImage::Alignment(Alignments /*alignment*/, const GraphicInfo& /*graphic*/) {
    throw NotImplementedError();
}

std::shared_ptr<render::Material> GraphicObjectRenderTextureImage::Material() const {
    const auto* image = _rawImage.Get();
    return image ? image->Material() : nullptr;
}

void GraphicObjectRenderTextureImage::SetMaterial(std::shared_ptr<render::Material> material) {
    if (auto* image = _rawImage.Get()) image->SetMaterial(std::move(material));
}

// Diced pictures.

void GraphicObjectDicing::AddGraphicComponentOnInit() {
    auto* image = GetComponent<DicingImage>();
    if (!image) image = &Owner().AddComponent<DicingImage>();
    image->SetRaycastTarget(false);
    dicingImage = yk::Ref<DicingImage>(image);
}

std::shared_ptr<render::Material> GraphicObjectDicing::Material() const {
    const auto* image = dicingImage.Get();
    return image ? image->Material() : nullptr;
}

void GraphicObjectDicing::SetMaterial(std::shared_ptr<render::Material> material) {
    if (auto* image = dicingImage.Get()) image->SetMaterial(std::move(material));
}

void GraphicObjectDicing::ChangePattern(const std::string& pattern) {
    if (auto* image = dicingImage.Get()) image->SetPatternName(pattern);
}

std::shared_ptr<DicingTexture> GraphicObjectDicing::DicingTextureOf(const GraphicInfo& graphic) {
    auto file = AssetFileManager::GetFileCreateIfMissing(graphic.FilePath());
    const auto* data = dynamic_cast<const ExternalResourcesEngineObjectFile*>(file.get());
    if (!data || !data->Data()) return nullptr;
    try {
        return DicingTexture::FromAsset(data->Data());
    } catch (const std::exception& error) {
        LogError(graphic.RowData() ? graphic.RowData()->ToErrorString(error.what()) : std::string(error.what()));
        return nullptr;
    }
}

bool GraphicObjectDicing::EnableCrossFade(const GraphicInfo& graphic) const {
    const DicingImage* image = dicingImage.Get();
    if (!image) return false;
    const DicingSourceData* next = image->GetPatternData(graphic.SubFileName());
    const DicingSourceData* current = image->Current();
    return next && current && image->GetDicingTexture() && DicingTextureOf(graphic) == image->GetDicingTexture() &&
           image->Rect().pivot == graphic.Pivot() && current->width == next->width && current->height == next->height;
}

bool GraphicObjectDicing::TryCreateCrossFadeImage(const GraphicInfo& graphic) {
    GraphicObject* parent = ParentObject();
    AssetFile previous = parent ? parent->LastFile() : nullptr;
    if (!previous || !EnableCrossFade(graphic)) {
        ReleaseCrossFadeReference();
        return false;
    }
    ReleaseCrossFadeReference();
    auto& reference = Owner().AddComponent<AssetFileReference>();
    reference.Init(previous);
    crossFadeReference = yk::Ref<yk::Component>(&reference);
    return true;
}

void GraphicObjectDicing::ReleaseCrossFadeReference() {
    if (auto* reference = crossFadeReference.Get()) yk::Runtime::Current().DestroyImmediate(*reference);
    crossFadeReference = {};
}

void GraphicObjectDicing::ChangeResourceOnDraw(const std::shared_ptr<GraphicInfo>& graphic, float fadeTime) {
    GraphicObject* parent = ParentObject();
    DicingImage* image = dicingImage.Get();
    if (!parent || !image) return;
    image->SetMaterial(graphic->GetRenderTextureSetting().GetRenderMaterialIfEnable(image->Material()));
    const bool crossFade = TryCreateCrossFadeImage(*graphic);
    if (crossFade) image->SetCrossFadeTime(fadeTime);
    image->SetCrossFade(crossFade);
    image->SetDicingTexture(DicingTextureOf(*graphic));
    image->SetPatternName(graphic->SubFileName());
    image->SetNativeSize();
    if (!crossFade) parent->FadeIn(fadeTime, nullptr);
}

// Templates.

namespace {

/// Places an object in its parent; a rectangle is placed by its anchored position too, or the layout moves it back.
void SetLocalPlacement(yk::GameObject& object, glm::vec3 position) {
    object.GetTransform().SetLocalPosition(position);
    if (auto* rect = object.GetRectTransform()) {
        rect->anchoredPosition = {position.x, position.y};
        rect->MarkDirty();
    }
}

/// The command's cell as a number, when it has one that parses.
std::optional<float> CommandFloat(const CommandBase& command, std::string_view column) {
    const auto& row = command.RowData();
    const auto index = row && row->Grid() ? row->Grid()->TryGetColumnIndex(column) : std::nullopt;
    float value = 0;
    if (!index || !row->TryParseCellTypeOptional<float>(*index, 0, value)) return std::nullopt;
    return value;
}

}  // namespace

void GraphicObjectPrefabBase::Init(GraphicObject& parentObject) {
    GraphicBase::Init(parentObject);
    _animationStateName.clear();
}

void GraphicObjectPrefabBase::SetCommandArg(const CommandBase& command) {
    const auto& row = command.RowData();
    const std::string name = row ? row->ParseCellOptional<std::string>(ColumnNames::Arg2, "") : std::string();
    const float fadeTime = row ? row->ParseCellOptional(ColumnNames::Arg6, 0.2f) : 0.2f;
    ChangeAnimationState(name, fadeTime);
}

void GraphicObjectPrefabBase::ChangeAnimationState(const std::string& name, float fadeTime) {
    _animationStateName = name;
    if (name.empty()) return;
    if (auto* state = animator.Get()) {
        state->CrossFade(name, fadeTime);
        return;
    }
    if (auto* clips = Owner().GetComponentInChildren<yk::anim::ClipPlayer>()) clips->CrossFade(name, fadeTime);
}

bool GraphicObjectPrefabBase::CheckFailedCrossFade(const GraphicInfo& graphic) const {
    const GraphicObject* parent = ParentObject();
    return !parent || parent->LastResource().get() != &graphic;
}

void GraphicObjectPrefabBase::ChangeResourceOnDraw(const std::shared_ptr<GraphicInfo>& graphic, float fadeTime) {
    GraphicObject* parent = ParentObject();
    if (!parent) return;
    const bool firstDraw = !parent->LastResource();
    if (parent->LastResource() != graphic) {
        auto file = AssetFileManager::GetFileCreateIfMissing(graphic->FilePath());
        const auto prefab = file ? file->Template() : nullptr;
        if (!prefab) {
            const std::string message = graphic->FileName() + " is not a template";
            LogError(graphic->RowData() ? graphic->RowData()->ToErrorString(message) : message);
            return;
        }
        yk::InstantiateOptions options;
        options.parent = &Owner();
        yk::GameObject* copy = yk::Instantiate(*prefab, options);
        if (!copy) return;
        OrvLib::ExtensionMethods::ChangeLayerDeep(copy, Owner().Layer());
        copy->SetActive(true);
        currentObject = yk::Ref<yk::GameObject>(copy);
        animator = yk::Ref<yk::anim::Animator>(Owner().GetComponentInChildren<yk::anim::Animator>());
        ChangeResourceOnDrawSub(*graphic);
    }
    if (firstDraw) parent->FadeIn(fadeTime, nullptr);
}

void GraphicObjectPrefabBase::Scale(const GraphicInfo& graphic) {
    const GraphicObject* parent = ParentObject();
    const GraphicLayer* layer = parent ? parent->Layer() : nullptr;
    const float pixelsToUnits = layer && layer->Manager() ? layer->Manager()->PixelsToUnits() : 1.0f;
    GetTransform().SetLocalScale(graphic.Scale() * pixelsToUnits);
}

void GraphicObjectPrefabBase::Alignment(Alignments /*alignment*/, const GraphicInfo& graphic) {
    SetLocalPlacement(Owner(), graphic.Position());
}

void GraphicObjectPrefabBase::Flip(bool /*flipX*/, bool /*flipY*/) {}

void GraphicObjectPrefabBase::RuleFadeIn(AdvEngine& /*engine*/, const TransitionArgs& /*data*/,
                                         std::function<void()> onComplete) {
    LogError(Owner().Name() + " is not support RuleFadeIn");
    if (onComplete) onComplete();
}

void GraphicObjectPrefabBase::RuleFadeOut(AdvEngine& /*engine*/, const TransitionArgs& /*data*/,
                                          std::function<void()> onComplete) {
    LogError(Owner().Name() + " is not support RuleFadeOut");
    if (onComplete) onComplete();
}

void GraphicObjectEmotion::Init(GraphicObject& parentObject) {
    GraphicObjectPrefabBase::Init(parentObject);
    Owner().SetActive(false);
}

void GraphicObjectEmotion::ChangeResourceOnDrawSub(const GraphicInfo& grapic) {
    auto file = AssetFileManager::GetFileCreateIfMissing(grapic.FilePath());
    const auto& setting = file ? file->SettingData() : nullptr;
    if (!setting) {
        Owner().SetActive(false);
        return;
    }
    if (!instance) {
        instance = yk::Ref<yk::GameObject>(CurrentObject());
        if (auto* copy = instance.Get())
            animationController = yk::Ref<OrvLib::Modules::Animation::AnimationPlayer>(
                copy->GetComponent<OrvLib::Modules::Animation::AnimationPlayer>());
    }
    const std::string animation(setting->CellText(ANIMATION_ROW_NAME));
    Owner().SetActive(!animation.empty());
    if (animation.empty()) return;
    if (auto* player = animationController.Get()) player->Play(animation, false).Subscribe(*this, nullptr);
}

void GraphicObjectEmotion::OnEffectColorsChange(const EffectColor& color) {
    const float alpha = color.MulColor().a;
    if (prevAlpha == 1 && alpha < prevAlpha) {
        if (auto* copy = instance.Get()) copy->SetActive(false);
    }
    prevAlpha = alpha;
}

void GraphicObjectEmotion::SetCommandArg(const CommandBase& command) {
    SetLocalPlacement(Owner(), {0, 0, 0});
    GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    GetTransform().SetLocalScale({1, 1, 1});
    const auto x = CommandFloat(command, "Arg4");
    const auto y = CommandFloat(command, "Arg5");
    if (!x && !y) return;
    if (auto* copy = instance.Get()) SetLocalPlacement(*copy, {x.value_or(0), y.value_or(0), 0});
}

void GraphicObjectEmotion::SetSortingOrder(int sortingOrder, const std::string& /*sortingLayerName*/) {
    yk::GameObject* copy = CurrentObject();
    if (!copy) return;
    for (auto* particles : copy->GetComponentsInChildren<OrvLib::Modules::Particle::ParticlePlayer>(true))
        particles->SetSortingOrder(sortingOrder + particles->SortingOrder());
    for (auto* canvas : copy->GetComponentsInChildren<yk::ui::Canvas>(true)) {
        canvas->SetOverrideSorting(true);
        canvas->SetSortingOrder(sortingOrder + canvas->SortingOrder());
    }
}

// Loading.

AssetFile GraphicLoader::File(const GraphicInfo& graphic) const {
    return AssetFileManager::GetFileCreateIfMissing(graphic.FilePath(), graphic.shared_from_this());
}

void GraphicLoader::LoadGraphic(std::shared_ptr<GraphicInfo> graphic, std::function<void()> onComplete) {
    Unload();
    _graphic = graphic;
    _file = File(*graphic);
    if (_file) AssetFileManager::Load(_file, this);
    StartRoutine(WaitLoad(std::move(graphic), std::move(onComplete)));
}

yk::Routine GraphicLoader::WaitLoad(std::shared_ptr<GraphicInfo> /*graphic*/, std::function<void()> onComplete) {
    while (IsLoading()) co_await yk::NextFrame{};
    if (onComplete) onComplete();
}

void GraphicLoader::Unload() {
    if (_file) _file->Unuse(this);
    _file.reset();
    _graphic.reset();
}

bool GraphicLoader::IsLoading() const {
    return _graphic && _file && !_file->IsLoadEnd();
}

// The object.

GraphicLayer* GraphicObject::Layer() const {
    return _layer.Get();
}

GraphicLoader& GraphicObject::Loader() {
    if (!_loader) {
        auto* loader = GetComponent<GraphicLoader>();
        if (!loader) loader = &Owner().AddComponent<GraphicLoader>();
        _loader = yk::Ref<GraphicLoader>(loader);
    }
    return *_loader;
}

story::EffectColor& GraphicObject::GetEffectColor() {
    if (!_effectColor) {
        auto* color = GetComponent<story::EffectColor>();
        if (!color) color = &Owner().AddComponent<story::EffectColor>();
        _effectColor = yk::Ref<story::EffectColor>(color);
    }
    return *_effectColor;
}

AdvEngine* GraphicObject::Engine() const {
    GraphicLayer* layer = _layer.Get();
    return layer && layer->Manager() ? layer->Manager()->Engine() : nullptr;
}

AssetFile GraphicObject::LastFile() const {
    if (!_lastResource || _lastResource->FilePath().empty()) return nullptr;
    return AssetFileManager::GetFileCreateIfMissing(_lastResource->FilePath());
}

bool GraphicObject::Init(GraphicLayer& layer, const std::shared_ptr<GraphicInfo>& graphic) {
    _layer = yk::Ref<GraphicLayer>(&layer);
    if (auto* rect = Owner().GetRectTransform()) {
        rect->anchorMin = {0, 0};
        rect->anchorMax = {1, 1};
        rect->sizeDelta = {0, 0};
        rect->MarkDirty();
    }
    const auto cannotDraw = [&graphic] {
        LogError(graphic->RowData() ? graphic->RowData()->ToErrorString("This graphic type cannot be drawn")
                                    : std::string("This graphic type cannot be drawn"));
        return false;
    };
    if (graphic->GetRenderTextureSetting().EnableRenderTexture()) {
        // The render-texture image cannot take a row: the space is made, the image fails, nothing is kept.
        if (!InitRenderTexture(graphic)) return cannotDraw();
    }
    const GraphicComponentType kind = graphic->GetComponentType();
    // The kinds that show nothing offer no graphic operations: such a row is not drawn.
    if (!kind.IsGraphic || !kind.Type || kind.Type->abstract) return cannotDraw();
    RenderTextureSpace* space = _renderTextureSpace.Get();
    yk::GameObject* parent = space && space->RenderRoot() ? space->RenderRoot() : &Owner();
    auto& child = yk::Runtime::Current().CreateObject(graphic->Key(), parent, true);
    child.SetLayer(parent->Layer());
    auto* target = dynamic_cast<GraphicBase*>(&child.AddComponent(*kind.Type));
    if (!target) return cannotDraw();
    _targetObject = yk::Ref<GraphicBase>(target);
    if (!_renderObject) _renderObject = _targetObject;
    target->Init(*this);
    // A mouth that moves with the text moves while this character's own page is still being sent.
    if (auto* lipSynch = child.GetComponentInChildren<LipSynchBase>(true)) {
        lipSynch->SetCharacterLabel(Owner().Name());
        const yk::Ref<GraphicObject> self(this);
        lipSynch->OnCheckTextLipSync().AddListener([self](LipSynchBase& lip) {
            AdvEngine* engine = self.Get() ? self->Engine() : nullptr;
            const bool own = engine && lip.CharacterLabel() == engine->Page().CharacterLabel();
            lip.SetEnableTextLipSync(own && engine->Page().IsSendChar());
        });
    }
    auto& timer = Owner().AddComponent<Timer>();
    _fadeTimer = yk::Ref<Timer>(&timer);
    const yk::Ref<GraphicBase> render = _renderObject;
    _colorListener = GetEffectColor().OnValueChanged().AddListener([render](EffectColor& color) {
        if (auto* target = render.Get()) target->OnEffectColorsChange(color);
    });
    return true;
}

bool GraphicObject::InitRenderTexture(const std::shared_ptr<GraphicInfo>& graphic) {
    GraphicLayer* layer = _layer.Get();
    GraphicManager* manager = layer ? layer->Manager() : nullptr;
    if (!manager) return false;
    RenderTextureSpace& space = manager->RenderTextureManager().CreateSpace();
    _renderTextureSpace = yk::Ref<RenderTextureSpace>(&space);
    space.Init(*graphic, manager->PixelsToUnits());
    auto& child = yk::Runtime::Current().CreateObject(graphic->Key(), &Owner(), true);
    child.SetLayer(Owner().Layer());
    auto& image = child.AddComponent<GraphicObjectRenderTextureImage>();
    _renderObject = yk::Ref<GraphicBase>(&image);
    image.Init(space);
    try {
        image.Init(*this);
    } catch (const NotImplementedError&) {
        // Nothing stays of a row that cannot be drawn, its space included.
        _renderObject = {};
        _renderTextureSpace = {};
        yk::Runtime::Current().DestroyImmediate(space.Owner());
        return false;
    }
    return true;
}

void GraphicObject::Draw(const GraphicOperationArg& arg, float fadeTime) {
    GraphicBase* target = _targetObject.Get();
    if (!target) return;
    const auto& graphic = arg.Graphic;
    GraphicBase* render = _renderObject.Get() ? _renderObject.Get() : target;
    target->Owner().SetName(graphic->FileName());
    target->ChangeResourceOnDraw(graphic, fadeTime);
    if (render != target) {
        render->ChangeResourceOnDraw(graphic, fadeTime);
        if (graphic->IsCanvasComponentType()) render->Scale(*graphic);
    } else {
        target->Scale(*graphic);
    }
    const auto& layerSetting = _layer ? _layer->SettingData() : nullptr;
    render->Alignment(layerSetting ? layerSetting->Alignment : Alignments::None, *graphic);
    if (layerSetting) render->Flip(layerSetting->FlipX, layerSetting->FlipY);
    _lastResource = graphic;
}

void GraphicObject::SetCommandPostion(const CommandBase& command) {
    float x = 0;
    float y = 0;
    const bool hasX = command.RowData()->TryParseCellTypeOptional<float>(
        command.RowData()->Grid()->TryGetColumnIndex("Arg4").value_or(-1), 0, x);
    const bool hasY = command.RowData()->TryParseCellTypeOptional<float>(
        command.RowData()->Grid()->TryGetColumnIndex("Arg5").value_or(-1), 0, y);
    if (!hasX && !hasY) return;
    const glm::vec3 before = GetTransform().LocalPosition();
    glm::vec3 position = before;
    if (hasX) position.x = x;
    if (hasY) position.y = y;
    GetTransform().SetLocalPosition(position);
    // The layer's layout places the object by its anchored position: move that with it, or the move is undone.
    if (auto* rect = Owner().GetRectTransform()) rect->anchoredPosition += glm::vec2(position - before);
}

void GraphicObject::FadeIn(float fadeTime, std::function<void()> onComplete) {
    Timer* timer = _fadeTimer.Get();
    story::EffectColor& color = GetEffectColor();
    if (!timer) return;
    const yk::Ref<story::EffectColor> effect(&color);
    timer->StartTimer(
        fadeTime,
        [effect](Timer& t) {
            if (auto* c = effect.Get()) c->SetFadeAlpha(t.GetCurve(0, 1));
        },
        [onComplete = std::move(onComplete)](Timer&) {
            if (onComplete) onComplete();
        });
}

void GraphicObject::FadeOut(float time, std::function<void()> onComplete) {
    Timer* timer = _fadeTimer.Get();
    if (!_targetObject || !timer) {
        if (onComplete) onComplete();
        return;
    }
    story::EffectColor& color = GetEffectColor();
    const float start = color.FadeAlpha();
    const yk::Ref<story::EffectColor> effect(&color);
    timer->StartTimer(
        time,
        [effect, start](Timer& t) {
            if (auto* c = effect.Get()) c->SetFadeAlpha(t.GetCurve(start, 0));
        },
        [onComplete = std::move(onComplete)](Timer&) {
            if (onComplete) onComplete();
        });
}

void GraphicObject::RuleFadeIn(AdvEngine& /*engine*/, const TransitionArgs& /*data*/,
                               std::function<void()> /*onComplete*/) {
    throw NotImplementedError();
}

void GraphicObject::RuleFadeOut(AdvEngine& /*engine*/, const TransitionArgs& /*data*/,
                                std::function<void()> /*onComplete*/) {
    throw NotImplementedError();
}

void GraphicObject::FadeOut(float time) {
    const yk::Ref<GraphicObject> self(this);
    FadeOut(time, [self] {
        if (auto* object = self.Get()) object->Clear();
    });
}

void GraphicObject::Clear() {
    RemoveFromLayer();
    Owner().SetActive(false);
    yk::Runtime::Current().Destroy(Owner());
}

void GraphicObject::RemoveFromLayer() {
    if (GraphicLayer* layer = _layer.Get()) layer->Remove(*this);
}

// Cross-fade.

YK_COMPONENT(EffectColor)
YK_COMPONENT(GraphicObjectRawImage)
YK_COMPONENT(GraphicObjectDicing)
YK_COMPONENT(GraphicObjectRenderTextureImage)
YK_COMPONENT(GraphicObjectEmotion)
YK_COMPONENT(GraphicObject2DPrefab)
YK_COMPONENT(GraphicObject3DPrefab)
YK_COMPONENT(GraphicObjectAvatar)
YK_COMPONENT(GraphicObjectParticle)
YK_COMPONENT(GraphicObjectVideo)
YK_COMPONENT(GraphicObjectCustom)
YK_COMPONENT(AdvClickEvent)
YK_COMPONENT(LipSynchBase)
YK_COMPONENT(GraphicLoader)
YK_COMPONENT(GraphicObject)

}  // namespace story
