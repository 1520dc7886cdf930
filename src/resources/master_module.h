// Tables shipped as files of their own: each master type downloads its encrypted file into the cache folder when the
// server announces a version it does not hold, and loads it into a map by key on demand. The game's own tables come
// from the master database instead; this is the library's way for tables that travel apart.
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/debug.h"
#include "framework/runtime/reactive_helpers.h"
#include "framework/runtime/stream_routines.h"
#include "framework/util/path_utility.h"
#include "framework/util/singleton.h"
#include "platform/async/worker.h"
#include "platform/objects/runtime.h"
#include "platform/os/files.h"
#include "platform/os/preferences.h"
#include "resources/aes_extension.h"
#include "resources/engine_web_request.h"
#include "wire/fields.h"
#include "wire/lz4.h"

namespace OrvLib::Modules::Master {

using Utilities::Rx::CancellationToken;

class IMaster {
public:
    virtual ~IMaster() = default;
    virtual std::string Version() const = 0;
    /// True when the cache file is there and was downloaded for exactly this version.
    virtual bool CheckVersion(const std::string& masterVersion) = 0;
    virtual void ClearVersion() = 0;
    /// Downloads the file again; one flag, true when a file arrived. Does not load it.
    virtual yk::Observable<bool> Update(std::string masterVersion, CancellationToken cancellation) = 0;
    /// Reads the cache file into the records; one flag. A bad file is logged and deleted, and gives false.
    virtual yk::Observable<bool> Load(std::shared_ptr<const Extensions::AesManaged> aes) = 0;
};

/// What a cache file holds: a map with the one key "records".
template <class TMasterData>
struct MasterContainer {
    std::vector<TMasterData> records;
    static constexpr auto Describe() { return wire::Fields(wire::Field("records", &MasterContainer::records)); }
};

/// Knows where the cache files live and every master made so far.
class MasterManager : public Extensions::Behaviour::Singleton<MasterManager> {
public:
    static constexpr std::string_view MasterFileExtension = ".master";

    std::vector<IMaster*> All;
    std::string InstallDirectory = yk::Folders::Current().cache.generic_string();

    /// A master type names itself: `TypeName`, e.g. "ItemMaster".
    template <class T>
    static std::string GetMasterFileName() {
        return std::string(T::TypeName) + std::string(MasterFileExtension);
    }
    template <class T>
    std::string GetInstallPath() const {
        return Extensions::Utility::PathUtility::Combine(InstallDirectory, GetMasterFileName<T>());
    }
};

namespace detail {

/// The player preferences of the run, bound in its services.
yk::Preferences* PlayerPreferences();
std::string UpperCase(std::string_view text);

}  // namespace detail

/// A master of one record type. `TMaster` derives from it, has a default constructor and a `TypeName`;
/// `TMasterContainer` is a MasterContainer<TMasterRecord> with a wire codec.
template <class TMaster, class TMasterContainer, class TMasterRecord>
class Master : public IMaster {
public:
    /// The single instance, made on first use and listed in the manager.
    static TMaster& Instance() {
        auto& slot = Slot();
        if (!slot) {
            slot = std::make_unique<TMaster>();
            MasterManager::Instance().All.push_back(slot.get());
        }
        return *slot;
    }
    /// Forgets the instance; for tests and the end of a run.
    static void ReleaseInstance() {
        auto& slot = Slot();
        if (!slot) return;
        if (MasterManager::Exists()) std::erase(MasterManager::Instance().All, static_cast<IMaster*>(slot.get()));
        slot.reset();
    }

    /// Access to the stored version, under "<TYPE NAME IN UPPER CASE>_VERSION".
    struct Prefs {
        static std::string Key() { return detail::UpperCase(TMaster::TypeName) + "_VERSION"; }
        std::string Version() const {
            auto* preferences = detail::PlayerPreferences();
            return preferences ? preferences->GetString(Key()) : std::string();
        }
        void SetVersion(std::string value) {
            if (auto* preferences = detail::PlayerPreferences()) preferences->SetString(Key(), std::move(value));
        }
    };

