/*
 * Holds the GLSL sources of the built-in shaders and turns them into linked programs on demand.
 * ShaderLibrary maps names to entries of source text, and the first lookup of an entry builds its
 * Shader, which every later lookup of that entry shares. A Shader in turn keeps one Program per
 * set of keywords, composing the text with a define for each keyword before compiling. Registering
 * needs no GL context, but building a Program does, so lookups have to wait for an open window.
 * Compile and link failures surface as exceptions carrying the driver's log.
 */
#include "platform/render/shader.h"

#include <fmt/format.h>

#include <stdexcept>
#include <vector>

#include "platform/render/program.h"

namespace render {

namespace {

// GLSL ES requires the version directive at the very start, so this has to precede the defines,
// and a stage's own source must not bring another.
constexpr std::string_view header = "#version 300 es\n";
// Fragment shaders in GLSL ES have no default precision for floats. Both stages get the same one,
// so a uniform declared in both cannot fail to link over differing precision.
constexpr std::string_view precision = "precision highp float;\nprecision highp int;\n";

// CROSS_FADE shows `_FadeTex` over the picture by `_Strength`, so that a change of picture can dissolve.
constexpr std::string_view spriteFragment = R"(
in vec4 v_color;
in vec2 v_uv0;
uniform sampler2D _MainTex;
#ifdef CROSS_FADE
uniform sampler2D _FadeTex;
uniform float _Strength;
#endif
out vec4 o_color;
void main() {
    vec4 picture = texture(_MainTex, v_uv0);
#ifdef CROSS_FADE
    picture = mix(picture, texture(_FadeTex, v_uv0), _Strength);
#endif
    o_color = picture * vec4(v_color.rgb * v_color.a, v_color.a);
}
)";

// The default sprite shader for what it draws most, with less to do for each pixel and the same result: items
// whose every vertex is white take the texture as it is (the blit's shader), and untextured items (the white
// texture) the vertex colour.
constexpr std::string_view colorOnlyFragment = R"(
in vec4 v_color;
out vec4 o_color;
void main() { o_color = vec4(v_color.rgb * v_color.a, v_color.a); }
)";

// The rule texture, sampled with the second coordinates, decides which pixels go first: at `_Strength` 0 all
// show, at 1 none; `_Vague` softens the edge. With PREMULTIPLIED_ALPHA the material blends (One, SrcAlpha), so the
// alpha written is the share of what lies beneath that stays.
constexpr std::string_view ruleFadeFragment = R"(
in vec4 v_color;
in vec2 v_uv0;
in vec2 v_uv1;
uniform sampler2D _MainTex;
uniform sampler2D _RuleTex;
uniform float _Strength;
uniform float _Vague;
out vec4 o_color;
void main() {
    float vague = max(_Vague, 0.0001);
    float threshold = _Strength * (1.0 + vague) - vague;
    float shown = smoothstep(threshold, threshold + vague, texture(_RuleTex, v_uv1).r);
    vec4 picture = texture(_MainTex, v_uv0) * vec4(v_color.rgb * v_color.a, v_color.a) * shown;
#ifdef PREMULTIPLIED_ALPHA
    picture.a = 1.0 - picture.a;
#endif
    o_color = picture;
}
)";

// Text from the glyph texture with an outline `_OutlineSpread` texels wide and a shadow offset by `_ShadowOffset`
// texels (y up), drawn under it. The glyph quads need a margin as wide to leave room for them.
constexpr std::string_view decoratedTextFragment = R"(
in vec4 v_color;
in vec2 v_uv0;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
#ifdef OUTLINE
uniform vec4 _OutlineColor;
uniform float _OutlineSpread;
#endif
#ifdef SHADOW
uniform vec4 _ShadowColor;
uniform vec4 _ShadowOffset;
#endif
out vec4 o_color;

float Coverage(vec2 uv) { return texture(_MainTex, uv).a; }

vec4 Over(vec4 top, vec4 bottom) { return top + bottom * (1.0 - top.a); }

