// yoiakari-bench: the game's benchmarks (docs/speed.md), with every option of the benchmark library.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <string_view>

namespace {

/// How this program was built, which is what decides whether its figures are the game's: the release preset
/// optimises and leaves the assertions out.
constexpr bool kReleaseBuild =
#if defined(NDEBUG) && defined(__OPTIMIZE__)
    true;
#else
    false;
#endif

/// Debian builds the benchmark library without NDEBUG, and the library then warns before every run that it "was
/// built as DEBUG" and that timings may be affected. What it times is this program's code: the library only starts
/// and stops its clocks around the measured loops (or takes the times the benchmarks measure themselves), and its
/// checks there are the same in either build. So the reporter leaves that line out and tells how this program was
/// built instead, with a warning of its own when that build is not the one to measure.
class BuildReporter final : public benchmark::BenchmarkReporter {
public:
    explicit BuildReporter(benchmark::BenchmarkReporter& shown) : _shown(shown) {}

    bool ReportContext(const Context& context) override {
        std::ostringstream said;
        std::ostream& errors = _shown.GetErrorStream();
        _shown.SetErrorStream(&said);
        const bool go = _shown.ReportContext(context);
        _shown.SetErrorStream(&errors);
        std::string line;
        for (std::istringstream lines(said.str()); std::getline(lines, line);)
            if (!line.starts_with(kLibraryWarning)) errors << line << '\n';
        if (!kReleaseBuild)
            errors << "***WARNING*** yoiakari-bench was not built by the release preset: its figures are not the "
                      "game's.\n";
        return go;
    }
    void ReportRuns(const std::vector<Run>& runs) override { _shown.ReportRuns(runs); }
    void Finalize() override { _shown.Finalize(); }

private:
    static constexpr std::string_view kLibraryWarning = "***WARNING*** Library was built as DEBUG";
    benchmark::BenchmarkReporter& _shown;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::AddCustomContext("yoiakari-bench", kReleaseBuild ? "release build" : "not a release build");
    // The reporter that --benchmark_format chooses; the library keeps it.
    BuildReporter reporter(*benchmark::CreateDefaultDisplayReporter());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
