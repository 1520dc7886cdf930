// Wipes what the app keeps on the device: the asset pipeline's cache, then the loose files of the persistent and
// cache folders. Files in sub-folders stay (the saves among them), and so does every non-empty sub-folder.
#pragma once

#include <array>
#include <string>

#include "platform/async/observable.h"
#include "platform/async/routine.h"

namespace OrvLib::Modules::ApplicationCache {

class ApplicationCache {
public:
    /// The persistent folder and the cache folder of the run, each followed by "/".
    static std::array<std::string, 2> CachePaths();

    /// Cold: each subscription cleans over several frames, then emits one unit and completes.
    static yk::Observable<yk::Unit> Clean();

private:
    static yk::Routine CleanCore();
};

}  // namespace OrvLib::Modules::ApplicationCache