void main() {
    float glyph = Coverage(v_uv0);
    vec4 result = vec4(v_color.rgb, 1.0) * glyph;
#ifdef OUTLINE
    float ring = glyph;
    for (int i = 0; i < 8; ++i) {
        float angle = float(i) * 0.78539816;
        ring = max(ring, Coverage(v_uv0 + vec2(cos(angle), sin(angle)) * _OutlineSpread * _MainTex_TexelSize.xy));
    }
    result = Over(result, vec4(_OutlineColor.rgb, 1.0) * _OutlineColor.a * ring);
#endif
#ifdef SHADOW
    vec2 back = vec2(-_ShadowOffset.x, _ShadowOffset.y) * _MainTex_TexelSize.xy;
    float shadow = Coverage(v_uv0 + back);
#ifdef OUTLINE
    for (int i = 0; i < 8; ++i) {
        float angle = float(i) * 0.78539816;
        shadow = max(shadow, Coverage(v_uv0 + back + vec2(cos(angle), sin(angle)) * _OutlineSpread *
                                                        _MainTex_TexelSize.xy));
    }
#endif
    result = Over(result, vec4(_ShadowColor.rgb, 1.0) * _ShadowColor.a * shadow);
#endif
    o_color = result * v_color.a;
}
)";

// The picture is premultiplied while `_Color` is straight, so the colour is multiplied by its
// alpha before mixing. With picture (0.2, 0.4, 0.6, 1), `_Color` (1, 0, 0, 0.5) and `_Strength`
// 0.5 the mix is with (0.5, 0, 0, 0.5) and gives (0.35, 0.2, 0.3, 0.75).
constexpr std::string_view colorFadeFragment = R"(
in vec2 v_uv0;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Strength;
out vec4 o_color;
void main() {
    vec4 picture = texture(_MainTex, v_uv0);
    o_color = mix(picture, vec4(_Color.rgb * _Color.a, _Color.a), _Strength);
}
)";

// Luminance weights of Rec. 601, which the sepia matrix below is built on as well.
constexpr std::string_view grayscaleFragment = R"(
in vec2 v_uv0;
uniform sampler2D _MainTex;
uniform float _Strength;
out vec4 o_color;
void main() {
    vec4 picture = texture(_MainTex, v_uv0);
    float luminance = dot(picture.rgb, vec3(0.299, 0.587, 0.114));
    o_color = vec4(mix(picture.rgb, vec3(luminance), _Strength), picture.a);
}
)";

// The first two rows of weights add up to more than 1 (1.351 and 1.203), so bright pixels
// overshoot. The limit is the alpha rather than 1 because colours are premultiplied: white at
// alpha 0.5 gives a red of 0.6755, which is cut to 0.5.
constexpr std::string_view sepiaFragment = R"(
in vec2 v_uv0;
uniform sampler2D _MainTex;
uniform float _Strength;
out vec4 o_color;
void main() {
    vec4 picture = texture(_MainTex, v_uv0);
    vec3 sepia = vec3(dot(picture.rgb, vec3(0.393, 0.769, 0.189)),
                      dot(picture.rgb, vec3(0.349, 0.686, 0.168)),
                      dot(picture.rgb, vec3(0.272, 0.534, 0.131)));
    o_color = vec4(mix(picture.rgb, min(sepia, vec3(picture.a)), _Strength), picture.a);
}
)";

// Takes no vertex colour and leaves alpha untouched, so premultiplied texels stay premultiplied.
constexpr std::string_view blitFragment = R"(
in vec2 v_uv0;
uniform sampler2D _MainTex;
out vec4 o_color;
void main() { o_color = texture(_MainTex, v_uv0); }
)";

// Puts the version first, then the defines, then precision and the stage itself, so the stage's
// `#ifdef` tests see the keywords. For CROSS_FADE the second line reads `#define CROSS_FADE 1`.
std::string Compose(std::string_view stage, const std::set<std::string, std::less<>>& keywords) {
    std::string source(header);
    for (const std::string& keyword : keywords) source += fmt::format("#define {} 1\n", keyword);
    source += precision;
    source += stage;
    return source;
}

// Strips only the newlines and NULs at the end, so that the log closes an exception message
// neatly; a log of several lines keeps them all.
std::string FirstLines(std::string log) {
    while (!log.empty() && (log.back() == '\n' || log.back() == '\0')) log.pop_back();
    return log;
}

