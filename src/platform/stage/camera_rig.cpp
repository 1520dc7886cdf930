/*
 * Moves a real camera to the shot of whichever virtual camera was enabled last. Each frame
 * CameraRig::Advance first advances the enabled RigCameras, then picks the live one and reads its
 * State(), blending from the camera's earlier place when the live one has changed. Activation
 * numbers from one shared counter decide which is live. A RigCamera keeps its followed position
 * apart from the shaken shot, so shake never feeds back into the damping.
 */
#include "platform/stage/camera_rig.h"

#include <algorithm>
#include <cmath>

#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/os/random.h"
#include "platform/physics/collider_2d.h"
#include "platform/stage/camera.h"
#include "platform/stage/world_view.h"

namespace yk::stage {
namespace {

// Frame times add up to a blend's duration only to within this (seconds).
constexpr float kBlendSlack = 1e-4f;
// A damped follow closes this share of the gap (ln 100: all but 1%) in its damping time.
constexpr float kDampingRate = 4.6051702f;

// Raised before it is handed out, so the first activation is 1 and 0 marks a camera that is
// switched off.
std::uint64_t g_activations = 0;

}  // namespace

// Halfway, at t = 0.5, EaseInOut gives 0.5, EaseIn 0.375, EaseOut 0.625, HardIn 0.125 and HardOut
// 0.875. Times outside 0..1 are clamped first.
float BlendProgress(BlendStyle style, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (style) {
        case BlendStyle::Cut: return 1.0f;
        case BlendStyle::Linear: return t;
        case BlendStyle::EaseInOut: return t * t * (3.0f - 2.0f * t);
        case BlendStyle::EaseIn: return t * t * (2.0f - t);       // flat start, arrives at speed 1
        case BlendStyle::EaseOut: return t * (1.0f + t - t * t);  // leaves at speed 1, flat end
        case BlendStyle::HardIn: return t * t * t;
        case BlendStyle::HardOut: return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
    }
    return t;
}

// ---- virtual cameras ----

void RigCamera::Describe(Type<RigCamera>& type) {
    type.Field("follow", &RigCamera::_follow)
        .Field("offset", &RigCamera::_offset)
        .Field("damping", &RigCamera::_damping)
        .Field("orthographicSize", &RigCamera::_orthographicSize)
        .Field("confiner", &RigCamera::_confiner)
        .Field("shakeRange", &RigCamera::_shakeRange);
}

Transform* RigCamera::Follow() const {
    return _follow.Get();
}

Collider2D* RigCamera::Confiner() const {
    return _confiner.Get();
}

void RigCamera::OnEnable() {
    _activation = ++g_activations;
    // The exchange uses up a pending take-over, so it serves one activation; with none pending the
    // state is empty and the next Advance jumps to the goal.
    _state = std::exchange(_takeOver, std::nullopt);
}

void RigCamera::OnTransitionFromCamera(const RigCamera* from, glm::vec3 /*worldUp*/, float deltaTime) {
    std::optional<glm::vec2> start;
    // Stays empty, and so leads to a jump, when `from` has no followed position yet.
    if (from && from != this && deltaTime >= 0.0f) start = from->_state;
    // Switched on already, it goes on from there at once; otherwise from its activation.
    if (IsActiveAndEnabled())
        _state = start;
    else
        _takeOver = start;
}

void RigCamera::OnDisable() {
    _activation = 0;
}

void RigCamera::Advance(float delta, float aspect) {
    const Transform* target = _follow.Get();
    // Without a target the goal is the object's own position, which this method writes back below;
    // adding the offset there would make the shot drift every frame.
    const glm::vec2 goal = target ? glm::vec2(target->Position()) + _offset : glm::vec2(GetTransform().Position());
    glm::vec2 position = goal;
    if (_state) {
        position = *_state;
        for (int axis = 0; axis < 2; ++axis) {
            const float damping = _damping[axis];
            // Exponential decay makes the result independent of the frame rate for a goal at rest.
            // With 1 s of damping, a 0.1 s frame closes 1 - exp(-0.46) = 37% of the gap. Zero
            // damping takes the whole gap and skips the division.
            const float share = damping > 0.0f ? 1.0f - std::exp(-kDampingRate * delta / damping) : 1.0f;
            position[axis] += (goal[axis] - position[axis]) * share;
        }
    }
    position = Confined(position, aspect);
    // Stored after confining, so the next frame's damping starts from where the view really stood,
    // not from a point beyond the bounds.
    _state = position;

    Transform& transform = GetTransform();
    transform.SetPosition({position, transform.Position().z});
    glm::vec2 shake{0.0f, 0.0f};
    if (_shakeRange > 0.0f) {
        Random& random = Random::Shared();
        shake = {random.Range(-_shakeRange, _shakeRange), random.Range(-_shakeRange, _shakeRange)};
    }
    // The shake comes after confining and can carry the view past the bounds by up to the shake
    // range.
    _shot = {.position = position + shake, .orthographicSize = _orthographicSize};
}

// Limits the centre so that the view's edges stay inside. With size 5 and aspect 16/9 the half
// width is 8.89, so bounds from 0 to 30 allow x from 8.89 to 21.11; bounds from 0 to 10 give x =
// 5.
glm::vec2 RigCamera::Confined(glm::vec2 position, float aspect) const {
    const Collider2D* confiner = _confiner.Get();
    if (!confiner) return position;
    const physics::Bounds bounds = confiner->Bounds();
    const glm::vec2 half{_orthographicSize * aspect, _orthographicSize};
    for (int axis = 0; axis < 2; ++axis) {
        const float low = bounds.min[axis] + half[axis];
        const float high = bounds.max[axis] - half[axis];
        // A view wider than the bounds sits in their middle.
        position[axis] = low <= high ? std::clamp(position[axis], low, high) : 0.5f * (low + high);
    }
    return position;
}

// ---- the rig ----

void CameraRig::Describe(Type<CameraRig>& type) {
    type.Field("defaultBlend", &CameraRig::_defaultBlend);
}

void CameraRig::OnEnable() {
    WorldView::Current().Add(*this);
}

void CameraRig::OnDisable() {
    if (WorldView* view = WorldView::Find()) view->Remove(*this);
}

bool CameraRig::IsBlending() const {
    // The first test also keeps Advance from dividing by a zero duration.
    return _blendDuration > 0.0f && _blendTime + kBlendSlack < _blendDuration;
}

RigCamera* CameraRig::ActiveVirtualCamera() const {
    return _live.Get();
}

// When the live camera is disabled, the enabled one with the next highest number takes over again.
RigCamera* CameraRig::FindLive() const {
    RigCamera* live = nullptr;
    for (RigCamera* candidate : Runtime::Current().FindObjectsOfType<RigCamera>()) {
        if (!candidate->IsActiveAndEnabled()) continue;
        if (!live || candidate->Activation() > live->Activation()) live = candidate;
    }
    return live;
}

void CameraRig::Advance(float delta) {
    Camera* camera = GetComponent<Camera>();
    if (!camera) return;
    const float aspect = camera->Aspect();
    // Shots that are not live advance too, so they are already following when the rig turns to
    // them. This must come before State() is read below.
    for (RigCamera* shot : Runtime::Current().FindObjectsOfType<RigCamera>()) {
        if (shot->IsActiveAndEnabled()) shot->Advance(delta, aspect);
    }

    RigCamera* live = FindLive();
    // Read before the camera is moved, so a change in the middle of a blend starts from the
    // half-blended view.
    const ShotState current{glm::vec2(GetTransform().Position()), camera->OrthographicSize()};
    if (live != _live.Get()) {
        // The first camera is cut to; later ones are blended to from wherever the camera is.
        const bool first = !_filmed;
        _filmed = _filmed || live != nullptr;
        _live = live;
        _from = current;
        _blendStyle = _defaultBlend.style;
        _blendDuration = first || _blendStyle == BlendStyle::Cut ? 0.0f : _defaultBlend.duration;
        // The frame of the switch stays at the starting view; time is added from the next frame
        // on.
        _blendTime = 0.0f;
    } else if (IsBlending()) {
        _blendTime += delta;
    }
    // With no live camera the real one stays where it was last put.
    if (!live) return;

    ShotState shot = live->State();
    if (IsBlending()) {
        const float t = BlendProgress(_blendStyle, _blendTime / _blendDuration);  // below 1 while blending
        shot.position = glm::mix(_from.position, shot.position, t);
        shot.orthographicSize = glm::mix(_from.orthographicSize, shot.orthographicSize, t);
    }
    Transform& transform = GetTransform();
    transform.SetPosition({shot.position, transform.Position().z});
    camera->SetOrthographicSize(shot.orthographicSize);
}

}  // namespace yk::stage

YK_COMPONENT(yk::stage::RigCamera)
YK_COMPONENT(yk::stage::CameraRig)
