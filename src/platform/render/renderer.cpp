/*
 * Draws a frame's list of items through its cameras. Render uploads the list's vertices with the
 * clips' corners once, then takes the cameras by depth; for each, DrawCamera sets up a Pass that
 * clears, culls, regroups the items into batches and issues the draw calls. A camera with effects,
 * or with turned clips on a screen that has no stencil, draws into a temporary texture that a blit
 * then puts in place. The passes share the buffers in State, which each one refills, so one camera
 * must be finished before the next begins.
 */
#include "platform/render/renderer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/render/gl.h"
#include "platform/render/image_effect.h"
#include "platform/render/program.h"

namespace render {

namespace {

// Temporaries nobody has used for this many frames are given back to the driver.
constexpr int idleTemporaryFrames = 60;
// How far from upright a clip's edges may be, in pixels, and still be cut by the scissor.
constexpr float uprightTolerance = 0.01f;
// Two triangles over four corners that run round the rectangle in order, sharing the diagonal from
// corner 0 to corner 2.
constexpr std::array<std::uint32_t, 6> quadIndices{0, 1, 2, 0, 2, 3};
// Draw calls of a camera that each get a depth apart in the shallowest depth buffer, of 16 bits.
constexpr std::uint32_t depthSteps = 1u << 15;

// The switch has no default, so a compiler that checks enum switches can report a factor added
// without a case; the return after it serves only values outside the enumerators.
GLenum ToGl(BlendFactor factor) {
    switch (factor) {
        case BlendFactor::Zero: return GL_ZERO;
        case BlendFactor::One: return GL_ONE;
        case BlendFactor::DstColor: return GL_DST_COLOR;
        case BlendFactor::SrcColor: return GL_SRC_COLOR;
        case BlendFactor::OneMinusDstColor: return GL_ONE_MINUS_DST_COLOR;
        case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcColor: return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::DstAlpha: return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
        case BlendFactor::SrcAlphaSaturate: return GL_SRC_ALPHA_SATURATE;
        case BlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    }
    return GL_ONE;
}

// The colour already carries its alpha, so a source weighted by alpha is taken whole.
GLenum SourceFactor(BlendFactor factor) {
    return factor == BlendFactor::SrcAlpha ? GL_ONE : ToGl(factor);
}

// Render textures are drawn upside down in GL's terms so that their first row is the picture's top, as for
// every other texture.
glm::mat4 FlipFor(const RenderTexture* target) {
    glm::mat4 flip(1);
    if (target != nullptr) flip[1][1] = -1;
    return flip;
}

// From picture pixels (bottom left origin) to the target's GL window coordinates.
RectInt ToGlRect(const RenderTexture* target, const RectInt& rect) {
    if (target == nullptr) return rect;
    return {rect.x, target->Height() - rect.y - rect.height, rect.width, rect.height};
}

// Whatever Pass::Draw reads from a batch's first item must be compared here, or the other items of
// the batch would be drawn with the wrong state. The tint is left out because MakeBatches combines
// it over the whole batch.
bool SharesDrawCall(const DrawItem& a, const DrawItem& b) {
    return a.texture == b.texture && a.material == b.material && a.clip == b.clip && a.opaque == b.opaque;
}

// Reorders items sorted for drawing so that those sharing a draw call come together, wherever the picture stays
// the same: an item may move ahead of anything it does not overlap. Each item takes the lowest level at or above
// that of every earlier item it overlaps, one higher where that item would not share its draw call; the items then
// draw by level, then in runs of what they share (in the order each run first appears), then in their order.
struct Placed {
    // Items that overlap within one level share a run, since an overlap with another run forces a
    // higher level. Runs of the same level can therefore draw in any order without changing the
    // picture.
    std::uint32_t level = 0;
    std::uint32_t run = 0;
    std::uint32_t index = 0;
};
// Working space that State keeps, so that regrouping need not allocate anew for each camera.
struct Grouping {
    std::vector<Placed> placed;
    std::vector<std::uint32_t> runs;  // an item standing for each kind of draw call
    std::vector<std::uint32_t> rank;
};
// Take A and C with one texture and B with another, given as A, B, C. If none overlap, all get
// level 0 and draw as A, C, B in two calls. If C overlaps B, C moves to level 1 and the order
// stays A, B, C. Each item is compared with all those before it, so the work grows with the square
// of the visible items.
void GroupForBatches(std::span<const DrawItem> items, std::vector<std::uint32_t>& order, Grouping& buffers) {
    auto& placed = buffers.placed;
    auto& runs = buffers.runs;
    placed.assign(order.size(), {});
    runs.clear();
    for (std::size_t i = 0; i < order.size(); ++i) {
        const DrawItem& item = items[order[i]];
        Placed& p = placed[i];
        p.index = order[i];
        const auto kind = std::ranges::find_if(runs, [&](std::uint32_t k) { return SharesDrawCall(items[k], item); });
        p.run = static_cast<std::uint32_t>(kind - runs.begin());
        if (kind == runs.end()) runs.push_back(order[i]);
        // `order` must still hold the sorted order here, because placed[j] belongs to order[j]; it
        // is rewritten only after the levels are used.
        for (std::size_t j = 0; j < i; ++j)
            if (items[order[j]].bounds.Overlaps(item.bounds))
                p.level = std::max(p.level, placed[j].level + (placed[j].run == p.run ? 0 : 1));
    }
    auto& rank = buffers.rank;
    rank.resize(order.size());
    std::iota(rank.begin(), rank.end(), std::uint32_t{0});
    // The position as last key keeps overlapping items of one run in their order, and makes the
    // result the same every time although the sort is not stable.
    std::ranges::sort(rank, [&](std::uint32_t a, std::uint32_t b) {
        return std::tie(placed[a].level, placed[a].run, a) < std::tie(placed[b].level, placed[b].run, b);
    });
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = placed[rank[i]].index;
}

// Rectangles that do not meet give a size of zero rather than a negative one, which glScissor
// would reject with an error.
RectInt Intersect(const RectInt& a, const RectInt& b) {
    const int x = std::max(a.x, b.x);
    const int y = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int top = std::min(a.y + a.height, b.y + b.height);
    return {x, y, std::max(0, right - x), std::max(0, top - y)};
}

// The case numbers are the places of the alternatives in MaterialValue, so reordering that variant
// means changing them too. A value whose type differs from the uniform's is skipped by
// ApplyMaterial, since GL would raise an error on setting it.
bool Matches(GLenum declared, const MaterialValue& value) {
    switch (value.index()) {
        case 0: return declared == GL_FLOAT;
        case 1:
        case 2: return declared == GL_FLOAT_VEC4;
        case 3: return declared == GL_FLOAT_MAT4;
        default: return declared == GL_SAMPLER_2D;
    }
}

// Records the layout in the vertex array bound now, reading from the buffer bound to
// GL_ARRAY_BUFFER now, so both must be bound before the call. The attribute numbers 0 to 3 have to
// agree with the shaders' inputs. Colours are bytes that GL scales to 0..1: 255 arrives as 1.0.
void DescribeVertex() {
    constexpr auto stride = static_cast<GLsizei>(sizeof(Vertex));
    const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, uv0)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, uv1)));
}

