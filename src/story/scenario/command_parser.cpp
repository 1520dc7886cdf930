/*
 * Reads the cells of one scenario row and derives from them a command id or a label, without
 * keeping any state between calls.
 */
#include "story/scenario/command_parser.h"

namespace story {

std::optional<std::string> CommandParser::ParseCommandID(const StringGridRow& row) {
    const std::string command = row.ParseCellOptional<std::string>(ColumnNames::Command, "");
    // A filled `Command` cell decides alone; the other cells count only when it is empty.
    if (!command.empty()) return IsScenarioLabel(command) ? std::string(IdScenarioLabel) : command;
    if (!row.IsEmptyCell(ColumnNames::Arg1)) return std::string(IdCharacter);
    if (!row.IsEmptyCell(ColumnNames::Text) || !row.IsEmptyCell(ColumnNames::PageCtrl)) return std::string(IdText);
    return std::nullopt;
}

bool CommandParser::IsComment(const StringGridRow& row) {
    const std::string_view command = row.Cell(ColumnNames::Command);
    return command == IdComment || (command.size() >= 2 && command.starts_with("//"));
}

bool CommandParser::IsScenarioLabel(std::string_view text) {
    return text.size() >= 2 && text[0] == '*';
}

bool CommandParser::TryParseScenarioLabel(const StringGridRow& row, Column column, std::string& label) {
    label = row.ParseCell<std::string>(column);
    if (!IsScenarioLabel(label)) return false;
    // "**End" on sheet "Ch1" becomes "Ch1*End". A bare "**" has just two characters, so it takes
    // the other branch and becomes "*".
    if (label.size() > 2 && label[1] == '*') {
        label = (row.Grid() ? row.Grid()->SheetName() : std::string()) + "*" + label.substr(2);
    } else {
        label = label.substr(1);
    }
    return true;
}

}  // namespace story
