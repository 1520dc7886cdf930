// The lines that the game's code draws with Debug::DrawLine, shown in the world in a debug build.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/debug.h"
#include "platform/render/draw_list.h"
#include "platform/stage/world_view.h"

namespace yk {

class Runtime;

/// Takes Debug's lines while it lives and draws each over the world, for the frame it was drawn in or, with a
/// duration, for that many seconds of game time. The world's cameras film them on the default layer, above every
/// sorting layer: in a flat world the depth test has nothing to hide a line behind, so every line shows.
class DebugLines final : public stage::IWorldDrawable {
public:
    explicit DebugLines(Runtime& runtime);
    ~DebugLines();
    DebugLines(const DebugLines&) = delete;
    DebugLines& operator=(const DebugLines&) = delete;

    void Add(const Debug::Line& line);
    void Draw(render::DrawList& list) override;
    std::size_t Count() const { return _lines.size(); }

private:
    struct Shown {
        Debug::Line line;
        std::int64_t frame;  // drawn in
        double until;        // game time
    };

    Runtime& _runtime;
    std::vector<Shown> _lines;
    std::vector<render::Vertex> _vertices;
    std::vector<std::uint32_t> _indices;
};

}  // namespace yk
