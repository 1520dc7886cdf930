// One named thing on a story layer (a background, a character, a sprite): the object, the loader that fetches its
// file before it draws, the per-kind component that shows the file, and the colour through which fades, tweens and
// the grey-out change how it looks.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/motion/animation_player.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/animator.h"
#include "platform/objects/component.h"
#include "platform/objects/event.h"
#include "platform/objects/type.h"
#include "platform/render/color.h"
#include "platform/ui/image.h"
#include "story/presentation/dicing.h"
#include "story/presentation/lib/parser_utility.h"
#include "story/presentation/lib/story_event.h"
#include "story/presentation/lib/timer.h"
#include "story/presentation/render_texture_space.h"
#include "story/scenario/command_base.h"
#include "story/scenario/graphic_info.h"

namespace story {

class AdvEngine;
class GraphicLayer;
struct GraphicOperationArg;
struct TransitionArgs;
class EffectColor;

/// Raised with the colour component after every change of it.
using EventEffectColor = StoryEvent<EffectColor&>;

/// The four colours and the fade alpha of an object, multiplied together.
class EffectColor : public yk::Component, public yk::anim::IAnimatedProperties {
public:
    /// Clips drive "animationColor.r", ".g", ".b" and ".a".
    bool SetAnimatedFloat(std::string_view property, float value) override;
    render::Color AnimationColor() const { return _animationColor; }
    void SetAnimationColor(render::Color color);
    render::Color TweenColor() const { return _tweenColor; }
    void SetTweenColor(render::Color color);
    render::Color ScriptColor() const { return _scriptColor; }
    void SetScriptColor(render::Color color);
    render::Color CustomColor() const { return _customColor; }
    void SetCustomColor(render::Color color);
    float FadeAlpha() const { return _fadeAlpha; }
    void SetFadeAlpha(float alpha);
    /// The product of the colours, its alpha times the fade alpha.
    render::Color MulColor() const;
    EventEffectColor& OnValueChanged() { return _onValueChanged; }
    void ChangedValue() { _onValueChanged.Invoke(*this); }

private:
    render::Color _animationColor = render::Color::White();
    render::Color _tweenColor = render::Color::White();
    render::Color _scriptColor = render::Color::White();
    render::Color _customColor = render::Color::White();
    float _fadeAlpha = 1;
    EventEffectColor _onValueChanged;
};

class GraphicObject;

/// The per-kind component that shows a graphic row's file.
class GraphicBase : public yk::Component {
public:
    GraphicObject* ParentObject() const { return _parentObject.Get(); }
    virtual void Init(GraphicObject& parentObject);
    virtual void SetCommandArg(const CommandBase& /*command*/) {}
    virtual void OnEffectColorsChange(const EffectColor& color);
    /// True when a cross-fade to the row is impossible.
    virtual bool CheckFailedCrossFade(const GraphicInfo& graphic) const = 0;
    virtual void ChangeResourceOnDraw(const std::shared_ptr<GraphicInfo>& graphic, float fadeTime) = 0;
    virtual void Scale(const GraphicInfo& graphic) = 0;
    virtual void Alignment(Alignments alignment, const GraphicInfo& graphic) = 0;
    /// Mirrors the picture about its centre; neither flag keeps a flip set earlier.
    virtual void Flip(bool flipX, bool flipY);
    virtual void ChangePattern(const std::string& /*pattern*/) {}
    /// Shows (or hides) the picture through the effect manager's rule texture of `data.TextureName`.
    virtual void RuleFadeIn(AdvEngine& engine, const TransitionArgs& data, std::function<void()> onComplete);
    virtual void RuleFadeOut(AdvEngine& engine, const TransitionArgs& data, std::function<void()> onComplete);

private:
    void RuleFade(AdvEngine& engine, const TransitionArgs& data, bool fadeIn, std::function<void()> onComplete);

