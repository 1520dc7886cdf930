#pragma once

// A linked GL program, shared by the shader and the renderer of this folder.

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/gl.h"

namespace render {

class Program {
public:
    Program(std::string_view vertexSource, std::string_view fragmentSource, std::string_view shaderName);

    GLuint Get() const { return _program.Get(); }
    /// -1 for a uniform the program lacks or the compiler removed.
    GLint Uniform(std::string_view name) const;
    GLenum UniformType(std::string_view name) const;  // 0 when absent

private:
    struct UniformInfo {
        GLint location;
        GLenum type;
    };
    gl::ProgramName _program;
    std::unordered_map<std::string, UniformInfo> _uniforms;
};

}  // namespace render
