// Records that the device keeps between runs: one encrypted file per record type under "<persistent>/LocalData/".
#pragma once

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/objects/container.h"
#include "resources/aes_extension.h"
#include "resources/storage_settings.h"
#include "wire/fields.h"
#include "wire/lz4.h"

namespace OrvCA::LocalData {

/// Base of the records kept on the device. `FileName` is the stable name of the record's file before it is disguised.
class LocalData {
public:
    virtual ~LocalData() = default;
    virtual std::string FileName() const = 0;
};

/// A record that can be kept: a LocalData with a default constructor and a wire field list.
template <class T>
concept LocalRecord = std::derived_from<T, LocalData> && std::default_initializable<T> &&
                      requires(wire::Writer& w, const T& t) { wire::Codec<T>::Write(w, t); };

/// `Get` never gives nothing: a type without a file gives a default record. A damaged file makes `Get` raise and is
/// left as it is; `Save` replaces the file whole or raises and leaves the old one.
class ILocalDataRepository {
public:
    virtual ~ILocalDataRepository() = default;

    template <LocalRecord T>
    T Get() {
        auto plain = Load(T().FileName());
        if (!plain) return T();
        wire::Reader probe(*plain);
        if (!plain->empty() && probe.NextIsNil()) return T();
        return wire::Deserialize<T>(*plain);
    }
    template <LocalRecord T>
    void Save(const T& data) {
        wire::Bytes plain = wire::Serialize(data);
        wire::Writer packed;
        wire::WriteLz4BlockArray(packed, plain);
        Store(data.FileName(), packed.Data());
    }
    template <LocalRecord T>
    void Delete() {
        Remove(T().FileName());
    }

protected:
    /// The decrypted and unpacked record, or none when there is no file. Throws for a damaged file.
    virtual std::optional<std::vector<std::uint8_t>> Load(const std::string& fileName) = 0;
    virtual void Store(const std::string& fileName, std::span<const std::uint8_t> packed) = 0;
    virtual void Remove(const std::string& fileName) = 0;
};

/// The repository on disk: MessagePack in the LZ4 block-array form, then AES-256-CBC with the settings' key and IV.
/// A file's name is the MD5 of the Base64 of its encrypted record name, so the folder does not show what each holds.
class LocalDataRepository final : public ILocalDataRepository, public yk::IInitializable {
public:
    LocalDataRepository(StorageSettings settings, std::filesystem::path persistentFolder);
    void Initialize() override;

    std::filesystem::path FilePathOf(const std::string& fileName);

protected:
    std::optional<std::vector<std::uint8_t>> Load(const std::string& fileName) override;
    void Store(const std::string& fileName, std::span<const std::uint8_t> packed) override;
    void Remove(const std::string& fileName) override;

private:
    StorageSettings _settings;
    std::filesystem::path _folder;
    std::shared_ptr<const OrvLib::Extensions::AesManaged> _aesManaged;
    std::map<std::string, std::filesystem::path> _filePathDictionary;
};

}  // namespace OrvCA::LocalData
