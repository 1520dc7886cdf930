/*
 * Keeps keys sorted by time, so evaluation finds the two keys around a time by binary search.
 */
#include "platform/animation/animation_curve.h"

#include <algorithm>

namespace yk::anim {

AnimationCurve::AnimationCurve(std::vector<CurveKey> keys) : _keys(std::move(keys)) {
    std::ranges::sort(_keys, {}, &CurveKey::time);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

void AnimationCurve::AddKey(CurveKey key) {
    // Inserting after keys of equal time keeps the order that Evaluate searches by.
    auto at = std::ranges::upper_bound(_keys, key.time, {}, &CurveKey::time);
    _keys.insert(at, key);
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) return 0;
    if (time <= _keys.front().time) return _keys.front().value;
    if (time >= _keys.back().time) return _keys.back().value;
    auto next = std::ranges::upper_bound(_keys, time, {}, &CurveKey::time);
    const CurveKey& b = *next;
    const CurveKey& a = *std::prev(next);
    const float span = b.time - a.time;
    if (span <= 0) return b.value;
    const float t = (time - a.time) / span;
    const float t2 = t * t, t3 = t2 * t;
    // Hermite weights: at t = 0.5 the values weigh 0.5 each and the tangents 0.125 and -0.125.
    // Tangents are slopes per unit of time, hence the factor `span` below.
    const float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace yk::anim
