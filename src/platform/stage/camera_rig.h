// Virtual cameras and the rig that films through the live one.
#pragma once

#include <optional>
#include <span>
#include <utility>

#include "platform/objects/type.h"
#include "platform/physics/collider_2d.h"

namespace yk::stage {

class Camera;

enum class BlendStyle { Cut, EaseInOut, EaseIn, EaseOut, HardIn, HardOut, Linear };

inline std::span<const std::pair<BlendStyle, const char*>> EnumNames(BlendStyle) {
    static constexpr std::pair<BlendStyle, const char*> names[] = {
        {BlendStyle::Cut, "Cut"},         {BlendStyle::EaseInOut, "EaseInOut"}, {BlendStyle::EaseIn, "EaseIn"},
        {BlendStyle::EaseOut, "EaseOut"}, {BlendStyle::HardIn, "HardIn"},       {BlendStyle::HardOut, "HardOut"},
        {BlendStyle::Linear, "Linear"}};
    return names;
}

/// How far a blend has gone at `t` (0..1) of its time: EaseIn starts slowly and arrives at full speed, EaseOut the
/// reverse, EaseInOut both; the hard ones do so more sharply. Cut is there at once.
float BlendProgress(BlendStyle style, float t);

struct Blend {
    BlendStyle style = BlendStyle::EaseInOut;
    float duration = 2.0f;  // seconds

    static void Describe(Type<Blend>& type) { type.Field("style", &Blend::style).Field("duration", &Blend::duration); }
};

/// Where a virtual camera would put the real one.
struct ShotState {
    glm::vec2 position{0.0f, 0.0f};
    float orthographicSize = 5.0f;
};

/// A virtual camera: a shot the rig can film through. The one activated (enabled and active) last is live. It
/// follows its target's drawn position with damping per axis (seconds to close nearly all the gap; 0 sticks), keeps
/// the view inside the box around its confiner's outline (the whole outline for the rectangles that stages use; a
/// view larger than the box is centred on it), then adds a shake offset drawn each frame from [-range, range] on each
/// axis. Its object moves with the shot, shake left out.
class RigCamera final : public Component {
public:
    static void Describe(Type<RigCamera>& type);

    Transform* Follow() const;
    void SetFollow(Transform* target) { _follow = target; }
    glm::vec2 Offset() const { return _offset; }
    void SetOffset(glm::vec2 offset) { _offset = offset; }
    glm::vec2 Damping() const { return _damping; }
    void SetDamping(glm::vec2 damping) { _damping = damping; }
    float OrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size) { _orthographicSize = size; }
    /// The view stays inside the box around this collider's outline; none leaves it free. It may be set in play.
    Collider2D* Confiner() const;
    void SetConfiner(Collider2D* confiner) { _confiner = confiner; }
    float ShakeRange() const { return _shakeRange; }
    void SetShakeRange(float range) { _shakeRange = range; }

    /// Jumps to the target at the next update instead of closing in.
    void Snap() { _state.reset(); }
    /// Told, as it is switched to, that it takes over from `from`: its shot starts where that camera's stood (shake
    /// left out) and closes in on its own target with its damping, rather than jumping there. A `deltaTime` below 0
    /// has no earlier frame to go on from, and the shot jumps as on any activation. `worldUp` is the world's up,
    /// of which a side view has one, +y.
    void OnTransitionFromCamera(const RigCamera* from, glm::vec3 worldUp, float deltaTime);
    /// The shot as of the last update, shake included.
    ShotState State() const { return _shot; }
    /// Which activation this is: the live camera has the highest.
    std::uint64_t Activation() const { return _activation; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CameraRig;

    /// Follows, confines and shakes for a picture of this aspect.
    void Advance(float delta, float aspect);
    glm::vec2 Confined(glm::vec2 position, float aspect) const;

    Ref<Transform> _follow;
    glm::vec2 _offset{0.0f, 0.0f};
    glm::vec2 _damping{0.0f, 0.0f};
    float _orthographicSize = 5.0f;
    Ref<Collider2D> _confiner;
    float _shakeRange = 0.0f;

    std::optional<glm::vec2> _state;     // followed and confined, before the shake
    std::optional<glm::vec2> _takeOver;  // where the next activation starts from
    ShotState _shot;
    std::uint64_t _activation = 0;
};

/// Sits with a Camera and moves it, in the draw phase, to the live virtual camera's shot; when the live camera
/// changes it blends from where the camera was over the default blend.
class CameraRig final : public Component {
public:
    static void Describe(Type<CameraRig>& type);

    const Blend& DefaultBlend() const { return _defaultBlend; }
    void SetDefaultBlend(Blend blend) { _defaultBlend = blend; }
    /// The live virtual camera, or none.
    RigCamera* ActiveVirtualCamera() const;
    bool IsBlending() const;

    /// What the frame calls: follows, blends and moves the camera.
    void Advance(float delta);

    void OnEnable() override;
    void OnDisable() override;

private:
    RigCamera* FindLive() const;

    Blend _defaultBlend;
    Ref<RigCamera> _live;
    ShotState _from;
    float _blendTime = 0.0f;
    float _blendDuration = 0.0f;
    BlendStyle _blendStyle = BlendStyle::Cut;
    bool _filmed = false;  // some virtual camera has been live
};

}  // namespace yk::stage
