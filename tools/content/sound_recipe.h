// The language of the SoX recipes under Sound/ (docs/sound.md): lines, variables, sheets, and what one sound's lines
// say once its variables are replaced.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace yk::content {

/// A line of a recipe file without its comment, trimmed, and its number counted from 1. Blank lines are left out.
struct SourceLine {
    int number = 0;
    std::string text;
};

/// A `set NAME VALUE` line. The value is kept as typed: its variables are replaced where it is used.
struct Definition {
    std::string name;
    std::string value;
    std::string file;
    int line = 0;
};

/// One sound to compile: its address and its lines, with the definitions that its sheet shares.
struct Recipe {
    std::string address;
    std::string file;  // relative to the content folder
    int line = 1;      // where it begins: its `[name]` line in a sheet
    std::vector<Definition> shared;
    std::vector<SourceLine> body;
};

/// What a recipe asks SoX to do.
struct SoundRecipe {
    struct Layer {
        std::vector<std::string> words;  // begins with "synth"
        int line = 0;
    };
    std::vector<Layer> layers;
    std::vector<std::string> mix;  // the words of every `mix` piece after "mix", in order
    int mixLine = 0;               // the first `mix` piece's line, 0 without one
    std::optional<double> loopSeconds;
    int loopLine = 0;
    double level = 0;  // dB, never above 0
};

std::vector<SourceLine> ReadSourceLines(const std::string& text);

/// The definitions of a `_defs.sox` file. Throws BuildError ("file:line: ...") on any line that is not a `set`.
std::vector<Definition> ReadDefinitions(const std::vector<SourceLine>& lines, const std::string& file);

/// The recipe that a whole file is.
Recipe ReadRecipe(std::vector<SourceLine> lines, const std::string& file, const std::string& address);

/// The recipes of a sheet, each at `folder` + "/" + its name. Throws BuildError on a line other than `set` before
/// the first `[name]`, and on a malformed name.
std::vector<Recipe> ReadSheet(const std::vector<SourceLine>& lines, const std::string& file, const std::string& folder);

/// Replaces every `$NAME` by its value, again and again until none is left. Throws BuildError ("file:line: ...")
/// on an unknown variable or on variables that stand for each other in a loop.
std::string Expand(const std::string& text, const std::map<std::string, std::string>& variables,
                   const std::string& file, int line);

/// The recipe's layers, mix and loop, with the variables of `inherited` (weakest first), then of its sheet, then its
/// own. Throws BuildError on a piece that is not a layer, a mix or a loop, on a bad loop or level, and on a recipe
/// without a layer.
SoundRecipe Resolve(const Recipe& recipe, const std::vector<Definition>& inherited);

}  // namespace yk::content
