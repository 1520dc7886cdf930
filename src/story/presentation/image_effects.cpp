/*
 * Draws full-screen picture effects for a camera and stores, loads and animates their settings. An
 * enabled effect registers with a camera; OnRenderImage then checks platform support, shader and
 * material before handing over to the effect's RenderImage, which sets shader values and blits
 * source to destination. GLSL for most effects is held here as text and added to a shader library
 * the first time a name is looked up in it. A single Settings walk per effect serves JSON writing,
 * JSON reading and animation, depending on which visitor it is given. The pattern table ties type
 * names to component types and shaders.
 */
#include "story/presentation/image_effects.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/assets/content.h"
#include "platform/objects/runtime.h"
#include "platform/render/content_assets.h"
#include "platform/render/renderer.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"
#include "platform/stage/camera.h"
#include "platform/ui/ui_system.h"
#include "story/presentation/lib/error_msg.h"
#include "story/presentation/lib/story_log.h"
#include "story/presentation/novel_camera.h"

namespace story {

namespace {

// Pi / 180: an angle of 90 becomes about 1.5708 radians, the unit that both glm::rotate and the
// GLSL sin and cos expect.
constexpr float DegreesToRadians = 0.017453292f;
// Turns an effect strength into a shift in texture coordinates. On a square picture, strength 1
// shifts the middle of the right edge by 0.15625, so that pixel shows what lies at 1 - 0.15625 =
// 0.84375.
constexpr float FishEyeScale = 0.15625f;
// Upper limit for the weight of the old frames. The new frame thus weighs at least 0.08, so the
// picture goes on following the scene even when the setting asks for 1 or more.
constexpr float MotionBlurMostAmount = 0.92f;

// The separable blur of the blur and bloom effects: a line of taps along `_Parameter.x` texels of the source in
// the pass's direction. The standard kernel has seven Gaussian taps, the cheaper one five binomial taps.
constexpr std::string_view BlurPasses = R"(
in vec2 v_uv0;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Parameter;
out vec4 o_color;
vec4 Downsample() {
    vec2 d = _MainTex_TexelSize.xy * 0.5;
    return (texture(_MainTex, v_uv0 + vec2(d.x, d.y)) + texture(_MainTex, v_uv0 + vec2(-d.x, d.y)) +
            texture(_MainTex, v_uv0 + vec2(d.x, -d.y)) + texture(_MainTex, v_uv0 + vec2(-d.x, -d.y))) * 0.25;
}
vec4 BlurLine(vec2 direction) {
    vec2 step = direction * _MainTex_TexelSize.xy * _Parameter.x;
#ifdef SGX
    const float weights[3] = float[3](0.375, 0.25, 0.0625);
    vec4 sum = texture(_MainTex, v_uv0) * weights[0];
    for (int i = 1; i < 3; ++i)
        sum += (texture(_MainTex, v_uv0 + step * float(i)) + texture(_MainTex, v_uv0 - step * float(i))) * weights[i];
#else
    const float weights[4] = float[4](0.324, 0.232, 0.0855, 0.0205);
    vec4 sum = texture(_MainTex, v_uv0) * weights[0];
    for (int i = 1; i < 4; ++i)
        sum += (texture(_MainTex, v_uv0 + step * float(i)) + texture(_MainTex, v_uv0 - step * float(i))) * weights[i];
#endif
    return sum;
}
)";

// DOWNSAMPLE: a box filter of four; the blur passes; no keyword: a plain copy.
constexpr std::string_view BlurMain = R"(
void main() {
#if defined(DOWNSAMPLE)
    o_color = Downsample();
#elif defined(BLUR_VERTICAL)
    o_color = BlurLine(vec2(0.0, 1.0));
#elif defined(BLUR_HORIZONTAL)
    o_color = BlurLine(vec2(1.0, 0.0));
#else
    o_color = texture(_MainTex, v_uv0);
#endif
}
)";

// DOWNSAMPLE keeps what lies above `_Parameter.z`; no keyword adds `_Bloom` by `_Parameter.w` to the picture.
constexpr std::string_view BloomMain = R"(
uniform sampler2D _Bloom;
void main() {
#if defined(DOWNSAMPLE)
    vec4 picture = Downsample();
    o_color = vec4(max(picture.rgb - vec3(_Parameter.z) * picture.a, vec3(0.0)), picture.a);
#elif defined(BLUR_VERTICAL)
    o_color = BlurLine(vec2(0.0, 1.0));
#elif defined(BLUR_HORIZONTAL)
    o_color = BlurLine(vec2(1.0, 0.0));
#else
    vec4 picture = texture(_MainTex, v_uv0);
    o_color = vec4(min(picture.rgb + texture(_Bloom, v_uv0).rgb * _Parameter.w, vec3(1.0)), picture.a);
#endif
}
)";

// Inverts a premultiplied colour without dividing: the inverse of a straight colour c is (1 - c) *
// a, which equals a - c * a. With alpha 0.5 and a stored red of 0.2, the result is 0.3, and it
// cannot exceed the alpha.
constexpr std::string_view NegaPosiFragment = R"(
in vec2 v_uv0;
uniform sampler2D _MainTex;
out vec4 o_color;
void main() {
    vec4 picture = texture(_MainTex, v_uv0);
    o_color = vec4(picture.a - picture.rgb, picture.a);
}
)";

// Every pixel of a block takes the colour at the block's centre. With 100 texels across and
// `_Size` 10, a block is 0.1 wide, so a coordinate of 0.37 falls into block 3 and samples at 3.5 *
// 0.1 = 0.35. `_Size` must be above zero, since the coordinate is divided by the block.
constexpr std::string_view MosaicFragment = R"(
in vec2 v_uv0;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _Size;
out vec4 o_color;
void main() {
    vec2 block = _MainTex_TexelSize.xy * _Size;
    o_color = texture(_MainTex, (floor(v_uv0 / block) + 0.5) * block);
}
)";

// Grey by Rec. 601 luminance of the straight colour; RAMP looks the level (moved by `_RampOffset`) up in `_RampTex`.
constexpr std::string_view GrayscaleFragment = R"(
in vec2 v_uv0;
uniform sampler2D _MainTex;
uniform float _Strength;
uniform float _RampOffset;
#ifdef RAMP
uniform sampler2D _RampTex;
#endif
out vec4 o_color;
void main() {
    vec4 picture = texture(_MainTex, v_uv0);
    vec3 straight = picture.a > 0.0 ? picture.rgb / picture.a : vec3(0.0);
    float level = clamp(dot(straight, vec3(0.299, 0.587, 0.114)) + _RampOffset, 0.0, 1.0);
#ifdef RAMP
    vec3 grey = texture(_RampTex, vec2(level, 0.5)).rgb;
#else
    vec3 grey = vec3(level);
#endif
    o_color = vec4(mix(picture.rgb, grey * picture.a, _Strength), picture.a);
}
)";