bool HasExtension(std::string_view wanted) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (name != nullptr && wanted == name) return true;
    }
    return false;
}

// Whether the window's framebuffer has bits of the attachment; one it lacks may be asked for its type only.
bool ScreenHas(GLenum attachment, GLenum size) {
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    GLint bits = 0;
    if (type != GL_NONE) glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, size, &bits);
    return bits > 0;
}

Capabilities QueryCapabilities() {
    Capabilities capabilities;
    capabilities.halfFloatTargets =
        HasExtension("GL_EXT_color_buffer_half_float") || HasExtension("GL_EXT_color_buffer_float");
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &capabilities.largestTexture);
    return capabilities;
}

// A run of items that share texture, material, clip and opacity; their indices lie end to end.
struct Batch {
    const DrawItem* first;
    std::uint32_t offset;
    std::uint32_t count;
    bool untinted;  // every item's
};

// For an upright clip `bounds` is the shape itself, to the nearest pixel; for a turned one it is
// the box around it, and the stencil has to cut the rest.
struct ClipShape {
    std::array<glm::vec2, 4> pixels;  // picture pixels, bottom left origin
    bool upright = false;
    RectInt bounds;
};

}  // namespace

// The GL objects and the working buffers of the renderer. The vectors are cleared and refilled
// rather than made anew, so they keep their capacity between frames.
struct Renderer::State {
    gl::VertexArrayName vertexArray;
    gl::BufferName vertices;
    gl::BufferName indices;
    gl::VertexArrayName blitArray;
    gl::BufferName blitVertices;
    bool screenHasDepth = false;
    bool screenHasStencil = false;
    // The list's vertices, then four corners for each clip; one upload a frame.
    std::vector<Vertex> frameVertices;
    // Rebuilt for each camera: the visible items' indices, then six for each clip.
    std::vector<std::uint32_t> passIndices;
    // Kept from one frame to the next.
    std::vector<std::size_t> cameraOrder;
    std::vector<std::uint32_t> visible;
    std::vector<Batch> batches;
    Grouping grouping;
    // The pool that GetTemporary hands out from. A texture whose use count is 1 is free, as only
    // the pool holds it.
    std::vector<std::shared_ptr<RenderTexture>> temporaries;
    // Runs parallel to `temporaries`: entry i counts for texture i, so the two must grow and
    // shrink together.
    std::vector<int> idleFrames;
};

// One camera's drawing into one target.
struct Renderer::Pass {
    Renderer& renderer;
    const DrawList& list;
    RenderTexture* target;
    RectInt pixels;
    // Already includes the flip for a render texture, so the shaders need not know what they draw
    // into.
    glm::mat4 viewProjection;
    // Whether the target has a stencil; without one a turned clip is cut by its bounding box
    // alone.
    bool stencil;
    // Where the clips' corners start among the vertices, which is the number of the list's own
    // vertices.
    std::uint32_t clipVertexBase;
    // Starts at -1 because the buffer may hold a shape of another pass, so the first turned clip
    // is written anew.
    int stencilClip = -1;  // the clip whose shape the stencil holds
    // Set once DrawBatches has switched the depth test on, so that WriteStencil knows whether to
    // suspend and restore it.
    bool depthTest = false;
    std::uint32_t clipIndexOffset = 0;  // where the clips' quads start among the pass's indices

