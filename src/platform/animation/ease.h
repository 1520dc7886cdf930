// Easing curves shared by rig keys, tweens and the animator.
#pragma once

#include <optional>
#include <string_view>

namespace yk::anim {

/// How a value travels from one key to the next. `Stepped` holds the first value until the next key.
enum class Ease {
    Linear,
    Stepped,
    Spring,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBounce,
    OutBounce,
    InOutBounce,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
};

/// The eased fraction for a linear fraction `t` in [0, 1]. Every curve gives 0 at 0 and 1 at 1; back, elastic and
/// spring overshoot between.
float Evaluate(Ease ease, float t);

/// Reads "linear", "stepped", "easeInOutQuad" or "inOutQuad" (any case). None for an unknown name.
std::optional<Ease> ParseEase(std::string_view name);
std::string_view EaseName(Ease ease);

}  // namespace yk::anim