// The new frame weighs `_AccumOrig`, the frames before it the rest.
constexpr std::string_view MotionBlurFragment = R"(
in vec2 v_uv0;
uniform sampler2D _MainTex;
uniform sampler2D _AccumTex;
uniform float _AccumOrig;
out vec4 o_color;
void main() { o_color = mix(texture(_AccumTex, v_uv0), texture(_MainTex, v_uv0), _AccumOrig); }
)";

// One keyword per blend mode; `_Overlay` sampled through `_UV_Transform` (rows of a 2 x 2 matrix), by `_Intensity`.
constexpr std::string_view OverlayFragment = R"(
in vec2 v_uv0;
uniform sampler2D _MainTex;
uniform sampler2D _Overlay;
uniform vec4 _UV_Transform;
uniform float _Intensity;
out vec4 o_color;
void main() {
    vec4 picture = texture(_MainTex, v_uv0);
    vec4 overlay = texture(_Overlay, vec2(dot(v_uv0, _UV_Transform.xy), dot(v_uv0, _UV_Transform.zw)));
    vec3 base = picture.rgb;
    vec3 layer = overlay.rgb;
#if defined(ADDITIVE)
    vec3 result = base + layer * _Intensity;
#elif defined(SCREEN_BLEND)
    vec3 result = mix(base, 1.0 - (1.0 - base) * (1.0 - layer), _Intensity);
#elif defined(MULTIPLY)
    vec3 result = mix(base, base * layer, _Intensity);
#elif defined(ALPHA_BLEND)
    vec3 result = base * (1.0 - overlay.a * _Intensity) + layer * _Intensity;
#else
    vec3 overlaid = mix(2.0 * base * layer, 1.0 - 2.0 * (1.0 - base) * (1.0 - layer), step(0.5, base));
    vec3 result = mix(base, overlaid, _Intensity);
#endif
    o_color = vec4(min(result, vec3(1.0)), picture.a);
}
)";

// Works on coordinates from -1 to 1 around the centre. The shift is zero at the centre, grows
// along each axis, and fades to nothing on the edges that run along that axis, so the four corners
// stay where they are. `intensity.y` scales the horizontal shift and `intensity.x` the vertical
// one.
constexpr std::string_view FisheyeFragment = R"(
in vec2 v_uv0;
uniform sampler2D _MainTex;
uniform vec4 intensity;
out vec4 o_color;
void main() {
    vec2 coords = (v_uv0 - 0.5) * 2.0;
    vec2 offset;
    offset.x = (1.0 - coords.y * coords.y) * intensity.y * coords.x;
    offset.y = (1.0 - coords.x * coords.x) * intensity.x * coords.y;
    o_color = texture(_MainTex, v_uv0 - offset);
}
)";

// Turns fully at the centre and fades linearly to no turn at the radius, by mixing the rotated
// offset with the plain one. With radius 0.3, a turn of 90 degrees and an offset of (0.15, 0), t
// is 0.5, and the mix of (0, 0.15) and (0.15, 0) samples at (0.075, 0.075) from the centre. Beyond
// the radius t stays 1 and the picture is unchanged.
constexpr std::string_view TwirlFragment = R"(
in vec2 v_uv0;
uniform sampler2D _MainTex;
uniform vec4 _CenterRadius;
uniform mat4 _RotationMatrix;
out vec4 o_color;
void main() {
    vec2 offset = v_uv0 - _CenterRadius.xy;
    vec2 distorted = (_RotationMatrix * vec4(offset, 0.0, 0.0)).xy;
    float t = min(1.0, length(offset / _CenterRadius.zw));
    o_color = texture(_MainTex, mix(distorted, offset, t) + _CenterRadius.xy);
}
)";

// Here the angle itself fades, with the square of the distance left to the radius, so the offset
// keeps its length in texture coordinates. Halfway out, the amount is 0.5 and the angle a quarter:
// 90 degrees at the centre become 22.5. At the radius and beyond, the amount is 0 and the picture
// is unchanged.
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
    o_color = texture(_MainTex, vec2(offset.x * c - offset.y * s, offset.x * s + offset.y * c) + _CenterRadius.xy);
}
)";

// Layers of value noise, `_Size` times as coarse as at 1, drifting by the speeds (screens a second) over `_Time`.
constexpr std::string_view FogFragment = R"(
in vec2 v_uv0;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Size;
uniform float _Speed;
uniform float _VSpeed;
uniform float _Density;
uniform float _Time;
out vec4 o_color;
float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float Noise(vec2 p) {
    vec2 cell = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(cell), Hash(cell + vec2(1.0, 0.0)), f.x),
               mix(Hash(cell + vec2(0.0, 1.0)), Hash(cell + vec2(1.0, 1.0)), f.x), f.y);
}
void main() {
    vec4 picture = texture(_MainTex, v_uv0);
    vec2 p = (v_uv0 + vec2(_Speed, _VSpeed) * _Time) * 4.0 / max(_Size, 0.01);
    float fog = 0.5 * Noise(p) + 0.3 * Noise(p * 2.1 + 3.7) + 0.2 * Noise(p * 4.3 + 9.1);
    float amount = clamp(fog * _Density, 0.0, 1.0) * _Color.a;
    o_color = vec4(mix(picture.rgb, _Color.rgb * picture.a, amount), picture.a);
}
)";

