/*
 * Turns rows of the sheet into sound records and their labels into file paths. A record is first
 * read from its row with a bare file name; BootInit then resolves the path and registers the file,
 * and DownloadAll requests the paths found that way. Booting therefore has to come before
 * downloads and label lookups.
 */
#include "story/scenario/sound_setting.h"

#include "story/presentation/lib/path_utility.h"
#include "story/scenario/setting_data_manager.h"

namespace story {

// Returns false for an empty row, a commented one or one without a label. The last three columns
// may be left out and then give no title, no intro time and full volume.
bool SoundSettingData::InitFromStringGridRow(const StringGridRow& row) {
    if (row.IsEmptyOrCommantOut()) return false;
    const std::string label = row.ParseCell<std::string>(ColumnNames::Label);
    if (label.empty()) return false;
    InitKey(label);
    _type = row.ParseCell<SoundTypes>(ColumnNames::Type);
    _fileName = row.ParseCell<std::string>(ColumnNames::FileName);
    _title = row.ParseCellOptional<std::string>(ColumnNames::Title, "");
    _introTime = row.ParseCellOptional(ColumnNames::IntroTime, 0.0f);
    _volume = row.ParseCellOptional(ColumnNames::Volume, 1.0f);
    return true;
}

std::string SoundSettingData::FileNameToPath(std::string_view fileName, const BootSetting& boot) const {
    switch (_type) {
        case SoundTypes::Ambience: return boot.AmbienceDirInfo.FileNameToPath(fileName);
        case SoundTypes::Se: return boot.SeDirInfo.FileNameToPath(fileName);
        default: return boot.BgmDirInfo.FileNameToPath(fileName);
    }
}

// The path is resolved here and not while the row is read, because the folders are set at the
// start of SettingDataManager::BootInit. Until then FilePath() is empty.
void SoundSettingData::BootInit(SettingDataManager& manager) {
    _filePath = FileNameToPath(_fileName, manager.BootSettingData());
}

bool SoundSetting::Contains(std::string_view label, SoundTypes) const {
    return PathUtility::IsAbsoluteUri(label) || FindData(label) != nullptr;
}

// The URI test comes first, so a URI is not looked up in the table. A known label whose record has
// no path yet gives an empty string, not the label.
std::string SoundSetting::LabelToFilePath(std::string_view label, SoundTypes) const {
    if (PathUtility::IsAbsoluteUri(label)) return ExtensionUtility::ChangeSoundExt(label);
    if (const auto record = FindData(label)) return record->FilePath();
    return std::string(label);
}

void SoundSetting::BootInit(SettingDataManager& manager) {
    for (const auto& record : List()) {
        record->BootInit(manager);
        if (record->FilePath().empty()) continue;
        // The record goes along with the path, so the registered file can carry its intro time and
        // volume.
        if (auto* registry = manager.FileRegistry()) registry->GetFileCreateIfMissing(record->FilePath(), record);
    }
}

void SoundSetting::DownloadAll(SettingDataManager& manager) {
    auto* registry = manager.FileRegistry();
    if (!registry) return;
    for (const auto& record : List()) {
        if (!record->FilePath().empty()) registry->Download(record->FilePath());
    }
}

}  // namespace story
