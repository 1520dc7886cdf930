// Running the command-line tools that some content steps drive.
#pragma once

#include <string>
#include <vector>

namespace yk::content {

/// What a finished program left: its exit code (-1 when a signal ended it) and all it printed, standard output and
/// standard error together, in order.
struct ProcessResult {
    int exitCode = 0;
    std::string output;
};

/// Runs `arguments[0]`, found on PATH, with the rest as its arguments and no shell in between, and waits for it.
/// Safe to call from several threads at once. Throws BuildError when the program cannot be started.
ProcessResult RunProcess(const std::vector<std::string>& arguments);

}  // namespace yk::content