    yk::Ref<GraphicObject> _parentObject;
};

/// A kind that draws into its layer's canvas: sized, aligned and scaled as a UI rectangle.
class GraphicObjectCanvasBase : public GraphicBase {
public:
    void Init(GraphicObject& parentObject) override;
    void Scale(const GraphicInfo& graphic) override;
    void Alignment(Alignments alignment, const GraphicInfo& graphic) override;
    virtual std::shared_ptr<render::Material> Material() const = 0;
    virtual void SetMaterial(std::shared_ptr<render::Material> material) = 0;

protected:
    virtual void AddGraphicComponentOnInit() = 0;
};

/// Marks a story picture as one that clicks may reach; it does nothing itself.
class AdvClickEvent : public yk::Component {};

/// A click handler of a graphic object, which selections clear.
class IAdvClickEvent {
public:
    virtual ~IAdvClickEvent() = default;
    virtual void RemoveClickEvent() = 0;
};

/// A raw-image element showing the file's texture, cross-fading from the previous texture of equal size.
class GraphicObjectRawImage : public GraphicObjectCanvasBase {
public:
    yk::ui::RawImage* RawImage() const { return _rawImage.Get(); }
    bool CheckFailedCrossFade(const GraphicInfo& graphic) const override { return !EnableCrossFade(graphic); }
    void ChangeResourceOnDraw(const std::shared_ptr<GraphicInfo>& graphic, float fadeTime) override;
    void OnEffectColorsChange(const EffectColor& color) override;
    std::shared_ptr<render::Material> Material() const override;
    void SetMaterial(std::shared_ptr<render::Material> material) override;

protected:
    void AddGraphicComponentOnInit() override;

private:
    bool EnableCrossFade(const GraphicInfo& graphic) const;
    void StartCrossFadeImage(float time);
    void ReleaseCrossFadeReference();

    yk::Ref<yk::ui::RawImage> _rawImage;
    yk::Ref<yk::Component> crossFadeReference;
};

/// Shows a render space's texture on the layer. It cannot draw a row: its graphic operations are not carried out.
class GraphicObjectRenderTextureImage : public GraphicObjectCanvasBase {
public:
    using GraphicObjectCanvasBase::Init;
    void Init(RenderTextureSpace& renderTextureSpace);
    RenderTextureSpace* GetRenderTextureSpace() const { return _renderTextureSpace.Get(); }
    yk::ui::RawImage* RawImage() const { return _rawImage.Get(); }

    bool CheckFailedCrossFade(const GraphicInfo& graphic) const override;
    void ChangeResourceOnDraw(const std::shared_ptr<GraphicInfo>& graphic, float fadeTime) override;
    void Scale(const GraphicInfo& graphic) override;
    void Alignment(Alignments alignment, const GraphicInfo& graphic) override;
    std::shared_ptr<render::Material> Material() const override;
    void SetMaterial(std::shared_ptr<render::Material> material) override;

protected:
    void AddGraphicComponentOnInit() override;

private:
    yk::Ref<yk::ui::RawImage> _rawImage;
    yk::Ref<RenderTextureSpace> _renderTextureSpace;
};

/// What the kinds of file type that show nothing share: only empty start and per-frame hooks, none of the graphic
/// operations, so a row of one of these types is not drawn.
class GraphicObjectPlaceholder : public yk::Component {
public:
    void Start() override {}
    void Update() override {}
};
class GraphicObject2DPrefab final : public GraphicObjectPlaceholder {};
class GraphicObject3DPrefab final : public GraphicObjectPlaceholder {};
class GraphicObjectAvatar final : public GraphicObjectPlaceholder {};
class GraphicObjectParticle final : public GraphicObjectPlaceholder {};
class GraphicObjectVideo final : public GraphicObjectPlaceholder {};
class GraphicObjectCustom final : public GraphicObjectPlaceholder {};

/// One pattern of a diced texture (the row's sub-file name), cross-fading between patterns of equal size.
class GraphicObjectDicing : public GraphicObjectCanvasBase {
public:
    DicingImage* GetDicingImage() const { return dicingImage.Get(); }
    bool CheckFailedCrossFade(const GraphicInfo& graphic) const override { return !EnableCrossFade(graphic); }
    void ChangeResourceOnDraw(const std::shared_ptr<GraphicInfo>& graphic, float fadeTime) override;
    void ChangePattern(const std::string& pattern) override;
    std::shared_ptr<render::Material> Material() const override;
    void SetMaterial(std::shared_ptr<render::Material> material) override;

