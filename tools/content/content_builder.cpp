/*
 * Turns a content folder into compiled files and a catalogue of their addresses. Build asks the
 * registered steps to plan jobs over a sorted file list, runs the out-of-date ones on a pool of
 * threads, then hands the whole catalogue to the steps' checks. Problems collect in one list: a
 * failed plan, a clashing address or a failed job leaves the other jobs running but skips the
 * checks. With no problems the catalogue is written and stale files go; otherwise the old
 * catalogue is deleted.
 */
#include "content/content_builder.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "content/content_step.h"
#include "platform/assets/data.h"
#include "platform/assets/data_io.h"
#include "platform/os/files.h"

namespace yk::content {
namespace fs = std::filesystem;

namespace {

std::vector<std::string> ListFiles(const fs::path& root) {
    std::vector<std::string> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        // Links are neither listed nor followed, so a link to a parent folder cannot make the walk
        // go round in circles.
        if (it->is_symlink()) {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file()) continue;
        std::string relative = fs::relative(it->path(), root).generic_string();
        // Hidden files and files below hidden folders are left out: ".x" meets the first test,
        // "a/.b/c" the second.
        if (relative.starts_with(".") || relative.find("/.") != std::string::npos) continue;
        files.push_back(relative);
    }
    // The directory walk has no specified order; sorting gives the steps the same order on each
    // run.
    std::sort(files.begin(), files.end());
    return files;
}

// Compares the inputs with the oldest output. With outputs from 10:00 and 10:05 and an input from
// 10:03 the job is due, since the first output predates the input. A missing input or output, or
// an empty output list, also makes it due.
bool UpToDate(const Job& job, const fs::path& output, fs::file_time_type tool) {
    fs::file_time_type oldestOutput = fs::file_time_type::max();
    for (auto& out : job.outputs) {
        std::error_code error;
        auto time = fs::last_write_time(output / out.file, error);
        if (error) return false;
        oldestOutput = std::min(oldestOutput, time);
    }
    if (job.outputs.empty() || oldestOutput < tool) return false;
    for (auto& in : job.inputs) {
        std::error_code error;
        auto time = fs::last_write_time(in, error);
        if (error || time > oldestOutput) return false;
    }
    return true;
}

// A rebuilt tool is newer than the files it made before, which makes their jobs due. If the
// program's path cannot be read, the earliest possible time is returned and the tool's age forces
// nothing.
fs::file_time_type ToolTime() {
    std::error_code error;
    auto self = fs::read_symlink("/proc/self/exe", error);
    if (error) return fs::file_time_type::min();
    return fs::last_write_time(self, error);
}

/// The files that the catalogue's entries are: theirs, and the pages that the pictures among them name.
std::set<fs::path> FilesOf(const fs::path& output, const std::vector<Output>& catalogue) {
    std::set<fs::path> files{output / "catalog"};
    std::set<fs::path> pictures;
    for (auto& entry : catalogue) {
        const fs::path file = output / entry.file;
        files.insert(file);
        // The insert fails for a file already seen, so entries that share a picture decode it
        // once.
        if ((entry.kind != "atlas" && entry.kind != "texture") || !pictures.insert(file).second) continue;
        const auto bytes = ReadFile(file);
        if (!bytes) continue;
        const Data data = DecodeData(*bytes);
        if (const Data* pages = data.Find("pages"))
            for (auto& page : pages->Items()) files.insert(output / page.AsString());
    }
    return files;
}

/// Removes from the output folder whatever the catalogue does not name: what a removed or renamed source made, and
/// what the jobs left in their scratch folders. Only the folders that the build writes are looked through, so that
/// nothing else kept beside them is touched; folders left empty go too.
void RemoveStale(const fs::path& output, const std::vector<Output>& catalogue) {
    const auto kept = FilesOf(output, catalogue);
    std::set<fs::path> roots{output / kScratch};
    for (auto& entry : catalogue) roots.insert(output / *fs::path(entry.file).begin());
    std::vector<fs::path> stale, folders;
    for (auto& root : roots) {
        if (!fs::is_directory(root)) continue;
        folders.push_back(root);
        for (auto& entry : fs::recursive_directory_iterator(root)) {
            if (entry.is_directory() && !entry.is_symlink())
                folders.push_back(entry.path());
            else if (!kept.contains(entry.path()))
                stale.push_back(entry.path());
        }
    }
    // Deletion waits until the walk is over, because it is unspecified whether an iterator notices
    // changes made to the folder under it.
    for (auto& file : stale) fs::remove(file);
    // Deepest first, so that a folder whose folders were all empty is empty by its turn.
    std::ranges::sort(folders, std::greater{});
    for (auto& folder : folders)
        if (fs::is_empty(folder)) fs::remove(folder);
}

}  // namespace

