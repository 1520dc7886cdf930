// One kind of content source and how it is compiled. Steps register themselves; the builder runs each over the
// files it claims, in parallel, and only when an input is newer than what it made last time.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace yk::content {

/// What one job produced: catalogue entries (address, kind, file relative to the output folder).
struct Output {
    std::string address;
    std::string kind;
    std::string file;
};

/// A unit of compilation: some inputs, some outputs. `run` writes the outputs and returns their entries, or throws
/// BuildError with "file:line: message".
struct Job {
    std::string name;                           // for messages
    std::vector<std::filesystem::path> inputs;  // absolute
    /// Known before running, so that up-to-date jobs can be skipped. Every file that the job writes is one of them, or
    /// a page named by the "pages" of an atlas or texture among them: the build removes anything else it finds.
    std::vector<Output> outputs;
    std::function<void()> run;
};

class BuildError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The folder inside the output folder where jobs keep their working files; the build clears it when it is done.
inline constexpr const char* kScratch = "scratch";

struct BuildContext {
    std::filesystem::path source;  // the content folder
    std::filesystem::path output;  // the compiled folder
    /// Every source file, relative to `source`, with '/' separators.
    std::vector<std::string> files;
};

/// A kind of source. `Plan` turns the files it claims into jobs. Steps run in order of `Order()` and a step may read
/// what earlier ones produced (the checks run last).
class ContentStep {
public:
    virtual ~ContentStep() = default;
    virtual std::string Name() const = 0;
    virtual int Order() const { return 0; }
    virtual std::vector<Job> Plan(const BuildContext& context) = 0;
    /// After all jobs ran, with the whole catalogue: checks across files. Returns problems.
    virtual std::vector<std::string> Check(const BuildContext&, const std::vector<Output>& /*catalogue*/) { return {}; }

    static void Register(std::unique_ptr<ContentStep> step);
    static std::vector<ContentStep*> All();
};

/// "Sprite/Item/potion.svg" -> "Sprite/Item/potion"; also drops ".sheet" style inner extensions given.
std::string AddressOf(const std::string& relative, const std::string& extension);
bool EndsWith(const std::string& text, const std::string& suffix);
void WriteFile(const std::filesystem::path& path, const void* data, std::size_t size);

}  // namespace yk::content

#define YK_CONTENT_CONCAT_INNER(a, b) a##b
#define YK_CONTENT_CONCAT(a, b) YK_CONTENT_CONCAT_INNER(a, b)
/// Registers a step at start-up. Put it in the step's .cpp file.
#define YK_CONTENT_STEP(T)                                                        \
    [[maybe_unused]] static const bool YK_CONTENT_CONCAT(yk_step_, __COUNTER__) = \
        (::yk::content::ContentStep::Register(std::make_unique<T>()), true);