    // Projects the clip's corners to the camera's pixels and finds out whether a scissor can cut
    // it exactly. The corners go round from the smallest: lower left, upper left, upper right,
    // lower right, before the clip's own transform.
    ClipShape Shape(int clip) const {
        const ClipRect& rect = list.Clip(clip);
        ClipShape shape;
        const std::array<glm::vec2, 4> corners{rect.rect.Min(), glm::vec2{rect.rect.x, rect.rect.YMax()},
                                               rect.rect.Max(), glm::vec2{rect.rect.XMax(), rect.rect.y}};
        glm::vec2 low{std::numeric_limits<float>::max()};
        glm::vec2 high{std::numeric_limits<float>::lowest()};
        // viewProjection holds the flip already, and a second one cancels it, so the pixels come
        // out with a bottom left origin for every target. Scissor turns them to GL's rows
        // afterwards.
        const glm::mat4 unflipped = FlipFor(target) * viewProjection;
        for (std::size_t i = 0; i < 4; ++i) {
            const glm::vec4 clipSpace = unflipped * rect.transform * glm::vec4(corners[i], 0, 1);
            const glm::vec2 ndc = glm::vec2(clipSpace) / clipSpace.w;
            // Maps -1..1 to the camera's pixels: with x 10 and width 200, an ndc of 0 lands at 10
            // + 0.5 * 200 = 110.
            shape.pixels[i] =
                glm::vec2(pixels.x, pixels.y) + (ndc * 0.5f + 0.5f) * glm::vec2(pixels.width, pixels.height);
            low = glm::min(low, shape.pixels[i]);
            high = glm::max(high, shape.pixels[i]);
        }
        const auto near = [](float a, float b) { return std::abs(a - b) <= uprightTolerance; };
        const auto& p = shape.pixels;
        // The first line holds for a clip that is unturned, mirrored or turned by 180 degrees,
        // where the edge from corner 0 to 1 is vertical; the second for quarter turns, where that
        // edge is horizontal.
        shape.upright =
            (near(p[0].x, p[1].x) && near(p[2].x, p[3].x) && near(p[1].y, p[2].y) && near(p[3].y, p[0].y)) ||
            (near(p[0].y, p[1].y) && near(p[2].y, p[3].y) && near(p[1].x, p[2].x) && near(p[3].x, p[0].x));
        // The edges are rounded, and the size is taken between the rounded edges, so clips that
        // share an edge share it in pixels too.
        const int x = static_cast<int>(std::lround(low.x));
        const int y = static_cast<int>(std::lround(low.y));
        shape.bounds = {x, y, static_cast<int>(std::lround(high.x)) - x, static_cast<int>(std::lround(high.y)) - y};
        return shape;
    }

    // Takes picture pixels. Cutting with the camera's own rectangle keeps a clip that reaches
    // outside it from letting the camera draw over its neighbours.
    void Scissor(const RectInt& rect) const {
        const RectInt gl = ToGlRect(target, Intersect(rect, pixels));
        glScissor(gl.x, gl.y, gl.width, gl.height);
    }

