// Full-screen effects of a story camera: each enabled effect, after its camera has drawn, copies the picture through
// its material into the next target. The effect table maps the type names of fade and image-effect rows to their
// components and shaders; the shader manager names the story's shaders and adds their programs to the renderer's
// library when they are first asked for.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>

#include "platform/animation/animation_clip.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"
#include "platform/render/color.h"
#include "platform/render/image_effect.h"
#include "platform/render/material.h"
#include "story/presentation/lib/binary_io.h"
#include "story/presentation/lib/enum_text.h"

namespace render {
class Renderer;
class ShaderLibrary;
}  // namespace render

namespace yk::stage {
class Camera;
}

namespace story {

/// The effects by name, as fade and image-effect rows write them. `Custom` has no effect of its own.
enum class ImageEffectTypes {
    Custom = 0,
    ColorFade = 1,
    Bloom = 2,
    Blur = 3,
    Mosaic = 4,
    GrayScale = 5,
    MotionBlur = 6,
    ScreenOverlay = 7,
    Sepia = 8,
    NegaPosi = 9,
    FishEye = 10,
    Twirl = 11,
    Vortex = 12,
    Fog = 13,
};

template <>
struct EnumTable<ImageEffectTypes> {
    using T = ImageEffectTypes;
    static constexpr std::pair<std::string_view, T> entries[] = {
        {"Custom", T::Custom},         {"ColorFade", T::ColorFade},
        {"Bloom", T::Bloom},           {"Blur", T::Blur},
        {"Mosaic", T::Mosaic},         {"GrayScale", T::GrayScale},
        {"MotionBlur", T::MotionBlur}, {"ScreenOverlay", T::ScreenOverlay},
        {"Sepia", T::Sepia},           {"NegaPosi", T::NegaPosi},
        {"FishEye", T::FishEye},       {"Twirl", T::Twirl},
        {"Vortex", T::Vortex},         {"Fog", T::Fog},
    };
};

/// The story's shader names. Finding one adds the story's programs to the current renderer's library first, so a
/// name is found wherever a renderer is; without a renderer nothing is.
struct ShaderManager {
    static constexpr std::string_view ColorFade = "OrvLib/ImageEffect/ColorFade";
    static constexpr std::string_view BloomName = "OrvLib/ImageEffect/Bloom";
    static constexpr std::string_view BlurName = "OrvLib/ImageEffect/Blur";
    static constexpr std::string_view MosaicName = "OrvLib/ImageEffect/Mosaic";
    static constexpr std::string_view GrayScaleName = "OrvLib/ImageEffect/Grayscale";
    static constexpr std::string_view MotionBlurName = "OrvLib/ImageEffect/MotionBlur";
    static constexpr std::string_view BlendModesOverlayName = "OrvLib/ImageEffect/BlendModesOverlay";
    static constexpr std::string_view SepiatoneName = "OrvLib/ImageEffect/Sepiatone";
    static constexpr std::string_view NegaPosiName = "OrvLib/ImageEffect/NegaPosi";
    static constexpr std::string_view FisheyeName = "OrvLib/ImageEffect/Fisheye";
    static constexpr std::string_view TwirlName = "OrvLib/ImageEffect/Twirl";
    static constexpr std::string_view VortexName = "OrvLib/ImageEffect/Vortex";
    static constexpr std::string_view FogName = "UB/PostEffects/D2Fogs";
    static constexpr std::string_view RuleFadeName = "OrvLib/UI/RuleFade";
    static constexpr std::string_view RenderTextureName = "OrvLib/RenderTexture";
    static constexpr std::string_view DrawByRenderTextureName = "OrvLib/DrawByRenderTexture";

    /// Each looked up on every call.
    static std::shared_ptr<render::Shader> RuleFade() { return Find(RuleFadeName); }
    static std::shared_ptr<render::Shader> RenderTexture() { return Find(RenderTextureName); }
    static std::shared_ptr<render::Shader> DrawByRenderTexture() { return Find(DrawByRenderTextureName); }

