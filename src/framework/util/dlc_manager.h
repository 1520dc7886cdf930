// The master version that downloaded files are asked for by, so that a new master set is never served from a cache.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace OrvLib::Modules {

class DLCManager {
public:
    /// 0 until a caller sets it.
    static inline std::int32_t MasterVersion = 0;

    /// The URL unchanged when any of its "?"-separated pieces already holds "v="; otherwise the version is added as
    /// "v=", after "?" for a URL without a query and after "&" for one with a query.
    static std::string AddUrlMasterVersion(std::string_view url);
};

}  // namespace OrvLib::Modules
