// The master blob, as the game reads it from the service and the server reads it from the content or the admin
// service: it loads, or the game raises a decoding error and the server rejects it.
#include <cstddef>
#include <cstdint>
#include <span>

#include "masterdata/memory_database.h"
#include "server/master_catalog.h"
#include "wire/decode_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> blob(data, size);
    try {
        const master::MemoryDatabase db(blob);
    } catch (const wire::DecodeError&) {
    }
    try {
        (void)server::MasterCatalog::Load(wire::Bytes(blob.begin(), blob.end()), wire::Timestamp{});
    } catch (const server::MasterRejected&) {
    }
    return 0;
}
