#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/render/image.h"
#include "platform/render/rect.h"

namespace render {

enum class TextureFilter { Nearest, Linear };
enum class TextureWrap { Clamp, Repeat };

/// An RGBA8 texture with premultiplied alpha. Its first row is the top of the picture, so v = 0 is the top edge.
/// Needs the window's context; made or changed only on the main thread.
class Texture {
public:
    Texture(int width, int height, TextureFilter filter = TextureFilter::Linear, TextureWrap wrap = TextureWrap::Clamp);
    explicit Texture(const Image& image, TextureFilter filter = TextureFilter::Linear,
                     TextureWrap wrap = TextureWrap::Clamp);
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return _width; }
    int Height() const { return _height; }
    glm::ivec2 Size() const { return {_width, _height}; }
    TextureFilter Filter() const { return _filter; }
    void SetFilter(TextureFilter filter);
    TextureWrap Wrap() const { return _wrap; }
    void SetWrap(TextureWrap wrap);

    /// Gives the texture new, undefined pixels of another size; it stays the same object, so what refers to it
    /// stays valid.
    virtual void Resize(int width, int height);

    /// Replaces the pixels of `area` (top-left origin) with premultiplied RGBA8 rows.
    void Update(const RectInt& area, std::span<const std::uint8_t> pixels);
    void Update(const Image& image) { Update({0, 0, image.width, image.height}, image.pixels); }

    std::uint32_t Handle() const { return _handle; }  // the GL name, for the renderer
    /// The pixels of every texture that lives now, four bytes a texel (as the software rasteriser keeps them).
    static std::size_t LiveBytes() { return _liveBytes; }
    /// Whether the texture was made in the drawing context that is current now; one of an earlier window names
    /// nothing, or another texture, in this one.
    bool InCurrentContext() const { return OwnContextAlive(); }

protected:
    bool OwnContextAlive() const;

private:
    void ApplySampling();

    static inline std::size_t _liveBytes = 0;

    std::uint32_t _handle = 0;
    std::uint64_t _generation = 0;
    int _width = 0;
    int _height = 0;
    TextureFilter _filter;
    TextureWrap _wrap;
};

enum class DepthFormat { None, Depth16, Depth24Stencil8 };

/// A texture that cameras and blits draw into. Drawing keeps the texture's top-row-first order, so it samples
/// like any other texture.
class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, DepthFormat depth = DepthFormat::Depth16);
    ~RenderTexture() override;

    void Resize(int width, int height) override;  // the depth buffer follows

    DepthFormat Depth() const { return _depth; }
    bool HasStencil() const { return _depth == DepthFormat::Depth24Stencil8; }
    std::uint32_t Framebuffer() const { return _framebuffer; }

private:
    void DeleteBuffers();

    std::uint32_t _framebuffer = 0;
    std::uint32_t _renderbuffer = 0;
    DepthFormat _depth;
};

}  // namespace render
