// Values that change over time: a tween stream of how far along a path a motion is, frame by frame, and the easing
// curves on the unit interval.
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "framework/runtime/timers.h"
#include "platform/async/observable.h"

namespace OrvTween {

class IScheduler {
public:
    virtual ~IScheduler() = default;
    virtual float Now() const = 0;
};

/// The engine's scaled time since start: a tween stops with the time scale at 0.
class TimeScheduler final : public IScheduler {
public:
    float Now() const override;
};

/// A motion law over a path of a given length.
class ITweener {
public:
    virtual ~ITweener() = default;
    virtual float CalcFinishTime(float distance) const = 0;
    /// The fraction covered after `time` seconds: 0 at the start, 1 at the end.
    virtual float CalcPosition(float time, float distance) const = 0;
};

class Motion {
public:
    class UniformAnimator final : public ITweener {
    public:
        explicit UniformAnimator(float velocity) : velocity(velocity) {}
        float CalcFinishTime(float distance) const override { return distance / velocity; }
        float CalcPosition(float time, float distance) const override;

    private:
        float velocity;
    };
    static std::shared_ptr<ITweener> Uniform(float velocity) { return std::make_shared<UniformAnimator>(velocity); }
};

class Tween {
public:
    static constexpr double TimeDelta = 0.00001;
    static std::shared_ptr<IScheduler>& DefaultScheduler();

    /// The fraction over a path of length 1, from the subscription until the finish time, then completion.
    static yk::Observable<float> Play(std::shared_ptr<ITweener> tweener,
                                      std::shared_ptr<IScheduler> scheduler = nullptr);
    /// Positions from `from` towards `to`, unclamped.
    static yk::Observable<glm::vec3> Play(glm::vec3 from, glm::vec3 to, std::shared_ptr<ITweener> tweener,
                                          std::shared_ptr<IScheduler> scheduler = nullptr);

private:
    static yk::Observable<float> Fractions(std::shared_ptr<ITweener> tweener, float distance,
                                           std::shared_ptr<IScheduler> scheduler);
};

class TweenerExtensions {
public:
    static Velocity CalcStartVelocity(const ITweener& tweener, float distance);
    static Velocity CalcFinishVelocity(const ITweener& tweener, float distance);
};

}  // namespace OrvTween

namespace OrvLib::Extensions {

enum class EaseTypes : std::int32_t {
    Linear = 0,
    Spring,
    EaseInQuad,
    EaseOutQuad,
    EaseInOutQuad,
    EaseInCubic,
    EaseOutCubic,
    EaseInOutCubic,
    EaseInQuart,
    EaseOutQuart,
    EaseInOutQuart,
    EaseInQuint,
    EaseOutQuint,
    EaseInOutQuint,
    EaseInSine,
    EaseOutSine,
    EaseInOutSine,
    EaseInExpo,
    EaseOutExpo,
    EaseInOutExpo,
    EaseInCirc,
    EaseOutCirc,
    EaseInOutCirc,
    EaseInBounce,
    EaseOutBounce,
    EaseInOutBounce,
    EaseInBack,
    EaseOutBack,
    EaseInOutBack,
};

/// The standard easing equations, unclamped. The bounce types have none: they log "UnkonownType" and stay linear.
class Easing {
public:
    static float GetCurve(float value, EaseTypes type);
    template <class V>
    static V GetCurve(V start, V end, float value, EaseTypes type) {
        return Linear(start, end, GetCurve(value, type));
    }
    template <class V>
    static V Linear(V start, V end, float value) {
        float t = glm::clamp(value, 0.0f, 1.0f);
        return start + (end - start) * t;
    }

    static float Spring(float value);
    static float EaseInQuad(float v) { return v * v; }
    static float EaseOutQuad(float v) { return -v * (v - 2); }
    static float EaseInOutQuad(float v);
    static float EaseInCubic(float v) { return v * v * v; }
    static float EaseOutCubic(float v);
    static float EaseInOutCubic(float v);
    static float EaseInQuart(float v) { return v * v * v * v; }
    static float EaseOutQuart(float v);
    static float EaseInOutQuart(float v);
    static float EaseInQuint(float v) { return v * v * v * v * v; }
    static float EaseOutQuint(float v);
    static float EaseInOutQuint(float v);
    static float EaseInSine(float v);
    static float EaseOutSine(float v);
    static float EaseInOutSine(float v);
    static float EaseInExpo(float v);
    static float EaseOutExpo(float v);
    static float EaseInOutExpo(float v);
    static float EaseInCirc(float v);
    static float EaseOutCirc(float v);
    static float EaseInOutCirc(float v);
    static float EaseInBack(float v);
    static float EaseOutBack(float v);
    static float EaseInOutBack(float v);
};

}  // namespace OrvLib::Extensions
