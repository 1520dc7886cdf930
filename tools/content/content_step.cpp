/*
 * Keeps the process-wide list of steps and the path and file helpers they share. Register hands a
 * step over to the list, and All returns plain pointers in running order while the list keeps
 * ownership.
 */
#include "content/content_step.h"

#include <algorithm>
#include <fstream>

namespace yk::content {
namespace {
// Created on first use, so that steps registering from other source files during static
// initialisation find it ready.
std::vector<std::unique_ptr<ContentStep>>& Steps() {
    static std::vector<std::unique_ptr<ContentStep>> steps;
    return steps;
}
}  // namespace

void ContentStep::Register(std::unique_ptr<ContentStep> step) {
    Steps().push_back(std::move(step));
}

std::vector<ContentStep*> ContentStep::All() {
    std::vector<std::pair<int, std::size_t>> order;
    for (std::size_t i = 0; i < Steps().size(); ++i) order.emplace_back(Steps()[i]->Order(), i);
    std::sort(order.begin(), order.end());  // by order, then registration
    std::vector<ContentStep*> all;
    for (auto& [o, i] : order) all.push_back(Steps()[i].get());
    return all;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
    // The size test comes first because the subtraction would wrap for a text shorter than the
    // suffix.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string AddressOf(const std::string& relative, const std::string& extension) {
    return EndsWith(relative, extension) ? relative.substr(0, relative.size() - extension.size()) : relative;
}

void WriteFile(const std::filesystem::path& path, const void* data, std::size_t size) {
    std::filesystem::create_directories(path.parent_path());
    auto temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) throw BuildError("cannot write " + path.string());
    }
    // The inner scope has closed the stream by now, so its buffer is flushed before the file takes
    // its final name.
    std::filesystem::rename(temporary, path);
}

}  // namespace yk::content
