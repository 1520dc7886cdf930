#include "resources/storage_settings.h"

#include <fmt/format.h>

#include "resources/aes_extension.h"
#include "resources/external_resources/external_resources.h"
#include "resources/file_utility.h"
#include "resources/web_request.h"

namespace OrvCA {

StorageSettings StorageSettings::FromData(const yk::Data& data) {
    StorageSettings settings;
    auto read = [&](const char* name, std::string& field, std::size_t length) {
        const yk::Data* value = data.Find(name);
        field = value && value->IsString() ? value->AsString() : std::string();
        if (length != 0 && field.size() != length)
            throw std::invalid_argument(
                fmt::format("the setting {} in Settings/Storage must be {} bytes long", name, length));
    };
    read("LocalDataKey", settings.LocalDataKey, 32);
    read("LocalDataIv", settings.LocalDataIv, 16);
    read("DefaultPassword", settings.DefaultPassword, 16);
    read("Salt", settings.Salt, 16);
    read("HmacKey", settings.HmacKey, 9);
    read("PackagePassword", settings.PackagePassword, 16);
    read("PinnedKey", settings.PinnedKey, 0);
    return settings;
}

void StorageSettings::Apply() const {
    OrvLib::Extensions::AESExtension::Configure(DefaultPassword, Salt);
    OrvLib::Extensions::Utility::FileUtility::ConfigureHmacKey(HmacKey);
    OrvLib::Modules::Networking::MyCertificateHandler::Configure(PinnedKey);
    OrvLib::Modules::ExternalResources::ExternalResources::ConfigurePackagePassword(PackagePassword);
}

}  // namespace OrvCA
