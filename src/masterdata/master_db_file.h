#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>

#include "masterdata/memory_database.h"
#include "wire/writer.h"

namespace master {

/// Where the packaged master blob lies, under the content folder.
inline constexpr std::string_view kMasterDbFile = "Master/Master.bin";

/// The packaged master blob, read whole. Throws std::runtime_error when the file cannot be opened, or when it
/// ends before the length it had when opened.
wire::Bytes ReadMasterDbFile(const std::filesystem::path& contentFolder);

/// The database of a fetched blob, texts interned. No bytes at all (the service may answer nil) fail like a
/// damaged blob, with wire::DecodeError; the caller's current database is untouched either way.
std::shared_ptr<const MemoryDatabase> BuildMasterDb(std::span<const std::uint8_t> blob);
/// The same read as the game reads it, through `formatterResolver`, or the default options' resolver when null.
std::shared_ptr<const MemoryDatabase> BuildMasterDb(std::span<const std::uint8_t> blob,
                                                    const wire::IFormatterResolver* formatterResolver);

}  // namespace master
