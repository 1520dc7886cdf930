// A curve of keys with tangents, as data writes it for fades, gauges and clip channels.
#pragma once

#include <vector>

#include "platform/objects/field_codec.h"

namespace yk::anim {

struct CurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key
    float outTangent = 0;  // slope leaving it
};

/// Cubic between keys (Hermite, by the tangents), and clamped outside them: before the first key it gives the first
/// value, after the last the last. An empty curve gives 0.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<CurveKey> keys);
    /// A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);

    float Evaluate(float time) const;
    const std::vector<CurveKey>& Keys() const { return _keys; }
    void AddKey(CurveKey key);
    /// The time of the last key (0 for none).
    float Duration() const { return _keys.empty() ? 0.0f : _keys.back().time; }

private:
    std::vector<CurveKey> _keys;  // by time
};

}  // namespace yk::anim

namespace yk {

/// Curves in data: a list of keys, each [time, value] or [time, value, in tangent, out tangent].
template <>
struct FieldCodec<anim::AnimationCurve> {
    static void Load(anim::AnimationCurve& field, const Data& value, LoadContext&) {
        std::vector<anim::CurveKey> keys;
        for (auto& key : value.Items()) {
            auto& items = key.Items();
            if (items.size() != 2 && items.size() != 4)
                throw ContentError(key, "a curve key is [time, value] or [time, value, in, out]");
            anim::CurveKey k{static_cast<float>(items[0].AsFloat()), static_cast<float>(items[1].AsFloat()), 0, 0};
            if (items.size() == 4) {
                k.inTangent = static_cast<float>(items[2].AsFloat());
                k.outTangent = static_cast<float>(items[3].AsFloat());
            }
            keys.push_back(k);
        }
        field = anim::AnimationCurve(std::move(keys));
    }
};

}  // namespace yk
