#include "story/presentation/image_effects.h"

#include <cmath>
#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "framework/debug.h"
#include "platform/objects/runtime.h"
#include "platform/render/renderer.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"
#include "platform/stage/camera.h"
#include "platform/ui/ui_system.h"
#include "story/presentation/novel_camera.h"

namespace story {

namespace {

constexpr float DegreesToRadians = 0.017453292f;
constexpr float FishEyeScale = 0.15625f;

// Simple passes: each reads the camera's picture and writes one premultiplied colour.
constexpr std::string_view NegaPosiFragment = R"(
in vec2 v_uv0;
uniform sampler2D _MainTex;
out vec4 o_color;
void main() {
    vec4 picture = texture(_MainTex, v_uv0);
    o_color = vec4(picture.a - picture.rgb, picture.a);
}
)";

constexpr std::string_view MosaicFragment = R"(
in vec2 v_uv0;
uniform sampler2D _MainTex;
uniform float _Size;
uniform vec4 _TexelSize;
out vec4 o_color;
void main() {
    vec2 block = _TexelSize.xy * _Size;
    vec2 uv = (floor(v_uv0 / block) + 0.5) * block;
    o_color = texture(_MainTex, uv);
}
)";

constexpr std::string_view BlurFragment = R"(
in vec2 v_uv0;
uniform sampler2D _MainTex;
uniform vec4 _TexelSize;
uniform float _BlurSize;
out vec4 o_color;
void main() {
    vec4 sum = vec4(0.0);
    for (int x = -2; x <= 2; ++x)
        for (int y = -2; y <= 2; ++y)
            sum += texture(_MainTex, v_uv0 + vec2(float(x), float(y)) * _TexelSize.xy * _BlurSize * 0.5);
    o_color = sum / 25.0;
}
)";

constexpr std::string_view BloomFragment = R"(
in vec2 v_uv0;
uniform sampler2D _MainTex;
uniform vec4 _TexelSize;
uniform float _Threshold;
uniform float _Intensity;
out vec4 o_color;
void main() {
    vec4 picture = texture(_MainTex, v_uv0);
    vec3 glow = vec3(0.0);
    for (int x = -3; x <= 3; ++x)
        for (int y = -3; y <= 3; ++y)
            glow += max(texture(_MainTex, v_uv0 + vec2(float(x), float(y)) * _TexelSize.xy * 2.0).rgb - _Threshold,
                        vec3(0.0));
    o_color = vec4(min(picture.rgb + glow / 49.0 * _Intensity, vec3(1.0)), picture.a);
}
)";

constexpr std::string_view MotionBlurFragment = R"(
in vec2 v_uv0;
uniform sampler2D _MainTex;
uniform vec4 _TexelSize;
out vec4 o_color;
void main() {
    vec4 sum = vec4(0.0);
    for (int x = -4; x <= 4; ++x) sum += texture(_MainTex, v_uv0 + vec2(float(x) * _TexelSize.x * 2.0, 0.0));
    o_color = sum / 9.0;
}
)";

constexpr std::string_view OverlayFragment = R"(
in vec2 v_uv0;
uniform sampler2D _MainTex;
uniform float _Intensity;
out vec4 o_color;
void main() {
    vec4 picture = texture(_MainTex, v_uv0);
    vec3 base = picture.rgb;
    vec3 overlay = mix(2.0 * base * base, 1.0 - 2.0 * (1.0 - base) * (1.0 - base), step(0.5, base));
    o_color = vec4(mix(base, overlay, _Intensity), picture.a);
}
)";

constexpr std::string_view FisheyeFragment = R"(
in vec2 v_uv0;
uniform sampler2D _MainTex;
uniform vec4 _Intensity;
out vec4 o_color;
void main() {
    vec2 coords = (v_uv0 - 0.5) * 2.0;
    vec2 offset;
    offset.x = (1.0 - coords.y * coords.y) * _Intensity.y * coords.x;
    offset.y = (1.0 - coords.x * coords.x) * _Intensity.x * coords.y;
    o_color = texture(_MainTex, v_uv0 - offset);
}
)";

constexpr std::string_view TwirlFragment = R"(
in vec2 v_uv0;
uniform sampler2D _MainTex;
uniform vec4 _CenterRadius;
uniform mat4 _RotationMatrix;
out vec4 o_color;
void main() {
    vec2 offset = v_uv0 - _CenterRadius.xy;
    vec2 distorted = (_RotationMatrix * vec4(offset, 0.0, 0.0)).xy;
    vec2 ratio = offset / _CenterRadius.zw;
    float t = min(1.0, length(ratio));
    o_color = texture(_MainTex, mix(distorted, offset, t) + _CenterRadius.xy);
}
)";

