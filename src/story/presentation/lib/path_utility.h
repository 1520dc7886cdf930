// Path text as the story data writes it: "/" separated, "\" accepted as a separator.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace story {

struct PathUtility {
    /// Joins with "/": empty parts skipped, "\" made "/", "/" trimmed where parts meet.
    static std::string Combine(std::initializer_list<std::string_view> parts);
    /// A scheme ("http:", "file:", "C:") followed by something.
    static bool IsAbsoluteUri(std::string_view text);
    /// The extension with its dot, or "" when the file name has none. Throws std::invalid_argument on a NUL.
    static std::string GetExtension(std::string_view path);
    static std::string GetFileName(std::string_view path);
    /// The file name without its extension, and without a second one when the rest still holds a ".".
    static std::string GetFileNameWithoutDoubleExtension(std::string_view path);
    static std::string ChangeExtension(std::string_view path, std::string_view extension);
};

}  // namespace story
