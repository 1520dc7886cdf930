// Save files as the device may hand them back: any bytes, or any plain record encrypted with the right key. Reading
// one gives the record or raises, and the game then sets the file aside.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "resources/aes_extension.h"
#include "resources/local_data_repository.h"
#include "service/userdata/local_records.h"
#include "wire/decode_error.h"

namespace {

using OrvLib::Extensions::AESExtension;

// Turns each input into the bytes of a save file, writes them where the repository looks for a
// record and reads them back as each of the two record types. The repository and the encryption
// share the key and IV below, so an encrypted input gets past decryption and exercises the record
// decoding behind it. The 32 characters here make an AES-256 key.
constexpr std::string_view kKey = "fuzzfuzzfuzzfuzzfuzzfuzzfuzzfuzz";
// AES works on blocks of 16 bytes, and the IV has to be as long: 16 characters.
constexpr std::string_view kIv = "ivivivivivivivi!";

// The process id in the name keeps fuzzers that run side by side out of each other's files.
struct Folder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / fmt::format("yoiakari-save-fuzz-{}", ::getpid());
    ~Folder() { std::filesystem::remove_all(path); }
};

OrvCA::LocalData::LocalDataRepository& Repository() {
    // Declared before the repository, so it is destroyed after it, and the folder outlasts its
    // user.
    static Folder folder;
    static auto repository = [] {
        OrvCA::StorageSettings settings;
        settings.LocalDataKey = kKey;
        settings.LocalDataIv = kIv;
        return std::make_unique<OrvCA::LocalData::LocalDataRepository>(settings, folder.path);
    }();
    return *repository;
}

template <class T>
void TryRead(std::span<const std::uint8_t> bytes) {
    auto& repository = Repository();
    // The stream is a temporary, closed at the end of this statement, so the bytes are on file
    // before Get reads them. Truncation keeps the tail of a longer earlier input out.
    std::ofstream(repository.FilePathOf(T().FileName()), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // An exception of another kind escapes and ends the run as a finding.
    try {
        (void)repository.Get<T>();
    } catch (const wire::DecodeError&) {
    } catch (const std::runtime_error&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Without a first byte there is no mode to read, and size - 1 would wrap around.
    if (size == 0) return 0;
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    std::vector<std::uint8_t> file(rest.begin(), rest.end());
    // An odd first byte, such as the 1 that fuzz_seeds writes, has the rest encrypted as a plain
    // record; an even one leaves it as raw file bytes.
    if (data[0] & 1) {
        static const auto aes = AESExtension::CreateAesManaged(kKey, kIv);
        // If encryption fails, an empty file is tried instead.
        file = AESExtension::Encrypt(file, aes.get()).value_or(std::vector<std::uint8_t>());
    }
    TryRead<userdata::Account>(file);
    TryRead<userdata::SystemData>(file);
    return 0;
}
