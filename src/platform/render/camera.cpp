/*
 * Converts between world, viewport and clip space for an orthographic camera, each conversion
 * starting from the same view rect.
 */
#include "platform/render/camera.h"

namespace render {

Rect Camera::ViewRect(float aspect) const {
    const float halfHeight = orthographicSize;
    const float halfWidth = orthographicSize * aspect;
    return {position.x - halfWidth, position.y - halfHeight, halfWidth * 2, halfHeight * 2};
}

// Scales x and y by 2 / size and moves the view's centre to 0: with a view 20 wide centred on x =
// 3, the right edge at 13 gives 1.3 - 0.3 = 1. Depth is flattened to 0.
glm::mat4 Camera::ViewProjection(float aspect) const {
    const Rect view = ViewRect(aspect);
    glm::mat4 matrix(1);
    matrix[0][0] = 2 / view.width;
    matrix[1][1] = 2 / view.height;
    matrix[2][2] = 0;
    matrix[3][0] = -(view.x + view.XMax()) / view.width;
    matrix[3][1] = -(view.y + view.YMax()) / view.height;
    return matrix;
}

glm::vec2 Camera::WorldToViewport(glm::vec3 world, float aspect) const {
    const Rect view = ViewRect(aspect);
    return (glm::vec2(world) - view.Min()) / view.Size();
}

glm::vec3 Camera::ViewportToWorld(glm::vec2 viewportPoint, float aspect) const {
    const Rect view = ViewRect(aspect);
    return {view.Min() + viewportPoint * view.Size(), position.z + nearClip};
}

}  // namespace render