// BlurPasses must come first in the joined sources, because it declares the inputs, the output and
// the functions that BloomMain and BlurMain use. ShaderManager::Find takes the presence of the
// bloom name as the sign that this whole set has been added, so that name has to stay among those
// registered here.
void AddOwnShaders(render::ShaderLibrary& library) {
    library.Add(std::string(ShaderManager::BloomName), std::string(BlurPasses) + std::string(BloomMain));
    library.Add(std::string(ShaderManager::BlurName), std::string(BlurPasses) + std::string(BlurMain));
    library.Add(std::string(ShaderManager::MosaicName), std::string(MosaicFragment));
    library.Add(std::string(ShaderManager::GrayScaleName), std::string(GrayscaleFragment));
    library.Add(std::string(ShaderManager::MotionBlurName), std::string(MotionBlurFragment));
    library.Add(std::string(ShaderManager::BlendModesOverlayName), std::string(OverlayFragment));
    library.Add(std::string(ShaderManager::NegaPosiName), std::string(NegaPosiFragment));
    library.Add(std::string(ShaderManager::FisheyeName), std::string(FisheyeFragment));
    library.Add(std::string(ShaderManager::TwirlName), std::string(TwirlFragment));
    library.Add(std::string(ShaderManager::VortexName), std::string(VortexFragment));
    library.Add(std::string(ShaderManager::FogName), std::string(FogFragment));
    // No source is added for these names; each is tied to a shader known to the library under
    // another name.
    library.Alias(std::string(ShaderManager::ColorFade), "ImageEffect/ColorFade");
    library.Alias(std::string(ShaderManager::SepiatoneName), "ImageEffect/Sepiatone");
    library.Alias(std::string(ShaderManager::RuleFadeName), "UI/RuleFade");
    // A render texture draws as any premultiplied picture does.
    library.Alias(std::string(ShaderManager::RenderTextureName), "UI/Default");
    library.Alias(std::string(ShaderManager::DrawByRenderTextureName), "UI/Default");
}

// Without a renderer the answer is a default-constructed Capabilities, so the support queries
// below can be asked at any time without a null check by the caller.
render::Capabilities CurrentCapabilities() {
    const render::Renderer* renderer = ShaderManager::CurrentRenderer();
    return renderer ? renderer->Capabilities() : render::Capabilities{};
}

/// One pass of `material` with exactly these keywords on.
void Pass(render::Renderer& renderer, render::Material& material, std::initializer_list<std::string_view> keywords,
          const render::Texture& source, render::RenderTexture& destination) {
    // The names are copied out first, since DisableKeyword changes the very set that would
    // otherwise be walked.
    for (const std::string& keyword : std::vector<std::string>(material.Keywords().begin(), material.Keywords().end()))
        material.DisableKeyword(keyword);
    // The keywords stay on after the blit. The next Pass with this material clears them, but a
    // direct Blit with it would still draw with them.
    for (std::string_view keyword : keywords) material.EnableKeyword(keyword);
    renderer.Blit(source, &destination, &material);
}

/// At least one pixel.
int Scaled(int size, int divisor) {
    // Integer division rounds down: 7 by 4 gives 1, while 3 by 4 gives 0 and is raised to 1. A
    // divisor of zero or less counts as 1, so no division by zero can occur.
    return std::max(1, size / std::max(1, divisor));
}

/// Downsamples `source` by `divisor`, then blurs it `iterations` times by a vertical and a horizontal pass, each
/// iteration spreading one texel wider; the result is a temporary of the small size.
std::shared_ptr<render::RenderTexture> DownsampleAndBlur(render::Renderer& renderer, render::Material& material,
                                                         const render::RenderTexture& source, int divisor, float spread,
                                                         int iterations, bool cheap, glm::vec4 parameter) {
    const int width = Scaled(source.Width(), divisor);
    const int height = Scaled(source.Height(), divisor);
    auto small = renderer.GetTemporary(width, height);
    // Set before the first pass because bloom's DOWNSAMPLE reads its threshold from `z`. The other
    // members keep their values through all iterations; only `x` changes.
    material.SetVector("_Parameter", parameter);
    Pass(renderer, material, {"DOWNSAMPLE"}, source, *small);
    // A second picture of the same size is needed because a pass cannot read the texture it is
    // drawing to. The vertical pass goes from `small` to `other`, and the horizontal one back.
    auto other = renderer.GetTemporary(width, height);
    for (int i = 0; i < iterations; ++i) {
        // `x` is the distance between taps in texels of the small picture. A spread of 1.5 with
        // three iterations gives 1.5, 2.5 and 3.5.
        parameter.x = spread + static_cast<float>(i);
        material.SetVector("_Parameter", parameter);
        if (cheap) {
            // SGX selects the five-tap kernel in BlurLine. It has to be passed with both
            // directions, because Pass switches off whatever the pass before had on.
            Pass(renderer, material, {"BLUR_VERTICAL", "SGX"}, *small, *other);
            Pass(renderer, material, {"BLUR_HORIZONTAL", "SGX"}, *other, *small);
        } else {
            Pass(renderer, material, {"BLUR_VERTICAL"}, *small, *other);
            Pass(renderer, material, {"BLUR_HORIZONTAL"}, *other, *small);
        }
    }
    // Each iteration ends in `small`, so the result is here for any number of iterations. With
    // none, it is the downsampled picture without blur.
    return small;
}

// Settings as JSON members: vectors as {"x", "y"}, colours as {"r", "g", "b", "a"}, shaders by name, textures by
// address.
class JsonWriter final : public EffectSettings {
public:
    // Keeps a reference, so the output must outlive the writer. The caller opens and closes the
    // surrounding object; the fields only add members to it.
    explicit JsonWriter(JsonOut& out) : _out(out) {}

    void Field(std::string_view name, float& value) override { Write(name, value); }
    void Field(std::string_view name, int& value) override { Write(name, value); }
    void Field(std::string_view name, bool& value) override { Write(name, value); }
    void Field(std::string_view name, glm::vec2& value) override {
        _out.Key(name);
        _out.BeginObject();
        Write("x", value.x);
        Write("y", value.y);
        _out.EndObject();
    }
    void Field(std::string_view name, render::Color& value) override {
        _out.Key(name);
        _out.BeginObject();
        Write("r", value.r);
        Write("g", value.g);
        Write("b", value.b);
        Write("a", value.a);
        _out.EndObject();
    }
    void Field(std::string_view name, std::shared_ptr<render::Shader>& value) override {
        // A missing shader is written as an empty name, which JsonReader turns back into null.
        Write(name, value ? value->Name() : std::string());
    }
    // The address alone is stored. On reading, EffectTexture::At loads the texture from it again.
    void Field(std::string_view name, EffectTexture& value) override { Write(name, value.address); }

private:
    template <class T>
    void Write(std::string_view name, const T& value) {
        _out.Key(name);
        JsonCodec<T>::Write(_out, value);
    }

    JsonOut& _out;
};

// A member that the text lacks leaves its setting as it was.
class JsonReader final : public EffectSettings {
public:
    // Holds a reference to the parsed value, which must stay alive as long as the reader does.
    explicit JsonReader(const JsonValue& json) : _json(json) {}

