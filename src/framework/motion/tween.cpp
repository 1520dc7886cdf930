/*
 * Produces motion values in two independent ways. Both Play overloads go through Fractions, which
 * fixes a start time at subscription, emits a first value and hands the rest to the Run coroutine;
 * Run asks the ITweener for a fraction each frame until its finish time. TweenerExtensions
 * measures speeds at the two ends of such a motion by small time steps. Easing is stateless and
 * maps a progress value to a curved one.
 */
#include "framework/motion/tween.h"

#include <cmath>
#include <numbers>

#include "framework/debug.h"
#include "framework/runtime/reactive_helpers.h"
#include "platform/objects/runtime.h"

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;
// A larger factor for the in-out curve, whose halves are scaled by 0.5 and would otherwise swing
// back less.
constexpr float kBackInOut = kBack * 1.525f;
}  // namespace

namespace OrvTween {

float TimeScheduler::Now() const {
    return static_cast<float>(yk::Runtime::Current().Time().time);
}

float Motion::UniformAnimator::CalcPosition(float time, float distance) const {
    // An empty path counts as finished; the division below would be 0 / 0 at time 0. Otherwise
    // velocity 2 over distance 10 takes 5 seconds and stands at 0.4 after 2. At velocity 0 the
    // duration is infinite and the fraction stays 0.
    if (distance == 0) return 1;
    return std::clamp(time / (distance / velocity), 0.0f, 1.0f);
}

// Returns a reference to the shared pointer itself, so assigning to it changes the scheduler of
// tweens built afterwards.
std::shared_ptr<IScheduler>& Tween::DefaultScheduler() {
    static std::shared_ptr<IScheduler> scheduler = std::make_shared<TimeScheduler>();
    return scheduler;
}

namespace {
// The parameters are taken by value so that the coroutine frame keeps the tweener and scheduler
// alive between frames.
yk::Routine Run(yk::Observer<float> o, OrvLib::Utilities::Rx::CancellationToken token,
                std::shared_ptr<ITweener> tweener, float distance, std::shared_ptr<IScheduler> scheduler, float start) {
    while (true) {
        // Waits first, because Fractions supplies the value for the starting moment.
        co_await yk::NextFrame();
        if (token.IsCancellationRequested()) {
            // Cancelling completes the stream without sending the end position.
            o.OnCompleted();
            co_return;
        }
        float elapsed = scheduler->Now() - start;
        float finish = tweener->CalcFinishTime(distance);
        if (elapsed <= finish) {
            o.OnNext(tweener->CalcPosition(elapsed, distance));
            continue;
        }
        // Evaluated at the finish time, not the frame's time, so the last value is the exact end.
        // With a finish at 0.5 and frames at 0.48 and 0.52, a uniform motion sends 0.96 and then
        // 1.
        o.OnNext(tweener->CalcPosition(finish, distance));
        o.OnCompleted();
        co_return;
    }
}
}  // namespace

yk::Observable<float> Tween::Fractions(std::shared_ptr<ITweener> tweener, float distance,
                                       std::shared_ptr<IScheduler> scheduler) {
    // Resolved when the stream is built, so replacing the default later does not affect it.
    if (!scheduler) scheduler = DefaultScheduler();
    // Deferred so that each subscription reads its own start time and runs from the beginning.
    return yk::Defer([tweener, distance, scheduler] {
        float start = scheduler->Now();
        return OrvLib::RxExtensions::FromFrameRoutineWithInitialValue<float>(
            [tweener, distance, scheduler, start](yk::Observer<float> o,
                                                  OrvLib::Utilities::Rx::CancellationToken token) {
                return Run(std::move(o), token, tweener, distance, scheduler, start);
            },
            tweener->CalcPosition(scheduler->Now() - start, distance));
    });
}

yk::Observable<float> Tween::Play(std::shared_ptr<ITweener> tweener, std::shared_ptr<IScheduler> scheduler) {
    // With a path length of 1 the speed means paths per second: Uniform(2) finishes in half a
    // second.
    return Fractions(std::move(tweener), 1, std::move(scheduler));
}

yk::Observable<glm::vec3> Tween::Play(glm::vec3 from, glm::vec3 to, std::shared_ptr<ITweener> tweener,
                                      std::shared_ptr<IScheduler> scheduler) {
    // The real distance makes speed mean units per second. From (0,0,0) to (3,4,0) at speed 2 the
    // distance is 5 and the motion takes 2.5 seconds; after 1 second the fraction is 0.4 and the
    // position (1.2, 1.6, 0).
    return Fractions(std::move(tweener), glm::distance(from, to), std::move(scheduler))
        .Select([from, to](const float& f) { return from + (to - from) * f; });
}

Velocity TweenerExtensions::CalcStartVelocity(const ITweener& tweener, float distance) {
    float delta =
        tweener.CalcPosition(static_cast<float>(Tween::TimeDelta), distance) - tweener.CalcPosition(0, distance);
    // Multiplying by the distance turns a change of fraction into a length. Uniform speed 2 over
    // 10 covers a fraction of 0.000002 in one TimeDelta, which gives 2 per second again.
    return Velocity::FromPerSecond(static_cast<double>(delta * distance) / Tween::TimeDelta);
}

Velocity TweenerExtensions::CalcFinishVelocity(const ITweener& tweener, float distance) {
    float t = tweener.CalcFinishTime(distance);
    // Steps backwards from the finish, since a motion that holds its end position would show no
    // change after it.
    float delta =
        tweener.CalcPosition(t, distance) - tweener.CalcPosition(t - static_cast<float>(Tween::TimeDelta), distance);
    return Velocity::FromPerSecond(static_cast<double>(delta * distance) / Tween::TimeDelta);
}

}  // namespace OrvTween

