// AES-CBC with PKCS7 padding, keys from a password (PBKDF2) or from key and IV texts, and the shared instance.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace OrvLib::Extensions {

using Bytes = std::vector<std::uint8_t>;

/// An AES-256-CBC key and IV with PKCS7 padding. Never changed after creation; every call makes its own cipher
/// context, so one instance may serve several threads at once.
class AesManaged {
public:
    AesManaged(Bytes key, Bytes iv);
    const Bytes& Key() const { return _key; }
    const Bytes& IV() const { return _iv; }

private:
    Bytes _key;
    Bytes _iv;
};

/// Raised when decryption finds a bad length or bad padding.
class CryptographicException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AESExtension {
public:
    /// The password and salt of the shared instance and of every password-derived one. Set once at start-up from the
    /// settings; they stay fixed for the life of an installation.
    static void Configure(std::string defaultPassword, std::string salt);

    /// The shared instance, made from the default password on first use.
    static std::shared_ptr<const AesManaged> Default();
    /// PBKDF2-HMAC-SHA1 over the password with the salt and 64 iterations: key = first 32 bytes, IV = next 16.
    /// None for an empty password.
    static std::shared_ptr<const AesManaged> CreateAesManaged(std::string_view password);
    /// Key and IV taken as their UTF-8 bytes. None when either is empty.
    static std::shared_ptr<const AesManaged> CreateAesManaged(std::string_view key, std::string_view iv);

    /// None for none or empty input; otherwise the cipher text. Without an instance the shared one is used.
    static std::optional<Bytes> Encrypt(const std::optional<Bytes>& value, const AesManaged* aes = nullptr);
    /// The UTF-8 bytes encrypted, as padded Base64 without line breaks; none for empty text.
    static std::optional<std::string> Encrypt(std::string_view value, const AesManaged& aes);
    /// None for none or empty input; throws CryptographicException for a bad length or padding.
    static std::optional<Bytes> Decrypt(const std::optional<Bytes>& value, const AesManaged* aes = nullptr);
};

/// Standard Base64 with padding and no line breaks.
std::string ToBase64(std::span<const std::uint8_t> bytes);
std::optional<Bytes> FromBase64(std::string_view text);

}  // namespace OrvLib::Extensions