    void Field(std::string_view name, float& value) override { Read(_json, name, value); }
    void Field(std::string_view name, int& value) override { Read(_json, name, value); }
    void Field(std::string_view name, bool& value) override { Read(_json, name, value); }
    // The members of the object are optional too: {"x": 2} read over (1, 5) gives (2, 5).
    void Field(std::string_view name, glm::vec2& value) override {
        if (const auto object = _json.Find(name)) {
            detail::ReadField(name, [&] {
                Read(*object, "x", value.x);
                Read(*object, "y", value.y);
            });
        }
    }
    void Field(std::string_view name, render::Color& value) override {
        if (const auto object = _json.Find(name)) {
            detail::ReadField(name, [&] {
                Read(*object, "r", value.r);
                Read(*object, "g", value.g);
                Read(*object, "b", value.b);
                Read(*object, "a", value.a);
            });
        }
    }
    void Field(std::string_view name, std::shared_ptr<render::Shader>& value) override {
        std::string shader;
        // Tells a missing member from an empty one: a missing one keeps the current shader, an
        // empty name clears it. A name the library doesn't know goes through the lookup and
        // replaces the current shader with what that returns.
        if (Read(_json, name, shader)) value = shader.empty() ? nullptr : ShaderManager::Find(shader);
    }
    void Field(std::string_view name, EffectTexture& value) override {
        std::string address;
        // As with shaders, a missing member changes nothing, while an empty address clears both
        // the address and the texture.
        if (Read(_json, name, address)) value = EffectTexture::At(std::move(address));
    }

private:
    template <class T>
    static bool Read(const JsonValue& object, std::string_view name, T& value) {
        // The result says whether the member was there, which the shader and texture overloads
        // need before they replace their value. The plain overloads can ignore it, as `value` is
        // untouched when nothing is found.
        const auto found = object.Find(name);
        if (!found) return false;
        detail::ReadField(name, [&] { JsonCodec<T>::Overwrite(*found, value); });
        return true;
    }

    const JsonValue& _json;
};

// Sets the one number a clip's property names: "size", "center.x", "Color.a".
class AnimatedSetter final : public EffectSettings {
public:
    // Keeps a view of the property name, not a copy, so the text must live until the Settings walk
    // is over.
    AnimatedSetter(std::string_view property, float value) : _property(property), _value(value) {}
    // Stays false when no field matched, which SetAnimatedFloat reports to its caller.
    bool found = false;

    void Field(std::string_view name, float& value) override {
        if (name == _property) Set(value, _value);
    }
    void Field(std::string_view name, int& value) override {
        // Clips carry floats, so whole numbers are rounded to the nearest, with halves going away
        // from zero: 2.4 gives 2 and 2.5 gives 3. A plain cast would cut 2.9 down to 2.
        if (name == _property) Set(value, static_cast<int>(std::lround(_value)));
    }
    void Field(std::string_view name, bool& value) override {
        // A curve between 0 and 1 switches the flag on above the middle; exactly 0.5 still counts
        // as off.
        if (name == _property) Set(value, _value > 0.5f);
    }
    void Field(std::string_view name, glm::vec2& value) override {
        Member(name, "x", value.x);
        Member(name, "y", value.y);
    }
    void Field(std::string_view name, render::Color& value) override {
        Member(name, "r", value.r);
        Member(name, "g", value.g);
        Member(name, "b", value.b);
        Member(name, "a", value.a);
    }
    // A single number cannot name a shader or a texture, so these match nothing and `found` stays
    // as it was.
    void Field(std::string_view, std::shared_ptr<render::Shader>&) override {}
    void Field(std::string_view, EffectTexture&) override {}

private:
    template <class T>
    void Set(T& field, T value) {
        field = value;
        found = true;
    }
    // Compares piece by piece rather than building "name.member" for every field. For "Color.a"
    // the length must be 5 + 1 + 1 = 7, with "Color" in front, a dot at index 5 and "a" at the
    // end. The length test comes first, so the index is within the text when it is read.
    void Member(std::string_view name, std::string_view member, float& field) {
        if (_property.size() == name.size() + 1 + member.size() && _property.starts_with(name) &&
            _property[name.size()] == '.' && _property.ends_with(member))
            Set(field, _value);
    }

    std::string_view _property;
    float _value;
};

}  // namespace

// An empty address gives an empty value without asking the resources for anything.
EffectTexture EffectTexture::At(std::string address) {
    if (address.empty()) return {};
    // The load has to come before the return, which moves the address away. The address is kept
    // whatever the load returned, so writing the settings again yields the same text.
    auto texture = yk::Resources::Load<render::Texture>(address);
    return {std::move(address), std::move(texture)};
}

// Shaders.

render::Renderer* ShaderManager::CurrentRenderer() {
    const auto* ui = yk::ui::UiSystem::Find();
    return ui ? ui->Renderer() : nullptr;
}

// Null without a renderer, so an effect set up that early has no shader and fails its resource
// check.
std::shared_ptr<render::Shader> ShaderManager::Find(std::string_view name) {
    render::Renderer* renderer = CurrentRenderer();
    return renderer ? Find(renderer->Shaders(), name) : nullptr;
}

std::shared_ptr<render::Shader> ShaderManager::Find(render::ShaderLibrary& library, std::string_view name) {
    // The shaders are added at the first lookup in a library, so no start-up step is needed, and a
    // different library gets its own set. The bloom name stands for the whole set, which keeps it
    // from being added again.
    if (!library.Contains(BloomName)) AddOwnShaders(library);
    return library.Find(name);
}

// The effect table.

