/*
 * Reads the two settings assets and picks the server entry for this run. Loaded fetches an asset
 * through its FromData and keeps the result in the runtime's services, where later calls find it.
 * ActiveNetwork takes the environment from the build setting, looks for it among the network
 * entries and keeps the choice the same way, so Env and URL answer from one entry for the whole
 * run.
 */
#include "shell/core/network_setting.h"

#include <fmt/format.h>

#include <array>
#include <stdexcept>
#include <utility>

#include "framework/debug.h"
#include "platform/assets/content.h"
#include "platform/objects/runtime.h"

namespace {

using Environment = NetworkSetting::Environment;
using ClientType = NetworkSetting::ClientType;

// The position in the list is the enumeration's number, in both directions, so a new value needs
// its name at the matching place and a larger array size.
constexpr std::array<std::string_view, 4> kEnvironmentNames{"Localhost", "Development", "Staging", "Production"};
constexpr std::array<std::string_view, 3> kClientNames{"development", "staging", "production"};

// Names must match exactly, including case. For an environment, "Staging" and the number 2 both
// give Staging, while "staging" or 4 gives none.
template <class E, std::size_t N>
std::optional<E> ParseEnum(const yk::Data& value, const std::array<std::string_view, N>& names) {
    if (value.IsString()) {
        for (std::size_t i = 0; i < N; ++i)
            if (value.AsString() == names[i]) return static_cast<E>(i);
        return std::nullopt;
    }
    // The range is checked before the cast, so a number without a name never becomes an
    // enumeration value.
    if (value.GetKind() == yk::Data::Kind::Int && value.AsInt() >= 0 && value.AsInt() < std::int64_t(N))
        return static_cast<E>(value.AsInt());
    return std::nullopt;
}

template <class E>
E Required(const yk::Data& map, std::string_view key, std::optional<E> (*parse)(const yk::Data&)) {
    const yk::Data* value = map.Find(key);
    std::optional<E> parsed = value ? parse(*value) : std::nullopt;
    // A missing key and an unreadable value end alike. The message gives the value's own place if
    // there is one, or else that of the map.
    if (!parsed)
        throw std::invalid_argument(
            fmt::format("{}: {} is none of its names", value ? value->Where() : map.Where(), key));
    return *parsed;
}

/// The run's copy of a settings asset, loaded on its first use.
template <class Setting>
std::shared_ptr<const Setting> Loaded(std::string_view path) {
    auto& services = yk::Runtime::Current().Services();
    if (auto kept = services.TryResolve<Setting>()) return kept;
    const auto asset = yk::Resources::Load<yk::DataAsset>(path);
    // A missing asset is not remembered, so the next call tries to load it again.
    if (!asset) return nullptr;
    auto setting = std::make_shared<Setting>(Setting::FromData(asset->data));
    services.BindInstance(setting);
    return setting;
}

/// The entry chosen for the run.
struct ActiveItemHolder {
    NetworkSetting::Item item;
};

}  // namespace

std::string_view ToString(Environment env) {
    return kEnvironmentNames.at(static_cast<std::size_t>(env));
}

std::string_view ToString(ClientType client) {
    return kClientNames.at(static_cast<std::size_t>(client));
}

std::optional<Environment> ParseEnvironment(const yk::Data& value) {
    return ParseEnum<Environment>(value, kEnvironmentNames);
}

std::optional<ClientType> ParseClientType(const yk::Data& value) {
    return ParseEnum<ClientType>(value, kClientNames);
}

std::string NetworkSetting::Item::ToString() const {
    // The leading :: is needed: inside the struct, this member would hide the free functions of
    // the same name.
    return fmt::format("{0}: {1} # {2}", ::ToString(env), url, ::ToString(client));
}

NetworkSetting NetworkSetting::FromData(const yk::Data& data) {
    NetworkSetting setting;
    const yk::Data* items = data.Find("Items");
    // Without a list the result has no entries and nothing is thrown here; ActiveItem throws
    // later, when it asks for the first one.
    if (!items || !items->IsList()) return setting;
    for (const yk::Data& entry : items->Items()) {
        Item item;
        item.env = Required<Environment>(entry, "env", &ParseEnvironment);
        // The address is optional, unlike the two enumerations: if it is missing or no string, it
        // stays empty.
        if (const yk::Data* url = entry.Find("url"); url && url->IsString()) item.url = url->AsString();
        item.client = Required<ClientType>(entry, "client", &ParseClientType);
        setting.Items.push_back(std::move(item));
    }
    return setting;
}

std::shared_ptr<const NetworkSetting> NetworkSetting::Instance() {
    return Loaded<NetworkSetting>(AssetPath);
}

BuildSetting BuildSetting::FromData(const yk::Data& data) {
    BuildSetting setting;
    setting.AndroidNetworkEnv = Required<Environment>(data, "AndroidNetworkEnv", &ParseEnvironment);
    return setting;
}

std::shared_ptr<const BuildSetting> BuildSetting::Instance() {
    auto setting = Loaded<BuildSetting>(AssetPath);
    if (!setting) Debug::LogError("Not exists BuildSetting");
    return setting;
}

const NetworkSetting::Item& ActiveNetwork::ActiveItem() {
    auto& services = yk::Runtime::Current().Services();
    // The services keep the holder alive, which is what makes it valid to return a reference to
    // its item.
    if (auto kept = services.TryResolve<ActiveItemHolder>()) return kept->item;
    const Environment env = GetNetworkEnvironment();
    const auto network = NetworkSetting::Instance();
    if (!network) throw std::runtime_error(fmt::format("the content has no {}", NetworkSetting::AssetPath));
    const NetworkSetting::Item* chosen = nullptr;
    for (const auto& item : network->Items)
        if (item.env == env) {
            chosen = &item;
            // The first match wins, so a second entry for the same environment is ignored.
            break;
        }
    // For a Staging build with only Localhost and Production listed, the Localhost entry is taken
    // if it comes first. The entry is copied, so the holder does not depend on the list.
    auto holder = std::make_shared<ActiveItemHolder>(chosen ? *chosen : network->Items.at(0));
    services.BindInstance(holder);
    return holder->item;
}

Environment ActiveNetwork::GetNetworkEnvironment() {
    const auto build = BuildSetting::Instance();
    if (!build) throw std::runtime_error(fmt::format("the content has no {}", BuildSetting::AssetPath));
    return build->AndroidNetworkEnv;
}

std::string ActiveNetwork::Env() {
    return std::string(ToString(ActiveItem().env));
}

std::string ActiveNetwork::URL() {
    return ActiveItem().url;
}