    /// The shader of that name in the current renderer's library; none for an unknown name or without a renderer.
    static std::shared_ptr<render::Shader> Find(std::string_view name);
    static std::shared_ptr<render::Shader> Find(render::ShaderLibrary& library, std::string_view name);
    /// The renderer that draws the UI, if any.
    static render::Renderer* CurrentRenderer();
};

/// A texture that an effect draws with, and the content address it was loaded from, by which saves carry it. One
/// made at run time has no address and is saved as none.
struct EffectTexture {
    std::string address;
    std::shared_ptr<render::Texture> texture;

    /// The texture at a content address; none for an empty address or one that names no texture.
    static EffectTexture At(std::string address);
};

/// Visits an effect's settings by name, for the JSON of its saves and for clips that animate them. Enumerations go
/// as their numbers.
class EffectSettings {
public:
    virtual ~EffectSettings() = default;
    virtual void Field(std::string_view name, float& value) = 0;
    virtual void Field(std::string_view name, int& value) = 0;
    virtual void Field(std::string_view name, bool& value) = 0;
    virtual void Field(std::string_view name, glm::vec2& value) = 0;
    virtual void Field(std::string_view name, render::Color& value) = 0;
    /// Saved by name and found again by name when read.
    virtual void Field(std::string_view name, std::shared_ptr<render::Shader>& value) = 0;
    /// Saved by address and loaded again from it when read.
    virtual void Field(std::string_view name, EffectTexture& value) = 0;

    template <class E>
        requires std::is_enum_v<E>
    void Field(std::string_view name, E& value) {
        int number = static_cast<int>(value);
        Field(name, number);
        value = static_cast<E>(number);
    }
};

/// An effect on a camera's object. Before it first draws, and before each frame it draws, it checks that the
/// platform supports it and that its material can be made; when not, it switches itself off (logged) and the
/// picture passes unchanged. Its materials are its own and go with it. Clips animate its settings by name
/// ("Mosaic.size", "Twirl.center.x").
class ImageEffectBase : public yk::Component, public render::ImageEffect, public yk::anim::IAnimatedProperties {
public:
    static constexpr int Version = 0;

    virtual bool NeedRenderTexture() const { return false; }
    virtual bool NeedDepth() const { return false; }
    virtual bool NeedHdr() const { return false; }

    /// Whether the platform supports the effect and its material is ready.
    virtual bool CheckResources();
    bool CheckSupport() const { return CheckSupport(NeedRenderTexture(), NeedDepth(), NeedHdr()); }
    bool CheckSupport(bool needRenderTexture, bool needDepth, bool needHdr) const;
    virtual void SetShaders(std::span<const std::shared_ptr<render::Shader>> shaders) = 0;
    virtual bool CheckShaderAndCreateMaterial() = 0;

    /// Version, enabled flag, then the settings as one JSON text.
    void Write(BinaryWriter& writer);
    /// The other way; another version is logged and nothing more is read.
    virtual void Read(BinaryReader& reader);
    /// The settings as one JSON object, by name.
    void WriteSettings(JsonOut& out) const;
    /// Overwrites the settings that the object names; the others stay.
    void OverwriteSettings(const JsonValue& json);

    const std::vector<std::shared_ptr<render::Material>>& CreatedMaterials() const { return createdMaterials; }
    void ClearCreatedMaterials();

    bool SetAnimatedFloat(std::string_view property, float value) override;
    void OnRenderImage(render::Renderer& renderer, const render::RenderTexture& source,
                       render::RenderTexture& destination) final;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { ClearCreatedMaterials(); }

protected:
    virtual void RenderImage(render::Renderer& renderer, const render::RenderTexture& source,
                             render::RenderTexture& destination) = 0;
    virtual void Settings(EffectSettings& settings) = 0;
    virtual void StoreObjectsOnJsonRead() {}
    virtual void RestoreObjectsOnJsonRead() {}

