/*
 * Passes a picture through one shared material with the renderer's Blit; a null material is
 * refused at construction, so later calls use it without checking.
 */
#include "platform/render/image_effect.h"

#include <stdexcept>

#include "platform/render/material.h"
#include "platform/render/renderer.h"

namespace render {

MaterialEffect::MaterialEffect(std::shared_ptr<Material> material) : _material(std::move(material)) {
    if (!_material) throw std::invalid_argument("an image effect needs a material");
}

void MaterialEffect::OnRenderImage(Renderer& renderer, const RenderTexture& source, RenderTexture& destination) {
    renderer.Blit(source, &destination, _material.get());
}

}  // namespace render
