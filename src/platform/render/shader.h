#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace render {

class Program;

/// A GLSL ES 3.00 program pair, compiled once per set of enabled keywords (each becomes a `#define`). Sources come
/// without the `#version` line. Every vertex has `a_position` (location 0), `a_color` (1, straight alpha),
/// `a_uv0` (2) and `a_uv1` (3); `_MatrixVP` is the camera's view-projection, `_MainTex` the drawn texture and
/// `_MainTex_TexelSize` its (1 / width, 1 / height, width, height). Fragment shaders write premultiplied colour.
class Shader {
public:
    /// Compiles the variant without keywords at once; throws std::runtime_error with the compiler's log.
    Shader(std::string name, std::string vertexSource, std::string fragmentSource);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    const std::string& Name() const { return _name; }
    bool HasUniform(std::string_view name) const;

    const Program& Variant(const std::set<std::string, std::less<>>& keywords) const;

private:
    std::string _name;
    std::string _vertexSource;
    std::string _fragmentSource;
    mutable std::map<std::string, std::unique_ptr<Program>, std::less<>> _variants;
};

/// The vertex stage that passes the vertex through the camera, for fragment-only shaders.
extern const std::string_view defaultVertexShader;

/// Shaders by name. The built-in ones are always there; each is compiled when first asked for.
///
/// | name | does |
/// |---|---|
/// | "Sprites/Default", "UI/Default" | texture times vertex colour; with CROSS_FADE, `_FadeTex` over it by `_Strength`
/// | | "UI/RuleFade" | hides by `_RuleTex` (second coordinates) as `_Strength` goes to 1, `_Vague` soft | |
/// "Custom/UI/Text-Outline", "-Shadow", "-Outline-Shadow" | glyphs with `_OutlineColor` / `_OutlineSpread`,
/// `_ShadowColor` / `_ShadowOffset` (texels) | | "Hidden/Blit" | copies the texture | | "Hidden/SpriteTexture",
/// "Hidden/SpriteColor" | the default one for items untinted (every vertex white) and untextured | |
/// "ImageEffect/ColorFade" | mixes the picture towards `_Color` by `_Strength` | | "ImageEffect/Grayscale" | towards
/// its luminance by `_Strength` | | "ImageEffect/Sepiatone" | towards sepia by `_Strength` |
class ShaderLibrary {
public:
    ShaderLibrary();

    /// Registers (or replaces) a shader; without a vertex source it uses defaultVertexShader.
    void Add(std::string name, std::string fragmentSource, std::optional<std::string> vertexSource = {});
    /// Makes `alias` another name of `name`.
    void Alias(std::string alias, std::string_view name);

    bool Contains(std::string_view name) const;
    /// The shader, compiled on first use; none for an unknown name. A compile failure throws.
    std::shared_ptr<Shader> Find(std::string_view name) const;
    std::shared_ptr<Shader> Get(std::string_view name) const;  // throws std::out_of_range for an unknown name

private:
    struct Entry {
        std::string vertex;
        std::string fragment;
        mutable std::shared_ptr<Shader> compiled;
    };
    std::map<std::string, std::shared_ptr<Entry>, std::less<>> _entries;
};

}  // namespace render
