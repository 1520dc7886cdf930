// The Character sheet: each character's patterns (expressions, poses), their graphics and name plates, and the
// lookup that turns a speaker label and a pattern into the record to draw.
#pragma once

#include <glm/glm.hpp>

#include "story/presentation/lib/serializable_dictionary.h"
#include "story/scenario/graphic_info.h"
#include "story/scenario/setting_base.h"

namespace story {

class CharacterSettingData : public SettingDictinoayItemBase {
public:
    struct IconInfo {
        enum class Types { None, IconImage, DicingPattern, RectImage };

        /// From the `Icon`, `IconSubFileName` and `IconRect` cells.
        void Parse(const StringGridRow& row);

        Types IconType = Types::None;
        std::string FileName;
        /// x, y, width, height: a part of the character's own graphic.
        glm::vec4 IconRect{0, 0, 0, 0};
        std::string IconSubFileName;
    };

    std::string Name;
    std::string NameText;
    std::string Pattern;
    std::unique_ptr<GraphicInfoList> Graphic;
    IconInfo Icon;

protected:
    /// The table reads its rows itself; this path is not used.
    bool InitFromStringGridRow(const StringGridRow& row) override;

    friend class CharacterSetting;
};

class CharacterSetting : public SettingDataDictinoayBase<CharacterSettingData> {
public:
    /// "label,pattern".
    static std::string ToDataKey(std::string_view label, std::string_view pattern);

    /// The label has a default pattern.
    bool Contains(std::string_view label);
    /// Pattern empty: the default; else that pattern's record; else the default only for kinds that pick patterns
    /// themselves (a graphic with a file type); else none.
    std::shared_ptr<CharacterSettingData> GetCharacterData(std::string_view label, std::string_view pattern);
    void BootInit(SettingDataManager& manager) override;

    /// Character label to the key of its default pattern: the label's first row.
    DictionaryString& DefaultKey() { return _defaultKey; }

protected:
    bool TryParseContinues(const std::shared_ptr<CharacterSettingData>& last,
                           const std::shared_ptr<StringGridRow>& row) override;
    std::shared_ptr<CharacterSettingData> ParseFromStringGridRow(const std::shared_ptr<CharacterSettingData>& last,
                                                                 const std::shared_ptr<StringGridRow>& row) override;

private:
    DictionaryString _defaultKey;
};

}  // namespace story
