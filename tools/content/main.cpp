// yoiakari-content: compiles content/ into what the game loads.
#include <CLI/CLI.hpp>

#include "content/content_builder.h"

int main(int argc, char** argv) {
    CLI::App app{"Compiles the game's content folder into the build folder"};
    yk::content::BuildOptions options;
    app.add_option("--source", options.source, "The content folder")->required()->check(CLI::ExistingDirectory);
    app.add_option("--output", options.output, "Where the compiled content goes")->required();
    app.add_option("--jobs", options.jobs, "Parallel jobs (default: one per core)");
    app.add_flag("--verbose", options.verbose, "Name every file built");
    try {
        // A request for help also arrives as a ParseError; `exit` prints the right text and
        // returns 0 for help, non-zero for a real mistake.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error);
    }
    // Build creates the output folder, which is why only the source has to exist beforehand.
    // Problems go to the error stream, and the exit code is 1 if there are any.
    auto problems = yk::content::Build(options);
    for (auto& problem : problems) fmt::print(stderr, "{}\n", problem);
    if (!problems.empty()) {
        fmt::print(stderr, "content build failed: {} problem{}\n", problems.size(), problems.size() == 1 ? "" : "s");
        return 1;
    }
    return 0;
}
