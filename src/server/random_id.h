#pragma once

#include <cstdint>
#include <mutex>
#include <random>
#include <string>

namespace server {

/// A new identifier for an account, a record or a take-over token: 128 bits from the operating system's
/// cryptographic source, as 32 lower-case hex digits. Identifiers are the users' only credential, so they must not
/// be guessable; throws std::runtime_error when the source fails rather than hand out a weak one.
std::string NewRandomId();

/// Where the rules take new identifiers from. Called from several threads at once.
class IdSource {
public:
    virtual ~IdSource() = default;
    virtual std::string NewId() const = 0;
};

/// The identifiers of real accounts: NewRandomId.
class CryptoIds final : public IdSource {
public:
    std::string NewId() const override { return NewRandomId(); }
};

/// Identifiers that repeat from run to run for one seed, in the same form, so that a driven run of the game with
/// its own server repeats exactly. Guessable: never for a server that others reach.
class SeededIds final : public IdSource {
public:
    explicit SeededIds(std::uint64_t seed) : _random(seed) {}
    std::string NewId() const override;

private:
    mutable std::mutex _mutex;
    mutable std::mt19937_64 _random;
};

}  // namespace server
