/*
 * Keeps named blocks of bytes as AES-encrypted files in one folder. Load, Store and Remove all
 * start with FilePathOf, which creates the cipher on first use and turns the name into a file
 * path. Contents and file names both depend on the key and IV, so changing either setting makes
 * earlier files unreachable under their names.
 */
#include "resources/local_data_repository.h"

#include "platform/os/files.h"
#include "resources/file_utility.h"
#include "wire/decode_error.h"

namespace OrvCA::LocalData {

using OrvLib::Extensions::AESExtension;

LocalDataRepository::LocalDataRepository(StorageSettings settings, std::filesystem::path persistentFolder)
    : _settings(std::move(settings)), _folder(std::move(persistentFolder) / "LocalData") {}

void LocalDataRepository::Initialize() {
    if (_settings.LocalDataKey.size() != 32)
        throw std::invalid_argument("the setting LocalDataKey in Settings/Storage must be 32 bytes long");
    if (_settings.LocalDataIv.size() != 16)
        throw std::invalid_argument("the setting LocalDataIv in Settings/Storage must be 16 bytes long");
    _aesManaged = AESExtension::CreateAesManaged(_settings.LocalDataKey, _settings.LocalDataIv);
    // The cached paths were derived with the previous cipher and would be wrong for a new one.
    _filePathDictionary.clear();
}

// Encrypts the name and takes the MD5 of the result, giving 32 hexadecimal digits whatever
// characters the name has. Finding a file again relies on equal names encrypting equally.
std::filesystem::path LocalDataRepository::FilePathOf(const std::string& fileName) {
    if (!_aesManaged) Initialize();
    if (auto it = _filePathDictionary.find(fileName); it != _filePathDictionary.end()) return it->second;
    std::filesystem::create_directories(_folder);
    auto encrypted = AESExtension::Encrypt(fileName, *_aesManaged);
    std::filesystem::path path = _folder / OrvLib::Extensions::Md5Hex(encrypted.value_or(""));
    _filePathDictionary[fileName] = path;
    return path;
}

// A file that does not exist gives none, while an unreadable or empty one throws, so callers can
// tell "never saved" from "damaged".
std::optional<std::vector<std::uint8_t>> LocalDataRepository::Load(const std::string& fileName) {
    auto path = FilePathOf(fileName);
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return std::nullopt;
    auto bytes = yk::ReadFile(path);
    if (!bytes) throw std::runtime_error("cannot read the saved " + fileName);
    auto plain = AESExtension::Decrypt(*bytes, _aesManaged.get());
    if (!plain) throw wire::DecodeError("the saved " + fileName + " is empty");
    wire::Reader reader(*plain);
    auto unpacked = wire::ReadLz4(reader);
    if (!unpacked) return plain;  // stored without compression
    return unpacked;
}

void LocalDataRepository::Store(const std::string& fileName, std::span<const std::uint8_t> packed) {
    // Must come before the encryption: this call creates _aesManaged if needed.
    auto path = FilePathOf(fileName);
    auto encrypted = AESExtension::Encrypt(std::vector<std::uint8_t>(packed.begin(), packed.end()), _aesManaged.get());
    yk::ReplaceFile(path, encrypted.value_or(std::vector<std::uint8_t>()));
}

void LocalDataRepository::Remove(const std::string& fileName) {
    yk::DeleteFile(FilePathOf(fileName));
}

}  // namespace OrvCA::LocalData
