/*
 * Builds the table of character records from sheet rows and answers lookups by label and pattern.
 * A row either continues the last record, adding one more graphic to it, or starts a new one under
 * the key "label,pattern"; blank names and name plates are carried down from the record before, so
 * the order of rows matters. A label's first record also becomes its default. BootInit has to
 * follow the parsing, since it resolves the graphics of the records in the table at that moment.
 */
#include "story/scenario/character_setting.h"

#include "story/scenario/setting_data_manager.h"

namespace story {
namespace {

constexpr std::size_t kIconRectCount = 4;

}  // namespace

// The cells are tried in order: Icon beats IconRect, and IconSubFileName counts only beside a
// filled Icon. A rectangle of the wrong length is logged and leaves the type as it was, which is
// None for a new record.
void CharacterSettingData::IconInfo::Parse(const StringGridRow& row) {
    const std::string icon = row.ParseCellOptional<std::string>(ColumnNames::Icon, "");
    if (!icon.empty()) {
        FileName = icon;
        if (row.IsEmptyCell(ColumnNames::IconSubFileName)) {
            IconType = Types::IconImage;
        } else {
            IconType = Types::DicingPattern;
            IconSubFileName = row.ParseCell<std::string>(ColumnNames::IconSubFileName);
        }
        return;
    }
    if (row.IsEmptyCell(ColumnNames::IconRect)) {
        IconType = Types::None;
        return;
    }
    const auto rect = row.ParseCellArray<float>(ColumnNames::IconRect);
    if (rect.size() != kIconRectCount) {
        LogError(row.ToErrorString("IconRect. Array size is not 4"));
        return;
    }
    IconType = Types::RectImage;
    IconRect = {rect[0], rect[1], rect[2], rect[3]};
}

bool CharacterSettingData::InitFromStringGridRow(const StringGridRow&) {
    LogError("Not Use");
    return false;
}

std::string CharacterSetting::ToDataKey(std::string_view label, std::string_view pattern) {
    return fmt::format("{0},{1}", label, pattern);
}

bool CharacterSetting::TryParseContinues(const std::shared_ptr<CharacterSettingData>& last,
                                         const std::shared_ptr<StringGridRow>& row) {
    // A filled pattern under a blank name is no continuation: after "Ann" with "smile", a row with
    // only "sad" becomes a new record with the key "Ann,sad".
    if (!last || !row->IsEmptyCell(ColumnNames::CharacterName) || !row->IsEmptyCell(ColumnNames::Pattern)) {
        return false;
    }
    last->Graphic->Add(GraphicInfo::TypeCharacter, row, last.get());
    return true;
}

std::shared_ptr<CharacterSettingData> CharacterSetting::ParseFromStringGridRow(
    const std::shared_ptr<CharacterSettingData>& last, const std::shared_ptr<StringGridRow>& row) {
    std::string name = row->ParseCellOptional<std::string>(ColumnNames::CharacterName, "");
    const std::string pattern = row->ParseCellOptional<std::string>(ColumnNames::Pattern, "");
    std::string nameText = row->ParseCellOptional<std::string>(ColumnNames::NameText, "");
    if (name.empty()) {
        if (!last) {
            LogError(row->ToErrorString("Not Found Chacter Name"));
            return nullptr;
        }
        name = last->Name;
    }
    // The name plate is inherited only within the same character; a different character without
    // one shows its own name.
    if (nameText.empty()) nameText = last && last->Name == name ? last->NameText : name;

    auto record = std::make_shared<CharacterSettingData>();
    record->InitKey(ToDataKey(name, pattern));
    record->SetRowData(row);
    record->Name = name;
    record->Pattern = pattern;
    record->NameText = nameText;
    record->Graphic = std::make_unique<GraphicInfoList>(record->Key());
    if (!row->IsEmptyCell(ColumnNames::FileName)) record->Graphic->Add(GraphicInfo::TypeCharacter, row, record.get());
    record->Icon.Parse(*row);

    // The check comes before AddData, so the first row with a key wins and a repeat is dropped
    // with a warning.
    if (Dictionary().contains(record->Key())) {
        LogWarning(row->ToErrorString(ColorUtil::AddColorTag(record->Key(), Color::Red()) + "  is already contains"));
        return nullptr;
    }
    AddData(record);
    if (!_defaultKey.ContainsKey(name)) _defaultKey.Add(name, record->Key());
    return record;
}

bool CharacterSetting::Contains(std::string_view label) {
    return _defaultKey.ContainsKey(label);
}

std::shared_ptr<CharacterSettingData> CharacterSetting::GetCharacterData(std::string_view label,
                                                                         std::string_view pattern) {
    std::string defaultKey;
    _defaultKey.TryGetValue(label, defaultKey);
    const auto defaultRecord = FindData(defaultKey);
    if (pattern.empty()) return defaultRecord;
    if (auto record = FindData(ToDataKey(label, pattern))) return record;
    if (!defaultRecord || defaultRecord->Graphic->IsDefaultFileType()) return nullptr;
    return defaultRecord;
}

void CharacterSetting::BootInit(SettingDataManager& manager) {
    const auto& folder = manager.BootSettingData().CharacterDirInfo;
    // The folder is held by reference, so the boot setting must outlive each call of this
    // function. The second argument is ignored.
    const GraphicInfo::FileNameToPath toPath = [&folder](std::string_view fileName, std::string_view) {
        return folder.FileNameToPath(fileName);
    };
    for (const auto& record : List()) record->Graphic->BootInit(toPath, manager);
}

}  // namespace story
