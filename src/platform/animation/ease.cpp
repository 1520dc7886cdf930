/*
 * Computes easing curves and converts between curves and their names. Most curves are written once
 * in their "in" form, and `Shaped` derives the "out" and "in-out" forms from it; bounce and
 * elastic start from an "out" helper that is mirrored first. The order of the `Ease` values is
 * part of the calculation, while the name table serves both parsing and printing.
 */
#include "platform/animation/ease.h"

#include <array>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

namespace yk::anim {
namespace {

constexpr float kBackOvershoot = 1.70158f;
constexpr float kPi = std::numbers::pi_v<float>;

// Holds one entry for each `Ease` value. The size must match the entries: a spare one would be
// filled as `Linear` with an empty text, and an empty name would then parse.
constexpr std::array<std::pair<Ease, std::string_view>, 33> kNames{{
    {Ease::Linear, "linear"},           {Ease::Stepped, "stepped"},           {Ease::Spring, "spring"},
    {Ease::InQuad, "easeInQuad"},       {Ease::OutQuad, "easeOutQuad"},       {Ease::InOutQuad, "easeInOutQuad"},
    {Ease::InCubic, "easeInCubic"},     {Ease::OutCubic, "easeOutCubic"},     {Ease::InOutCubic, "easeInOutCubic"},
    {Ease::InQuart, "easeInQuart"},     {Ease::OutQuart, "easeOutQuart"},     {Ease::InOutQuart, "easeInOutQuart"},
    {Ease::InQuint, "easeInQuint"},     {Ease::OutQuint, "easeOutQuint"},     {Ease::InOutQuint, "easeInOutQuint"},
    {Ease::InSine, "easeInSine"},       {Ease::OutSine, "easeOutSine"},       {Ease::InOutSine, "easeInOutSine"},
    {Ease::InExpo, "easeInExpo"},       {Ease::OutExpo, "easeOutExpo"},       {Ease::InOutExpo, "easeInOutExpo"},
    {Ease::InCirc, "easeInCirc"},       {Ease::OutCirc, "easeOutCirc"},       {Ease::InOutCirc, "easeInOutCirc"},
    {Ease::InBounce, "easeInBounce"},   {Ease::OutBounce, "easeOutBounce"},   {Ease::InOutBounce, "easeInOutBounce"},
    {Ease::InBack, "easeInBack"},       {Ease::OutBack, "easeOutBack"},       {Ease::InOutBack, "easeInOutBack"},
    {Ease::InElastic, "easeInElastic"}, {Ease::OutElastic, "easeOutElastic"}, {Ease::InOutElastic, "easeInOutElastic"},
}};

// Four arcs of one parabola. Each shift of t centres an arc on its lowest point, and the added
// constant is the height there: the second arc dips to 0.75 at t = 1.5 / 2.75 and is back at 1 at
// t = 2 / 2.75.
float OutBounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float OutElastic(float t) {
    // The wave does not settle exactly: at t = 1 the formula gives about 1.0005, so the ends are
    // returned directly.
    if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
    return std::pow(2.0f, -10 * t) * std::sin((t - 0.075f) * (2 * kPi) / 0.3f) + 1;
}

// In, out and in-out forms of one curve given as its "in" form.
template <class F>
float Shaped(F in, int form, float t) {
    // For x * x at t = 0.25, "in" gives 0.0625, "out" gives 1 - 0.5625 = 0.4375 and "in-out" gives
    // 0.25 / 2 = 0.125.
    switch (form) {
        case 0: return in(t);
        case 1: return 1 - in(1 - t);
        default: return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
    }
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter because `std::tolower` is undefined for negative character values.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // Fixes both ends for every curve; it is also what lets `Stepped` reach 1.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const int index = static_cast<int>(ease);
    // From `InQuad` on, the enum runs in threes of in, out and in-out, so the remainder picks the
    // form: `OutSine` is 16, and (16 - 3) % 3 = 1. A new curve must keep that grouping. The three
    // values before `InQuad` don't use the result.
    const int form = (index - static_cast<int>(Ease::InQuad)) % 3;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::Stepped: return 0;
        case Ease::Spring:
            return (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f) + t) * (1 + 1.2f * (1 - t));
        case Ease::InQuad:
        case Ease::OutQuad:
        case Ease::InOutQuad: return Shaped([](float x) { return x * x; }, form, t);
        case Ease::InCubic:
        case Ease::OutCubic:
        case Ease::InOutCubic: return Shaped([](float x) { return x * x * x; }, form, t);
        case Ease::InQuart:
        case Ease::OutQuart:
        case Ease::InOutQuart: return Shaped([](float x) { return x * x * x * x; }, form, t);
        case Ease::InQuint:
        case Ease::OutQuint:
        case Ease::InOutQuint: return Shaped([](float x) { return x * x * x * x * x; }, form, t);
        case Ease::InSine:
        case Ease::OutSine:
        case Ease::InOutSine: return Shaped([](float x) { return 1 - std::cos(x * kPi / 2); }, form, t);
        case Ease::InExpo:
        case Ease::OutExpo:
        case Ease::InOutExpo:
            return Shaped([](float x) { return x <= 0 ? 0.0f : std::pow(2.0f, 10 * (x - 1)); }, form, t);
        case Ease::InCirc:
        case Ease::OutCirc:
        case Ease::InOutCirc: return Shaped([](float x) { return 1 - std::sqrt(1 - x * x); }, form, t);
        case Ease::InBounce:
        case Ease::OutBounce:
        // Turns the "out" helper into an "in" curve; for form 1, `Shaped` mirrors it back to
        // `OutBounce` itself.
        case Ease::InOutBounce: return Shaped([](float x) { return 1 - OutBounce(1 - x); }, form, t);
        case Ease::InBack:
        case Ease::OutBack:
        case Ease::InOutBack:
            // Negative while x is below 1.70158 / 2.70158, about 0.63, which makes the curve pull
            // back before it advances.
            return Shaped([](float x) { return x * x * ((kBackOvershoot + 1) * x - kBackOvershoot); }, form, t);
        case Ease::InElastic:
        case Ease::OutElastic:
        case Ease::InOutElastic: return Shaped([](float x) { return 1 - OutElastic(1 - x); }, form, t);
    }
    return t;
}

std::optional<Ease> ParseEase(std::string_view name) {
    for (auto& [ease, text] : kNames) {
        if (SameName(name, text)) return ease;
        // "inOutQuad" without the "ease" prefix
        if (text.starts_with("ease") && SameName(name, text.substr(4))) return ease;
    }
    return std::nullopt;
}

std::string_view EaseName(Ease ease) {
    for (auto& [e, text] : kNames)
        if (e == ease) return text;
    // Reached only by a value outside the enum's list, such as one cast from an integer.
    return "linear";
}

}  // namespace yk::anim