constexpr std::string_view VortexFragment = R"(
in vec2 v_uv0;
uniform sampler2D _MainTex;
uniform vec4 _CenterRadius;
uniform float _Angle;
out vec4 o_color;
void main() {
    vec2 offset = v_uv0 - _CenterRadius.xy;
    float amount = max(0.0, 1.0 - length(offset / _CenterRadius.zw));
    float angle = _Angle * amount * amount;
    float s = sin(angle);
    float c = cos(angle);
    vec2 turned = vec2(offset.x * c - offset.y * s, offset.x * s + offset.y * c);
    o_color = texture(_MainTex, turned + _CenterRadius.xy);
}
)";

constexpr std::string_view FogFragment = R"(
in vec2 v_uv0;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Density;
uniform float _Time;
out vec4 o_color;
float wave(vec2 p) { return 0.5 + 0.25 * sin(p.x * 6.0 + _Time) + 0.25 * sin(p.y * 9.0 - _Time * 0.7); }
void main() {
    vec4 picture = texture(_MainTex, v_uv0);
    float amount = clamp(wave(v_uv0) * _Density * 0.6, 0.0, 1.0) * _Color.a;
    o_color = vec4(mix(picture.rgb, _Color.rgb * picture.a, amount), picture.a);
}
)";

const std::vector<std::pair<const char*, std::string_view>>& OwnShaders() {
    static const std::vector<std::pair<const char*, std::string_view>> shaders = {
        {"Story/ImageEffect/NegaPosi", NegaPosiFragment},
        {"Story/ImageEffect/Mosaic", MosaicFragment},
        {"Story/ImageEffect/Blur", BlurFragment},
        {"Story/ImageEffect/Bloom", BloomFragment},
        {"Story/ImageEffect/MotionBlur", MotionBlurFragment},
        {"Story/ImageEffect/Overlay", OverlayFragment},
        {"Story/ImageEffect/Fisheye", FisheyeFragment},
        {"Story/ImageEffect/Twirl", TwirlFragment},
        {"Story/ImageEffect/Vortex", VortexFragment},
        {"Story/ImageEffect/Fog", FogFragment},
    };
    return shaders;
}

glm::vec4 TexelSize(const render::RenderTexture& source) {
    return {1.0f / static_cast<float>(source.Width()), 1.0f / static_cast<float>(source.Height()),
            static_cast<float>(source.Width()), static_cast<float>(source.Height())};
}

}  // namespace

bool ImageEffectBase::CheckResources(render::Renderer& renderer) {
    if (_material) return true;
    if (_failed) return false;
    render::ShaderLibrary& library = renderer.Shaders();
    for (const auto& [name, fragment] : OwnShaders()) {
        if (!library.Contains(name)) library.Add(name, std::string(fragment));
    }
    auto shader = library.Find(ShaderName());
    if (!shader) {
        Debug::LogError("Missing shader in " + Owner().Name());
        _failed = true;
        return false;
    }
    _material = std::make_shared<render::Material>(shader);
    return true;
}

void ImageEffectBase::SetProperties(render::Material& material, const render::RenderTexture& /*source*/) {
    material.SetFloat("_Strength", _strength);
}

void ImageEffectBase::RenderImage(render::Renderer& renderer, const render::RenderTexture& source,
                                  render::RenderTexture& destination) {
    if (!CheckResources(renderer)) {
        renderer.Blit(source, &destination, nullptr);
        return;
    }
    SetProperties(*_material, source);
    renderer.Blit(source, &destination, _material.get());
}

void ImageEffectBase::OnEnable() {
    auto* camera = GetComponent<yk::stage::Camera>();
    if (!camera) camera = Owner().GetComponentInChildren<yk::stage::Camera>(true);
    if (!camera) return;
    _camera = yk::Ref<yk::stage::Camera>(camera);
    camera->AddImageEffect(*this);
}

void ImageEffectBase::OnDisable() {
    if (auto* camera = _camera.Get()) camera->RemoveImageEffect(*this);
    _camera = {};
}

void ColorFade::SetProperties(render::Material& material, const render::RenderTexture& /*source*/) {
    material.SetFloat("_Strength", _strength);
    material.SetColor("_Color", _color);
}

const char* NegaPosi::ShaderName() const {
    return "Story/ImageEffect/NegaPosi";
}

const char* Mosaic::ShaderName() const {
    return "Story/ImageEffect/Mosaic";
}

void Mosaic::SetProperties(render::Material& material, const render::RenderTexture& source) {
    float scale = 1;
    if (const auto* letterBox = Owner().GetComponentInChildren<LetterBoxCamera>(true)) {
        const glm::vec2 size = letterBox->CurrentSize();
        scale = std::min(static_cast<float>(source.Width()) / size.x, static_cast<float>(source.Height()) / size.y);
    }
    material.SetFloat("_Size", _size <= 1 ? 1 : std::ceil(_size * scale));
    material.SetVector("_TexelSize", TexelSize(source));
}

const char* Blur::ShaderName() const {
    return "Story/ImageEffect/Blur";
}

void Blur::SetProperties(render::Material& material, const render::RenderTexture& source) {
    material.SetVector("_TexelSize", TexelSize(source));
    material.SetFloat("_BlurSize", _blurSize);
}

const char* Bloom::ShaderName() const {
    return "Story/ImageEffect/Bloom";
}

