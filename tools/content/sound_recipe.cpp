/*
 * Turns text recipes into the synth layers, mix, loop length and level of a sound. ReadSourceLines
 * strips comments and blank lines but keeps line numbers; its lines then become shared
 * definitions, a single recipe or a sheet of several. Resolve comes last: it gathers the variables
 * in scope, expands each line and sorts its commands. Mistakes are thrown as a BuildError that
 * names the file and line, which is why both are carried along with every definition and recipe.
 */
#include "content/sound_recipe.h"

#include <cctype>
#include <charconv>

#include <fmt/ranges.h>

#include "content/content_step.h"

namespace yk::content {
namespace {

// Values stand for values; a chain deeper than this can only be a loop.
constexpr int kMaxExpansions = 64;

// The cast matters: isalpha is undefined for negative values, which a plain char can hold for
// bytes beyond ASCII.
bool IsNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}
// A carriage return counts as space, so files with CRLF line ends read the same. No newline
// appears here because lines are already split.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string Trim(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsSpace(text[begin])) ++begin;
    while (end > begin && IsSpace(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSpace(text[i])) ++i;
        std::size_t start = i;
        while (i < text.size() && !IsSpace(text[i])) ++i;
        if (i > start) words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

[[noreturn]] void Fail(const std::string& file, int line, const std::string& message) {
    throw BuildError(fmt::format("{}:{}: {}", file, line, message));
}

// Requires a space, a tab or the end after the word, so a line that begins with "settle" is not
// taken for a definition.
bool IsSet(const SourceLine& line) {
    return line.text == "set" || line.text.starts_with("set ") || line.text.starts_with("set\t");
}

// Expects a line that IsSet accepts, as it skips three characters unseen. "set tone sine 440"
// gives the name "tone" and the value "sine 440"; the value may be empty and is not expanded yet.
Definition ReadSet(const SourceLine& line, const std::string& file) {
    std::string rest = Trim(std::string_view(line.text).substr(3));
    std::size_t end = 0;
    while (end < rest.size() && !IsSpace(rest[end])) ++end;
    std::string name = rest.substr(0, end);
    // The same rule by which Expand reads a name after $, so every variable that can be set can
    // also be used.
    bool valid = !name.empty() && IsNameStart(name[0]) && std::all_of(name.begin(), name.end(), IsNameChar);
    if (!valid) Fail(file, line.number, fmt::format("\"{}\" is not a variable name", name));
    return {name, Trim(std::string_view(rest).substr(end)), file, line.number};
}

// The whole text must be one finite number. "3dB" stops short of the end and gives nothing, as do
// an empty text and "inf".
std::optional<double> ParseNumber(const std::string& text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

std::vector<SourceLine> ReadSourceLines(const std::string& text) {
    std::vector<SourceLine> lines;
    std::size_t start = 0;
    // A text that ends in a newline yields one more empty line, which is dropped below. The last
    // step sets start to size + 1, and that ends the loop.
    for (int number = 1; start <= text.size(); ++number) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        line = line.substr(0, line.find('#'));
        // No stored line is empty; ReadSheet relies on this when it looks at the first and last
        // character.
        if (std::string trimmed = Trim(line); !trimmed.empty()) lines.push_back({number, std::move(trimmed)});
        start = end + 1;
    }
    return lines;
}

std::vector<Definition> ReadDefinitions(const std::vector<SourceLine>& lines, const std::string& file) {
    std::vector<Definition> definitions;
    for (auto& line : lines) {
        if (!IsSet(line)) Fail(file, line.number, "a _defs.sox file holds only set lines");
        definitions.push_back(ReadSet(line, file));
    }
    return definitions;
}

Recipe ReadRecipe(std::vector<SourceLine> lines, const std::string& file, const std::string& address) {
    return {address, file, 1, {}, std::move(lines)};
}

// Set lines above the first [name] are copied into every recipe. After a header each line, set
// lines included, goes into the body of that recipe and does not reach the others.
std::vector<Recipe> ReadSheet(const std::vector<SourceLine>& lines, const std::string& file,
                              const std::string& folder) {
    std::vector<Definition> shared;
    std::vector<Recipe> recipes;
    for (auto& line : lines) {
        if (line.text.front() == '[') {
            // A header without its closing bracket gets an empty name and so fails the check
            // below, as "[]" does.
            std::string name = line.text.back() == ']' ? Trim(line.text.substr(1, line.text.size() - 2)) : "";
            bool valid = !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
                return IsSpace(c) || c == '/' || c == '[' || c == ']' || c == '$';
            });
            if (!valid) Fail(file, line.number, fmt::format("\"{}\" does not name a sound", line.text));
            recipes.push_back({folder + "/" + name, file, line.number, shared, {}});
        } else if (!recipes.empty()) {
            recipes.back().body.push_back(line);
        } else if (IsSet(line)) {
            shared.push_back(ReadSet(line, file));
        } else {
            Fail(file, line.number, "only set lines may come before a sheet's first [name]");
        }
    }
    return recipes;
}

