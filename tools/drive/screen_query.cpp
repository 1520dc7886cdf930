#include "drive/screen_query.h"

#include <limits>

#include "platform/objects/runtime.h"
#include "platform/objects/transform.h"

namespace yk::drive {

namespace {

/// Before the UI toolkit is part of the run, rectangles stand where their world corners say (an overlay canvas at
/// one reference pixel per unit); nothing is known to cover anything, and no text shows.
class RectScreenQuery final : public ScreenQuery {
public:
    std::optional<ScreenRect> RectOf(GameObject& object) const override {
        const RectTransform* rect = object.GetRectTransform();
        if (!rect || !object.ActiveInHierarchy()) return std::nullopt;
        ScreenRect screen{glm::vec2(std::numeric_limits<float>::max()),
                          glm::vec2(std::numeric_limits<float>::lowest())};
        for (const glm::vec3& corner : rect->WorldCorners()) {
            screen.min = glm::min(screen.min, glm::vec2(corner));
            screen.max = glm::max(screen.max, glm::vec2(corner));
        }
        return screen;
    }
    GameObject* TopAt(glm::vec2) const override { return nullptr; }
    std::vector<VisibleText> Texts() const override { return {}; }
    bool Tappable(GameObject&) const override { return false; }
};

}  // namespace

std::unique_ptr<ScreenQuery> ScreenQuery::For(Runtime&) {
    return std::make_unique<RectScreenQuery>();
}

}  // namespace yk::drive