void Bloom::SetProperties(render::Material& material, const render::RenderTexture& source) {
    material.SetVector("_TexelSize", TexelSize(source));
    material.SetFloat("_Threshold", _threshold);
    material.SetFloat("_Intensity", _intensity);
}

const char* MotionBlur::ShaderName() const {
    return "Story/ImageEffect/MotionBlur";
}

void MotionBlur::SetProperties(render::Material& material, const render::RenderTexture& source) {
    material.SetVector("_TexelSize", TexelSize(source));
}

const char* ScreenOverlay::ShaderName() const {
    return "Story/ImageEffect/Overlay";
}

void ScreenOverlay::SetProperties(render::Material& material, const render::RenderTexture& /*source*/) {
    material.SetFloat("_Intensity", _intensity);
}

const char* FishEye::ShaderName() const {
    return "Story/ImageEffect/Fisheye";
}

void FishEye::SetProperties(render::Material& material, const render::RenderTexture& source) {
    const float aspect = static_cast<float>(source.Width()) / static_cast<float>(source.Height());
    material.SetVector("_Intensity", {_strengthX * aspect * FishEyeScale, _strengthY * FishEyeScale,
                                      _strengthX * aspect * FishEyeScale, _strengthY * FishEyeScale});
}

const char* Twirl::ShaderName() const {
    return "Story/ImageEffect/Twirl";
}

void Twirl::SetProperties(render::Material& material, const render::RenderTexture& /*source*/) {
    material.SetMatrix("_RotationMatrix", glm::rotate(glm::mat4(1), _angle * DegreesToRadians, glm::vec3(0, 0, 1)));
    material.SetVector("_CenterRadius", {_center.x, _center.y, _radius.x, _radius.y});
}

const char* Vortex::ShaderName() const {
    return "Story/ImageEffect/Vortex";
}

void Vortex::SetProperties(render::Material& material, const render::RenderTexture& /*source*/) {
    material.SetVector("_CenterRadius", {_center.x, _center.y, _radius.x, _radius.y});
    material.SetFloat("_Angle", _angle * DegreesToRadians);
}

const char* Fog::ShaderName() const {
    return "Story/ImageEffect/Fog";
}

void Fog::SetProperties(render::Material& material, const render::RenderTexture& /*source*/) {
    material.SetColor("_Color", _color);
    material.SetFloat("_Density", _density);
    material.SetFloat("_Time", static_cast<float>(yk::Runtime::Current().Time().time));
}

namespace {

struct ImageEffectPattern {
    std::string_view Type;
    std::function<ImageEffectBase*(yk::GameObject&)> Find;
    std::function<ImageEffectBase&(yk::GameObject&)> Add;
};

template <class T>
ImageEffectPattern Pattern(std::string_view type) {
    return {type, [](yk::GameObject& o) -> ImageEffectBase* { return o.GetComponent<T>(); },
            [](yk::GameObject& o) -> ImageEffectBase& { return o.AddComponent<T>(); }};
}

const std::vector<ImageEffectPattern>& Patterns() {
    static const std::vector<ImageEffectPattern> patterns = {
        Pattern<ColorFade>("ColorFade"),
        Pattern<Bloom>("Bloom"),
        Pattern<Blur>("Blur"),
        Pattern<Mosaic>("Mosaic"),
        Pattern<Grayscale>("GrayScale"),
        Pattern<MotionBlur>("MotionBlur"),
        Pattern<ScreenOverlay>("ScreenOverlay"),
        Pattern<SepiaTone>("Sepia"),
        Pattern<NegaPosi>("NegaPosi"),
        Pattern<FishEye>("FishEye"),
        Pattern<Twirl>("Twirl"),
        Pattern<Vortex>("Vortex"),
        Pattern<Fog>("Fog"),
    };
    return patterns;
}

}  // namespace

ImageEffectBase* ImageEffectUtility::TryGetComonentCreateIfMissing(const std::string& type, bool& alreadyEnabled,
                                                                   yk::GameObject& target) {
    alreadyEnabled = false;
    const auto found = std::ranges::find(Patterns(), type, &ImageEffectPattern::Type);
    if (found == Patterns().end()) {
        Debug::LogError(type + " is not find in Image effect patterns");
        return nullptr;
    }
    if (ImageEffectBase* existing = found->Find(target)) {
        alreadyEnabled = existing->Enabled();
        return existing;
    }
    return &found->Add(target);
}

YK_COMPONENT(ColorFade)
YK_COMPONENT(Grayscale)
YK_COMPONENT(SepiaTone)
YK_COMPONENT(NegaPosi)
YK_COMPONENT(Mosaic)
YK_COMPONENT(Blur)
YK_COMPONENT(Bloom)
YK_COMPONENT(MotionBlur)
YK_COMPONENT(ScreenOverlay)
YK_COMPONENT(FishEye)
YK_COMPONENT(Twirl)
YK_COMPONENT(Vortex)
YK_COMPONENT(Fog)

}  // namespace story
