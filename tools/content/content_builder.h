// Compiles the content folder: runs every step's out-of-date jobs in parallel, writes the catalogue, then checks.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace yk::content {

struct BuildOptions {
    std::filesystem::path source;
    std::filesystem::path output;
    int jobs = 0;  // 0: one per core
    bool verbose = false;
};

/// Returns the problems found; empty means success. The catalogue is written only on success, and the output folder
/// then holds nothing that it does not name: what a removed or renamed source made is gone.
std::vector<std::string> Build(const BuildOptions& options);

}  // namespace yk::content
