/*
 * Answers each fetch locally: FetchAsync posts a completion marked Remote, and GetBool reads the
 * file anew on each call.
 */
#include "shell/core/remote_config.h"

#include "platform/objects/runtime.h"
#include "platform/os/preferences.h"

namespace shell {

RemoteConfig::RemoteConfig(std::filesystem::path file) : _file(std::move(file)) {}

void RemoteConfig::FetchAsync() {
    // Expires with this object, so a task run after its destruction returns before using `this`.
    std::weak_ptr<bool> alive = _alive;
    yk::Runtime::Current().Post([this, alive] {
        if (alive.expired()) return;
        _completed.OnNext(ConfigOrigin::Remote);
    });
}

bool RemoteConfig::GetBool(const std::string& key, bool fallback) const {
    const yk::Preferences values(_file);
    return values.GetInt(key, fallback ? 1 : 0) != 0;
}

}  // namespace shell
