#pragma once

// The OpenGL ES 3 headers and small helpers, for this folder's sources only.

#include <GLES3/gl3.h>

#include <cstdint>
#include <string_view>
#include <utility>

namespace render::gl {

/// Counts the GL contexts made in this process; 0 while none is alive. An object deletes its GL names only inside the
/// context that made it, so one that outlives its window is simply forgotten.
std::uint64_t ContextGeneration();
void SetContextGeneration(std::uint64_t generation);
std::uint64_t NextContextGeneration();

/// Throws std::runtime_error naming `what` when GL has recorded an error.
void Check(std::string_view what);

/// One GL name and the function that deletes it.
template <void (*Delete)(GLuint)>
class Name {
public:
    Name() = default;
    explicit Name(GLuint name) : _name(name), _generation(ContextGeneration()) {}
    Name(Name&& other) noexcept : _name(std::exchange(other._name, 0)), _generation(other._generation) {}
    Name& operator=(Name&& other) noexcept {
        if (this != &other) {
            Reset();
            _name = std::exchange(other._name, 0);
            _generation = other._generation;
        }
        return *this;
    }
    ~Name() { Reset(); }

    GLuint Get() const { return _name; }
    explicit operator bool() const { return _name != 0; }

    void Reset() {
        if (_name != 0 && _generation == ContextGeneration()) Delete(_name);
        _name = 0;
    }

private:
    GLuint _name = 0;
    std::uint64_t _generation = 0;
};

void DeleteTexture(GLuint name);
void DeleteBuffer(GLuint name);
void DeleteFramebuffer(GLuint name);
void DeleteRenderbuffer(GLuint name);
void DeleteVertexArray(GLuint name);
void DeleteProgram(GLuint name);
void DeleteShader(GLuint name);

using TextureName = Name<DeleteTexture>;
using BufferName = Name<DeleteBuffer>;
using FramebufferName = Name<DeleteFramebuffer>;
using RenderbufferName = Name<DeleteRenderbuffer>;
using VertexArrayName = Name<DeleteVertexArray>;
using ProgramName = Name<DeleteProgram>;
using ShaderName = Name<DeleteShader>;

}  // namespace render::gl