const std::vector<ImageEffectUtility::ImageEffectPattern>& ImageEffectUtility::Patterns() {
    // Built once, at the first call, and constant from then on; the views and pointers handed out
    // by lookups therefore stay valid. Component types are kept by address, which is also how they
    // are compared. The type text comes from the enum's name, so renaming an enum value changes
    // the text that TryParse accepts.
    static const std::vector<ImageEffectPattern> patterns = [] {
        const auto row = [](ImageEffectTypes type, const yk::ComponentType& component, std::string_view shader) {
            return ImageEffectPattern{std::string(EnumName(type)), &component, {shader}};
        };
        using T = ImageEffectTypes;
        using S = ShaderManager;
        return std::vector<ImageEffectPattern>{
            row(T::ColorFade, yk::ComponentType::Of<ColorFade>(), S::ColorFade),
            row(T::Bloom, yk::ComponentType::Of<Bloom>(), S::BloomName),
            row(T::Blur, yk::ComponentType::Of<Blur>(), S::BlurName),
            row(T::Mosaic, yk::ComponentType::Of<Mosaic>(), S::MosaicName),
            row(T::GrayScale, yk::ComponentType::Of<Grayscale>(), S::GrayScaleName),
            row(T::MotionBlur, yk::ComponentType::Of<MotionBlur>(), S::MotionBlurName),
            row(T::ScreenOverlay, yk::ComponentType::Of<ScreenOverlay>(), S::BlendModesOverlayName),
            row(T::Sepia, yk::ComponentType::Of<SepiaTone>(), S::SepiatoneName),
            row(T::NegaPosi, yk::ComponentType::Of<NegaPosi>(), S::NegaPosiName),
            row(T::FishEye, yk::ComponentType::Of<FishEye>(), S::FisheyeName),
            row(T::Twirl, yk::ComponentType::Of<Twirl>(), S::TwirlName),
            row(T::Vortex, yk::ComponentType::Of<Vortex>(), S::VortexName),
            row(T::Fog, yk::ComponentType::Of<Fog>(), S::FogName),
        };
    }();
    return patterns;
}

// Both outputs are reset first, so nothing from an earlier call remains when the type is unknown.
// True means that the type is in the table, not that its shaders exist: a failed lookup adds a
// null entry, which the effect reports later when it checks its resources.
bool ImageEffectUtility::TryParse(std::string_view type, const yk::ComponentType*& componentType,
                                  std::vector<std::shared_ptr<render::Shader>>& shaders) {
    componentType = nullptr;
    shaders.clear();
    const auto found = std::ranges::find(Patterns(), type, &ImageEffectPattern::Type);
    if (found == Patterns().end()) return false;
    componentType = found->ComponentType;
    for (std::string_view name : found->Shaders) shaders.push_back(ShaderManager::Find(name));
    return true;
}

// Compares the addresses of the type objects. A component type outside the table gives an empty
// text.
std::string ImageEffectUtility::ToImageEffectType(const yk::ComponentType& componentType) {
    const auto found = std::ranges::find(Patterns(), &componentType, &ImageEffectPattern::ComponentType);
    return found == Patterns().end() ? std::string() : found->Type;
}

// Returns the target's effect of this type, adding it when there is none, and null only for a type
// outside the table. `alreadyEnabled` is true only for an effect that was there before and
// switched on, so a caller can tell a running effect from a new or dormant one.
ImageEffectBase* ImageEffectUtility::TryGetComonentCreateIfMissing(const std::string& type, bool& alreadyEnabled,
                                                                   yk::GameObject& target) {
    alreadyEnabled = false;
    const yk::ComponentType* componentType = nullptr;
    std::vector<std::shared_ptr<render::Shader>> shaders;
    if (!TryParse(type, componentType, shaders)) {
        LogError(type + " is not find in Image effect patterns");
        return nullptr;
    }
    for (const auto& component : target.Components()) {
        // Asks for the same type object, so a component of a derived type does not count. The
        // match also makes the static cast below valid, since the table lists image effects only.
        if (&component->GetComponentType() != componentType) continue;
        auto* existing = static_cast<ImageEffectBase*>(static_cast<yk::Component*>(component.get()));
        alreadyEnabled = existing->Enabled();
        return existing;
    }
    auto* effect = dynamic_cast<ImageEffectBase*>(&target.AddComponent(*componentType));
    // An added effect gets its shaders here. An effect found above keeps those it has, which may
    // have come from its stored settings.
    effect->SetShaders(shaders);
    return effect;
}

// Serves both distortion shaders: one reads the rotation matrix, the other the angle, and both
// share the centre and radius. Setting all of them saves the caller from knowing which shader the
// material has.
void ImageEffectUtility::RenderDistortion(render::Renderer& renderer, render::Material& material,
                                          const render::RenderTexture& source, render::RenderTexture& destination,
                                          float angle, glm::vec2 center, glm::vec2 radius) {
    // Textures here keep their top row first, render textures included, so no source is stored upside down and the
    // centre and angle stand as given.
    material.SetMatrix("_RotationMatrix", glm::rotate(glm::mat4(1), angle * DegreesToRadians, glm::vec3(0, 0, 1)));
    // Centre and radius are in texture coordinates from 0 to 1. The radius is given per axis, so
    // the affected area is an ellipse, and the shaders divide by both parts, so neither may be
    // zero.
    material.SetVector("_CenterRadius", {center.x, center.y, radius.x, radius.y});
    material.SetFloat("_Angle", angle * DegreesToRadians);
    renderer.Blit(source, &destination, &material);
}

bool ImageEffectUtility::SupportsImageEffects() {
    return CurrentCapabilities().imageEffects;
}

bool ImageEffectUtility::SupportsDepth() {
    return CurrentCapabilities().depthTextures;
}

bool ImageEffectUtility::SupportsHDRTextures() {
    return CurrentCapabilities().halfFloatTargets;
}

// The bases.

bool ImageEffectBase::CheckResources() {
    // Support is asked first, so no shader error is logged and no material made on a platform that
    // cannot run image effects.
    return CheckSupport() && CheckShaderAndCreateMaterial();
}

bool ImageEffectBase::CheckSupport(bool /*needRenderTexture*/, bool needDepth, bool needHdr) const {
    // Render textures are always there.
    if (!ImageEffectUtility::SupportsImageEffects()) return false;
    // Depth and half-float targets count only for an effect that asks for them, so a lack of
    // either does not stop the others.
    if (needDepth && !ImageEffectUtility::SupportsDepth()) return false;
    if (needHdr && !ImageEffectUtility::SupportsHDRTextures()) return false;
    return true;
}

// Runs at Start and again before each drawn frame, so a shader that changes or goes missing in
// between is noticed. Switching the effect off also keeps the error from being logged each frame,
// because OnRenderImage tests Enabled() before it comes here.
bool ImageEffectBase::CheckOrDisable() {
    if (CheckResources()) return true;
    SetEnabled(false);
    LogError("The image effect " + Owner().Name() +
             " has been disabled as it's not supported on the current platform.");
    return false;
}