    // Marks the clip's shape in the stencil; the clip quads' vertices follow the list's own.
    void WriteStencil(int clip, std::uint32_t clipIndexOffset) {
        // Later batches with the same clip reuse the mask; the test that lets only marked pixels
        // through is still set from the time it was written.
        if (stencilClip == clip) return;
        // The clear obeys the scissor, so it is opened to the camera's whole area first; otherwise
        // marks of the last clip would remain outside the current box. Draw narrows it again
        // afterwards.
        Scissor(pixels);
        glStencilMask(0xff);
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glStencilFunc(GL_ALWAYS, 1, 0xff);
        glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
        // The clip's quad marks the stencil alone, whatever depth lies there.
        if (depthTest) glDisable(GL_DEPTH_TEST);
        // Makes the default program current, so Draw must choose the batch's own program after
        // this call, not before.
        UseProgram(renderer.DefaultMaterial(), nullptr);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::uintptr_t>(clipIndexOffset) * 4));
        ++renderer._stats.drawCalls;
        if (depthTest) glEnable(GL_DEPTH_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // From here on a pixel passes only where the quad left a 1, and drawing leaves the marks
        // as they are, so several batches can use them.
        glStencilFunc(GL_EQUAL, 1, 0xff);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        stencilClip = clip;
    }

    // Uniforms belong to the program, and materials can share one, so the matrix and the
    // material's values are set again for each draw call.
    void UseProgram(const Material& material, const Texture* texture) const {
        const Program& program = material.GetShader()->Variant(material.Keywords());
        glUseProgram(program.Get());
        glUniformMatrix4fv(program.Uniform("_MatrixVP"), 1, GL_FALSE, &viewProjection[0][0]);
        renderer.ApplyMaterial(program, material, texture);
    }

    // Binds the target, keeps drawing inside the camera's pixels and clears them as the camera says.
    void Begin(const Camera& camera) const {
        glBindFramebuffer(GL_FRAMEBUFFER, target != nullptr ? target->Framebuffer() : 0);
        const RectInt gl = ToGlRect(target, pixels);
        glViewport(gl.x, gl.y, gl.width, gl.height);
        glEnable(GL_SCISSOR_TEST);
        Scissor(pixels);
        if (camera.clearMode == ClearMode::Nothing) return;
        // The target holds colours multiplied by their alpha, so the clear colour has to be in the
        // same form.
        const Color c = camera.clearColor.Premultiplied();
        glClearColor(c.r, c.g, c.b, c.a);
        glStencilMask(0xff);
        // In a mode that clears but is not Color, the picture beneath stays and only depth and
        // stencil are reset.
        glClear((camera.clearMode == ClearMode::Color ? GL_COLOR_BUFFER_BIT : 0) | GL_DEPTH_BUFFER_BIT |
                GL_STENCIL_BUFFER_BIT);
    }

    // The items that the camera's culling mask takes and its view overlaps, in the order they draw in.
    void FindVisible(const Camera& camera, const Rect& view) const {
        State& state = *renderer._state;
        std::vector<std::uint32_t>& visible = state.visible;
        visible.clear();
        const auto items = list.Items();
        for (std::uint32_t i = 0; i < items.size(); ++i) {
            if ((items[i].layerBit & camera.cullingMask) != 0 && items[i].bounds.Overlaps(view))
                visible.push_back(i);
            else
                ++renderer._stats.culled;
        }
        // The index as last key makes later items of equal layer and order draw on top, in every
        // frame alike.
        std::ranges::sort(visible, [&](std::uint32_t a, std::uint32_t b) {
            return std::tie(items[a].sortingLayer, items[a].order, a) <
                   std::tie(items[b].sortingLayer, items[b].order, b);
        });
        renderer._stats.items += static_cast<int>(visible.size());
        GroupForBatches(items, visible, state.grouping);
    }

    // Lays the visible items' indices end to end, a batch for each run that shares a draw call, and the clips'
    // quads after them, and uploads them; false where there is nothing to draw.
    bool MakeBatches() {
        State& state = *renderer._state;
        std::vector<Batch>& batches = state.batches;
        batches.clear();
        state.passIndices.clear();
        for (const std::uint32_t i : state.visible) {
            const DrawItem& item = list.Items()[i];
            const auto offset = static_cast<std::uint32_t>(state.passIndices.size());
            const auto source = list.Indices().subspan(item.firstIndex, item.indexCount);
            state.passIndices.insert(state.passIndices.end(), source.begin(), source.end());
            if (!batches.empty() && SharesDrawCall(*batches.back().first, item)) {
                batches.back().count += item.indexCount;
                // One tinted item makes the whole batch tinted, since the plainer texture shader
                // would lose its colour.
                batches.back().untinted = batches.back().untinted && item.untinted;
            } else {
                batches.push_back({&item, offset, item.indexCount, item.untinted});
            }
        }
        clipIndexOffset = static_cast<std::uint32_t>(state.passIndices.size());
        // Every clip gets its quad, used or not, so that its place follows from its number: clip 2
        // has its indices from clipIndexOffset + 12 on and its corners from clipVertexBase + 8.
        for (std::uint32_t clip = 0; clip < list.Clips().size(); ++clip)
            for (const std::uint32_t corner : quadIndices)
                state.passIndices.push_back(clipVertexBase + clip * 4 + corner);
        if (state.passIndices.empty()) return false;

        // The element buffer binding is part of the vertex array, and a blit may have left its own
        // array bound, so the array comes first.
        glBindVertexArray(state.vertexArray.Get());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, state.indices.Get());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(state.passIndices.size() * sizeof(std::uint32_t)),
                     state.passIndices.data(), GL_STREAM_DRAW);
        return true;
    }

    // The opaque batches draw first, the nearest first, each at the depth of its place in the order and writing
    // it; the others then draw in order, tested against that depth without writing it. So the rasteriser leaves
    // out, before shading them, the pixels of whatever an opaque batch nearer the camera hides, and the picture is
    // the one that drawing everything in order gives. Each batch has a depth of its own, the later the nearer.
    void DrawBatches(const Camera& camera) {
        const State& state = *renderer._state;
        const std::vector<Batch>& batches = state.batches;
        const auto count = static_cast<std::uint32_t>(batches.size());
        const bool depth = target != nullptr ? target->Depth() != DepthFormat::None : state.screenHasDepth;
        // With no opaque batch there is nothing to gain, and with too many batches neighbouring
        // depths could fall together in a 16-bit buffer; drawing in order then gives the picture
        // by itself.
        const bool layered =
            depth && count < depthSteps && std::ranges::any_of(batches, [](const Batch& b) { return b.first->opaque; });
        if (!layered) {
            for (const Batch& batch : batches) Draw(batch);
            return;
        }
        // Three batches get 0.75, 0.5 and 0.25. Dividing by count + 1 keeps them all strictly
        // between 0 and the cleared depth of 1.
        const auto depthOf = [&](std::uint32_t place) {
            return static_cast<float>(count - place) / static_cast<float>(count + 1);
        };
        glDepthMask(GL_TRUE);
        // Begin cleared nothing in this mode, so the depths of an earlier camera could hide this
        // one's items. The depth mask has to be on for the clear to work.
        if (camera.clearMode == ClearMode::Nothing) glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        // Items of one batch have the same depth, so where they overlap the later must pass on
        // equality to cover the earlier.
        glDepthFunc(GL_LEQUAL);
        depthTest = true;
        // The test comes before the decrement, so the unsigned counter runs from count - 1 down to
        // 0 without wrapping.
        for (std::uint32_t place = count; place-- > 0;) {
            if (!batches[place].first->opaque) continue;
            // A range of no width gives all the batch's pixels one depth, whatever the z of their
            // vertices.
            glDepthRangef(depthOf(place), depthOf(place));
            Draw(batches[place]);
        }
        glDepthMask(GL_FALSE);
        for (std::uint32_t place = 0; place < count; ++place) {
            if (batches[place].first->opaque) continue;
            glDepthRangef(depthOf(place), depthOf(place));
            Draw(batches[place]);
        }
        // Clearing depth obeys this mask, so leaving it off would keep the next camera's clear
        // from working.
        glDepthMask(GL_TRUE);
        glDisable(GL_DEPTH_TEST);
        glDepthRangef(0, 1);
    }

    // One draw call: the batch's clip as a scissor or a stencil mask, its material and its blending.
    void Draw(const Batch& batch) {
        const DrawItem& item = *batch.first;
        // The batch before may have left the stencil test on and a narrower scissor, so both start
        // afresh.
        glDisable(GL_STENCIL_TEST);
        Scissor(pixels);
        // A negative number stands for no clip.
        if (item.clip >= 0) {
            const ClipShape shape = Shape(item.clip);
            if (shape.upright || !stencil) {
                Scissor(shape.bounds);
            } else {
                glEnable(GL_STENCIL_TEST);
                WriteStencil(item.clip, clipIndexOffset + static_cast<std::uint32_t>(item.clip) * 6);
                // WriteStencil may have widened the scissor to the whole camera. The box cuts
                // nothing from the shape but spares the pixels around it.
                Scissor(shape.bounds);
            }
        }
        // The default material's plainer shaders, where they come out the same. A see-through untextured item keeps
        // the default shader: into a target without depth the software rasteriser blends the colour-only one too
        // dark over much of the screen.
        const Material& material = item.material != nullptr                 ? *item.material
                                   : item.texture == nullptr && item.opaque ? *renderer._colorMaterial
                                   : batch.untinted                         ? *renderer._textureMaterial
                                                                            : *renderer._defaultMaterial;
        // An opaque picture comes out the same unblended.
        if (item.opaque) {
            glDisable(GL_BLEND);
        } else {
            // Must follow the choice of material, whose factors it takes; colour and alpha are
            // blended with the same pair.
            glEnable(GL_BLEND);
            glBlendFunc(SourceFactor(material.SourceBlend()), ToGl(material.DestinationBlend()));
        }
        UseProgram(material, item.texture);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::uintptr_t>(batch.offset) * 4));
        ++renderer._stats.drawCalls;
    }
};

