// The build's settings and the server environments it knows, both settings assets of the content, and the
// environment entry that applies to the running build.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/data.h"

/// The server environments of "Settings/NetworkSetting".
class NetworkSetting {
public:
    enum class Environment : std::int32_t { Localhost = 0, Development = 1, Staging = 2, Production = 3 };
    enum class ClientType : std::int32_t { development = 0, staging = 1, production = 2 };

    struct Item {
        Environment env = Environment::Localhost;
        std::string url;  // the environment's server address
        ClientType client = ClientType::development;

        /// "{0}: {1} # {2}": the environment's name, the address and the client type's name.
        std::string ToString() const;
    };

    static constexpr std::string_view AssetPath = "Settings/NetworkSetting";

    /// The asset, loaded on first use in this run and kept; none when the content has none.
    static std::shared_ptr<const NetworkSetting> Instance();
    /// Reads the asset's data: `Items`, a list of maps of `env`, `url` and `client`, each enumeration by its name or
    /// its number. Throws std::invalid_argument, naming the place, for a value that is neither.
    static NetworkSetting FromData(const yk::Data& data);

    std::vector<Item> Items;
};

std::string_view ToString(NetworkSetting::Environment env);
std::string_view ToString(NetworkSetting::ClientType client);
/// The enumeration from its name or its number.
std::optional<NetworkSetting::Environment> ParseEnvironment(const yk::Data& value);
std::optional<NetworkSetting::ClientType> ParseClientType(const yk::Data& value);

/// What "Settings/BuildSetting" says of the build. Only the phone build's environment is read.
class BuildSetting {
public:
    static constexpr std::string_view AssetPath = "Settings/BuildSetting";

    /// The asset, loaded on first use in this run and kept. Without one, logs "Not exists BuildSetting" and gives
    /// none.
    static std::shared_ptr<const BuildSetting> Instance();
    /// Reads `AndroidNetworkEnv` by name or number; throws std::invalid_argument for anything else.
    static BuildSetting FromData(const yk::Data& data);

    NetworkSetting::Environment AndroidNetworkEnv = NetworkSetting::Environment::Localhost;
};

/// The environment entry of the running build, chosen once a run: the first entry for the build's environment,
/// or else the first entry of all.
class ActiveNetwork {
public:
    /// Throws std::runtime_error without either asset, and std::out_of_range when the environments are none.
    static const NetworkSetting::Item& ActiveItem();
    static NetworkSetting::Environment GetNetworkEnvironment();
    /// The name of the active entry's environment.
    static std::string Env();
    static std::string URL();
};
