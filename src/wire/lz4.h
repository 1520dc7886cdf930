#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "wire/reader.h"
#include "wire/writer.h"

namespace wire {

/// How a serialised value is wrapped.
///   Lz4Block: one extension 99 whose payload is the plain length (D2 and four bytes) and then one LZ4 block.
///   Lz4BlockArray: an array of 1 + N values: extension 98 holding the N plain block lengths as integers, then
///   N bin 32 values, each one LZ4 block; the blocks in order make up the plain value.
/// Both are raw LZ4 blocks without a frame.
enum class Compression { None, Lz4Block, Lz4BlockArray };

/// Largest plain value that either wrapper holds, stated or decoded.
inline constexpr std::size_t kMaxPlainSize = std::size_t{256} << 20;
/// A plain value shorter than this would not shrink, so Compress leaves it as it is.
inline constexpr std::size_t kMinCompressedSize = 64;
inline constexpr std::size_t kDefaultBlockSize = std::size_t{1} << 20;

/// `plain` (one serialised value) in the given wrapper, or unchanged when it is under kMinCompressedSize bytes
/// or `compression` is None.
Bytes Compress(std::span<const std::uint8_t> plain, Compression compression);

void WriteLz4Block(Writer& out, std::span<const std::uint8_t> plain);
void WriteLz4BlockArray(Writer& out, std::span<const std::uint8_t> plain, std::size_t blockSize = kDefaultBlockSize);

/// When the next value is either wrapper, consumes it and returns the plain bytes; otherwise consumes nothing and
/// returns none. An array counts as the block-array form only if its first element is extension 98. Every block
/// must decode to exactly its stated length, and no length may exceed kMaxPlainSize or what its compressed bytes
/// could hold, so a hostile length never causes a large allocation.
std::optional<Bytes> ReadLz4(Reader& in);

}  // namespace wire