// Hands out a material for the shader: the one in `reuse` if it was made from the same shader,
// otherwise a new one. As this is called every frame, the reuse keeps materials from piling up,
// and a changed shader gets a fresh material at the next check.
bool ImageEffectBase::TryCheckShaderAndCreateMaterialSub(const std::shared_ptr<render::Shader>& shader,
                                                         const std::shared_ptr<render::Material>& reuse,
                                                         std::shared_ptr<render::Material>& material) {
    // A shader here exists only once its program has compiled, so every shader found is one the platform runs.
    if (!shader) {
        LogError("Missing shader in " + Owner().Name());
        material = nullptr;
        return false;
    }
    if (reuse && reuse->GetShader() == shader) {
        material = reuse;
        return true;
    }
    material = std::make_shared<render::Material>(shader);
    // A second share is kept here, so a material that has been replaced lives on until
    // ClearCreatedMaterials.
    createdMaterials.push_back(material);
    return true;
}

// Gives up the shares held in the list only. A material that an effect still holds itself survives
// and can be drawn with.
void ImageEffectBase::ClearCreatedMaterials() {
    createdMaterials.clear();
}

void ImageEffectBase::Start() {
    CheckOrDisable();
}

// The destination is filled on every path: an effect that is off or unsupported copies the source,
// so whatever comes after it still has a picture. RenderImage is reached only after a successful
// check, which is why the single-shader effects use `_material` there without testing it.
void ImageEffectBase::OnRenderImage(render::Renderer& renderer, const render::RenderTexture& source,
                                    render::RenderTexture& destination) {
    if (!Enabled() || !CheckOrDisable()) {
        renderer.Blit(source, &destination, nullptr);
        return;
    }
    RenderImage(renderer, source, destination);
}

// Looks for a camera on the same object first, then among the children. Without one, the effect
// stays enabled but is registered nowhere and draws nothing.
void ImageEffectBase::OnEnable() {
    auto* camera = GetComponent<yk::stage::Camera>();
    if (!camera) camera = Owner().GetComponentInChildren<yk::stage::Camera>(true);
    if (!camera) return;
    // The camera is remembered, so that OnDisable removes the effect from the one it was added to,
    // even if another would be found by then.
    _camera = yk::Ref<yk::stage::Camera>(camera);
    camera->AddImageEffect(*this);
}

void ImageEffectBase::OnDisable() {
    if (auto* camera = _camera.Get()) camera->RemoveImageEffect(*this);
    _camera = {};
}

// Settings takes its fields by non-const reference, because the same walk also loads and animates
// them; hence the cast. The members appear in the order in which Settings names them, the base's
// first.
void ImageEffectBase::WriteSettings(JsonOut& out) const {
    out.BeginObject();
    JsonWriter writer(out);
    const_cast<ImageEffectBase&>(*this).Settings(writer);  // the writer only reads the settings
    out.EndObject();
}

// Anything but an object throws before a single setting is touched. Members absent from the object
// keep their present values, so a partial text works as a patch over the current state.
void ImageEffectBase::OverwriteSettings(const JsonValue& json) {
    if (!json.IsObject()) throw JsonReadError("the settings of an image effect are not a JSON object");
    JsonReader reader(json);
    Settings(reader);
}

// The order is version, enabled flag, JSON, and Read takes them in the same order. A change to
// this layout needs a new Version, or older data would be misread.
void ImageEffectBase::Write(BinaryWriter& writer) {
    writer.WriteInt32(Version);
    writer.WriteBool(Enabled());
    BinaryIOExtensions::WriteJson(writer, *this);
}

void ImageEffectBase::Read(BinaryReader& reader) {
    const int version = reader.ReadInt32();
    // An unknown version is logged and leaves both the enabled state and the settings as they
    // were.
    if (version != Version) {
        LogError(LocalizeErrorMsg::LocalizeTextFormat(ErrorMsg::UnknownVersion, std::to_string(version)));
        return;
    }
    StoreObjectsOnJsonRead();
    SetEnabled(reader.ReadBool());
    BinaryIOExtensions::ReadJson(reader, *this);
    RestoreObjectsOnJsonRead();
}

// Goes through the same walk as the JSON, so a clip uses the names found in saved settings, such
// as "_strength" for ColorFade but "strength" for SepiaTone. The new value shows at the next drawn
// frame, when RenderImage passes the settings to the material.
bool ImageEffectBase::SetAnimatedFloat(std::string_view property, float value) {
    AnimatedSetter setter(property, value);
    Settings(setter);
    return setter.found;
}

// Takes the first shader and ignores the rest. An empty list keeps the present one, while a null
// first entry replaces it and makes the next check fail.
void ImageEffectSingelShaderBase::SetShaders(std::span<const std::shared_ptr<render::Shader>> shaders) {
    if (!shaders.empty()) _shader = shaders.front();
}

// The result goes through a local variable, so that the old material stays intact while it is
// compared for reuse. It is stored even on failure, which drops the material of a shader that is
// gone.
bool ImageEffectSingelShaderBase::CheckShaderAndCreateMaterial() {
    std::shared_ptr<render::Material> material;
    const bool ok = TryCheckShaderAndCreateMaterialSub(_shader, _material, material);
    _material = std::move(material);
    return ok;
}

// The effects.

void ColorFade::Settings(EffectSettings& settings) {
    ImageEffectSingelShaderBase::Settings(settings);
    // These names are part of the stored format and of the clips. After a rename, older data would
    // no longer find the member, and the setting would silently keep its current value.
    settings.Field("_strength", _strength);
    settings.Field("Color", _color);
}

// Values are handed to the material on every frame, so a change by a clip or by loaded settings
// needs no further notice. The other effects work the same way.
void ColorFade::RenderImage(render::Renderer& renderer, const render::RenderTexture& source,
                            render::RenderTexture& destination) {
    _material->SetFloat("_Strength", _strength);
    _material->SetColor("_Color", _color);
    renderer.Blit(source, &destination, _material.get());
}

void Bloom::Settings(EffectSettings& settings) {
    ImageEffectSingelShaderBase::Settings(settings);
    settings.Field("threshold", _threshold);
    settings.Field("intensity", _intensity);
    settings.Field("blurSize", _blurSize);
    settings.Field("blurIterations", _blurIterations);
    settings.Field("resolution", _resolution);
    settings.Field("blurType", _blurType);
}