    /// The material for the shader: `reuse` when it already uses it, else a new one of this effect's own.
    bool TryCheckShaderAndCreateMaterialSub(const std::shared_ptr<render::Shader>& shader,
                                            const std::shared_ptr<render::Material>& reuse,
                                            std::shared_ptr<render::Material>& material);

    std::vector<std::shared_ptr<render::Material>> createdMaterials;

private:
    /// Switches off with the log line when the check fails; whether the effect may draw.
    bool CheckOrDisable();

    yk::Ref<yk::stage::Camera> _camera;
};

/// Every effect's JSON form is its settings.
template <class T>
    requires std::is_base_of_v<ImageEffectBase, T>
struct JsonCodec<T> {
    static void Write(JsonOut& out, const T& effect) { effect.WriteSettings(out); }
    static void Overwrite(const JsonValue& json, T& effect) { effect.OverwriteSettings(json); }
};

/// An effect drawn through one shader.
class ImageEffectSingelShaderBase : public ImageEffectBase {
public:
    void SetShaders(std::span<const std::shared_ptr<render::Shader>> shaders) override;
    bool CheckShaderAndCreateMaterial() override;
    const std::shared_ptr<render::Shader>& Shader() const { return _shader; }
    const std::shared_ptr<render::Material>& Material() const { return _material; }

protected:
    void Settings(EffectSettings& settings) override { settings.Field("_shader", _shader); }
    void StoreObjectsOnJsonRead() override { _tmpShader = _shader; }
    void RestoreObjectsOnJsonRead() override { _shader = std::move(_tmpShader); }

    std::shared_ptr<render::Shader> _shader;
    std::shared_ptr<render::Shader> _tmpShader;
    std::shared_ptr<render::Material> _material;
};

/// Effects whose strength the fade and image-effect commands animate.
class IImageEffectStrength {
public:
    virtual ~IImageEffectStrength() = default;
    virtual float Strength() const = 0;
    virtual void SetStrength(float strength) = 0;
};

/// Mixes the picture towards a colour by strength.
class ColorFade : public ImageEffectSingelShaderBase, public IImageEffectStrength {
public:
    float Strength() const override { return _strength; }
    void SetStrength(float strength) override { _strength = strength; }
    render::Color GetColor() const { return _color; }
    void SetColor(render::Color color) { _color = color; }

protected:
    void RenderImage(render::Renderer& renderer, const render::RenderTexture& source,
                     render::RenderTexture& destination) override;
    void Settings(EffectSettings& settings) override;

private:
    float _strength = 1;
    render::Color _color{0, 0, 0, 0};
};

/// Light that spills from the bright parts: a bright pass, downsampled, blurred and added back.
class Bloom : public ImageEffectSingelShaderBase {
public:
    enum class Resolution { Low = 0, High = 1 };
    enum class BlurType { Standard = 0, Sgx = 1 };

    bool NeedRenderTexture() const override { return true; }
    void SetThreshold(float value) { _threshold = value; }
    void SetIntensity(float value) { _intensity = value; }

protected:
    void RenderImage(render::Renderer& renderer, const render::RenderTexture& source,
                     render::RenderTexture& destination) override;
    void Settings(EffectSettings& settings) override;

private:
    float _threshold = 0.25f;
    float _intensity = 0.75f;
    float _blurSize = 1;
    int _blurIterations = 1;
    Resolution _resolution = Resolution::Low;
    BlurType _blurType = BlurType::Standard;
};

/// A downsampled picture blurred by separable passes.
class Blur : public ImageEffectSingelShaderBase {
public:
    enum class BlurType { StandardGauss = 0, SgxGauss = 1 };

