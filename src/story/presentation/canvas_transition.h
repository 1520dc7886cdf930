// Changes to how a story picture is shown: a rule fade, in which a grey-scale rule texture decides which pixels
// appear or go first, a timed cross-fade of a raw image from an earlier texture, and a mirror of the picture about
// its centre.
#pragma once

#include <functional>
#include <memory>

#include "platform/objects/component.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"

namespace story {

class Timer;

/// Runs rule fades on the graphic of its object. At strength 1 the picture is hidden, at 0 shown.
class CanvasTransition : public yk::Component, public yk::ui::IMeshModifier {
public:
    yk::ui::Graphic* Target();
    void SetTarget(yk::ui::Graphic* target);
    const std::shared_ptr<render::Texture>& RuleTexture() const { return _ruleTexture; }
    void SetRuleTexture(std::shared_ptr<render::Texture> texture);
    float Strengh() const { return _strengh; }
    void SetStrengh(float value);
    float Vague() const { return _vague; }
    void SetVague(float value);
    bool IsPremultipliedAlpha() const { return _isPremultipliedAlpha; }
    void SetIsPremultipliedAlpha(bool value) { _isPremultipliedAlpha = value; }
    /// The target's own material, given back after a fade.
    const std::shared_ptr<render::Material>& DefaultMaterial() const { return _defaultMaterial; }
    /// The material the fade draws with while it runs; none between fades.
    const std::shared_ptr<render::Material>& FadeMaterial() const { return _fadeMaterial; }
    /// How often the target's material was marked for rebuild.
    int MaterialChanges() const { return _materialChanges; }

    void RuleFadeIn(std::shared_ptr<render::Texture> texture, float vague, bool isPremultipliedAlpha, float time,
                    std::function<void()> onComplete);
    void RuleFadeIn(float time, std::function<void()> onComplete);
    void RuleFadeOut(std::shared_ptr<render::Texture> texture, float vague, bool isPremultipliedAlpha, float time,
                     std::function<void()> onComplete);
    void RuleFadeOut(float time, std::function<void()> onComplete);

    void Awake() override;
    /// Gives every vertex second coordinates that run 0..1 over the target's rectangle, to sample the rule.
    void ModifyMesh(yk::ui::UiMesh& mesh) override;

private:
    void StartFade(float time, bool fadeIn, std::function<void()> onComplete);
    void SetMaterialDirty();
    void ModifyMaterial();

    std::shared_ptr<render::Texture> _ruleTexture;
    float _strengh = 0;
    float _vague = 0;
    bool _isPremultipliedAlpha = false;
    yk::Ref<yk::ui::Graphic> _target;
    std::shared_ptr<render::Material> _defaultMaterial;
    std::shared_ptr<render::Material> _fadeMaterial;
    int _materialChanges = 0;
};

/// Cross-fades the raw image on its object from `FadeTexture` to its own texture: while it runs the image draws
/// through a material of its own with "CROSS_FADE", new x (1 - strength) + old x strength in premultiplied alpha, as
/// strength falls from 1 to 0. The timer stays on the object and is reused; both go with the component.
class CanvasCrossFadeRawImage : public yk::Component {
public:
    yk::ui::RawImage* Target();
    const std::shared_ptr<render::Texture>& FadeTexture() const { return _fadeTexture; }
    void SetFadeTexture(std::shared_ptr<render::Texture> texture);
    float Strengh() const { return _strengh; }
    void SetStrengh(float value);
    /// The material the target draws with while fading; none otherwise.
    const std::shared_ptr<render::Material>& FadeMaterial() const { return _fadeMaterial; }

    /// Starts (or restarts, with the new callback) a fade of `time` seconds from `fadeTexture`.
    void CrossFade(std::shared_ptr<render::Texture> fadeTexture, float time, std::function<void()> onComplete);
    /// Takes the cross-fade off its object at once, timer included, and gives the image its material back.
    void Remove();

    void OnDestroy() override;

private:
    void ApplyMaterial();
    void EndFade();

    std::shared_ptr<render::Texture> _fadeTexture;
    float _strengh = 0;
    yk::Ref<yk::ui::RawImage> _target;
    yk::Ref<Timer> _timer;
    std::shared_ptr<render::Material> _fadeMaterial;
    std::shared_ptr<render::Material> _targetMaterial;  // the image's own, given back when the fade ends
};

/// Mirrors its graphic about the centre of its rectangle.
class CanvasFlip : public yk::Component, public yk::ui::IMeshModifier {
public:
    bool FlipX() const { return _flipX; }
    void SetFlipX(bool value);
    bool FlipY() const { return _flipY; }
    void SetFlipY(bool value);
    void ModifyMesh(yk::ui::UiMesh& mesh) override;

private:
    void SetVerticesDirty();

    bool _flipX = false;
    bool _flipY = false;
};

}  // namespace story
