// The panel of one party member on the stage result: it replays the EXP gained in the stage into the member's bar,
// one point a frame, with each level-up and the skills it opened. It changes no data: the battle already did.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "masterdata/master_db_entity.h"
#include "platform/async/routine.h"
#include "platform/audio/audio_clip.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "service/userdata/user_entities.h"

namespace collection {

/// The result window that owns the level panels: it counts the panels started and finished.
class ILevelViewOwner {
public:
    virtual ~ILevelViewOwner() = default;
    virtual void CharacterLevelViewCheck() = 0;
    virtual void ButtonNextActive() = 0;
};

/// The EXP bar of the replay: a gain added one point at a time up to the level cap. The bar clamps to its maximum
/// and a level is gained when it is full (an exact comparison, as the bar shows it); it then restarts at 0 with the
/// next level's need.
class LevelReplay {
public:
    using NextExp = std::function<std::uint32_t(std::uint32_t level)>;

    LevelReplay(std::uint32_t beforeLevel, std::uint32_t beforeExp, std::uint32_t gain, std::int32_t levelCap,
                NextExp nextExp);

    /// Points remain and the cap is not reached.
    bool Running() const;
    /// Adds one point; true when it filled the bar.
    bool Step();

    std::uint32_t Level() const { return _beforeLevel + _up; }
    std::uint32_t LevelUps() const { return _up; }
    float BarValue() const { return _value; }
    float BarMax() const { return _max; }

private:
    std::uint32_t _beforeLevel;
    std::uint32_t _gain;
    std::int32_t _levelCap;
    NextExp _nextExp;
    std::uint32_t _up = 0;
    std::uint32_t _shown = 0;
    float _max;
    float _value;
};

/// One member's panel. Idle until `Initialize`; after the replay it queues the newly opened skills in the scene's
/// new-skill banner ("SkillGetCanvas/NewSkillGetAnimPopup") and reports to its result window 0.3 s later.
class CharacterLevelView : public yk::Component {
public:
    static void Describe(yk::Type<CharacterLevelView>& type);

    void Initialize(std::shared_ptr<userdata::UserCharacterEntity> before, std::uint32_t beforeExp,
                    std::uint32_t beforeLevel, std::uint32_t getExp);
    bool IsEnd() const { return _isEnd; }
    void LvupSe();
    void NextButtonCheck();
    void SetOwner(ILevelViewOwner* owner);

    const std::vector<master::Row<master::CharacterSkill>>& NewSkills() const { return _newSkills; }

private:
    yk::Routine AddEXP();
    yk::Routine DelayedLvupSe();
    void ShowLevel(std::uint32_t level);
    void ShowStats(std::uint32_t level, bool before);
    void BeforeSkillList();
    void NewSkillList();
    void NewSkillGetAnimation();
    ILevelViewOwner* Owner_() const;

    yk::Ref<yk::ui::Text> _txtLevel;
    yk::Ref<yk::ui::Slider> _sldExp;
    yk::Ref<yk::GameObject> _objStatus;
    yk::Ref<yk::ui::Image> _imgEvoStar;
    yk::Ref<yk::ui::Image> _imgCharaIcon;
    yk::Ref<yk::ui::Text> _txtBeforeAtk, _txtBeforeSpd, _txtBeforeHP;
    yk::Ref<yk::ui::Text> _txtAfterAtk, _txtAfterSpd, _txtAfterHP;
    std::shared_ptr<audio::AudioClip> _seLvup;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;

    std::shared_ptr<userdata::UserCharacterEntity> _before;
    std::uint32_t _beforeLevel = 0;
    master::Row<master::Character> _characterMaster;
    master::Row<master::CharacterLevel> _levelMaster;
    bool _isEnd = true;
    std::uint32_t _beforeExp = 0;
    std::uint32_t _getExp = 0;
    std::int32_t _levelCap = 0;
    master::Row<master::CharacterSkill> _characterSkill;
    std::vector<master::Row<master::CharacterSkill>> _beforeSkills;
    std::vector<master::Row<master::CharacterSkill>> _newSkills;
    yk::Ref<yk::GameObject> _newSkillGetAnimPopup;
    yk::Ref<yk::Component> _stageClearPopup;
};

}  // namespace collection
