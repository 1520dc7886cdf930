#include "resources/external_resources/asset_bundle.h"

namespace OrvLib::Modules::ExternalResources {

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::span<const std::uint8_t> bytes) {
    auto bundle = std::make_shared<AssetBundle>();
    try {
        wire::Reader reader(bytes);
        const wire::Reader::Nesting nesting(reader);
        const std::uint32_t count = reader.ReadMapHeader();
        for (std::uint32_t i = 0; i < count; ++i) {
            std::string path = reader.ReadString();
            auto data = reader.ReadBin();
            bundle->_assets.insert_or_assign(std::move(path), std::vector<std::uint8_t>(data.begin(), data.end()));
        }
        if (!reader.AtEnd()) return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
    return bundle;
}

std::vector<std::uint8_t> AssetBundle::Pack(const std::map<std::string, std::vector<std::uint8_t>>& assets) {
    wire::Writer out;
    out.WriteMapHeader(static_cast<std::uint32_t>(assets.size()));
    for (const auto& [path, data] : assets) {
        out.WriteString(path);
        out.WriteBin(data);
    }
    return std::move(out).Take();
}

bool AssetBundle::Contains(const std::string& assetPath) const {
    return _assets.contains(assetPath);
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    for (const auto& [path, data] : _assets) names.push_back(path);
    return names;
}

void AssetBundle::Unload(bool) {
    _assets.clear();
    _unloaded = true;
}

}  // namespace OrvLib::Modules::ExternalResources
