/*
 * Collects the lines reported through Debug and turns them into flat coloured quads in the world's
 * draw list. Construction joins the world view and becomes Debug's line sink; from then on a
 * reported line is queued with the current frame and game time. Each draw first drops expired
 * lines, then builds one quad for each that remains.
 */
#include "app/debug_lines.h"

#include <glm/geometric.hpp>
#include <limits>

#include "platform/objects/runtime.h"

namespace yk {

namespace {

// World units across: about two pixels at a battle's zoom.
constexpr float kWidth = 0.04f;
// Above every sorting layer of the world.
constexpr int kSortingLayer = std::numeric_limits<int>::max();

}  // namespace

DebugLines::DebugLines(Runtime& runtime) : _runtime(runtime) {
    stage::WorldView::Current().Add(*this);
    Debug::SetLineSink([this](const Debug::Line& line) { Add(line); });
}

DebugLines::~DebugLines() {
    // The sink captures this object, so it has to be cleared before the object goes.
    Debug::SetLineSink(nullptr);
    if (stage::WorldView* view = stage::WorldView::Find()) view->Remove(*this);
}

void DebugLines::Add(const Debug::Line& line) {
    const FrameTime& time = _runtime.Time();
    _lines.push_back({line, time.frameCount, time.time + std::max(0.0f, line.duration)});
}

void DebugLines::Draw(render::DrawList& list) {
    const FrameTime& time = _runtime.Time();
    std::erase_if(_lines, [&](const Shown& shown) {
        // A line of 2 seconds added at time 10 goes at the first draw from time 12 on; one without
        // a duration, added in frame 100, survives every draw of that frame and goes in 101.
        return shown.line.duration > 0 ? time.time >= shown.until : time.frameCount > shown.frame;
    });
    for (const Shown& shown : _lines) {
        const Debug::Line& line = shown.line;
        const glm::vec3 start = line.start, end = line.end;
        glm::vec2 along = glm::vec2(end - start);
        const float length = glm::length(along);
        // A point is drawn as a dot of the line's width.
        along = length > 0 ? along / length : glm::vec2(1, 0);
        // From (0,0) to (3,0), side is (0,0.02), so the quad spans y -0.02 to 0.02. A point has no
        // length to show, so reach widens it by 0.02 both ways.
        const glm::vec3 side = glm::vec3(-along.y, along.x, 0) * (kWidth / 2);
        const glm::vec3 reach = length > 0 ? glm::vec3(0) : glm::vec3(along, 0) * (kWidth / 2);
        const render::Color32 color = render::ToColor32(line.color);
        _vertices = {{start - side - reach, color},
                     {start + side - reach, color},
                     {end + side + reach, color},
                     {end - side + reach, color}};
        _indices = {0, 1, 2, 0, 2, 3};
        list.AddMesh(nullptr, _vertices, _indices, glm::mat4(1), {.sortingLayer = kSortingLayer});
    }
}

}  // namespace yk
