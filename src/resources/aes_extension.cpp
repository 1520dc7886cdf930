/*
 * Turns byte buffers into AES-256-CBC cipher text and back through one routine, Run, which serves
 * both directions. Keys come either from a password stretched to 48 bytes or from key and IV texts
 * given by the caller. The password, the salt and the shared instance sit behind one mutex.
 * Configure has to come before Default, which throws while the password is empty. Encrypt and
 * Decrypt fall back on Default when they get no instance.
 */
#include "resources/aes_extension.h"

#include <openssl/evp.h>

#include <mutex>

namespace OrvLib::Extensions {
namespace {

// Part of the key derivation: another count gives other keys, and data encrypted before the change
// no longer decrypts.
constexpr int kIterations = 64;
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kIvSize = 16;

struct Configuration {
    std::mutex mutex;
    std::string password;
    std::string salt;
    std::shared_ptr<const AesManaged> shared;
};

Configuration& Config() {
    static Configuration config;
    return config;
}

Bytes Run(const AesManaged& aes, std::span<const std::uint8_t> input, bool encrypt) {
    // The constructor and the key-and-IV factory accept any length, so a 31-byte key is refused
    // only here, at its first use.
    if (aes.Key().size() != kKeySize || aes.IV().size() != kIvSize)
        throw CryptographicException("the key must be 32 bytes and the IV 16");
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!context) throw CryptographicException("no cipher context");
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, aes.Key().data(), aes.IV().data(),
                          encrypt ? 1 : 0) != 1)
        throw CryptographicException("the cipher cannot start");
    if (!encrypt && input.size() % 16 != 0) throw CryptographicException("the input is not a whole number of blocks");
    // Padding adds 1 to 16 bytes, so one spare block is enough: 16 bytes in give 32 out, and 20
    // give 32 as well.
    Bytes output(input.size() + 16);
    int written = 0;
    if (EVP_CipherUpdate(context.get(), output.data(), &written, input.data(), static_cast<int>(input.size())) != 1)
        throw CryptographicException("the cipher failed");
    int last = 0;
    // Encrypting writes the padded last block here; decrypting checks and strips the padding, so a
    // wrong key usually shows up at this call.
    if (EVP_CipherFinal_ex(context.get(), output.data() + written, &last) != 1)
        throw CryptographicException("padding is invalid and cannot be removed");
    output.resize(static_cast<std::size_t>(written + last));
    return output;
}

}  // namespace

AesManaged::AesManaged(Bytes key, Bytes iv) : _key(std::move(key)), _iv(std::move(iv)) {}

void AESExtension::Configure(std::string defaultPassword, std::string salt) {
    auto& config = Config();
    std::lock_guard lock(config.mutex);
    config.password = std::move(defaultPassword);
    config.salt = std::move(salt);
    // Drops the instance made from the old values, so that the next Default derives a new one;
    // holders of the old pointer keep theirs.
    config.shared.reset();
}

std::shared_ptr<const AesManaged> AESExtension::Default() {
    auto& config = Config();
    std::string password;
    {
        std::lock_guard lock(config.mutex);
        if (config.shared) return config.shared;
        password = config.password;
    }
    // Runs without the lock because CreateAesManaged takes the same non-recursive mutex for the
    // salt. Two threads may therefore both derive an instance; the second check below keeps the
    // first one stored, and both callers get that one.
    auto made = CreateAesManaged(password);
    if (!made) throw CryptographicException("no default password is configured");
    std::lock_guard lock(config.mutex);
    if (!config.shared) config.shared = made;
    return config.shared;
}

std::shared_ptr<const AesManaged> AESExtension::CreateAesManaged(std::string_view password) {
    if (password.empty()) return nullptr;
    std::string salt;
    {
        auto& config = Config();
        std::lock_guard lock(config.mutex);
        salt = config.salt;
    }
    Bytes derived(kKeySize + kIvSize);
    if (PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()),
                               reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                               kIterations, static_cast<int>(derived.size()), derived.data()) != 1)
        throw CryptographicException("key derivation failed");
    return std::make_shared<AesManaged>(Bytes(derived.begin(), derived.begin() + kKeySize),
                                        Bytes(derived.begin() + kKeySize, derived.end()));
}

std::shared_ptr<const AesManaged> AESExtension::CreateAesManaged(std::string_view key, std::string_view iv) {
    if (key.empty() || iv.empty()) return nullptr;
    return std::make_shared<AesManaged>(Bytes(key.begin(), key.end()), Bytes(iv.begin(), iv.end()));
}

std::optional<Bytes> AESExtension::Encrypt(const std::optional<Bytes>& value, const AesManaged* aes) {
    if (!value || value->empty()) return std::nullopt;
    // Holds the shared instance for the whole call, since `aes` is only a raw pointer and
    // Configure may drop the stored one meanwhile.
    std::shared_ptr<const AesManaged> shared;
    if (!aes) {
        shared = Default();
        aes = shared.get();
    }
    return Run(*aes, *value, true);
}

std::optional<std::string> AESExtension::Encrypt(std::string_view value, const AesManaged& aes) {
    if (value.empty()) return std::nullopt;
    Bytes bytes(value.begin(), value.end());
    return ToBase64(Run(aes, bytes, true));
}

std::optional<Bytes> AESExtension::Decrypt(const std::optional<Bytes>& value, const AesManaged* aes) {
    if (!value || value->empty()) return std::nullopt;
    std::shared_ptr<const AesManaged> shared;
    if (!aes) {
        shared = Default();
        aes = shared.get();
    }
    return Run(*aes, *value, false);
}

std::string ToBase64(std::span<const std::uint8_t> bytes) {
    // Every started group of three bytes takes four characters: 5 bytes give 4 * (7 / 3) = 8. The
    // encoder also writes a closing zero, which lands on the string's own terminator.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(), static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(n));
    return text;
}

std::optional<Bytes> FromBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    Bytes bytes(text.size() / 4 * 3);
    int n = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // The decoder counts padding as zero bytes. "TWE=" gives n = 3 with one "=", so two bytes
    // remain; "TQ==" leaves one.
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') ++padding;
    if (text.size() > 1 && text[text.size() - 2] == '=') ++padding;
    bytes.resize(static_cast<std::size_t>(n) - padding);
    return bytes;
}

}  // namespace OrvLib::Extensions
