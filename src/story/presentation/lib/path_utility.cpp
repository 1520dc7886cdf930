/*
 * Works on path text alone and does not touch the file system. GetExtension and ChangeExtension
 * share one test for the extension's dot, which depends on where the file name starts, so they
 * agree on what counts as an extension.
 */
#include "story/presentation/lib/path_utility.h"

#include <stdexcept>

namespace story {
namespace {

// A path that ends in a separator gives its own length, so "a/b/" gives 4 and the file name is
// empty.
std::size_t FileNameStart(std::string_view path) {
    const auto last = path.find_last_of("/\\");
    return last == std::string_view::npos ? 0 : last + 1;
}

// The position of the extension's dot, or npos.
std::size_t ExtensionDot(std::string_view path) {
    if (path.find('\0') != std::string_view::npos) throw std::invalid_argument("Illegal characters in path.");
    const auto dot = path.rfind('.');
    // A dot before the file name belongs to a directory, as in "a.b/c", and a dot at the very end
    // has no extension after it.
    if (dot == std::string_view::npos || dot < FileNameStart(path) || dot + 1 == path.size()) {
        return std::string_view::npos;
    }
    return dot;
}

std::string WithoutExtension(std::string_view name) {
    const auto dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

}  // namespace

std::string PathUtility::Combine(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (const auto raw : parts) {
        if (raw.empty()) continue;
        std::string part(raw);
        std::ranges::replace(part, '\\', '/');
        while (!part.empty() && part.back() == '/') part.pop_back();
        // Only later parts lose their leading slashes; the first keeps its own, so "/a/" and "/b"
        // join as "/a/b".
        if (!out.empty()) {
            const auto start = part.find_first_not_of('/');
            part = start == std::string::npos ? std::string() : part.substr(start);
            out += '/';
        }
        out += part;
    }
    return out;
}

bool PathUtility::IsAbsoluteUri(std::string_view text) {
    if (text.size() < 2) return false;
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size()) return false;
    const auto is_alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!is_alpha(text[0])) return false;
    // The scheme runs from index 1 up to the colon, since index 0 has already been held to the
    // stricter letters-only test.
    for (const char c : text.substr(1, colon - 1)) {
        if (!is_alpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
    }
    return !std::ranges::any_of(text, [](char c) { return c == ' ' || c == '\t' || c == '\n'; });
}

std::string PathUtility::GetExtension(std::string_view path) {
    const auto dot = ExtensionDot(path);
    return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot));
}

std::string PathUtility::GetFileName(std::string_view path) {
    return std::string(path.substr(FileNameStart(path)));
}

std::string PathUtility::GetFileNameWithoutDoubleExtension(std::string_view path) {
    const std::string name = WithoutExtension(GetFileName(path));
    // At most two extensions go: "a/b.c.d" gives "b", but "b.c.d.e" gives "b.c".
    return name.find('.') == std::string::npos ? name : WithoutExtension(name);
}

std::string PathUtility::ChangeExtension(std::string_view path, std::string_view extension) {
    const auto dot = ExtensionDot(path);
    std::string out(dot == std::string_view::npos ? path : path.substr(0, dot));
    // An empty extension adds no dot, so "a.ogg" becomes "a".
    if (!extension.empty() && extension[0] != '.') out += '.';
    out += extension;
    return out;
}

}  // namespace story