// The context is checked before the first GL object is made. The white pixel is made here too, for
// ApplyMaterial to bind where neither item nor material has a texture.
Renderer::Renderer(Window& window) : _window(window), _state(std::make_unique<State>()) {
    if (gl::ContextGeneration() == 0) throw std::logic_error("the renderer needs an open window");
    Image white(1, 1, {255, 255, 255, 255});
    _white = std::make_shared<Texture>(white, TextureFilter::Nearest);
    _defaultMaterial = std::make_unique<Material>(_shaders.Get("Sprites/Default"));
    _blitMaterial = std::make_unique<Material>(_shaders.Get("Hidden/Blit"));
    _textureMaterial = std::make_unique<Material>(_shaders.Get("Hidden/SpriteTexture"));
    _colorMaterial = std::make_unique<Material>(_shaders.Get("Hidden/SpriteColor"));

    GLuint name = 0;
    glGenVertexArrays(1, &name);
    _state->vertexArray = gl::VertexArrayName(name);
    glGenBuffers(1, &name);
    _state->vertices = gl::BufferName(name);
    glGenBuffers(1, &name);
    _state->indices = gl::BufferName(name);

    glGenVertexArrays(1, &name);
    _state->blitArray = gl::VertexArrayName(name);
    glGenBuffers(1, &name);
    _state->blitVertices = gl::BufferName(name);

    glBindVertexArray(_state->vertexArray.Get());
    glBindBuffer(GL_ARRAY_BUFFER, _state->vertices.Get());
    // The array remembers its index buffer, so it is bound while the array is.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _state->indices.Get());
    DescribeVertex();

    // A quad over clip space, as a fan, whose top edge samples v = 0.
    const std::array<Vertex, 4> quad{Vertex{{-1, -1, 0}, {}, {0, 1}, {}}, Vertex{{-1, 1, 0}, {}, {0, 0}, {}},
                                     Vertex{{1, 1, 0}, {}, {1, 0}, {}}, Vertex{{1, -1, 0}, {}, {1, 1}, {}}};
    // The blit's quad has an array of its own, so that blits leave the layout for items untouched.
    glBindVertexArray(_state->blitArray.Get());
    glBindBuffer(GL_ARRAY_BUFFER, _state->blitVertices.Get());
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad.data(), GL_STATIC_DRAW);
    DescribeVertex();
    glDisable(GL_DEPTH_TEST);
    // The flip for render textures reverses the winding of triangles, so culling by facing would
    // drop them there.
    glDisable(GL_CULL_FACE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    _state->screenHasDepth = ScreenHas(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE);
    _state->screenHasStencil = ScreenHas(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE);
    gl::Check("setting up the renderer");
    _capabilities = QueryCapabilities();
}