// Replaces variables in passes until no $ is left, since a value may itself name variables. With a
// = "$b 1" and b = "2", "$a" becomes "$b 1", then "2 1", and the next pass finds nothing to
// replace and returns it.
std::string Expand(const std::string& text, const std::map<std::string, std::string>& variables,
                   const std::string& file, int line) {
    std::string current = text;
    for (int pass = 0; pass <= kMaxExpansions; ++pass) {
        std::string next;
        std::vector<std::string> used;
        for (std::size_t i = 0; i < current.size(); ++i) {
            if (current[i] != '$') {
                next += current[i];
                continue;
            }
            std::size_t end = i + 1;
            // Takes the longest possible name, so "$ab" looks up ab and not a. In "$1" no name
            // starts, which leaves it empty and fails.
            if (end < current.size() && IsNameStart(current[end]))
                while (end < current.size() && IsNameChar(current[end])) ++end;
            std::string name = current.substr(i + 1, end - i - 1);
            if (name.empty()) Fail(file, line, "a $ without a variable name");
            auto found = variables.find(name);
            if (found == variables.end()) Fail(file, line, fmt::format("unknown variable ${}", name));
            next += found->second;
            used.push_back(name);
            // The loop's own increment then moves on to the first character after the name.
            i = end - 1;
        }
        if (used.empty()) return current;
        // The passes before this one may all replace something; one that still finds a variable
        // here is taken for a loop, and the names it used are reported.
        if (pass == kMaxExpansions) {
            // unique removes only neighbours that are equal, so the names are sorted first.
            std::sort(used.begin(), used.end());
            used.erase(std::unique(used.begin(), used.end()), used.end());
            Fail(file, line, fmt::format("variables stand for each other in a loop: ${}", fmt::join(used, ", $")));
        }
        current = std::move(next);
    }
    return current;
}

SoundRecipe Resolve(const Recipe& recipe, const std::vector<Definition>& inherited) {
    std::map<std::string, std::string> variables;
    const Definition* level = nullptr;
    // Later definitions replace earlier ones, so the calls below run from the widest scope to the
    // narrowest: inherited, shared by the sheet, then the recipe's own.
    auto define = [&](const Definition& definition) {
        variables[definition.name] = definition.value;
        if (definition.name == "level") level = &definition;
    };
    for (auto& definition : inherited) define(definition);
    for (auto& definition : recipe.shared) define(definition);
    // Filled completely before define sees it, because level keeps a pointer to an element and a
    // later push_back could move it. Gathering first also means that a set line counts for the
    // whole recipe, even for lines above it.
    std::vector<Definition> own;
    for (auto& line : recipe.body)
        if (IsSet(line)) own.push_back(ReadSet(line, recipe.file));
    for (auto& definition : own) define(definition);

    SoundRecipe sound;
    for (auto& line : recipe.body) {
        if (IsSet(line)) continue;
        // Expanded before the split at semicolons, so one variable can hold several commands.
        std::string text = Expand(line.text, variables, recipe.file, line.number);
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t end = std::min(text.find(';', start), text.size());
            auto words = Words(std::string_view(text).substr(start, end - start));
            start = end + 1;
            if (words.empty()) continue;
            if (words[0] == "synth") {
                sound.layers.push_back({std::move(words), line.number});
            } else if (words[0] == "mix") {
                // Line numbers start at 1, so 0 means that no mix has been seen. Several mix
                // commands add up to one list, and the first one's line is kept.
                if (sound.mixLine == 0) sound.mixLine = line.number;
                sound.mix.insert(sound.mix.end(), words.begin() + 1, words.end());
            } else if (words[0] == "loop") {
                auto seconds = words.size() == 2 ? ParseNumber(words[1]) : std::nullopt;
                if (!seconds || *seconds <= 0) Fail(recipe.file, line.number, "loop takes one length in seconds");
                if (sound.loopSeconds) Fail(recipe.file, line.number, "a second loop");
                sound.loopSeconds = seconds;
                sound.loopLine = line.number;
            } else {
                Fail(recipe.file, line.number, fmt::format("\"{}\" begins with neither synth nor mix", words[0]));
            }
        }
    }
    if (sound.layers.empty()) Fail(recipe.file, recipe.line, "no layer: a sound needs a line that begins with synth");

    // The value is expanded with the final variables, while errors point to where level was set,
    // which may be another file.
    if (level) {
        std::string text = Trim(Expand(level->value, variables, level->file, level->line));
        auto value = ParseNumber(text);
        if (!value) Fail(level->file, level->line, fmt::format("level \"{}\" is not a number of dB", text));
        // Levels above 0 dB are cut to 0: "-6" stays -6 and "3" becomes 0.
        sound.level = std::min(*value, 0.0);
    }
    return sound;
}

}  // namespace yk::content
