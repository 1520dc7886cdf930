/*
 * Imports a chapter's sheet files and later feeds its setting sheets to the engine's tables.
 * ImportChapter walks the manifest, sorts each sheet by name through MacroManager and SheetParser,
 * and holds the scenario sheets back until the last line is read. Each one then becomes an
 * ImportScenarioSheet, which expands macros first and resolves entities second, so entities
 * produced by a macro body are resolved too. ChapterData::BootInit is a separate, later step that
 * parses the kept setting sheets into the manager it is given.
 */
#include "story/scenario/import_scenarios.h"

#include "story/presentation/lib/error_msg.h"
#include "story/presentation/lib/path_utility.h"
#include "story/scenario/command_parser.h"
#include "story/scenario/setting_data_manager.h"
#include "story/scenario/sheet_file.h"

namespace story {
namespace {

// At least one character, then the marker, anywhere in the name.
bool HasMarkerAfterSomething(std::string_view name, std::string_view marker) {
    // The search starts at index 1, so a name that is just the marker does not match, while
    // "Hero{}" matches at 4. A line break before the marker also rules the name out.
    const auto at = name.find(marker, 1);
    return at != std::string_view::npos && name.substr(0, at).find_first_of("\r\n") == std::string_view::npos;
}

}  // namespace

bool SheetParser::IsDisableSheetName(std::string_view name) {
    return name == SheetNameBoot || name == SheetNameScenario;
}

bool SheetParser::IsParamSheetName(std::string_view name) {
    return name == ParamManager::DefaultSheetName || HasMarkerAfterSomething(name, "{}");
}

bool SheetParser::IsAnimationSheetName(std::string_view name) {
    return name == SheetNameAnimation || HasMarkerAfterSomething(name, "[]");
}

// "Scenario" is in this list, so ImportChapter files such a sheet with the settings and not with
// the scenario sheets.
bool SheetParser::IsSettingsSheet(std::string_view name) {
    constexpr std::string_view kSettingNames[] = {SheetNameCharacter,    SheetNameTexture,  SheetNameSound,
                                                  SheetNameLayer,        SheetNameLocalize, SheetNameLipSynch,
                                                  SheetNameEyeBlink,     SheetNameParticle, SheetNameOtherObject,
                                                  SheetNameSceneGallery, SheetNameScenario};
    return std::ranges::find(kSettingNames, name) != std::end(kSettingNames) || IsParamSheetName(name) ||
           IsAnimationSheetName(name);
}

bool SheetParser::IsScenarioSheet(std::string_view name) {
    return !IsDisableSheetName(name) && !IsSettingsSheet(name);
}

// The exact names are tested before the patterns. Several sheets can share one table: "Param" and
// "Hero{}" both lead to the default parameters.
ISetting* SheetParser::FindSettingData(SettingDataManager& manager, std::string_view name) {
    if (name == SheetNameCharacter) return &manager.GetCharacterSetting();
    if (name == SheetNameTexture) return &manager.GetTextureSetting();
    if (name == SheetNameSound) return &manager.GetSoundSetting();
    if (name == SheetNameLayer) return &manager.GetLayerSetting();
    if (name == SheetNameLocalize) return &manager.GetLocalizeSetting();
    if (name == SheetNameEyeBlink) return &manager.GetEyeBlinkSetting();
    if (name == SheetNameLipSynch) return &manager.GetLipSynchSetting();
    if (name == SheetNameParticle) return &manager.GetParticleSetting();
    if (name == SheetNameOtherObject) return &manager.OtherObjectSetting();
    if (name == SheetNameSceneGallery) return &manager.GetSceneGallerySetting();
    if (IsParamSheetName(name)) return &manager.DefaultParam();
    if (IsAnimationSheetName(name)) return &manager.GetAnimationSetting();
    LogError(LocalizeErrorMsg::LocalizeTextFormat(ErrorMsg::NotSettingSheet, name));
    return nullptr;
}

std::vector<std::shared_ptr<StringGridRow>> MacroData::MacroExpansion(const StringGridRow& calling,
                                                                      std::string_view debugText) const {
    std::vector<std::shared_ptr<StringGridRow>> rows;
    const StringGrid* grid = calling.Grid();
    if (!grid) return rows;
    const auto& columns = grid->ColumnIndexTbl();
    for (const auto& body : _dataList) {
        // One cell per column of the calling sheet; a column placed beyond that count has no cell.
        std::vector<std::string> cells(columns.size());
        // Cells are matched by column name, so the macro sheet may order its columns differently
        // from the calling sheet. A macro column that the calling sheet lacks is not carried over.
        for (const auto& [name, index] : columns) {
            if (index < static_cast<int>(cells.size())) cells[index] = ParaseMacroArg(body->Cell(name), calling);
        }
        auto row = std::make_shared<StringGridRow>(grid, calling.RowIndex());
        row->InitFromStringList(cells);
        row->SetDebugIndex(calling.DebugIndex());
        row->SetDebugInfo(fmt::format("{} : {} ", debugText, body->RowIndex() + 1));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Scans once from left to right and does not scan substituted text again, so a "%" inside an
// argument stays as it is. With a header named Text, "%Text!" becomes "Hi!" when the calling cell
// holds "Hi", and takes the header row's cell when the calling cell is empty.
std::string MacroData::ParaseMacroArg(std::string_view text, const StringGridRow& calling) const {
    std::string out;
    const StringGrid* macroGrid = _header->Grid();
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '%' || !macroGrid) {
            out += text[i++];
            continue;
        }
        const auto& headers = macroGrid->ColumnIndexTbl();
        const auto match = std::ranges::find_if(headers, [&](const auto& header) {
            return !header.first.empty() && text.substr(i + 1).starts_with(header.first);
        });
        // A "%" that no header name follows is ordinary text, so "100%" comes through unchanged.
        if (match == headers.end()) {
            out += text[i++];
            continue;
        }
        const std::string_view given = calling.Cell(match->first);
        out += given.empty() ? _header->Cell(match->first) : given;
        i += 1 + match->first.size();
    }
    return out;
}

// The digit must directly follow "Macro", at any occurrence: "MyMacro2" matches, "Macros" and
// "Macro_1" do not.
bool MacroManager::IsMacroName(std::string_view name) {
    if (name == "Macro") return true;
    for (auto at = name.find("Macro"); at != std::string_view::npos; at = name.find("Macro", at + 1)) {
        if (at + 5 < name.size() && name[at + 5] >= '0' && name[at + 5] <= '9') return true;
    }
    return false;
}

// The result depends on the name alone, not on the rows. True makes ImportChapter drop the sheet,
// even an empty one.
bool MacroManager::TryAddMacroData(std::string_view name, const StringGrid& grid) {
    if (!IsMacroName(name)) return false;
    for (const auto& row : grid.Rows()) {
        if (row->RowIndex() < grid.DataTopRow() || row->IsEmptyOrCommantOut()) continue;
        std::string label;
        TryParseMacoBegin(*row, label);
    }
    return true;
}

bool MacroManager::TryParseMacoBegin(const StringGridRow& row, std::string& name) const {
    return CommandParser::TryParseScenarioLabel(row, ColumnNames::Command, name);
}

bool MacroManager::TryMacroExpansion(const std::shared_ptr<StringGridRow>& row,
                                     std::vector<std::shared_ptr<StringGridRow>>& output, std::string debugText,
                                     int depth) const {
    const auto found = _macroDataTbl.find(std::string(row->Cell(ColumnNames::Command)));
    if (found == _macroDataTbl.end()) return false;
    // Stops macros that call themselves. Depths 0 to 15 expand; a macro call at depth 16 is logged
    // and returns false, so the caller outputs that row unexpanded. An ordinary row at that depth
    // has already returned above without an error.
    if (depth >= MaxDepth) {
        LogError(row->ToErrorString("Macro calls are nested too deeply"));
        return false;
    }
    // Only the outermost call starts with empty text; nested calls receive the trace built so far
    // and extend it. Row numbers are shown from 1, so row index 4 reads as 5.
    if (debugText.empty()) {
        debugText = fmt::format("{}:{}", row->Grid() ? row->Grid()->Name() : std::string(), row->RowIndex() + 1);
    }
    const StringGrid* macroGrid = found->second.Header()->Grid();
    debugText += " -> MACRO " + (macroGrid ? macroGrid->Name() : std::string());
    for (auto& expanded : found->second.MacroExpansion(*row, debugText)) {
        // Each expanded row may itself call a macro. Recursing before the next row is handled
        // keeps nested results in their place in the output.
        if (!TryMacroExpansion(expanded, output, expanded->DebugInfo(), depth + 1)) output.push_back(expanded);
    }
    return true;
}

ImportScenarioSheet::ImportScenarioSheet(const StringGrid& source, SettingDataManager& settings,
                                         const MacroManager& macros)
    : StringGrid(source.Name(), source.SheetName()) {
    SetHeaderRow(source.HeaderRow());
    const auto& rows = source.Rows();
    // The rows above the data are copied unfiltered, so the header row index taken from the source
    // still points at the header.
    for (int index = 0; index < source.DataTopRow() && index < static_cast<int>(rows.size()); ++index) {
        AddRow(rows[index]->SharedStrings());
    }

    std::vector<std::shared_ptr<StringGridRow>> output;
    for (const auto& row : rows) {
        // Rows dropped here and rows added by macros shift the numbering, so later row indices
        // differ from the source sheet's. The debug index and debug info copied below keep the
        // link to the origin.
        if (row->RowIndex() < source.DataTopRow() || row->IsEmptyOrCommantOut()) continue;
        if (!macros.TryMacroExpansion(row, output, "")) output.push_back(row);
    }

    ParamManager& defaults = settings.DefaultParam();
    // Captures the parameters by reference, which is enough because the reader is used only while
    // this constructor runs.
    const EntityData::ValueReader reader = [&defaults](std::string_view name) { return defaults.GetParameter(name); };
    for (const auto& row : output) {
        std::vector<std::string> strings;
        GridCells cells = row->SharedStrings();
        if (EntityData::ContainsEntitySimple(*row) && EntityData::TryCreateEntityStrings(*row, reader, strings)) {
            cells = std::make_shared<const std::vector<std::string>>(std::move(strings));
            // Must run before AddRow: the current row count is the index that the new row will
            // get. With one header row copied, the first data row is recorded as 1.
            _entityIndexTbl.push_back(static_cast<int>(Rows().size()));
            // Keeps the unresolved strings, while the sheet row gets the resolved ones. Both
            // tables grow together, so a position in one is valid in the other.
            _entityDataList.push_back(std::make_shared<EntityData>(row->Strings()));
        }
        const auto& added = AddRow(std::move(cells));
        added->SetDebugIndex(row->DebugIndex());
        added->SetDebugInfo(row->DebugInfo());
    }
    InitLink();
}

int ImportScenarioSheet::GetEntityIndex(int rowIndex) const {
    const auto found = std::ranges::find(_entityIndexTbl, rowIndex);
    // With a table of {2, 5}, row 5 gives 1 and row 3 gives -1.
    return found == _entityIndexTbl.end() ? -1 : static_cast<int>(found - _entityIndexTbl.begin());
}

void ImportBook::BootInit() {
    for (const auto& sheet : _importGridList) sheet->InitLink();
}

void ChapterData::BootInit(SettingDataManager& manager) {
    // Set before any work, so it stays true even when a sheet fails to parse.
    _isInited = true;
    for (const auto& grid : _settingList) {
        ISetting* setting = SheetParser::FindSettingData(manager, grid->SheetName());
        if (!setting) continue;
        // One bad sheet does not stop the others. Its table is still booted in the second pass.
        try {
            setting->ParseGrid(grid);
        } catch (const std::exception& error) {
            LogError(fmt::format("{}: {}", grid->Name(), error.what()));
        }
    }
    // A second loop, so that no table boots until all the chapter's sheets have been parsed. A
    // table fed by two sheets is booted twice.
    for (const auto& grid : _settingList) {
        if (ISetting* setting = SheetParser::FindSettingData(manager, grid->SheetName())) setting->BootInit(manager);
    }
}

bool ImportScenarios::TryAddChapter(std::shared_ptr<ChapterData> chapter) {
    // The chapter listed first under a name stays; a later one with that name is refused and the
    // list is unchanged.
    const bool listed = std::ranges::any_of(_chapters, [&chapter](const auto& listedChapter) {
        return listedChapter->ChapterName() == chapter->ChapterName();
    });
    if (listed) return false;
    AddChapter(std::move(chapter));
    return true;
}

std::shared_ptr<ChapterData> ImportChapter(const std::string& manifestPath, const SheetReader& read,
                                           ParamManager::PlayerNameSource playerName) {
    auto chapter = std::make_shared<ChapterData>();
    chapter->Init(PathUtility::GetFileNameWithoutDoubleExtension(manifestPath));
    const auto manifest = read(manifestPath);
    // The result is never null: without a manifest the caller gets a named chapter with no sheets
    // and no book.
    if (!manifest) {
        LogError("Story chapter manifest not found: " + manifestPath);
        return chapter;
    }
    // Accepts both kinds of slash. "story/ch1/list.txt" gives "story/ch1", and a bare file name
    // gives an empty folder.
    const auto slash = manifestPath.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : manifestPath.substr(0, slash);

    // Lives only for this import and takes in just the parameter sheets, to resolve entities. The
    // engine's own tables are untouched until ChapterData::BootInit.
    SettingDataManager scratch;
    scratch.DefaultParam().SetPlayerNameSource(std::move(playerName));
    MacroManager macros;
    std::vector<std::shared_ptr<StringGrid>> scenarioSheets;
    // A view into the manifest text, which must outlive the loop.
    std::string_view lines = *manifest;
    while (!lines.empty()) {
        const auto end = lines.find('\n');
        std::string_view line = TrimWhiteSpace(lines.substr(0, end));
        lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 1);
        if (line.empty() || line.starts_with('#')) continue;
        const std::string path = PathUtility::Combine({folder, line});
        const auto text = read(path);
        if (!text) {
            LogError(fmt::format("{}: story sheet not found: {}", manifestPath, path));
            continue;
        }
        auto grid = ParseSheetText(path, *text);
        const std::string& name = grid->SheetName();
        // Tested first, because a name such as "Macro1" would otherwise pass as a scenario sheet.
        if (macros.TryAddMacroData(name, *grid)) continue;
        if (SheetParser::IsSettingsSheet(name)) {
            // Parsed before the grid is moved into the setting list on the next step, since the
            // pointer is empty afterwards.
            if (SheetParser::IsParamSheetName(name)) scratch.DefaultParam().ParseGrid(grid);
            chapter->SettingList().push_back(std::move(grid));
            continue;
        }
        // A sheet that is neither kind, such as "Boot", is dropped here without a message.
        if (SheetParser::IsScenarioSheet(name)) scenarioSheets.push_back(std::move(grid));
    }

    auto book = std::make_shared<ImportBook>();
    // Built only after the whole manifest is read, so a parameter sheet listed last still resolves
    // entities in a scenario sheet listed first. With no scenario sheets the chapter still gets
    // one empty book.
    for (const auto& grid : scenarioSheets) {
        book->ImportGridList().push_back(std::make_shared<ImportScenarioSheet>(*grid, scratch, macros));
    }
    chapter->DataList().push_back(std::move(book));
    return chapter;
}

}  // namespace story