    void SetRecords(const std::vector<std::optional<TMasterRecord>>& masterRecords) {
        _records.clear();
        for (const auto& record : masterRecords) SetRecord(record);
    }
    void SetRecords(const std::vector<TMasterRecord>& masterRecords) {
        _records.clear();
        for (const auto& record : masterRecords) SetRecord(record);
    }
    std::vector<TMasterRecord> GetAllRecords() const {
        std::vector<TMasterRecord> all;
        all.reserve(_records.size());
        for (const auto& [key, record] : _records) all.push_back(record);
        return all;
    }
    const TMasterRecord* GetRecord(const std::string& key) const {
        auto it = _records.find(key);
        return it == _records.end() ? nullptr : &it->second;
    }

    std::string Version() const override { return _versionPrefs.Version(); }
    /// The cache file of this master type.
    std::filesystem::path InstallPath() const { return MasterManager::Instance().template GetInstallPath<TMaster>(); }

    bool CheckVersion(const std::string& masterVersion) override {
        std::error_code error;
        return std::filesystem::exists(InstallPath(), error) && _versionPrefs.Version() == masterVersion;
    }

    void ClearVersion() override {
        yk::DeleteFile(InstallPath());
        _versionPrefs.SetVersion("");
        _records.clear();
    }

    yk::Observable<bool> Update(std::string masterVersion, CancellationToken cancellation) override {
        return yk::FromCoroutine<bool>([this, masterVersion, cancellation](yk::Observer<bool> observer) {
            return UpdateCore(observer, this, masterVersion, cancellation);
        });
    }

    yk::Observable<bool> Load(std::shared_ptr<const Extensions::AesManaged> aes) override {
        return yk::FromCoroutine<bool>(
            [this, aes](yk::Observer<bool> observer) { return LoadCore(observer, this, aes); });
    }

protected:
    virtual void OnError() { ClearVersion(); }
    virtual std::string GetRecordKey(const TMasterRecord& record) const = 0;
    /// Downloads the master's file to its install path; one value when it is there.
    virtual yk::Observable<yk::Unit> DownloadMaster() = 0;

private:
    static std::unique_ptr<TMaster>& Slot() {
        static std::unique_ptr<TMaster> instance;
        return instance;
    }

    void SetRecord(const std::optional<TMasterRecord>& masterRecord) {
        if (!masterRecord) return;
        auto key = GetRecordKey(*masterRecord);
        if (_records.try_emplace(key, *masterRecord).second) return;
        Debug::LogErrorFormat("{0}\n\n Master : {1}\nKey : {2}\n",
                              "Master register error!\nRegistered keys can not be registered.", TMaster::TypeName, key);
    }

    static yk::Routine LoadCore(yk::Observer<bool> observer, Master* self,
                                std::shared_ptr<const Extensions::AesManaged> aes) {
        auto path = self->InstallPath();
        std::optional<std::vector<std::uint8_t>> plain;
        try {
            plain = co_await yk::RunOnWorker([path, aes] {
                auto bytes = yk::ReadFile(path);
                if (!bytes) throw std::runtime_error("cannot read the master file " + path.generic_string());
                auto decrypted = Extensions::AESExtension::Decrypt(*bytes, aes.get());
                if (!decrypted) throw wire::DecodeError("the master file " + path.generic_string() + " is empty");
                return decrypted;
            });
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
        bool result = false;
        if (plain) {
            try {
                wire::Reader reader(*plain);
                auto unpacked = wire::ReadLz4(reader);
                auto container = wire::Deserialize<TMasterContainer>(unpacked ? *unpacked : *plain);
                self->SetRecords(container.records);
                result = true;
            } catch (...) {
                Debug::LogException(std::current_exception());
            }
        }
        if (!result) {
            yk::DeleteFile(path);
            self->OnError();
        }
        observer.OnNext(result);
        observer.OnCompleted();
    }

    static yk::Routine UpdateCore(yk::Observer<bool> observer, Master* self, std::string masterVersion,
                                  CancellationToken cancellation) {
        auto path = self->InstallPath();
        yk::DeleteFile(path);
        bool result = true;
        {
            Networking::HeldAwait<yk::Unit> download(self->DownloadMaster());
            while (!download.IsDone() && !cancellation.IsCancellationRequested()) co_await yk::NextFrame{};
            auto end = download.Result();
            std::error_code error;
            if (!download.IsDone() || end.Failed() || !end.last || !std::filesystem::exists(path, error))
                result = false;
        }
        self->_versionPrefs.SetVersion(result ? masterVersion : std::string());
        observer.OnNext(result);
        observer.OnCompleted();
    }

    std::map<std::string, TMasterRecord> _records;
    Prefs _versionPrefs;
};

}  // namespace OrvLib::Modules::Master