    bool NeedRenderTexture() const override { return true; }
    void SetDownsample(int value) { _downsample = value; }
    void SetBlurSize(float value) { _blurSize = value; }
    void SetBlurIterations(int value) { _blurIterations = value; }

protected:
    void RenderImage(render::Renderer& renderer, const render::RenderTexture& source,
                     render::RenderTexture& destination) override;
    void Settings(EffectSettings& settings) override;

private:
    int _downsample = 1;
    float _blurSize = 3;
    int _blurIterations = 2;
    BlurType _blurType = BlurType::StandardGauss;
};

/// Squares of one colour, `size` game-screen pixels wide.
class Mosaic : public ImageEffectSingelShaderBase {
public:
    float Size() const { return _size; }
    void SetSize(float size) { _size = size; }

protected:
    void RenderImage(render::Renderer& renderer, const render::RenderTexture& source,
                     render::RenderTexture& destination) override;
    void Settings(EffectSettings& settings) override;

private:
    float _size = 8;
};

/// Greys the picture by strength; a ramp texture, when given, colours the grey levels.
class Grayscale : public ImageEffectSingelShaderBase, public IImageEffectStrength {
public:
    float Strength() const override { return _strength; }
    void SetStrength(float strength) override { _strength = strength; }
    void SetRampOffset(float value) { _rampOffset = value; }
    void SetTextureRamp(std::shared_ptr<render::Texture> ramp) { _textureRamp = {{}, std::move(ramp)}; }
    void SetTextureRamp(std::string address) { _textureRamp = EffectTexture::At(std::move(address)); }
    const EffectTexture& TextureRamp() const { return _textureRamp; }

protected:
    void RenderImage(render::Renderer& renderer, const render::RenderTexture& source,
                     render::RenderTexture& destination) override;
    void Settings(EffectSettings& settings) override;

private:
    float _strength = 1;
    float _rampOffset = 0;
    EffectTexture _textureRamp;
};

/// Trails: each frame is blended into an accumulation of the frames before it.
class MotionBlur : public ImageEffectSingelShaderBase {
public:
    bool NeedRenderTexture() const override { return true; }
    void SetBlurAmount(float value) { _blurAmount = value; }
    void SetExtraBlur(bool value) { _extraBlur = value; }
    /// The frames so far; none before the first and after the effect is switched off.
    const std::shared_ptr<render::RenderTexture>& AccumTexture() const { return _accumTexture; }

    void OnDisable() override;

protected:
    void RenderImage(render::Renderer& renderer, const render::RenderTexture& source,
                     render::RenderTexture& destination) override;
    void Settings(EffectSettings& settings) override;

private:
    float _blurAmount = 0.8f;
    bool _extraBlur = false;
    std::shared_ptr<render::RenderTexture> _accumTexture;
};

/// Lays a texture over the picture by a blend mode. Without a texture there is nothing to lay over it.
class ScreenOverlay : public ImageEffectSingelShaderBase {
public:
    enum class OverlayBlendMode { Additive = 0, ScreenBlend = 1, Multiply = 2, Overlay = 3, AlphaBlend = 4 };