    /// The diced texture of a row's file, or none when the file holds none.
    static std::shared_ptr<DicingTexture> DicingTextureOf(const GraphicInfo& graphic);

protected:
    void AddGraphicComponentOnInit() override;

private:
    bool EnableCrossFade(const GraphicInfo& graphic) const;
    bool TryCreateCrossFadeImage(const GraphicInfo& graphic);
    void ReleaseCrossFadeReference();

    yk::Ref<DicingImage> dicingImage;
    yk::Ref<yk::Component> crossFadeReference;
};

/// The kinds that show a copy of the row's template (an effect, an emotion). Each draw of another row adds a copy
/// under the kind; the first animator below the kind then plays the state that commands ask for. No file type
/// selects these kinds: only `GraphicInfo::CallbackCreateCustom` reaches them.
class GraphicObjectPrefabBase : public GraphicBase {
public:
    /// The copy made by the last draw, or none.
    yk::GameObject* CurrentObject() const { return currentObject.Get(); }
    yk::anim::Animator* GetAnimator() const { return animator.Get(); }
    /// The state last asked for; empty after `Init`.
    const std::string& AnimationStateName() const { return _animationStateName; }

    void Init(GraphicObject& parentObject) override;
    /// Changes the state to the command's Arg2 over its Arg6 seconds (0.2 when it has none).
    void SetCommandArg(const CommandBase& command) override;
    /// Keeps the name; unless it is empty, the animator (or, without one, the first clip player below the kind)
    /// changes to that state.
    void ChangeAnimationState(const std::string& name, float fadeTime);
    /// A copy is never cross-faded: any other row is drawn anew.
    bool CheckFailedCrossFade(const GraphicInfo& graphic) const override;
    void ChangeResourceOnDraw(const std::shared_ptr<GraphicInfo>& graphic, float fadeTime) override;
    /// The row's scale in pixels, so that the template is laid out in world units inside the layer.
    void Scale(const GraphicInfo& graphic) override;
    /// The row's position; the layer's alignment does not apply.
    void Alignment(Alignments alignment, const GraphicInfo& graphic) override;
    void Flip(bool flipX, bool flipY) override;
    /// Not supported: logged, and complete at once.
    void RuleFadeIn(AdvEngine& engine, const TransitionArgs& data, std::function<void()> onComplete) override;
    void RuleFadeOut(AdvEngine& engine, const TransitionArgs& data, std::function<void()> onComplete) override;

protected:
    /// What the kind does with the copy just made.
    virtual void ChangeResourceOnDrawSub(const GraphicInfo& grapic) = 0;

private:
    yk::Ref<yk::GameObject> currentObject;
    yk::Ref<yk::anim::Animator> animator;
    std::string _animationStateName;
};

/// An emotion over a character: the first copy of its template, hidden until its setting row names the animation
/// to play in "SubFileName", and hidden again as soon as a fade-out of the shown emotion begins.
class GraphicObjectEmotion : public GraphicObjectPrefabBase {
public:
    static constexpr std::string_view ANIMATION_ROW_NAME = "SubFileName";

    yk::GameObject* Instance() const { return instance.Get(); }
    OrvLib::Modules::Animation::AnimationPlayer* AnimationController() const { return animationController.Get(); }

    /// Starts hidden.
    void Init(GraphicObject& parentObject) override;
    /// Back to the kind's own place, then the copy moves to the command's Arg4 (x) and Arg5 (y) when either parses.
    void SetCommandArg(const CommandBase& command) override;
    void OnEffectColorsChange(const EffectColor& color) override;
    /// Shifts every particle player and canvas below the copy by the order; the layer name is not used.
    void SetSortingOrder(int sortingOrder, const std::string& sortingLayerName);

protected:
    void ChangeResourceOnDrawSub(const GraphicInfo& grapic) override;

private:
    yk::Ref<yk::GameObject> instance;
    yk::Ref<OrvLib::Modules::Animation::AnimationPlayer> animationController;
    float prevAlpha = 0;
};

/// The hook through which a character's mouth animation asks whether the text now shown is its own.
class LipSynchBase : public yk::Component {
public:
    const std::string& CharacterLabel() const { return _characterLabel; }
    void SetCharacterLabel(std::string label) { _characterLabel = std::move(label); }
    bool EnableTextLipSync() const { return _enableTextLipSync; }
    void SetEnableTextLipSync(bool value) { _enableTextLipSync = value; }
    StoryEvent<LipSynchBase&>& OnCheckTextLipSync() { return _onCheckTextLipSync; }

private:
    std::string _characterLabel;
    bool _enableTextLipSync = false;
    StoryEvent<LipSynchBase&> _onCheckTextLipSync;
};

/// Fetches a graphic row's file and says when it is there.
class GraphicLoader : public yk::Component {
public:
    /// Calls `onComplete` once the file is loaded: within the call when it already is.
    void LoadGraphic(std::shared_ptr<GraphicInfo> graphic, std::function<void()> onComplete);
    void Unload();
    bool IsLoading() const;
    const std::shared_ptr<GraphicInfo>& Graphic() const { return _graphic; }
    void OnDestroy() override { Unload(); }

private:
    yk::Routine WaitLoad(std::shared_ptr<GraphicInfo> graphic, std::function<void()> onComplete);
    AssetFile File(const GraphicInfo& graphic) const;