// Returns the compiled stage or throws with the shader's name, the stage and the log. Line numbers
// in that log count from the composed text, so the version, define and precision lines come before
// the stage's own.
gl::ShaderName CompileStage(GLenum stage, std::string_view source, std::string_view shaderName) {
    gl::ShaderName shader(glCreateShader(stage));
    const char* text = source.data();
    // The length is passed explicitly because a string_view need not end in a NUL.
    const auto length = static_cast<GLint>(source.size());
    glShaderSource(shader.Get(), 1, &text, &length);
    glCompileShader(shader.Get());
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader.Get(), GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) return shader;

    GLint logLength = 0;
    glGetShaderiv(shader.Get(), GL_INFO_LOG_LENGTH, &logLength);
    // The reported length includes the closing NUL, which therefore lands inside the string until
    // FirstLines removes it.
    std::string log(static_cast<std::size_t>(std::max(logLength, 1)), '\0');
    glGetShaderInfoLog(shader.Get(), logLength, nullptr, log.data());
    throw std::runtime_error(fmt::format("shader {} ({} stage) does not compile: {}", shaderName,
                                         stage == GL_VERTEX_SHADER ? "vertex" : "fragment", FirstLines(log)));
}

}  // namespace

// The attribute locations are fixed here, so vertex data must be bound to the same numbers. A
// fragment stage may ignore some of these outputs, but one reading an input that is not written
// here does not link. Colour is passed on straight; the fragment stages that use it multiply by
// alpha themselves.
const std::string_view defaultVertexShader = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_uv0;
layout(location = 3) in vec2 a_uv1;
uniform mat4 _MatrixVP;
out vec4 v_color;
out vec2 v_uv0;
out vec2 v_uv1;
void main() {
    gl_Position = _MatrixVP * vec4(a_position, 1.0);
    v_color = a_color;
    v_uv0 = a_uv0;
    v_uv1 = a_uv1;
}
)";

// Compiles both stages, links them, then records every active uniform once, so that later lookups
// by name need no GL call.
Program::Program(std::string_view vertexSource, std::string_view fragmentSource, std::string_view shaderName) {
    if (gl::ContextGeneration() == 0) throw std::logic_error("a shader needs an open window");
    const gl::ShaderName vertex = CompileStage(GL_VERTEX_SHADER, vertexSource, shaderName);
    const gl::ShaderName fragment = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, shaderName);
    _program = gl::ProgramName(glCreateProgram());
    glAttachShader(_program.Get(), vertex.Get());
    glAttachShader(_program.Get(), fragment.Get());
    glLinkProgram(_program.Get());
    GLint linked = GL_FALSE;
    glGetProgramiv(_program.Get(), GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        GLint logLength = 0;
        glGetProgramiv(_program.Get(), GL_INFO_LOG_LENGTH, &logLength);
        std::string log(static_cast<std::size_t>(std::max(logLength, 1)), '\0');
        glGetProgramInfoLog(_program.Get(), logLength, nullptr, log.data());
        throw std::runtime_error(fmt::format("shader {} does not link: {}", shaderName, FirstLines(log)));
    }

    GLint count = 0;
    GLint longest = 0;
    glGetProgramiv(_program.Get(), GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(_program.Get(), GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    // The extra character keeps the buffer non-empty when the program has no active uniforms and
    // the longest name is 0.
    std::vector<char> name(static_cast<std::size_t>(longest) + 1);
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(_program.Get(), static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), &length, &size,
                           &type, name.data());
        std::string uniform(name.data(), static_cast<std::size_t>(length));
        // GL reports an array under its first element. Storing `weights[0]` as `weights` lets
        // callers use the plain name, whose location is that of the first element.
        if (uniform.ends_with("[0]")) uniform.resize(uniform.size() - 3);
        const GLint location = glGetUniformLocation(_program.Get(), uniform.c_str());
        _uniforms.emplace(std::move(uniform), UniformInfo{location, type});
    }
    gl::Check(fmt::format("linking shader {}", shaderName));
}

// Yields -1 for a name that is not active, including one the linker dropped as unused. The
// glUniform calls ignore that location, so a value can be set without asking first.
GLint Program::Uniform(std::string_view name) const {
    const auto found = _uniforms.find(std::string(name));
    return found == _uniforms.end() ? -1 : found->second.location;
}

// Zero stands for an absent uniform, as no GL uniform type has that value; HasUniform relies on
// this.
GLenum Program::UniformType(std::string_view name) const {
    const auto found = _uniforms.find(std::string(name));
    return found == _uniforms.end() ? 0 : found->second.type;
}

// Building the variant without keywords straight away makes a broken source throw here instead of
// at the first draw. Variants with keywords are still compiled only when asked for.
Shader::Shader(std::string name, std::string vertexSource, std::string fragmentSource)
    : _name(std::move(name)), _vertexSource(std::move(vertexSource)), _fragmentSource(std::move(fragmentSource)) {
    Variant({});
}

// Defined where Program is a complete type, which destroying the owned variants requires.
Shader::~Shader() = default;

