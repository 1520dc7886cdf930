#include "story/presentation/canvas_transition.h"

#include <cmath>

#include "platform/objects/runtime.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_system.h"
#include "story/presentation/lib/story_log.h"
#include "story/presentation/lib/timer.h"

namespace story {

namespace {

constexpr const char* RuleFadeShader = "UI/RuleFade";

bool Approximately(float a, float b) {
    return std::abs(a - b) <= 1e-6f * std::max({1.0f, std::abs(a), std::abs(b)});
}

std::shared_ptr<render::Shader> FindShader(const char* name) {
    auto* ui = yk::ui::UiSystem::Find();
    if (!ui || !ui->Renderer()) return nullptr;
    return ui->Renderer()->Shaders().Find(name);
}

}  // namespace

// Rule fade.

yk::ui::Graphic* CanvasTransition::Target() {
    if (!_target) SetTarget(GetComponent<yk::ui::Graphic>());
    return _target.Get();
}

void CanvasTransition::SetTarget(yk::ui::Graphic* target) {
    _target = yk::Ref<yk::ui::Graphic>(target);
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
    if (auto* target = _target.Get()) target->SetMaterialDirty();
}

void CanvasTransition::ModifyMaterial() {
    render::Material* material = _fadeMaterial.get();
    if (!material) return;
    material->SetFloat("_Strength", _strengh);
    material->SetFloat("_Vague", _vague);
    material->SetTexture("_RuleTex", _ruleTexture);
    // Pictures drawn premultiplied are added as they are; straight ones are weighed by their alpha first.
    if (_isPremultipliedAlpha) {
        material->SetFloat("_SrcBlend", static_cast<float>(render::BlendFactor::One));
        material->SetFloat("_DstBlend", static_cast<float>(render::BlendFactor::OneMinusSrcAlpha));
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
    if (size.x == 0 || size.y == 0) return;
    for (auto& vertex : mesh.vertices)
        vertex.uv1 = {rect.pivot.x + vertex.position.x / size.x, rect.pivot.y + vertex.position.y / size.y};
}

void CanvasTransition::RuleFadeIn(std::shared_ptr<render::Texture> texture, float vague, bool isPremultipliedAlpha,
                                  float time, std::function<void()> onComplete) {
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

void CanvasTransition::StartFade(float time, bool fadeIn, std::function<void()> onComplete) {
    yk::ui::Graphic* target = Target();
    if (target) {
        if (auto shader = FindShader(RuleFadeShader)) {
            _fadeMaterial = std::make_shared<render::Material>(std::move(shader));
            // The picture's strength is set before its first frame, so a fade-in never shows it whole.
            _strengh = fadeIn ? 1.0f : 0.0f;
            ModifyMaterial();
            target->SetMaterial(_fadeMaterial);
            target->SetVerticesDirty();
        }
    }
    auto& timer = Owner().AddComponent<Timer>();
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
            if (onComplete) onComplete();
        });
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
    if (auto* graphic = GetComponent<yk::ui::Graphic>()) graphic->SetVerticesDirty();
}

void CanvasFlip::ModifyMesh(yk::ui::UiMesh& mesh) {
    if (!Enabled() || (!_flipX && !_flipY)) return;
    auto* graphic = GetComponent<yk::ui::Graphic>();
    if (!graphic) return;
    const auto& rect = graphic->Rect();
    const glm::vec2 size = rect.Size();
    for (auto& vertex : mesh.vertices) {
        if (_flipX) vertex.position.x = size.x * (1 - 2 * rect.pivot.x) - vertex.position.x;
        if (_flipY) vertex.position.y = size.y * (1 - 2 * rect.pivot.y) - vertex.position.y;
    }
}

YK_COMPONENT(CanvasTransition)
YK_COMPONENT(CanvasFlip)

}  // namespace story
