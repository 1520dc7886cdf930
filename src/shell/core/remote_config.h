// The remote configuration as this game has it: values kept on the device, delivered as fresh a frame after each
// fetch.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/async/observable.h"

namespace shell {

/// Where the values of a completed fetch came from.
enum class ConfigOrigin : std::int32_t { Default = 0, Cached = 1, Remote = 2 };

/// Answers fetches from the file "RemoteConfig.json" of the persistent folder (a missing file or key gives the
/// defaults). Each fetch completes as fresh on a later frame.
class RemoteConfig {
public:
    explicit RemoteConfig(std::filesystem::path file);

    /// The user and app attributes are empty in this game; the completion comes on the next frame.
    void FetchAsync();
    yk::Observable<ConfigOrigin> OnFetchCompleted() const { return _completed.AsObservable(); }
    bool GetBool(const std::string& key, bool fallback = false) const;

private:
    std::filesystem::path _file;
    yk::Subject<ConfigOrigin> _completed;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace shell
