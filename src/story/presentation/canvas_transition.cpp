/*
 * Fades, cross-fades and mirrors UI images. For the two kinds of fade, a material made for the
 * purpose is put on the graphic, a Timer drives its _Strength, and the former material returns at
 * the end, before onComplete is called. The fade material exists only while a fade is under way;
 * values set at other times wait in the fields until one is made. The flip needs no material and
 * only moves the vertices of the mesh.
 */
#include "story/presentation/canvas_transition.h"

#include <cmath>

#include "platform/objects/runtime.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_system.h"
#include "story/presentation/image_effects.h"
#include "story/presentation/lib/story_log.h"
#include "story/presentation/lib/timer.h"

namespace story {

namespace {

bool Approximately(float a, float b) {
    // The tolerance is 1e-6 for values up to 1 and grows with larger ones: around 1000 it is
    // 0.001.
    return std::abs(a - b) <= 1e-6f * std::max({1.0f, std::abs(a), std::abs(b)});
}

/// A copy of the image's material to draw the fade with; of the renderer's default one when the image has none.
std::shared_ptr<render::Material> OwnCopy(const std::shared_ptr<render::Material>& material) {
    if (material) return std::make_shared<render::Material>(*material);
    // With no renderer either, the result is null, and CrossFade then runs its time without
    // changing the picture.
    const render::Renderer* renderer = ShaderManager::CurrentRenderer();
    return renderer ? std::make_shared<render::Material>(renderer->DefaultMaterial()) : nullptr;
}

}  // namespace

// Rule fade.

yk::ui::Graphic* CanvasTransition::Target() {
    // While no graphic is found the reference stays empty, so the next call searches again.
    if (!_target) SetTarget(GetComponent<yk::ui::Graphic>());
    return _target.Get();
}

void CanvasTransition::SetTarget(yk::ui::Graphic* target) {
    _target = yk::Ref<yk::ui::Graphic>(target);
    // Remembered as the material that the end of a fade puts back.
    _defaultMaterial = target ? target->Material() : nullptr;
    SetMaterialDirty();
}

void CanvasTransition::Awake() {
    if (auto* target = Target()) target->SetAllDirty();
}

void CanvasTransition::SetRuleTexture(std::shared_ptr<render::Texture> texture) {
    if (texture == _ruleTexture) return;
    _ruleTexture = std::move(texture);
    SetMaterialDirty();
}

void CanvasTransition::SetStrengh(float value) {
    // A value that has not really changed leaves the graphic alone and saves a material update.
    if (Approximately(value, _strengh)) return;
    _strengh = value;
    SetMaterialDirty();
}

void CanvasTransition::SetVague(float value) {
    if (Approximately(value, _vague)) return;
    _vague = value;
    SetMaterialDirty();
}

void CanvasTransition::SetMaterialDirty() {
    ++_materialChanges;
    ModifyMaterial();
    // Uses _target and not Target(): Target() calls SetTarget, which comes back here, and without
    // a graphic that would recurse without end.
    if (auto* target = _target.Get()) target->SetMaterialDirty();
}

void CanvasTransition::ModifyMaterial() {
    render::Material* material = _fadeMaterial.get();
    // Between fades there is no material to write to; StartFade calls this again once it has made
    // one.
    if (!material) return;
    material->SetFloat("_Strength", _strengh);
    material->SetFloat("_Vague", _vague);
    material->SetTexture("_RuleTex", _ruleTexture);
    // Premultiplied, the shader writes the share of what lies beneath that stays as its alpha, which the
    // destination factor takes; otherwise the blend is the usual "over".
    if (_isPremultipliedAlpha) {
        material->SetFloat("_SrcBlend", static_cast<float>(render::BlendFactor::One));
        material->SetFloat("_DstBlend", static_cast<float>(render::BlendFactor::SrcAlpha));
        material->EnableKeyword("PREMULTIPLIED_ALPHA");
    } else {
        material->SetFloat("_SrcBlend", static_cast<float>(render::BlendFactor::SrcAlpha));
        material->SetFloat("_DstBlend", static_cast<float>(render::BlendFactor::OneMinusSrcAlpha));
        material->DisableKeyword("PREMULTIPLIED_ALPHA");
    }
}

void CanvasTransition::ModifyMesh(yk::ui::UiMesh& mesh) {
    if (!Enabled()) return;
    auto* target = Target();
    if (!target) return;
    const auto& rect = target->Rect();
    const glm::vec2 size = rect.Size();
    // An empty rect would make the division below fail.
    if (size.x == 0 || size.y == 0) return;
    // The second texture coordinates run from 0 to 1 across the whole rect, whatever part of a
    // texture the image itself shows, so the rule texture is stretched over it once. With width
    // 200 and pivot 0.5, x = -100 gives 0 and x = 100 gives 1.
    for (auto& vertex : mesh.vertices)
        vertex.uv1 = {rect.pivot.x + vertex.position.x / size.x, rect.pivot.y + vertex.position.y / size.y};
}

void CanvasTransition::RuleFadeIn(std::shared_ptr<render::Texture> texture, float vague, bool isPremultipliedAlpha,
                                  float time, std::function<void()> onComplete) {
    // The settings are stored first, so the material that StartFade makes receives them all
    // together.
    SetRuleTexture(std::move(texture));
    SetVague(vague);
    SetIsPremultipliedAlpha(isPremultipliedAlpha);
    RuleFadeIn(time, std::move(onComplete));
}

void CanvasTransition::RuleFadeIn(float time, std::function<void()> onComplete) {
    StartFade(time, true, std::move(onComplete));
}

void CanvasTransition::RuleFadeOut(std::shared_ptr<render::Texture> texture, float vague, bool isPremultipliedAlpha,
                                   float time, std::function<void()> onComplete) {
    SetRuleTexture(std::move(texture));
    SetVague(vague);
    SetIsPremultipliedAlpha(isPremultipliedAlpha);
    RuleFadeOut(time, std::move(onComplete));
}

void CanvasTransition::RuleFadeOut(float time, std::function<void()> onComplete) {
    StartFade(time, false, std::move(onComplete));
}

// Strength runs from 1 to 0 for a fade-in and from 0 to 1 for a fade-out. Without a graphic or a
// shader the timer still runs, so onComplete comes after the same time and the story does not hang
// on a missing picture.
void CanvasTransition::StartFade(float time, bool fadeIn, std::function<void()> onComplete) {
    yk::ui::Graphic* target = Target();
    if (target) {
        if (auto shader = ShaderManager::RuleFade()) {
            _fadeMaterial = std::make_shared<render::Material>(std::move(shader));
            // The picture's strength is set before its first frame, so a fade-in never shows it whole.
            _strengh = fadeIn ? 1.0f : 0.0f;
            ModifyMaterial();
            target->SetMaterial(_fadeMaterial);
            // Has the mesh built again, so that ModifyMesh can write the coordinates for the rule
            // texture.
            target->SetVerticesDirty();
        }
    }
    auto& timer = Owner().AddComponent<Timer>();
    // The callbacks hold references that can be checked, not plain pointers, because the component
    // may be gone before the timer ends.
    const yk::Ref<CanvasTransition> self(this);
    const yk::Ref<Timer> own(&timer);
    timer.StartTimer(
        time,
        [self, fadeIn](Timer& t) {
            if (auto* transition = self.Get()) transition->SetStrengh(fadeIn ? t.Time01Inverse() : t.Time01());
        },
        [self, own, onComplete = std::move(onComplete)](Timer&) {
            if (auto* transition = self.Get()) {
                if (auto* graphic = transition->_target.Get()) graphic->SetMaterial(transition->_defaultMaterial);
                transition->_fadeMaterial.reset();
            }
            // The timer is inside its own callback: it goes at the end of the frame.
            if (auto* timer = own.Get()) yk::Runtime::Current().Destroy(*timer);
            // Called last, when the old material is back, so a fade started from here is not
            // undone by the end of this one. It is called even if the transition itself has gone.
            if (onComplete) onComplete();
        });
}

// Cross-fade.

yk::ui::RawImage* CanvasCrossFadeRawImage::Target() {
    if (!_target) _target = yk::Ref<yk::ui::RawImage>(GetComponent<yk::ui::RawImage>());
    return _target.Get();
}

void CanvasCrossFadeRawImage::SetFadeTexture(std::shared_ptr<render::Texture> texture) {
    if (texture == _fadeTexture) return;
    _fadeTexture = std::move(texture);
    if (auto* target = Target()) {
        target->SetVerticesDirty();
        target->SetMaterialDirty();
    }
    ApplyMaterial();
}

void CanvasCrossFadeRawImage::SetStrengh(float value) {
    _strengh = value;
    if (auto* target = Target()) target->SetMaterialDirty();
    ApplyMaterial();
}

void CanvasCrossFadeRawImage::ApplyMaterial() {
    if (!_fadeMaterial) return;
    _fadeMaterial->SetTexture("_FadeTex", _fadeTexture);
    _fadeMaterial->SetFloat("_Strength", _strengh);
}

void CanvasCrossFadeRawImage::CrossFade(std::shared_ptr<render::Texture> fadeTexture, float time,
                                        std::function<void()> onComplete) {
    yk::ui::RawImage* target = Target();
    if (!target) {
        // With no image to fade, the caller is answered at once instead of after the given time.
        if (onComplete) onComplete();
        return;
    }
    // The state is this image's own: a material that other images share is never switched.
    if (!_fadeMaterial) {
        // Saved only when no cross-fade is under way. One that starts during another keeps the
        // material saved first; saving again would take the fade material for the original.
        _targetMaterial = target->Material();
        _fadeMaterial = OwnCopy(_targetMaterial);
        if (_fadeMaterial) target->SetMaterial(_fadeMaterial);
    }
    if (_fadeMaterial) _fadeMaterial->EnableKeyword("CROSS_FADE");
    SetFadeTexture(std::move(fadeTexture));
    // Set before the first tick, so the picture does not start from the strength an earlier fade
    // ended with.
    SetStrengh(1);
    // One timer serves all cross-fades of this image, whereas StartFade adds a new one for each
    // fade.
    if (!_timer) _timer = yk::Ref<Timer>(&Owner().AddComponent<Timer>());
    const yk::Ref<CanvasCrossFadeRawImage> self(this);
    _timer->StartTimer(
        time,
        [self](Timer& t) {
            if (auto* fade = self.Get()) fade->SetStrengh(t.Time01Inverse());
        },
        [self, onComplete = std::move(onComplete)](Timer&) {
            // The fade ends before onComplete, so a cross-fade started from there finds no fade
            // material and saves the original afresh.
            if (auto* fade = self.Get()) fade->EndFade();
            if (onComplete) onComplete();
        });
}

void CanvasCrossFadeRawImage::EndFade() {
    if (_fadeMaterial) _fadeMaterial->DisableKeyword("CROSS_FADE");
    // The saved material returns only if the image still shows the fade material; one that other
    // code has set in the meantime stays. A second call finds no fade material and changes nothing
    // on the image.
    if (auto* target = _target.Get(); target && _fadeMaterial && target->Material() == _fadeMaterial)
        target->SetMaterial(_targetMaterial);
    _fadeMaterial.reset();
    _targetMaterial.reset();
}

void CanvasCrossFadeRawImage::Remove() {
    // The timer goes with the cross-fade it drives, so that it never writes to what is gone.
    if (auto* timer = _timer.Get()) yk::Runtime::Current().DestroyImmediate(*timer);
    // Must stay the last step, since it destroys the component it runs in.
    yk::Runtime::Current().DestroyImmediate(*this);
}

void CanvasCrossFadeRawImage::OnDestroy() {
    // Gives the image its material back when the component is destroyed in the middle of a fade.
    EndFade();
}

// Flip.

void CanvasFlip::SetFlipX(bool value) {
    _flipX = value;
    SetVerticesDirty();
}

void CanvasFlip::SetFlipY(bool value) {
    _flipY = value;
    SetVerticesDirty();
}

void CanvasFlip::SetVerticesDirty() {
    // The flip takes effect only when the mesh is built again and passes through ModifyMesh.
    if (auto* graphic = GetComponent<yk::ui::Graphic>()) graphic->SetVerticesDirty();
}

void CanvasFlip::ModifyMesh(yk::ui::UiMesh& mesh) {
    if (!Enabled() || (!_flipX && !_flipY)) return;
    auto* graphic = GetComponent<yk::ui::Graphic>();
    if (!graphic) return;
    const auto& rect = graphic->Rect();
    const glm::vec2 size = rect.Size();
    for (auto& vertex : mesh.vertices) {
        // Mirrors about the centre of the rect, not about the pivot, so the image stays in its
        // place. With width 100 and pivot 0.25 the rect runs from -25 to 75: 100 x 0.5 - (-25) =
        // 75, so the left edge lands on the right one. Texture coordinates stay with their
        // vertices, which is what turns the picture round.
        if (_flipX) vertex.position.x = size.x * (1 - 2 * rect.pivot.x) - vertex.position.x;
        if (_flipY) vertex.position.y = size.y * (1 - 2 * rect.pivot.y) - vertex.position.y;
    }
}

YK_COMPONENT(CanvasTransition)
YK_COMPONENT(CanvasFlip)
YK_COMPONENT(CanvasCrossFadeRawImage)

}  // namespace story