std::vector<std::string> Build(const BuildOptions& options) {
    BuildContext context{fs::absolute(options.source), fs::absolute(options.output), ListFiles(options.source)};
    fs::create_directories(context.output);
    auto tool = ToolTime();

    std::vector<Job> jobs;
    std::vector<std::string> problems;
    for (auto* step : ContentStep::All()) {
        try {
            for (auto& job : step->Plan(context)) jobs.push_back(std::move(job));
        } catch (const std::exception& error) {
            problems.push_back(error.what());
        }
    }

    // Two sources may not claim one address.
    std::map<std::string, std::string> owners;
    for (auto& job : jobs)
        for (auto& out : job.outputs) {
            std::string key = out.address;
            // Addresses that differ only in letter case count as the same one.
            for (auto& c : key) c = static_cast<char>(std::tolower(c));
            auto [it, fresh] = owners.emplace(key, job.name);
            if (!fresh)
                problems.push_back(
                    fmt::format("{}: address \"{}\" is also made by {}", job.name, out.address, it->second));
        }

    // These point into `jobs`, which must not be resized from here on.
    std::vector<Job*> due;
    for (auto& job : jobs)
        if (!UpToDate(job, context.output, tool)) due.push_back(&job);

    std::mutex mutex;
    std::atomic<std::size_t> next{0};
    int threads = options.jobs > 0 ? options.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            // The atomic increment gives each index to one worker. Jobs start in planned order,
            // but none waits for an earlier one to finish.
            for (std::size_t i; (i = next++) < due.size();) {
                Job& job = *due[i];
                try {
                    job.run();
                    if (options.verbose) {
                        std::lock_guard lock(mutex);
                        fmt::print("built {}\n", job.name);
                    }
                } catch (const std::exception& error) {
                    std::lock_guard lock(mutex);
                    std::string message = error.what();
                    // A message with a colon is taken to name its place already; "disk full" from
                    // the job "master tables" becomes "master tables: disk full".
                    problems.push_back(message.find(':') != std::string::npos ? message : job.name + ": " + message);
                    // With its outputs gone the job cannot pass as up to date, so the next build
                    // runs it again.
                    for (auto& out : job.outputs) fs::remove(context.output / out.file);
                }
            }
        });
    for (auto& worker : workers) worker.join();

    std::vector<Output> catalogue;
    // Skipped jobs are listed too: the catalogue describes the whole output, not just this run.
    for (auto& job : jobs)
        for (auto& out : job.outputs) catalogue.push_back(out);
    std::sort(catalogue.begin(), catalogue.end(), [](auto& a, auto& b) { return a.address < b.address; });

    if (problems.empty())
        for (auto* step : ContentStep::All())
            for (auto& problem : step->Check(context, catalogue)) problems.push_back(problem);

    if (problems.empty()) {
        std::string text;
        for (auto& entry : catalogue) text += entry.address + "\t" + entry.kind + "\t" + entry.file + "\n";
        WriteFile(context.output / "catalog", text.data(), text.size());
        RemoveStale(context.output, catalogue);
    } else {
        fs::remove(context.output / "catalog");
    }
    return problems;
}

}  // namespace yk::content
