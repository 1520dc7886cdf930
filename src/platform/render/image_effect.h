#pragma once

#include <memory>

namespace render {

class Material;
class Renderer;
class RenderTexture;

/// A full-screen pass that runs after a camera has drawn: it turns `source` into `destination`, which are both
/// the size of the camera's viewport in pixels.
class ImageEffect {
public:
    virtual ~ImageEffect() = default;
    virtual void OnRenderImage(Renderer& renderer, const RenderTexture& source, RenderTexture& destination) = 0;
};

/// Copies the picture through one material, such as a colour fade, grey scale or sepia.
class MaterialEffect : public ImageEffect {
public:
    explicit MaterialEffect(std::shared_ptr<Material> material);

    Material& GetMaterial() { return *_material; }
    void OnRenderImage(Renderer& renderer, const RenderTexture& source, RenderTexture& destination) override;

private:
    std::shared_ptr<Material> _material;
};

}  // namespace render
