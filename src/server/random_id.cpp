/*
 * Builds 32-digit hex identifiers, either from 16 bytes of OpenSSL's random source or from two
 * 64-bit draws of a seeded generator.
 */
#include "server/random_id.h"

#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <stdexcept>

namespace server {
namespace {

constexpr std::size_t kIdBytes = 16;
constexpr char kHexDigits[] = "0123456789abcdef";

}  // namespace

std::string NewRandomId() {
    std::array<unsigned char, kIdBytes> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw std::runtime_error("the cryptographic random source failed");
    }
    std::string id;
    id.reserve(kIdBytes * 2);
    for (const unsigned char byte : bytes) {
        // High half first: 0x3F gives "3f".
        id.push_back(kHexDigits[byte >> 4]);
        id.push_back(kHexDigits[byte & 0x0F]);
    }
    return id;
}

std::string SeededIds::NewId() const {
    // Keeps both draws of one identifier together when threads compete.
    const std::lock_guard lock(_mutex);
    std::string id;
    for (int half = 0; half < 2; ++half) {
        std::uint64_t bits = _random();
        // Lowest digit first; changing this order would change every seeded run.
        for (int digit = 0; digit < 16; ++digit, bits >>= 4) id.push_back(kHexDigits[bits & 0x0F]);
    }
    return id;
}

}  // namespace server
