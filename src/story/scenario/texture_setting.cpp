/*
 * Turns rows of the Texture and Object sheets into records keyed by label, then resolves their
 * file paths at boot and answers label lookups. A row reader returns false when the row yields no
 * record; otherwise it sets the key and builds the graphic from the row. BootInit then walks the
 * finished records and hands each graphic a function that maps file names into a folder from the
 * boot settings. Particle rows and those of the unsupported sheets throw instead.
 */
#include "story/scenario/texture_setting.h"

#include "story/presentation/lib/not_implemented.h"
#include "story/presentation/lib/path_utility.h"
#include "story/scenario/setting_data_manager.h"

namespace story {

bool TextureSettingData::InitFromStringGridRow(const StringGridRow& row) {
    const std::string label = row.ParseCell<std::string>(ColumnNames::Label);
    if (label.empty()) return false;
    InitKey(label);
    // An empty or unknown type is logged but does not reject the row: it reads as the zero
    // enumerator, Bg.
    TextureType = row.ParseCell<TextureTypes>(ColumnNames::Type);
    Graphic = std::make_unique<GraphicInfoList>(label);
    ThumbnailName = row.ParseCellOptional<std::string>(ColumnNames::Thumbnail, "");
    ThumbnailVersion = row.ParseCellOptional(ColumnNames::ThumbnailVersion, 0);
    CgCategory = row.ParseCellOptional<std::string>(ColumnNames::CgCategolly, "");
    Graphic->Add(GraphicInfo::TypeTexture, RowData(), this);
    return true;
}

// An absolute URI passes without having a row, so true does not promise that LabelToGraphic, which
// searches only the table, will find it.
bool TextureSetting::ContainsLabel(std::string_view label) const {
    return PathUtility::IsAbsoluteUri(label) || FindData(label) != nullptr;
}

// The list stays owned by its record, so the pointer must not outlive that record.
const GraphicInfoList* TextureSetting::LabelToGraphic(std::string_view label) const {
    if (const auto record = FindData(label)) return record->Graphic.get();
    LogError("Not contains " + std::string(label) + " in Texture sheet");
    return nullptr;
}

void TextureSetting::BootInit(SettingDataManager& manager) {
    const BootSetting& boot = manager.BootSettingData();
    for (const auto& record : List()) {
        // Sprite and Event have their own folders; every other type takes the background folder.
        const DefaultDirInfo& folder =
            record->TextureType == TextureSettingData::TextureTypes::Sprite  ? boot.SpriteDirInfo
            : record->TextureType == TextureSettingData::TextureTypes::Event ? boot.EventDirInfo
                                                                             : boot.BgDirInfo;
        record->Graphic->BootInit(
            [&folder](std::string_view fileName, std::string_view) { return folder.FileNameToPath(fileName); },
            manager);
        record->ThumbnailPath = boot.ThumbnailDirInfo.FileNameToPath(record->ThumbnailName);
        if (record->ThumbnailPath.empty()) continue;
        // The registry may be null; the thumbnail path is set by then either way.
        if (auto* registry = manager.FileRegistry()) registry->GetFileCreateIfMissing(record->ThumbnailPath, nullptr);
    }
}

bool ObjectSettingData::InitFromStringGridRow(const StringGridRow& row) {
    // Tested before the label is read, because ParseCell logs a missing cell and blank or
    // commented-out rows should pass silently.
    if (row.IsEmptyOrCommantOut()) return false;
    const std::string label = row.ParseCell<std::string>(ColumnNames::Label);
    if (label.empty()) return false;
    InitKey(label);
    Graphic = std::make_shared<GraphicInfo>(GraphicInfo::TypeOtherObject, 0, label, RowData(), this);
    return true;
}

std::shared_ptr<GraphicInfo> ObjectSetting::LabelToGraphic(std::string_view label) const {
    // Shares ownership with the record, unlike the texture lookup.
    if (const auto record = FindData(label)) return record->Graphic;
    LogError("Not found " + std::string(label) + " in Object sheet");
    return nullptr;
}

void ObjectSetting::BootInit(SettingDataManager& manager) {
    const DefaultDirInfo& folder = manager.BootSettingData().OtherObjectDirInfo;
    for (const auto& record : List()) {
        record->Graphic->BootInit(
            [&folder](std::string_view fileName, std::string_view) { return folder.FileNameToPath(fileName); },
            manager);
    }
}

void ObjectSetting::DownloadAll(SettingDataManager& manager) {
    auto* registry = manager.FileRegistry();
    // Without a registry nothing is downloaded, and no error is raised.
    if (!registry) return;
    for (const auto& record : List()) {
        if (!record->Graphic->FilePath().empty()) registry->Download(record->Graphic->FilePath());
    }
}

bool ParticleSettingData::InitFromStringGridRow(const StringGridRow&) {
    // The row is never inspected, so even an empty one throws if it gets here.
    throw NotImplementedError();
}

std::shared_ptr<GraphicInfo> ParticleSetting::LabelToGraphic(std::string_view label) const {
    if (const auto record = FindData(label)) return record->Graphic;
    LogError("Not found " + std::string(label) + " in Particle sheet");
    return nullptr;
}

bool UnsupportedSettingData::InitFromStringGridRow(const StringGridRow&) {
    throw NotImplementedError();
}

}  // namespace story