// Asks only the variant without keywords. A uniform declared under an `#ifdef`, such as `_FadeTex`
// in Sprites/Default, is thus reported as missing although the CROSS_FADE variant has it.
bool Shader::HasUniform(std::string_view name) const {
    return Variant({}).UniformType(name) != 0;
}

// Compiles on the first request for a set of keywords and returns the cached program afterwards.
// If compiling throws, nothing is stored and the next call tries again. Each distinct set costs a
// program, even when the source tests none of its keywords.
const Program& Shader::Variant(const std::set<std::string, std::less<>>& keywords) const {
    std::string key;
    // The set is sorted, so the same keywords give the same key in whatever order they were added.
    // The space keeps sets apart: {A, B} becomes `A B ` and {AB} becomes `AB `.
    for (const std::string& keyword : keywords) key += keyword + ' ';
    auto found = _variants.find(key);
    if (found == _variants.end()) {
        auto program =
            std::make_unique<Program>(Compose(_vertexSource, keywords), Compose(_fragmentSource, keywords), _name);
        found = _variants.emplace(std::move(key), std::move(program)).first;
    }
    return *found->second;
}

ShaderLibrary::ShaderLibrary() {
    Add("Sprites/Default", std::string(spriteFragment));
    // Has to follow the line that adds Sprites/Default, since Alias throws for a name not yet
    // registered.
    Alias("UI/Default", "Sprites/Default");
    Add("Hidden/Blit", std::string(blitFragment));
    // Same source as Hidden/Blit but an entry of its own, so the two compile to separate Shader
    // objects, whereas an alias shares one.
    Add("Hidden/SpriteTexture", std::string(blitFragment));
    Add("Hidden/SpriteColor", std::string(colorOnlyFragment));
    Add("UI/RuleFade", std::string(ruleFadeFragment));
    // The define is part of the stored source, so these text shaders have their decoration in
    // every variant without a keyword being set.
    Add("Custom/UI/Text-Outline", "#define OUTLINE 1\n" + std::string(decoratedTextFragment));
    Add("Custom/UI/Text-Shadow", "#define SHADOW 1\n" + std::string(decoratedTextFragment));
    Add("Custom/UI/Text-Outline-Shadow", "#define OUTLINE 1\n#define SHADOW 1\n" + std::string(decoratedTextFragment));
    Add("ImageEffect/ColorFade", std::string(colorFadeFragment));
    Add("ImageEffect/Grayscale", std::string(grayscaleFragment));
    Add("ImageEffect/Sepiatone", std::string(sepiaFragment));
}

// Only stores text, so mistakes in it show up at the first Find. Adding under an existing name
// replaces that entry: the next Find compiles the new source, while Shaders already handed out
// live on with their holders and aliases keep the entry they were made with.
void ShaderLibrary::Add(std::string name, std::string fragmentSource, std::optional<std::string> vertexSource) {
    auto entry = std::make_shared<Entry>(Entry{.vertex = vertexSource.value_or(std::string(defaultVertexShader)),
                                               .fragment = std::move(fragmentSource)});
    _entries.insert_or_assign(std::move(name), std::move(entry));
}

// Both names point to one entry, so whichever is looked up first compiles the Shader for both.
void ShaderLibrary::Alias(std::string alias, std::string_view name) {
    const auto found = _entries.find(name);
    if (found == _entries.end()) throw std::out_of_range(fmt::format("no shader {} to alias as {}", name, alias));
    _entries.insert_or_assign(std::move(alias), found->second);
}

// Tells only that the name is registered, not that its source compiles.
bool ShaderLibrary::Contains(std::string_view name) const {
    return _entries.contains(name);
}

// Returns null just for an unknown name; a source that fails to compile throws, leaving the entry
// uncompiled so that a later call tries again. The Shader carries the name it was first found by,
// which may be an alias.
std::shared_ptr<Shader> ShaderLibrary::Find(std::string_view name) const {
    const auto found = _entries.find(name);
    if (found == _entries.end()) return nullptr;
    Entry& entry = *found->second;
    if (!entry.compiled) entry.compiled = std::make_shared<Shader>(found->first, entry.vertex, entry.fragment);
    return entry.compiled;
}

// For callers that cannot go on without the shader: an unknown name throws here instead of giving
// null.
std::shared_ptr<Shader> ShaderLibrary::Get(std::string_view name) const {
    auto shader = Find(name);
    if (!shader) throw std::out_of_range(fmt::format("no shader named {}", name));
    return shader;
}

}  // namespace render