void Bloom::RenderImage(render::Renderer& renderer, const render::RenderTexture& source,
                        render::RenderTexture& destination) {
    const int divisor = _resolution == Resolution::Low ? 4 : 2;
    // Spreads are in texels of the small picture, so a low resolution blurs as wide as a high one.
    const float widthMod = _resolution == Resolution::Low ? 0.5f : 1.0f;
    // With a blur size of 2, low resolution gives 1 texel of a quarter-size picture and high
    // resolution gives 2 texels of a half-size one; both are 4 source pixels.
    const float spread = _blurSize * widthMod;
    // A negative iteration count is treated as none. In the parameter, `z` is the threshold for
    // the downsampling pass and `w` the intensity for the final one.
    auto bloom = DownsampleAndBlur(renderer, *_material, source, divisor, spread, std::max(0, _blurIterations),
                                   _blurType == BlurType::Sgx, {spread, 0, _threshold, _intensity});
    _material->SetTexture("_Bloom", bloom);
    // With no keyword the shader takes its adding branch, reading the untouched source together
    // with `_Bloom`.
    Pass(renderer, *_material, {}, source, destination);
    // Otherwise the material, which lives on between frames, would keep its share of the temporary
    // picture.
    _material->SetTexture("_Bloom", nullptr);
}

void Blur::Settings(EffectSettings& settings) {
    ImageEffectSingelShaderBase::Settings(settings);
    settings.Field("downsample", _downsample);
    settings.Field("blurSize", _blurSize);
    settings.Field("blurIterations", _blurIterations);
    settings.Field("blurType", _blurType);
}

void Blur::RenderImage(render::Renderer& renderer, const render::RenderTexture& source,
                       render::RenderTexture& destination) {
    // The setting is a power of two: 0 keeps the size, 2 divides by 4, 8 by 256. The clamp also
    // keeps the shift below defined, which it would not be for a negative count.
    const int shift = std::clamp(_downsample, 0, 8);
    const float widthMod = 1.0f / static_cast<float>(1 << shift);
    // Converts source pixels to texels of the small picture. With downsample 2 and blur size 3,
    // the spread is 3 / 4 = 0.75. Later iterations add whole small texels, so each widens the blur
    // by 4 source pixels in this case.
    const float spread = _blurSize * widthMod;
    auto blurred = DownsampleAndBlur(renderer, *_material, source, 1 << shift, spread, std::max(0, _blurIterations),
                                     _blurType == BlurType::SgxGauss, {spread, -spread, 0, 0});
    // Without keywords this is a plain copy, which stretches the small picture to the size of the
    // destination.
    Pass(renderer, *_material, {}, *blurred, destination);
}

void Mosaic::Settings(EffectSettings& settings) {
    ImageEffectSingelShaderBase::Settings(settings);
    settings.Field("size", _size);
}

void Mosaic::RenderImage(render::Renderer& renderer, const render::RenderTexture& source,
                         render::RenderTexture& destination) {
    // Blocks of one pixel would give the picture itself, so it is copied. This also keeps zero and
    // negative sizes away from the shader's division.
    if (_size <= 1) {
        renderer.Blit(source, &destination, nullptr);
        return;
    }
    float scale = 1;
    if (const auto* letterBox = GetComponent<LetterBoxCamera>()) {
        const glm::vec2 size = letterBox->CurrentSize();
        // The size is given in units of the letter box's picture and converted to source pixels.
        // The smaller ratio fits both directions and keeps the blocks square. With 1280 x 720 in a
        // source of 1920 x 1080, both ratios are 1.5; without a letter box the scale stays 1.
        scale = std::min(static_cast<float>(source.Width()) / size.x, static_cast<float>(source.Height()) / size.y);
    }
    // Rounded up to whole pixels: a size of 5 at scale 1.5 gives 7.5 and so 8. Rounding up also
    // keeps a small scale from giving a block of 0, as 2 * 0.3 = 0.6 becomes 1.
    _material->SetFloat("_Size", std::ceil(_size * scale));
    renderer.Blit(source, &destination, _material.get());
}

void Grayscale::Settings(EffectSettings& settings) {
    ImageEffectSingelShaderBase::Settings(settings);
    settings.Field("strength", _strength);
    settings.Field("rampOffset", _rampOffset);
    settings.Field("textureRamp", _textureRamp);
}

void Grayscale::RenderImage(render::Renderer& renderer, const render::RenderTexture& source,
                            render::RenderTexture& destination) {
    _material->SetFloat("_Strength", _strength);
    _material->SetTexture("_RampTex", _textureRamp.texture);
    _material->SetFloat("_RampOffset", _rampOffset);
    // Decided on every frame, because the ramp can be changed by loaded settings while the
    // material stays the same. The RAMP variant reads `_RampTex`, so the keyword may be on only
    // while there is a texture; otherwise the level itself is the grey.
    if (_textureRamp.texture)
        _material->EnableKeyword("RAMP");
    else
        _material->DisableKeyword("RAMP");
    renderer.Blit(source, &destination, _material.get());
}

void MotionBlur::Settings(EffectSettings& settings) {
    ImageEffectSingelShaderBase::Settings(settings);
    settings.Field("blurAmount", _blurAmount);
    settings.Field("extraBlur", _extraBlur);
}

// Drops the gathered frames, so that switching the effect on again starts from the current picture
// and not from a ghost of the old scene.
void MotionBlur::OnDisable() {
    ImageEffectSingelShaderBase::OnDisable();
    _accumTexture.reset();
}

void MotionBlur::RenderImage(render::Renderer& renderer, const render::RenderTexture& source,
                             render::RenderTexture& destination) {
    // The history must match the source in size, so it is made anew at the first frame and after a
    // resize. It starts as a copy of the source; the first mix then blends the picture with itself
    // and shows no dark flash.
    if (!_accumTexture || _accumTexture->Width() != source.Width() || _accumTexture->Height() != source.Height()) {
        _accumTexture = std::make_shared<render::RenderTexture>(source.Width(), source.Height());
        renderer.Blit(source, _accumTexture.get(), nullptr);
    }
    // Shrinking the history to a quarter and stretching it back softens the trail while the new
    // frame stays sharp. As this happens on every frame, older traces grow softer and softer.
    if (_extraBlur) {
        auto quarter = renderer.GetTemporary(Scaled(source.Width(), 4), Scaled(source.Height(), 4));
        renderer.Blit(*_accumTexture, quarter.get(), nullptr);
        renderer.Blit(*quarter, _accumTexture.get(), nullptr);
    }
    _material->SetTexture("_AccumTex", _accumTexture);
    // An amount of 0.8 gives the new frame a weight of 0.2. A frame drawn n frames ago then still
    // counts 0.2 * 0.8^n, or about 0.07 after five frames. An amount of 1 is cut to 0.92 and
    // leaves 0.08.
    _material->SetFloat("_AccumOrig", 1 - std::clamp(_blurAmount, 0.0f, MotionBlurMostAmount));
    renderer.Blit(source, &destination, _material.get());
    // The history is then held by the effect alone, so OnDisable or a resize really lets it go.
    _material->SetTexture("_AccumTex", nullptr);
    // The mixed picture, not the source, becomes the next history; this is what makes the trail
    // build up. It has to follow the blend, which still reads the old history.
    renderer.Blit(destination, _accumTexture.get(), nullptr);
}