    void SetBlendMode(OverlayBlendMode mode) { _blendMode = mode; }
    void SetIntensity(float value) { _intensity = value; }
    void SetTexture(std::shared_ptr<render::Texture> texture) { _texture = {{}, std::move(texture)}; }
    void SetTexture(std::string address) { _texture = EffectTexture::At(std::move(address)); }

protected:
    void RenderImage(render::Renderer& renderer, const render::RenderTexture& source,
                     render::RenderTexture& destination) override;
    void Settings(EffectSettings& settings) override;

private:
    OverlayBlendMode _blendMode = OverlayBlendMode::Overlay;
    float _intensity = 1;
    EffectTexture _texture;
};

class SepiaTone : public ImageEffectSingelShaderBase, public IImageEffectStrength {
public:
    float Strength() const override { return _strength; }
    void SetStrength(float strength) override { _strength = strength; }

protected:
    void RenderImage(render::Renderer& renderer, const render::RenderTexture& source,
                     render::RenderTexture& destination) override;
    void Settings(EffectSettings& settings) override;

private:
    float _strength = 1;
};

/// The negative of the picture.
class NegaPosi : public ImageEffectSingelShaderBase {
protected:
    void RenderImage(render::Renderer& renderer, const render::RenderTexture& source,
                     render::RenderTexture& destination) override;
};

class FishEye : public ImageEffectSingelShaderBase {
protected:
    void RenderImage(render::Renderer& renderer, const render::RenderTexture& source,
                     render::RenderTexture& destination) override;
    void Settings(EffectSettings& settings) override;

private:
    float _strengthX = 0.5f;
    float _strengthY = 0.5f;
};

/// Turns the picture about `center` by `angle` degrees, out to `radius` (in 0..1 of the picture); the twirl and the
/// vortex differ in how the turn falls off towards the radius.
class DistortionEffect : public ImageEffectSingelShaderBase {
protected:
    DistortionEffect(float angle, glm::vec2 radius) : _angle(angle), _radius(radius) {}
    void RenderImage(render::Renderer& renderer, const render::RenderTexture& source,
                     render::RenderTexture& destination) override;
    void Settings(EffectSettings& settings) override;

private:
    float _angle;
    glm::vec2 _radius;
    glm::vec2 _center{0.5f, 0.5f};
};

class Twirl : public DistortionEffect {
public:
    Twirl() : DistortionEffect(50, {0.3f, 0.3f}) {}
};

class Vortex : public DistortionEffect {
public:
    Vortex() : DistortionEffect(50, {0.4f, 0.4f}) {}
};

/// Drifting fog of a colour, `Size` its scale, moving by its speeds in screens a second.
class Fog : public ImageEffectSingelShaderBase {
public:
    void SetColor(render::Color color) { _color = color; }
    void SetSize(float value) { _size = value; }
    void SetHorizontalSpeed(float value) { _horizontalSpeed = value; }
    void SetVerticalSpeed(float value) { _verticalSpeed = value; }
    void SetDensity(float value) { _density = value; }

protected:
    void RenderImage(render::Renderer& renderer, const render::RenderTexture& source,
                     render::RenderTexture& destination) override;
    void Settings(EffectSettings& settings) override;

private:
    render::Color _color = render::Color::White();
    float _size = 1;
    float _horizontalSpeed = 0.2f;
    float _verticalSpeed = 0;
    float _density = 1;
};

struct ImageEffectUtility {
    /// One row of the effect table.
    struct ImageEffectPattern {
        std::string Type;
        const yk::ComponentType* ComponentType = nullptr;
        std::vector<std::string_view> Shaders;  // names, found in the renderer's library when a row is taken
    };

    static const std::vector<ImageEffectPattern>& Patterns();

    /// The row with exactly that type name, its shaders found; false (none) without one.
    static bool TryParse(std::string_view type, const yk::ComponentType*& componentType,
                         std::vector<std::shared_ptr<render::Shader>>& shaders);
    /// The type name of the first row of that component, else "".
    static std::string ToImageEffectType(const yk::ComponentType& componentType);
    /// The effect of that type name on the object, added (with its shaders) when missing; `alreadyEnabled` says
    /// whether one was there and on. An unknown name is logged and gives none.
    static ImageEffectBase* TryGetComonentCreateIfMissing(const std::string& type, bool& alreadyEnabled,
                                                          yk::GameObject& target);
    /// One pass that turns the picture by `angle` degrees about `center`, out to `radius` (in 0..1 of the picture).
    static void RenderDistortion(render::Renderer& renderer, render::Material& material,
                                 const render::RenderTexture& source, render::RenderTexture& destination, float angle,
                                 glm::vec2 center, glm::vec2 radius);

    /// What the current renderer can do; without one, what an ES 3 context can.
    static bool SupportsImageEffects();
    static bool SupportsRenderTextures() { return true; }
    static bool SupportsDepth();
    static bool SupportsHDRTextures();
    /// ES 3.0 has no compute shaders.
    static bool SupportDX11() { return false; }
};

}  // namespace story