    std::shared_ptr<GraphicInfo> _graphic;
    AssetFile _file;
};

/// What fades an object in and out.
class IFade {
public:
    virtual ~IFade() = default;
    virtual void FadeIn(float fadeTime, std::function<void()> onComplete) = 0;
    virtual void FadeOut(float time, std::function<void()> onComplete) = 0;
    virtual void RuleFadeIn(AdvEngine& engine, const TransitionArgs& data, std::function<void()> onComplete) = 0;
    virtual void RuleFadeOut(AdvEngine& engine, const TransitionArgs& data, std::function<void()> onComplete) = 0;
};

/// The object itself, stretched over its layer. Drawn by its layer once its loader has the file.
class GraphicObject : public yk::Component, public IFade {
public:
    GraphicLayer* Layer() const;
    GraphicLoader& Loader();
    story::EffectColor& GetEffectColor();
    GraphicBase* TargetObject() const { return _targetObject.Get(); }
    GraphicBase* RenderObject() const { return _renderObject.Get(); }
    const std::shared_ptr<GraphicInfo>& LastResource() const { return _lastResource; }
    /// The render space of a render-texture row, else none.
    RenderTextureSpace* GetRenderTextureSpace() const { return _renderTextureSpace.Get(); }
    AdvEngine* Engine() const;
    /// The file of the row drawn last, or none.
    AssetFile LastFile() const;

    /// False when the row's kind cannot be drawn: nothing is kept.
    bool Init(GraphicLayer& layer, const std::shared_ptr<GraphicInfo>& graphic);
    void Draw(const GraphicOperationArg& arg, float fadeTime);
    /// Moves the object by the command's Arg4 (x) and Arg5 (y) cells, each only when it parses.
    void SetCommandPostion(const CommandBase& command);
    void FadeIn(float fadeTime, std::function<void()> onComplete) override;
    void FadeOut(float time, std::function<void()> onComplete) override;
    /// Not carried out: the kinds' own rule fades are reached through `TargetObject`.
    void RuleFadeIn(AdvEngine& engine, const TransitionArgs& data, std::function<void()> onComplete) override;
    void RuleFadeOut(AdvEngine& engine, const TransitionArgs& data, std::function<void()> onComplete) override;
    /// Fades out, then destroys itself.
    void FadeOut(float time);
    /// Destroys the object at once.
    void Clear();
    void RemoveFromLayer();
    /// Retired by its layer: a late load may not draw it any more.
    bool IsRetired() const { return _retired; }
    void SetRetired() { _retired = true; }

private:
    bool InitRenderTexture(const std::shared_ptr<GraphicInfo>& graphic);

    yk::Ref<GraphicLayer> _layer;
    yk::Ref<GraphicLoader> _loader;
    yk::Ref<story::EffectColor> _effectColor;
    yk::Ref<Timer> _fadeTimer;
    yk::Ref<GraphicBase> _targetObject;
    yk::Ref<GraphicBase> _renderObject;
    std::shared_ptr<GraphicInfo> _lastResource;
    yk::Ref<RenderTextureSpace> _renderTextureSpace;
    int _colorListener = -1;
    bool _retired = false;
};

}  // namespace story
