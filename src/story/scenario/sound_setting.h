// The Sound sheet: music, effects and ambience by label, with intro time and volume; and the row object that a voice
// file of a text row carries.
#pragma once

#include "story/scenario/boot_setting.h"
#include "story/scenario/setting_base.h"

namespace story {

enum class SoundTypes { Bgm, Se, Ambience, Voice, Max };

template <>
struct EnumTable<SoundTypes> {
    static constexpr std::pair<std::string_view, SoundTypes> entries[] = {
        {"Bgm", SoundTypes::Bgm},     {"Se", SoundTypes::Se},   {"Ambience", SoundTypes::Ambience},
        {"Voice", SoundTypes::Voice}, {"Max", SoundTypes::Max},
    };
};

class SoundSettingData : public SettingDictinoayItemBase, public IAssetFileSoundSettingData {
public:
    const StringGridRow* RowData() const override { return SettingDictinoayItemBase::RowData().get(); }
    float IntroTime() const override { return _introTime; }
    float Volume() const override { return _volume; }

    const std::string& FileName() const { return _fileName; }
    SoundTypes Type() const { return _type; }
    const std::string& Title() const { return _title; }
    const std::string& FilePath() const { return _filePath; }

    /// The folder of the type (music for any type but effects and ambience), ".wav" when the name has none.
    std::string FileNameToPath(std::string_view fileName, const BootSetting& boot) const;
    void BootInit(SettingDataManager& manager);

protected:
    bool InitFromStringGridRow(const StringGridRow& row) override;

private:
    std::string _fileName;
    SoundTypes _type = SoundTypes::Bgm;
    std::string _title;
    std::string _filePath;
    float _introTime = 0;
    float _volume = 1;
};

class SoundSetting : public SettingDataDictinoayBase<SoundSettingData> {
public:
    /// A label of the table, or an absolute URI; the type is not used.
    bool Contains(std::string_view label, SoundTypes type) const;
    /// The label's path; an absolute URI in the platform's format; any other label as it is.
    std::string LabelToFilePath(std::string_view label, SoundTypes type) const;
    void BootInit(SettingDataManager& manager) override;
    void DownloadAll(SettingDataManager& manager) override;
};

/// A voice named by a text row: it plays from its start at full volume.
class VoiceSetting : public IAssetFileSoundSettingData {
public:
    explicit VoiceSetting(std::shared_ptr<StringGridRow> row) : _row(std::move(row)) {}
    const StringGridRow* RowData() const override { return _row.get(); }
    float IntroTime() const override { return 0; }
    float Volume() const override { return 1; }
    bool IsVoice() const override { return true; }

private:
    std::shared_ptr<StringGridRow> _row;
};

}  // namespace story
