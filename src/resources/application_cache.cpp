/*
 * Clears the asset cache first, then deletes the loose files and empty sub-folders of the
 * persistent and cache folders. The work runs as a coroutine that gives up a frame between steps,
 * and the listed files are logged at the end.
 */
#include "resources/application_cache.h"

#include <filesystem>
#include <stdexcept>

#include "framework/debug.h"
#include "framework/runtime/stream_routines.h"
#include "platform/os/files.h"
#include "resources/external_resources/external_resources.h"
#include "resources/file_utility.h"

namespace OrvLib::Modules::ApplicationCache {
namespace fs = std::filesystem;

std::array<std::string, 2> ApplicationCache::CachePaths() {
    const auto& folders = yk::Folders::Current();
    return {folders.persistent.generic_string() + "/", folders.cache.generic_string() + "/"};
}

yk::Observable<yk::Unit> ApplicationCache::Clean() {
    return yk::FromCoroutine([] { return CleanCore(); });
}

yk::Routine ApplicationCache::CleanCore() {
    std::string report;
    co_await yk::NextFrame{};
    ExternalResources::ExternalResources::Instance().CleanCache();
    co_await yk::NextFrame{};
    for (const auto& folder : CachePaths()) {
        std::error_code error;
        if (!fs::is_directory(folder, error)) continue;
        // The names are collected first, so that nothing is deleted from a folder while it is
        // being iterated.
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            // A link is removed as the name it is; what it points to is never touched.
            if (entry.is_symlink(error) || !entry.is_directory(error)) files.push_back(entry.path());
        }
        for (const auto& file : files) {
            report += file.generic_string() + "\n";
            try {
                // Setting permissions follows links and would change the target, so links skip
                // this step.
                if (!fs::is_symlink(file))
                    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
                fs::remove(file);
            } catch (...) {
                // A file that cannot be removed is logged and the rest go on; its name is already
                // in the report.
                Debug::LogException(std::current_exception());
            }
        }
        Extensions::Utility::DirectoryUtility::DeleteEmpty(folder);
        co_await yk::NextFrame{};
    }
    if (!report.empty()) Debug::Log("CleanCache :" + report);
}

}  // namespace OrvLib::Modules::ApplicationCache