namespace OrvLib::Extensions {

// Neither input nor result is clamped here. The template overload passes the result through
// Linear, which limits it to 0..1 and so cuts off the overshoot of the spring and back curves.
float Easing::GetCurve(float value, EaseTypes type) {
    switch (type) {
        case EaseTypes::Linear: return value;
        case EaseTypes::Spring: return Spring(value);
        case EaseTypes::EaseInQuad: return EaseInQuad(value);
        case EaseTypes::EaseOutQuad: return EaseOutQuad(value);
        case EaseTypes::EaseInOutQuad: return EaseInOutQuad(value);
        case EaseTypes::EaseInCubic: return EaseInCubic(value);
        case EaseTypes::EaseOutCubic: return EaseOutCubic(value);
        case EaseTypes::EaseInOutCubic: return EaseInOutCubic(value);
        case EaseTypes::EaseInQuart: return EaseInQuart(value);
        case EaseTypes::EaseOutQuart: return EaseOutQuart(value);
        case EaseTypes::EaseInOutQuart: return EaseInOutQuart(value);
        case EaseTypes::EaseInQuint: return EaseInQuint(value);
        case EaseTypes::EaseOutQuint: return EaseOutQuint(value);
        case EaseTypes::EaseInOutQuint: return EaseInOutQuint(value);
        case EaseTypes::EaseInSine: return EaseInSine(value);
        case EaseTypes::EaseOutSine: return EaseOutSine(value);
        case EaseTypes::EaseInOutSine: return EaseInOutSine(value);
        case EaseTypes::EaseInExpo: return EaseInExpo(value);
        case EaseTypes::EaseOutExpo: return EaseOutExpo(value);
        case EaseTypes::EaseInOutExpo: return EaseInOutExpo(value);
        case EaseTypes::EaseInCirc: return EaseInCirc(value);
        case EaseTypes::EaseOutCirc: return EaseOutCirc(value);
        case EaseTypes::EaseInOutCirc: return EaseInOutCirc(value);
        case EaseTypes::EaseInBack: return EaseInBack(value);
        case EaseTypes::EaseOutBack: return EaseOutBack(value);
        case EaseTypes::EaseInOutBack: return EaseInOutBack(value);
        default: break;
    }
    Debug::LogError("UnkonownType");
    return value;
}

float Easing::Spring(float value) {
    // Past 1 the base of the fractional power would be negative and the result NaN. The curve
    // itself overshoots: 0.5 already gives about 1.05 before it settles at 1.
    float v = std::clamp(value, 0.0f, 1.0f);
    return (std::sin(v * kPi * (0.2f + 2.5f * v * v * v)) * std::pow(1 - v, 2.2f) + v) * (1 + 1.2f * (1 - v));
}

float Easing::EaseInOutQuad(float v) {
    // Doubling splits the range at 0.5, with a mirrored formula for the second half: 0.25 gives
    // 0.125 and 0.75 gives 0.875.
    v *= 2;
    if (v < 1) return 0.5f * v * v;
    v -= 1;
    return -0.5f * (v * (v - 2) - 1);
}
float Easing::EaseOutCubic(float v) {
    // Shifting to -1..0 makes the cube run up to its flat point at the end: 0.5 becomes -0.125 + 1
    // = 0.875.
    v -= 1;
    return v * v * v + 1;
}
float Easing::EaseInOutCubic(float v) {
    v *= 2;
    if (v < 1) return 0.5f * v * v * v;
    v -= 2;
    return 0.5f * (v * v * v + 2);
}
float Easing::EaseOutQuart(float v) {
    v -= 1;
    // An even power loses the sign of the shifted value, so it is subtracted from 1 here, where
    // the cubic and quintic forms add it.
    return -(v * v * v * v - 1);
}
float Easing::EaseInOutQuart(float v) {
    v *= 2;
    if (v < 1) return 0.5f * v * v * v * v;
    v -= 2;
    return -0.5f * (v * v * v * v - 2);
}
float Easing::EaseOutQuint(float v) {
    v -= 1;
    return v * v * v * v * v + 1;
}
float Easing::EaseInOutQuint(float v) {
    v *= 2;
    if (v < 1) return 0.5f * v * v * v * v * v;
    v -= 2;
    return 0.5f * (v * v * v * v * v + 2);
}
float Easing::EaseInSine(float v) {
    return 1 - std::cos(v * (kPi / 2));
}
float Easing::EaseOutSine(float v) {
    return std::sin(v * (kPi / 2));
}
float Easing::EaseInOutSine(float v) {
    return -0.5f * (std::cos(kPi * v) - 1);
}
float Easing::EaseInExpo(float v) {
    // Reaches 1 exactly but starts at 2^-10, about 0.001, not at 0. EaseOutExpo mirrors this and
    // ends just short of 1.
    return std::pow(2.0f, 10 * (v - 1));
}
float Easing::EaseOutExpo(float v) {
    return -std::pow(2.0f, -10 * v) + 1;
}
float Easing::EaseInOutExpo(float v) {
    v *= 2;
    if (v < 1) return 0.5f * std::pow(2.0f, 10 * (v - 1));
    v -= 1;
    return 0.5f * (-std::pow(2.0f, -10 * v) + 2);
}
float Easing::EaseInCirc(float v) {
    // Input above 1 makes the root's argument negative and the result NaN. Within range, 0.6 gives
    // 1 - 0.8 = 0.2.
    return -(std::sqrt(1 - v * v) - 1);
}
float Easing::EaseOutCirc(float v) {
    v -= 1;
    return std::sqrt(1 - v * v);
}
float Easing::EaseInOutCirc(float v) {
    v *= 2;
    if (v < 1) return -0.5f * (std::sqrt(1 - v * v) - 1);
    v -= 2;
    return 0.5f * (std::sqrt(1 - v * v) + 1);
}
float Easing::EaseInBack(float v) {
    // Dips below 0 before rising: 0.5 gives about -0.088. EaseOutBack mirrors it and passes 1,
    // with about 1.088 at 0.5.
    return v * v * ((kBack + 1) * v - kBack);
}
float Easing::EaseOutBack(float v) {
    v -= 1;
    return v * v * ((kBack + 1) * v + kBack) + 1;
}
float Easing::EaseInOutBack(float v) {
    v *= 2;
    if (v < 1) return 0.5f * (v * v * ((kBackInOut + 1) * v - kBackInOut));
    // Shifts the second half to -1..0, where the sign of the linear term flips so that the curve
    // exceeds 1 and then returns to it.
    v -= 2;
    return 0.5f * (v * v * ((kBackInOut + 1) * v + kBackInOut) + 2);
}

}  // namespace OrvLib::Extensions
