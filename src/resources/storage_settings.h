// The keys of the files that the game keeps, read from the settings file "Settings/Storage" at start-up.
#pragma once

#include <string>

#include "platform/assets/data.h"

namespace OrvCA {

/// Never logged. A value of the wrong length stops start-up with a message that names the setting.
struct StorageSettings {
    std::string LocalDataKey;     // 32 characters: the AES-256 key of the saves
    std::string LocalDataIv;      // 16 characters
    std::string DefaultPassword;  // 16 characters
    std::string Salt;             // 16 bytes
    std::string HmacKey;          // 9 characters
    std::string PackagePassword;  // 16 characters
    std::string PinnedKey;        // Base64 DER; empty refuses every certificate

    /// Reads and checks the settings; throws std::invalid_argument naming the first bad setting.
    static StorageSettings FromData(const yk::Data& data);
    /// Hands the values to the cipher and digest utilities.
    void Apply() const;
};

}  // namespace OrvCA