// Defined here because State is complete only in this file, and the unique_ptr that owns it needs
// the complete type to delete it.
Renderer::~Renderer() = default;

// The program must be current, since glUniform calls act on the current one. The main texture is
// the one given, else the material's own, else the white pixel; a uniform that the program lacks
// has location -1, which GL ignores.
void Renderer::ApplyMaterial(const Program& program, const Material& material, const Texture* texture) const {
    const Texture* main = texture;
    if (main == nullptr) {
        const auto own = material.GetTexture("_MainTex");
        main = own ? own.get() : _white.get();
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, main->Handle());
    glUniform1i(program.Uniform("_MainTex"), 0);
    const auto width = static_cast<float>(main->Width());
    const auto height = static_cast<float>(main->Height());
    glUniform4f(program.Uniform("_MainTex_TexelSize"), 1 / width, 1 / height, width, height);

    // Unit 0 is taken by the main texture; each further texture gets the next unit.
    GLint unit = 1;
    for (const auto& [name, value] : material.Properties()) {
        const GLint location = program.Uniform(name);
        // _MainTex is skipped because it is bound above; setting it again would put the material's
        // texture in place of the item's.
        if (location < 0 || name == "_MainTex" || !Matches(program.UniformType(name), value)) continue;
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, float>) {
                    glUniform1f(location, v);
                } else if constexpr (std::is_same_v<T, glm::vec4>) {
                    glUniform4f(location, v.x, v.y, v.z, v.w);
                } else if constexpr (std::is_same_v<T, Color>) {
                    glUniform4f(location, v.r, v.g, v.b, v.a);
                } else if constexpr (std::is_same_v<T, glm::mat4>) {
                    glUniformMatrix4fv(location, 1, GL_FALSE, &v[0][0]);
                } else {
                    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
                    glBindTexture(GL_TEXTURE_2D, (v ? v.get() : _white.get())->Handle());
                    glUniform1i(location, unit++);
                }
            },
            value);
    }
    // Code that binds a texture without choosing a unit then reaches unit 0, not the last one used
    // here.
    glActiveTexture(GL_TEXTURE0);
}

// Rounds the edges, not the sizes, so that viewports side by side leave no gap. In an area 101
// wide, halves give edges at 0, 51 and 101, so widths of 51 and 50. Viewports beyond 0..1 are cut
// to the area, which can leave a size of zero.
RectInt Renderer::PixelRect(const Camera& camera) const {
    const RectInt area =
        camera.target != nullptr ? RectInt{0, 0, camera.target->Width(), camera.target->Height()} : _window.Viewport();
    const auto edge = [](int origin, int length, float fraction) {
        return origin + static_cast<int>(std::lround(static_cast<float>(length) * fraction));
    };
    const Rect v = camera.viewport;
    const int x = edge(area.x, area.width, std::clamp(v.x, 0.0f, 1.0f));
    const int y = edge(area.y, area.height, std::clamp(v.y, 0.0f, 1.0f));
    const int right = edge(area.x, area.width, std::clamp(v.XMax(), 0.0f, 1.0f));
    const int top = edge(area.y, area.height, std::clamp(v.YMax(), 0.0f, 1.0f));
    return {x, y, std::max(0, right - x), std::max(0, top - y)};
}

// With no pixels there is no ratio to take, so the reference size's stands in and the camera's
// matrices stay finite.
float Renderer::Aspect(const Camera& camera) const {
    const RectInt rect = PixelRect(camera);
    if (rect.width > 0 && rect.height > 0) return static_cast<float>(rect.width) / static_cast<float>(rect.height);
    return static_cast<float>(referenceSize.x) / static_cast<float>(referenceSize.y);
}

glm::vec2 Renderer::ScreenToViewport(const Camera& camera, glm::vec2 pixel) const {
    const RectInt rect = PixelRect(camera);
    // The size counts as at least 1, so an empty rectangle does not divide by zero.
    return (pixel - glm::vec2(rect.x, rect.y)) / glm::vec2(std::max(rect.width, 1), std::max(rect.height, 1));
}

glm::vec3 Renderer::ScreenToWorld(const Camera& camera, glm::vec2 pixel) const {
    return camera.ViewportToWorld(ScreenToViewport(camera, pixel), Aspect(camera));
}

