#pragma once

#include <stdexcept>

namespace wire {

/// The one error of the wire layer: input that is not the MessagePack (or LZ4 wrapper) that the reader expects.
/// Truncated, oversized, too deeply nested or out-of-range input all raise it; nothing else is thrown.
class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace wire
