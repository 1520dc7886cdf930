/*
 * Keeps a shader together with named values, keywords and two blend factors. The typed setters
 * store into one map of variants and the getters look there, falling back to a default when
 * nothing fits. SetFloat also turns two reserved names into blend factors.
 */
#include "platform/render/material.h"

#include <fmt/format.h>

#include <stdexcept>
#include <type_traits>

namespace render {

Material::Material(std::shared_ptr<Shader> shader) : _shader(std::move(shader)) {
    if (!_shader) throw std::invalid_argument("a material needs a shader");
}

void Material::SetShader(std::shared_ptr<Shader> shader) {
    // Checked before the assignment, so a refused call leaves the old shader in place. Properties
    // and keywords carry over to the new one.
    if (!shader) throw std::invalid_argument("a material needs a shader");
    _shader = std::move(shader);
}

void Material::SetFloat(std::string_view name, float value) {
    const bool source = name == "_SrcBlend";
    if (source || name == "_DstBlend") {
        const auto factor = static_cast<int>(value);
        // Casting back exposes fractions: 5.5 becomes 5, which differs, and is refused, while 5
        // passes as SrcAlpha. The throw comes before anything is stored.
        if (static_cast<float>(factor) != value || factor < 0 ||
            factor > static_cast<int>(BlendFactor::OneMinusSrcAlpha))
            throw std::invalid_argument(fmt::format("{} {} is no blend factor", name, value));
        (source ? _source : _destination) = static_cast<BlendFactor>(factor);
    }
    // Blend numbers are stored as properties as well, so GetFloat reads them back.
    Set(name, value);
}

void Material::Set(std::string_view name, MaterialValue value) {
    const auto found = _properties.find(name);
    if (found == _properties.end()) {
        _properties.emplace(std::string(name), std::move(value));
        return;
    }
    // The new value may be of another type than the old one, which it replaces entirely.
    found->second = std::move(value);
}

// A colour and a vector are the same four floats to a shader, so each reads as the other.
template <typename T>
T Material::Read(std::string_view name, T absent) const {
    const auto found = _properties.find(name);
    if (found == _properties.end()) return absent;
    if (const T* value = std::get_if<T>(&found->second)) return *value;
    if constexpr (std::is_same_v<T, Color>) {
        if (const auto* vector = std::get_if<glm::vec4>(&found->second))
            return {vector->x, vector->y, vector->z, vector->w};
    } else if constexpr (std::is_same_v<T, glm::vec4>) {
        if (const auto* color = std::get_if<Color>(&found->second)) return {color->r, color->g, color->b, color->a};
    }
    // A value of another type counts as not set: a float read through GetVector gives zeros.
    return absent;
}

float Material::GetFloat(std::string_view name) const {
    return Read(name, 0.0f);
}
glm::vec4 Material::GetVector(std::string_view name) const {
    return Read(name, glm::vec4(0));
}
Color Material::GetColor(std::string_view name) const {
    return Read(name, Color::Clear());
}
glm::mat4 Material::GetMatrix(std::string_view name) const {
    return Read(name, glm::mat4(1));
}
std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
    return Read(name, std::shared_ptr<Texture>());
}

void Material::EnableKeyword(std::string_view keyword) {
    if (!_keywords.contains(keyword)) _keywords.emplace(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
    // Looking up first lets the string_view be compared without building a string, and makes a
    // keyword that is not enabled a no-op.
    const auto found = _keywords.find(keyword);
    if (found != _keywords.end()) _keywords.erase(found);
}

// Sets the factors alone; floats stored under the blend names keep their last values.
void Material::SetBlend(BlendFactor source, BlendFactor destination) {
    _source = source;
    _destination = destination;
}

}  // namespace render
