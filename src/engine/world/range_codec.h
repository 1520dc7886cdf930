// Float ranges in data: a list of two numbers, [min, max].
#pragma once

#include "framework/runtime/probability_calclator.h"
#include "platform/objects/field_codec.h"

namespace yk {

template <>
struct FieldCodec<OrvLib::Modules::RangeFloat> {
    static void Load(OrvLib::Modules::RangeFloat& field, const Data& value, LoadContext& context) {
        glm::vec2 pair{0.0f};
        FieldCodec<glm::vec2>::Load(pair, value, context);
        field = OrvLib::Modules::RangeFloat(pair.x, pair.y);
    }
};

}  // namespace yk