void ScreenOverlay::Settings(EffectSettings& settings) {
    ImageEffectSingelShaderBase::Settings(settings);
    settings.Field("blendMode", _blendMode);
    settings.Field("intensity", _intensity);
    settings.Field("texture", _texture);
}

void ScreenOverlay::RenderImage(render::Renderer& renderer, const render::RenderTexture& source,
                                render::RenderTexture& destination) {
    // Without a texture there is nothing to lay over, so the picture passes through unchanged in
    // every blend mode.
    if (!_texture.texture) {
        renderer.Blit(source, &destination, nullptr);
        return;
    }
    // The two rows (1, 0) and (0, 1) form the identity, so the overlay covers the picture exactly,
    // without turning or flipping.
    _material->SetVector("_UV_Transform", {1, 0, 0, 1});
    _material->SetFloat("_Intensity", _intensity);
    _material->SetTexture("_Overlay", _texture.texture);
    std::string_view pass;
    switch (_blendMode) {
        case OverlayBlendMode::Additive: pass = "ADDITIVE"; break;
        case OverlayBlendMode::ScreenBlend: pass = "SCREEN_BLEND"; break;
        case OverlayBlendMode::Multiply: pass = "MULTIPLY"; break;
        case OverlayBlendMode::AlphaBlend: pass = "ALPHA_BLEND"; break;
        // Has no keyword of its own: the empty name leads to the shader's last branch, which
        // darkens where the base is below 0.5 and lightens from there on.
        case OverlayBlendMode::Overlay: break;
    }
    // Overlay needs an empty list; passing the empty name along would have Pass enable a keyword
    // without a name.
    if (pass.empty())
        Pass(renderer, *_material, {}, source, destination);
    else
        Pass(renderer, *_material, {pass}, source, destination);
}

void SepiaTone::Settings(EffectSettings& settings) {
    ImageEffectSingelShaderBase::Settings(settings);
    settings.Field("strength", _strength);
}

void SepiaTone::RenderImage(render::Renderer& renderer, const render::RenderTexture& source,
                            render::RenderTexture& destination) {
    _material->SetFloat("_Strength", _strength);
    renderer.Blit(source, &destination, _material.get());
}

// There is nothing to set: the inversion depends on the picture alone, and the effect declares no
// settings here.
void NegaPosi::RenderImage(render::Renderer& renderer, const render::RenderTexture& source,
                           render::RenderTexture& destination) {
    renderer.Blit(source, &destination, _material.get());
}

void FishEye::Settings(EffectSettings& settings) {
    ImageEffectSingelShaderBase::Settings(settings);
    settings.Field("strengthX", _strengthX);
    settings.Field("strengthY", _strengthY);
}

void FishEye::RenderImage(render::Renderer& renderer, const render::RenderTexture& source,
                          render::RenderTexture& destination) {
    // Width over height, about 1.778 for 1920 x 1080. The source height must not be zero.
    const float aspect = static_cast<float>(source.Width()) / static_cast<float>(source.Height());
    // At that aspect, strengths of 0.5 give 0.5 * 1.778 * 0.15625, about 0.139, for `x` and 0.078
    // for `y`. The shader reads these two; `z` and `w` repeat them.
    _material->SetVector("intensity", {_strengthX * aspect * FishEyeScale, _strengthY * FishEyeScale,
                                       _strengthX * aspect * FishEyeScale, _strengthY * FishEyeScale});
    renderer.Blit(source, &destination, _material.get());
}

// The angle is stored in degrees, and centre and radius as fractions of the picture, so saved
// settings do not depend on the screen size.
void DistortionEffect::Settings(EffectSettings& settings) {
    ImageEffectSingelShaderBase::Settings(settings);
    settings.Field("angle", _angle);
    settings.Field("radius", _radius);
    settings.Field("center", _center);
}

void DistortionEffect::RenderImage(render::Renderer& renderer, const render::RenderTexture& source,
                                   render::RenderTexture& destination) {
    ImageEffectUtility::RenderDistortion(renderer, *_material, source, destination, _angle, _center, _radius);
}

void Fog::Settings(EffectSettings& settings) {
    ImageEffectSingelShaderBase::Settings(settings);
    settings.Field("Color", _color);
    settings.Field("Size", _size);
    settings.Field("HorizontalSpeed", _horizontalSpeed);
    settings.Field("VerticalSpeed", _verticalSpeed);
    settings.Field("Density", _density);
}

void Fog::RenderImage(render::Renderer& renderer, const render::RenderTexture& source,
                      render::RenderTexture& destination) {
    if (!_shader || !_material) {
        renderer.Blit(source, &destination, nullptr);
        return;
    }
    _material->SetColor("_Color", _color);
    _material->SetFloat("_Size", _size);
    _material->SetFloat("_Speed", _horizontalSpeed);
    _material->SetFloat("_VSpeed", _verticalSpeed);
    _material->SetFloat("_Density", _density);
    // The drift is worked out from the clock on each frame as speed * time, so no state is carried
    // between frames. At a speed of 0.1 and a time of 5 seconds, the noise has moved by half a
    // screen.
    _material->SetFloat("_Time", static_cast<float>(yk::Runtime::Current().Time().time));
    renderer.Blit(source, &destination, _material.get());
}

// These are the same thirteen types that have a row in Patterns(). The two lists are kept in step
// by hand, so a new effect belongs in both.
YK_COMPONENT(ColorFade)
YK_COMPONENT(Bloom)
YK_COMPONENT(Blur)
YK_COMPONENT(Mosaic)
YK_COMPONENT(Grayscale)
YK_COMPONENT(MotionBlur)
YK_COMPONENT(ScreenOverlay)
YK_COMPONENT(SepiaTone)
YK_COMPONENT(NegaPosi)
YK_COMPONENT(FishEye)
YK_COMPONENT(Twirl)
YK_COMPONENT(Vortex)
YK_COMPONENT(Fog)

}  // namespace story
