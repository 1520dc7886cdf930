/*
 * Creates, fills, resizes and frees RGBA8 textures and the framebuffers built on them. A new size
 * is checked against the open window and the driver's limit before GL allocates anything, and a
 * shared byte counter follows each allocation and release. Each texture remembers the context
 * generation it was made in, and destructors touch GL only while that generation is current. A
 * render texture builds on the plain one, adding a framebuffer and, where asked for, a depth
 * buffer that is resized along with it.
 */
#include "platform/render/texture.h"

#include <fmt/format.h>

#include <stdexcept>

#include "platform/render/gl.h"

namespace render {

namespace {

// The context test comes first because the size limit can only be asked of a live context.
void RequireContext(int width, int height) {
    if (gl::ContextGeneration() == 0) throw std::logic_error("a texture needs an open window");
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (width <= 0 || height <= 0 || width > largest || height > largest)
        throw std::invalid_argument(fmt::format("texture size {}x{} outside 1..{}", width, height, largest));
}

// Widening to size_t before multiplying keeps large sizes from overflowing int; 1024x1024 gives
// 4194304 bytes.
std::size_t BytesOf(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

// Must agree with DepthStorage: a packed depth-stencil buffer goes on the combined attachment
// point. None would fall through to plain depth here, so callers rule it out first.
GLenum DepthAttachment(DepthFormat depth) {
    return depth == DepthFormat::Depth24Stencil8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
}

GLenum DepthStorage(DepthFormat depth) {
    return depth == DepthFormat::Depth24Stencil8 ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16;
}

}  // namespace

Texture::Texture(int width, int height, TextureFilter filter, TextureWrap wrap)
    : _width(width), _height(height), _filter(filter), _wrap(wrap) {
    RequireContext(width, height);
    glGenTextures(1, &_handle);
    _generation = gl::ContextGeneration();
    glBindTexture(GL_TEXTURE_2D, _handle);
    // The null pointer reserves storage without filling it, so the pixels are undefined until an
    // Update or a draw.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    ApplySampling();
    gl::Check("making a texture");
    _liveBytes += BytesOf(width, height);
}

// The delegated constructor has finished by the time Update runs, so if Update throws, the
// destructor still runs and gives back the handle and the byte count.
Texture::Texture(const Image& image, TextureFilter filter, TextureWrap wrap)
    : Texture(image.width, image.height, filter, wrap) {
    Update(image);
}

Texture::~Texture() {
    _liveBytes -= BytesOf(_width, _height);
    // GL names are reused between contexts, so deleting a stale one could destroy an unrelated
    // texture of the current window.
    if (OwnContextAlive()) glDeleteTextures(1, &_handle);
}

// With no window open the generation is 0, which no texture carries because RequireContext refuses
// to make one then.
bool Texture::OwnContextAlive() const {
    return _generation == gl::ContextGeneration();
}

void Texture::Resize(int width, int height) {
    if (width == _width && height == _height) return;
    RequireContext(width, height);
    glBindTexture(GL_TEXTURE_2D, _handle);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl::Check("resizing a texture");
    // The difference wraps around when the texture shrinks, but unsigned arithmetic still gives
    // the right total: 64x64 to 32x32 lowers it by 12288.
    _liveBytes += BytesOf(width, height) - BytesOf(_width, _height);
    _width = width;
    _height = height;
}

void Texture::SetFilter(TextureFilter filter) {
    _filter = filter;
    ApplySampling();
}

void Texture::SetWrap(TextureWrap wrap) {
    _wrap = wrap;
    ApplySampling();
}

void Texture::Update(const RectInt& area, std::span<const std::uint8_t> pixels) {
    if (area.x < 0 || area.y < 0 || area.width < 0 || area.height < 0 || area.x + area.width > _width ||
        area.y + area.height > _height)
        throw std::out_of_range(fmt::format("area {},{} {}x{} outside a {}x{} texture", area.x, area.y, area.width,
                                            area.height, _width, _height));
    // The rows must be tightly packed: a 3x2 area takes exactly 24 bytes.
    if (pixels.size() != static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height) * 4)
        throw std::invalid_argument(fmt::format("{} bytes for a {}x{} area", pixels.size(), area.width, area.height));
    if (area.width == 0 || area.height == 0) return;
    glBindTexture(GL_TEXTURE_2D, _handle);
    // Unpack alignment is context-wide state, so it is set on each upload. With 8 left in force, a
    // row of three pixels (12 bytes) would be read as 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, area.x, area.y, area.width, area.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    pixels.data());
    gl::Check("filling a texture");
}

// Leaves the texture bound. The minifying filter has to be set because GL's default expects
// mipmaps, and a texture with only level 0 would then count as incomplete.
void Texture::ApplySampling() {
    const GLint filter = _filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = _wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glBindTexture(GL_TEXTURE_2D, _handle);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

RenderTexture::RenderTexture(int width, int height, DepthFormat depth) : Texture(width, height), _depth(depth) {
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Handle(), 0);
    if (depth != DepthFormat::None) {
        glGenRenderbuffers(1, &_renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, _renderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, DepthStorage(depth), width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, DepthAttachment(depth), GL_RENDERBUFFER, _renderbuffer);
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Unbinding before the status is judged means a failed construction does not leave its
    // framebuffer bound.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // A constructor that throws never reaches its own destructor, so the buffers are released
        // here; the base destructor then frees the texture.
        DeleteBuffers();
        throw std::runtime_error(
            fmt::format("render texture {}x{} is incomplete (status {:#x})", width, height, status));
    }
    gl::Check("making a render texture");
}

RenderTexture::~RenderTexture() {
    DeleteBuffers();
}

// The framebuffer needs no new attachments, since the texture and the renderbuffer keep their
// names and only their storage changes.
void RenderTexture::Resize(int width, int height) {
    Texture::Resize(width, height);
    if (_renderbuffer == 0) return;
    glBindRenderbuffer(GL_RENDERBUFFER, _renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, DepthStorage(_depth), width, height);
    gl::Check("resizing a render texture");
}

void RenderTexture::DeleteBuffers() {
    if (!OwnContextAlive()) return;
    glDeleteFramebuffers(1, &_framebuffer);
    if (_renderbuffer != 0) glDeleteRenderbuffers(1, &_renderbuffer);
}

}  // namespace render
