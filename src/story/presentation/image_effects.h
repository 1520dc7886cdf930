// Full-screen effects of a story camera: each enabled effect, after its camera has drawn, copies the picture through
// its material. The effect table maps the type names of fade and image-effect rows to their components.
#pragma once

#include <memory>
#include <string>

#include "platform/objects/component.h"
#include "platform/render/color.h"
#include "platform/render/image_effect.h"
#include "platform/render/material.h"

namespace yk::stage {
class Camera;
}

namespace story {

/// An effect on a camera's object, drawn through one shader.
class ImageEffectBase : public yk::Component, public render::ImageEffect {
public:
    /// Effects whose strength the fade and effect commands animate.
    virtual bool HasStrength() const { return false; }
    float Strength() const { return _strength; }
    void SetStrength(float strength) { _strength = strength; }

    void RenderImage(render::Renderer& renderer, const render::RenderTexture& source,
                     render::RenderTexture& destination) override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    virtual const char* ShaderName() const = 0;
    virtual void SetProperties(render::Material& material, const render::RenderTexture& source);

    float _strength = 1;

private:
    bool CheckResources(render::Renderer& renderer);

    std::shared_ptr<render::Material> _material;
    yk::Ref<yk::stage::Camera> _camera;
    bool _failed = false;
};

/// Mixes the picture with a colour by strength.
class ColorFade : public ImageEffectBase {
public:
    bool HasStrength() const override { return true; }
    render::Color GetColor() const { return _color; }
    void SetColor(render::Color color) { _color = color; }

protected:
    const char* ShaderName() const override { return "ImageEffect/ColorFade"; }
    void SetProperties(render::Material& material, const render::RenderTexture& source) override;

private:
    render::Color _color{0, 0, 0, 0};
};

class Grayscale : public ImageEffectBase {
public:
    bool HasStrength() const override { return true; }

protected:
    const char* ShaderName() const override { return "ImageEffect/Grayscale"; }
};

class SepiaTone : public ImageEffectBase {
public:
    bool HasStrength() const override { return true; }

protected:
    const char* ShaderName() const override { return "ImageEffect/Sepiatone"; }
};

class NegaPosi : public ImageEffectBase {
protected:
    const char* ShaderName() const override;
};

class Mosaic : public ImageEffectBase {
public:
    float Size() const { return _size; }

protected:
    const char* ShaderName() const override;
    void SetProperties(render::Material& material, const render::RenderTexture& source) override;

private:
    float _size = 8;
};

class Blur : public ImageEffectBase {
protected:
    const char* ShaderName() const override;
    void SetProperties(render::Material& material, const render::RenderTexture& source) override;

private:
    float _blurSize = 3;
};

class Bloom : public ImageEffectBase {
protected:
    const char* ShaderName() const override;
    void SetProperties(render::Material& material, const render::RenderTexture& source) override;

private:
    float _threshold = 0.25f;
    float _intensity = 0.75f;
};

class MotionBlur : public ImageEffectBase {
protected:
    const char* ShaderName() const override;
    void SetProperties(render::Material& material, const render::RenderTexture& source) override;
};

class ScreenOverlay : public ImageEffectBase {
protected:
    const char* ShaderName() const override;
    void SetProperties(render::Material& material, const render::RenderTexture& source) override;

private:
    float _intensity = 1;
};

class FishEye : public ImageEffectBase {
protected:
    const char* ShaderName() const override;
    void SetProperties(render::Material& material, const render::RenderTexture& source) override;

private:
    float _strengthX = 0.5f;
    float _strengthY = 0.5f;
};

class Twirl : public ImageEffectBase {
protected:
    const char* ShaderName() const override;
    void SetProperties(render::Material& material, const render::RenderTexture& source) override;

private:
    float _angle = 50;
    glm::vec2 _radius{0.3f, 0.3f};
    glm::vec2 _center{0.5f, 0.5f};
};

class Vortex : public ImageEffectBase {
protected:
    const char* ShaderName() const override;
    void SetProperties(render::Material& material, const render::RenderTexture& source) override;

private:
    float _angle = 50;
    glm::vec2 _radius{0.4f, 0.4f};
    glm::vec2 _center{0.5f, 0.5f};
};

class Fog : public ImageEffectBase {
protected:
    const char* ShaderName() const override;
    void SetProperties(render::Material& material, const render::RenderTexture& source) override;

private:
    render::Color _color = render::Color::White();
    float _density = 1;
};

struct ImageEffectUtility {
    /// The effect of that type name on the object, added when missing; none (logged) for an unknown name.
    static ImageEffectBase* TryGetComonentCreateIfMissing(const std::string& type, bool& alreadyEnabled,
                                                          yk::GameObject& target);
};

}  // namespace story
