// Float comparison as the engine does it, and the error of members that this build leaves without a body.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace OrvLib {

/// Equal within a millionth of the larger magnitude (or a tiny absolute amount near zero).
inline bool Approximately(float a, float b) {
    float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::denorm_min() * 8);
}

/// Raised by members that callers must not reach.
class NotImplementedError : public std::logic_error {
public:
    explicit NotImplementedError(const std::string& what) : std::logic_error(what + " is not implemented") {}
};

}  // namespace OrvLib
