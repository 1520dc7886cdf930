// Compiled content files: a Data tree as MessagePack.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/assets/data.h"

namespace yk {

std::vector<std::uint8_t> EncodeData(const Data& data);
/// Throws ContentError on damaged input.
Data DecodeData(std::span<const std::uint8_t> bytes);

}  // namespace yk
