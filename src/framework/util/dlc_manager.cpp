/*
 * Appends the master version to a url as a v parameter unless "v=" already occurs in it, so a
 * second call changes nothing.
 */
#include "framework/util/dlc_manager.h"

#include <fmt/format.h>

namespace OrvLib::Modules {

std::string DLCManager::AddUrlMasterVersion(std::string_view url) {
    for (std::size_t start = 0;;) {
        auto end = url.find('?', start);
        if (url.substr(start, end - start).find("v=") != std::string_view::npos) return std::string(url);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // A url that already has a query, such as a?x=1, is joined with &.
    char joint = url.find('?') == std::string_view::npos ? '?' : '&';
    return fmt::format("{}{}v={}", url, joint, MasterVersion);
}

}  // namespace OrvLib::Modules