// The way back from ScreenToWorld, through the same rectangle and aspect, so the two agree for a
// camera with pixels.
glm::vec2 Renderer::WorldToScreen(const Camera& camera, glm::vec3 world) const {
    const RectInt rect = PixelRect(camera);
    return glm::vec2(rect.x, rect.y) +
           camera.WorldToViewport(world, Aspect(camera)) * glm::vec2(rect.width, rect.height);
}

// Draws one frame from the list, starting the statistics at zero; blits made within it count
// towards them too. The list must stay unchanged until it returns, since batches point into it.
void Renderer::Render(const DrawList& list, std::span<const Camera> cameras) {
    _stats = {};
    State& state = *_state;

    // The clips' quads ride after the list's vertices, so that one upload serves every camera.
    state.frameVertices.assign(list.Vertices().begin(), list.Vertices().end());
    for (const ClipRect& clip : list.Clips()) {
        const Rect& r = clip.rect;
        for (const glm::vec2 corner : {r.Min(), glm::vec2{r.x, r.YMax()}, r.Max(), glm::vec2{r.XMax(), r.y}})
            state.frameVertices.push_back({glm::vec3(clip.transform * glm::vec4(corner, 0, 1)), {}, {}, {}});
    }
    glBindVertexArray(state.vertexArray.Get());
    glBindBuffer(GL_ARRAY_BUFFER, state.vertices.Get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(state.frameVertices.size() * sizeof(Vertex)),
                 state.frameVertices.data(), GL_STREAM_DRAW);

    const glm::ivec2 drawable = _window.DrawableSize();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Clearing obeys the scissor, and the whole drawable is to turn black, with any border outside
    // the window's viewport.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, drawable.x, drawable.y);
    glClearColor(0, 0, 0, 1);
    glStencilMask(0xff);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    // Ties keep the given order; std::stable_sort would need libstdc++'s deprecated temporary buffer.
    std::vector<std::size_t>& ordered = state.cameraOrder;
    ordered.resize(cameras.size());
    std::iota(ordered.begin(), ordered.end(), std::size_t{0});
    std::ranges::sort(ordered, [&](std::size_t a, std::size_t b) {
        return std::tie(cameras[a].depth, a) < std::tie(cameras[b].depth, b);
    });
    for (const std::size_t index : ordered) {
        const Camera& camera = cameras[index];
        ++_stats.cameras;
        // A screen without a stencil draws a camera whose clips turn through a texture that has one.
        if (camera.effects.empty() && (camera.target != nullptr || state.screenHasStencil || !TurnsAClip(list, camera)))
            DrawCamera(list, camera, camera.target, PixelRect(camera));
        else
            RenderWithEffects(list, camera);
    }
    ReleaseIdleTemporaries();
    gl::Check("rendering a frame");
}

// `pixels` need not be the camera's PixelRect: RenderWithEffects passes a whole temporary texture
// of the same size, so the aspect, and with it the view, comes out the same.
void Renderer::DrawCamera(const DrawList& list, const Camera& camera, RenderTexture* target, const RectInt& pixels) {
    if (pixels.width <= 0 || pixels.height <= 0) return;
    const float aspect = static_cast<float>(pixels.width) / static_cast<float>(pixels.height);
    // The flip goes in front of the camera's matrix, so it acts on the finished clip space and not
    // on the world.
    Pass pass{.renderer = *this,
              .list = list,
              .target = target,
              .pixels = pixels,
              .viewProjection = FlipFor(target) * camera.ViewProjection(aspect),
              .stencil = target != nullptr ? target->HasStencil() : _state->screenHasStencil,
              .clipVertexBase = static_cast<std::uint32_t>(list.Vertices().size())};
    pass.Begin(camera);
    pass.FindVisible(camera, camera.ViewRect(aspect));
    if (!pass.MakeBatches()) return;
    pass.DrawBatches(camera);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
}

// Uses a Pass for its projection alone and draws nothing. One turned clip is enough, whether or
// not a visible item uses it.
bool Renderer::TurnsAClip(const DrawList& list, const Camera& camera) {
    if (list.Clips().empty()) return false;
    const RectInt pixels = PixelRect(camera);
    if (pixels.width <= 0 || pixels.height <= 0) return false;
    const float aspect = static_cast<float>(pixels.width) / static_cast<float>(pixels.height);
    const Pass pass{.renderer = *this,
                    .list = list,
                    .target = camera.target,
                    .pixels = pixels,
                    .viewProjection = FlipFor(camera.target) * camera.ViewProjection(aspect),
                    .stencil = false,
                    .clipVertexBase = 0};
    for (std::size_t clip = 0; clip < list.Clips().size(); ++clip)
        if (!pass.Shape(static_cast<int>(clip)).upright) return true;
    return false;
}

