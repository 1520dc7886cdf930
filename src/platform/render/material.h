#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "platform/render/color.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace render {

/// Blend factors, numbered as content gives them.
enum class BlendFactor {
    Zero = 0,
    One = 1,
    DstColor = 2,
    SrcColor = 3,
    OneMinusDstColor = 4,
    SrcAlpha = 5,
    OneMinusSrcColor = 6,
    DstAlpha = 7,
    OneMinusDstAlpha = 8,
    SrcAlphaSaturate = 9,
    OneMinusSrcAlpha = 10,
};

using MaterialValue = std::variant<float, glm::vec4, Color, glm::mat4, std::shared_ptr<Texture>>;

/// A shader with its property values, keywords and blending. Copy it to make an instance whose changes stay its
/// own. Colours are given with straight alpha; shaders receive them so. Since shaders write premultiplied colour,
/// a source factor of SrcAlpha blends as One, which makes the usual (SrcAlpha, OneMinusSrcAlpha) mean "over".
/// The floats "_SrcBlend" and "_DstBlend", as content sets them, are the blend factors by number.
class Material {
public:
    explicit Material(std::shared_ptr<Shader> shader);

    const std::shared_ptr<Shader>& GetShader() const { return _shader; }
    void SetShader(std::shared_ptr<Shader> shader);

    void SetFloat(std::string_view name, float value);
    void SetVector(std::string_view name, glm::vec4 value) { Set(name, value); }
    void SetColor(std::string_view name, Color value) { Set(name, value); }
    void SetMatrix(std::string_view name, const glm::mat4& value) { Set(name, value); }
    void SetTexture(std::string_view name, std::shared_ptr<Texture> value) { Set(name, std::move(value)); }

    /// Values not set read as zero (a colour as transparent black, a matrix as identity, a texture as none).
    float GetFloat(std::string_view name) const;
    glm::vec4 GetVector(std::string_view name) const;
    Color GetColor(std::string_view name) const;
    glm::mat4 GetMatrix(std::string_view name) const;
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;

    /// Whether the shader declares the uniform.
    bool HasProperty(std::string_view name) const { return _shader->HasUniform(name); }
    const std::map<std::string, MaterialValue, std::less<>>& Properties() const { return _properties; }

    /// The material's main colour, "_Color".
    Color MainColor() const { return GetColor("_Color"); }
    void SetMainColor(Color color) { SetColor("_Color", color); }

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const { return _keywords.contains(keyword); }
    const std::set<std::string, std::less<>>& Keywords() const { return _keywords; }

    BlendFactor SourceBlend() const { return _source; }
    BlendFactor DestinationBlend() const { return _destination; }
    void SetBlend(BlendFactor source, BlendFactor destination);

private:
    void Set(std::string_view name, MaterialValue value);
    template <typename T>
    T Read(std::string_view name, T absent) const;

    std::shared_ptr<Shader> _shader;
    std::map<std::string, MaterialValue, std::less<>> _properties;
    std::set<std::string, std::less<>> _keywords;
    BlendFactor _source = BlendFactor::One;
    BlendFactor _destination = BlendFactor::OneMinusSrcAlpha;
};

}  // namespace render
