/*
 * Holds the number of the GL context that is current, which the owning name handles compare before
 * they delete, and wraps the GL calls that delete and report errors. Numbers are handed out in one
 * step and made current in another, both on plain variables without a lock.
 */
#include "platform/render/gl.h"

#include <fmt/format.h>

#include <stdexcept>

namespace render::gl {

namespace {

std::uint64_t currentGeneration = 0;
std::uint64_t lastGeneration = 0;

const char* ErrorName(GLenum error) {
    switch (error) {
        case GL_INVALID_ENUM: return "invalid enum";
        case GL_INVALID_VALUE: return "invalid value";
        case GL_INVALID_OPERATION: return "invalid operation";
        case GL_INVALID_FRAMEBUFFER_OPERATION: return "invalid framebuffer operation";
        case GL_OUT_OF_MEMORY: return "out of memory";
        default: return "unknown error";
    }
}

}  // namespace

std::uint64_t ContextGeneration() {
    return currentGeneration;
}
void SetContextGeneration(std::uint64_t generation) {
    currentGeneration = generation;
}
std::uint64_t NextContextGeneration() {
    // Counts before returning, so the first number is 1 and 0 stays free for no context. The
    // number takes effect only once it is passed to SetContextGeneration.
    return ++lastGeneration;
}

void Check(std::string_view what) {
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) return;
    // GL can hold several error flags and each call clears one, so the rest are drained here;
    // otherwise a later Check would blame them on its own step.
    while (glGetError() != GL_NO_ERROR) {
    }
    throw std::runtime_error(fmt::format("OpenGL {} while {}", ErrorName(error), what));
}

void DeleteTexture(GLuint name) {
    glDeleteTextures(1, &name);
}
void DeleteBuffer(GLuint name) {
    glDeleteBuffers(1, &name);
}
void DeleteFramebuffer(GLuint name) {
    glDeleteFramebuffers(1, &name);
}
void DeleteRenderbuffer(GLuint name) {
    glDeleteRenderbuffers(1, &name);
}
void DeleteVertexArray(GLuint name) {
    glDeleteVertexArrays(1, &name);
}
void DeleteProgram(GLuint name) {
    glDeleteProgram(name);
}
void DeleteShader(GLuint name) {
    glDeleteShader(name);
}

}  // namespace render::gl
