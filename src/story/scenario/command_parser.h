// How a scenario row names its command: the id, comment rows and scenario labels ("*name").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "story/scenario/string_grid.h"

namespace story {

struct CommandParser {
    static constexpr std::string_view IdScenarioLabel = "ScenarioLabel";
    static constexpr std::string_view IdCharacter = "Character";
    static constexpr std::string_view IdText = "Text";
    static constexpr std::string_view IdComment = "Comment";

    /// The `Command` cell; a label row is "ScenarioLabel"; an empty cell is "Character" with an `Arg1`, "Text" with
    /// a `Text` or `PageCtrl`, and no command otherwise.
    static std::optional<std::string> ParseCommandID(const StringGridRow& row);
    /// The `Command` cell is exactly "Comment" or starts with "//".
    static bool IsComment(const StringGridRow& row);
    /// At least two characters, the first "*".
    static bool IsScenarioLabel(std::string_view text);
    /// The label of a "*name" cell; "**name" is the row's sheet name, "*" and the name. False (with the cell text as
    /// the label) for a cell that is no label.
    static bool TryParseScenarioLabel(const StringGridRow& row, Column column, std::string& label);
};

}  // namespace story