// The camera draws into a texture of its own size, each effect turns one texture into the next,
// and the last one is copied to where the camera belongs.
void Renderer::RenderWithEffects(const DrawList& list, const Camera& camera) {
    const RectInt pixels = PixelRect(camera);
    if (pixels.width <= 0 || pixels.height <= 0) return;
    auto picture = GetTemporary(pixels.width, pixels.height);

    // A camera that does not clear draws over what lies beneath it, so the effects see that too.
    if (camera.clearMode != ClearMode::Color) {
        const RectInt from = ToGlRect(camera.target, pixels);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, camera.target != nullptr ? camera.target->Framebuffer() : 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, picture->Framebuffer());
        const bool flip = camera.target == nullptr;
        // The window's rows run from the bottom and a render texture's from the top, so a copy
        // from the window swaps the target's y edges; one from another render texture keeps them.
        glBlitFramebuffer(from.x, from.y, from.x + from.width, from.y + from.height, 0, flip ? pixels.height : 0,
                          pixels.width, flip ? 0 : pixels.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    DrawCamera(list, camera, picture.get(), {0, 0, pixels.width, pixels.height});
    for (ImageEffect* effect : camera.effects) {
        // `picture` is still held here, so the pool cannot return it as `next`. Moving `next` into
        // it frees the old one, and the chain goes back and forth between two textures however
        // many effects there are.
        auto next = GetTemporary(pixels.width, pixels.height);
        effect->OnRenderImage(*this, *picture, *next);
        picture = std::move(next);
    }
    BlitInto(*picture, camera.target, pixels, nullptr);
}

// Fills the whole destination, or the window's viewport where there is none; a null material means
// a plain copy.
void Renderer::Blit(const Texture& source, RenderTexture* destination, const Material* material) {
    const RectInt whole =
        destination != nullptr ? RectInt{0, 0, destination->Width(), destination->Height()} : _window.Viewport();
    BlitInto(source, destination, whole, material);
}

void Renderer::BlitInto(const Texture& source, RenderTexture* target, const RectInt& pixels, const Material* material) {
    // GL leaves the result undefined when a texture is sampled while it is being drawn into.
    if (&source == target) throw std::invalid_argument("a blit cannot read the texture it draws into");
    glBindFramebuffer(GL_FRAMEBUFFER, target != nullptr ? target->Framebuffer() : 0);
    const RectInt gl = ToGlRect(target, pixels);
    glViewport(gl.x, gl.y, gl.width, gl.height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    // The source replaces what the rectangle held, alpha included.
    glDisable(GL_BLEND);
    glBindVertexArray(_state->blitArray.Get());

    const Material& used = material != nullptr ? *material : *_blitMaterial;
    const Program& program = used.GetShader()->Variant(used.Keywords());
    glUseProgram(program.Get());
    // The flip is the quad's whole matrix, as its corners are in clip space already; it puts the
    // source's top row in the target's first row.
    const glm::mat4 flip = FlipFor(target);
    glUniformMatrix4fv(program.Uniform("_MatrixVP"), 1, GL_FALSE, &flip[0][0]);
    ApplyMaterial(program, used, &source);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    ++_stats.drawCalls;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::Check("blitting");
}

// Gives a free texture of exactly this size or makes one. A reused one still holds its last
// picture, so the caller has to fill or clear it. It is free again once the caller lets go.
std::shared_ptr<RenderTexture> Renderer::GetTemporary(int width, int height) {
    State& state = *_state;
    for (std::size_t i = 0; i < state.temporaries.size(); ++i) {
        auto& texture = state.temporaries[i];
        if (texture.use_count() == 1 && texture->Width() == width && texture->Height() == height) {
            state.idleFrames[i] = 0;
            return texture;
        }
    }
    state.temporaries.push_back(std::make_shared<RenderTexture>(width, height, DepthFormat::Depth24Stencil8));
    state.idleFrames.push_back(0);
    return state.temporaries.back();
}

// Runs once at the end of each Render, which also counts the frame of the last use: the counter is
// 1 then, and 61 sixty frames later, when the texture goes.
void Renderer::ReleaseIdleTemporaries() {
    State& state = *_state;
    // Backwards, so that erasing an entry moves only those already looked at.
    for (std::size_t i = state.temporaries.size(); i-- > 0;) {
        if (state.temporaries[i].use_count() > 1) {
            state.idleFrames[i] = 0;
        } else if (++state.idleFrames[i] > idleTemporaryFrames) {
            state.temporaries.erase(state.temporaries.begin() + static_cast<std::ptrdiff_t>(i));
            state.idleFrames.erase(state.idleFrames.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

Image Renderer::ReadPixels() const {
    const RectInt area = _window.Viewport();
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height) *
                                       4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(area.x, area.y, area.width, area.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    gl::Check("reading the screen");

    Image image(area.width, area.height);
    const std::size_t row = static_cast<std::size_t>(area.width) * 4;
    // GL gives the bottom row first and an Image starts at the top, so the rows are turned over:
    // of three, row 0 is taken from row 2.
    for (std::size_t y = 0; y < static_cast<std::size_t>(area.height); ++y)
        std::memcpy(image.pixels.data() + y * row,
                    bottomUp.data() + (static_cast<std::size_t>(area.height) - 1 - y) * row, row);
    return image;
}

// No rows are turned over here, because a render texture's first row is the picture's top already.
// The window's framebuffer is bound again afterwards.
Image Renderer::ReadPixels(const RenderTexture& texture) const {
    Image image(texture.Width(), texture.Height());
    glBindFramebuffer(GL_FRAMEBUFFER, texture.Framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, texture.Width(), texture.Height(), GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::Check("reading a render texture");
    return image;
}

}  // namespace render
