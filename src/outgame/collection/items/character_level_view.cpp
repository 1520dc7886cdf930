/*
 * Replays the experience a character has gained as a moving bar, one point per frame, and
 * announces the skills learned on the way. Initialize draws the starting state and starts the
 * AddEXP routine; LevelReplay does the counting, and the view draws what it reports. _levelMaster
 * follows the level on display, so the skill list read before the loop and the one read after it
 * differ by what was learned. The owner is told at the start and again shortly after the end.
 */
#include "outgame/collection/items/character_level_view.h"

#include <fmt/format.h>

#include <algorithm>

#include "battle/formulas/battle_utility.h"
#include "framework/sound/novel_sound_manager.h"
#include "outgame/collection/characters/character_evolution_popup.h"
#include "outgame/collection/characters/character_skills.h"
#include "outgame/collection/common/sprite_loading.h"
#include "platform/objects/runtime.h"
#include "shell/core/game_manager.h"

YK_COMPONENT(collection::CharacterLevelView)

namespace collection {
namespace {

constexpr float kLevelUpSoundDelay = 0.8f;
constexpr float kReportDelay = 0.3f;
constexpr std::string_view kSkillCanvas = "SkillGetCanvas";
constexpr std::string_view kSkillBanner = "NewSkillGetAnimPopup";

bool HoldsSkill(const std::vector<master::Row<master::CharacterSkill>>& skills, std::uint32_t id) {
    return std::ranges::any_of(skills, [id](const auto& skill) { return skill->ID == id; });
}

}  // namespace

// Members are initialised in the order the class declares them, not the order written here.
// _nextExp must be declared before _max, and _max before _value, because each is read by the next.
// Starting experience above the level's need is cut to it, so the first step then gives a level.
LevelReplay::LevelReplay(std::uint32_t beforeLevel, std::uint32_t beforeExp, std::uint32_t gain, std::int32_t levelCap,
                         NextExp nextExp)
    : _beforeLevel(beforeLevel),
      _gain(gain),
      _levelCap(levelCap),
      _nextExp(std::move(nextExp)),
      _max(static_cast<float>(_nextExp(beforeLevel))),
      _value(std::min(static_cast<float>(beforeExp), _max)) {}

// Ends when all points are shown or the cap is reached, whichever is first; points beyond the cap
// are not played. The cast to 64 bits keeps the comparison of the level with the signed cap from
// turning a negative cap into a huge unsigned one.
bool LevelReplay::Running() const {
    return _shown < _gain && static_cast<std::int64_t>(Level()) < _levelCap;
}

// Plays one point and returns true when it completes a level. With 8 of 10 points, a gain of 5 and
// 20 needed next, the first step gives 9, the second reaches 10 and restarts at 0 of 20, and the
// other three end at 3 of 20.
bool LevelReplay::Step() {
    ++_shown;
    _value = std::min(_value + 1, _max);
    if (_max != _value) return false;
    ++_up;
    // _up has to be raised first, so that Level() already names the new level when its need is
    // looked up.
    _max = static_cast<float>(_nextExp(Level()));
    _value = 0;
    return true;
}

void CharacterLevelView::Describe(yk::Type<CharacterLevelView>& type) {
    type.Field("_txtLevel", &CharacterLevelView::_txtLevel)
        .Field("_sldExp", &CharacterLevelView::_sldExp)
        .Field("_objStatus", &CharacterLevelView::_objStatus)
        .Field("_imgEvoStar", &CharacterLevelView::_imgEvoStar)
        .Field("_imgCharaIcon", &CharacterLevelView::_imgCharaIcon)
        .Field("_txtBeforeAtk", &CharacterLevelView::_txtBeforeAtk)
        .Field("_txtBeforeSpd", &CharacterLevelView::_txtBeforeSpd)
        .Field("_txtBeforeHP", &CharacterLevelView::_txtBeforeHP)
        .Field("_txtAfterAtk", &CharacterLevelView::_txtAfterAtk)
        .Field("_txtAfterSpd", &CharacterLevelView::_txtAfterSpd)
        .Field("_txtAfterHP", &CharacterLevelView::_txtAfterHP)
        .Field("_seLvup", &CharacterLevelView::_seLvup)
        .Field("_stageClearPopup", &CharacterLevelView::_stageClearPopup)
        .Inject(&CharacterLevelView::_masterDbEntity)
        .Method("LvupSe", &CharacterLevelView::LvupSe)
        .Method("NextButtonCheck", &CharacterLevelView::NextButtonCheck);
}

// An owner that is not a component casts to null, and Owner_ then searches the parents instead.
void CharacterLevelView::SetOwner(ILevelViewOwner* owner) {
    _stageClearPopup = dynamic_cast<yk::Component*>(owner);
}

ILevelViewOwner* CharacterLevelView::Owner_() const {
    if (auto* owner = dynamic_cast<ILevelViewOwner*>(_stageClearPopup.Get())) return owner;
    // Without one set, the nearest window above that counts panels.
    for (const yk::GameObject* object = Owner().Parent(); object; object = object->Parent())
        for (const auto& component : object->Components())
            if (auto* owner = dynamic_cast<ILevelViewOwner*>(component.get())) return owner;
    return nullptr;
}

// Needs a character record that is not null. Everything AddEXP reads, above all _levelMaster and
// _levelCap, is set before the routine starts on the last line.
void CharacterLevelView::Initialize(std::shared_ptr<userdata::UserCharacterEntity> before, std::uint32_t beforeExp,
                                    std::uint32_t beforeLevel, std::uint32_t getExp) {
    if (_objStatus) _objStatus->SetActive(false);
    if (auto* owner = Owner_()) owner->CharacterLevelViewCheck();
    const auto db = _masterDbEntity->DB();
    _characterMaster = db->CharacterTable().FindByID(before->MasterID());
    _isEnd = false;
    ShowLevel(beforeLevel);
    _before = std::move(before);
    _beforeLevel = beforeLevel;
    _beforeExp = beforeExp;
    _levelMaster = db->CharacterLevelTable().FindByID(beforeLevel);
    if (_sldExp) {
        _sldExp->SetRange(0, static_cast<float>(_levelMaster->NextExp));
        _sldExp->SetValue(static_cast<float>(beforeExp));
    }
    _getExp = getExp;
    _levelCap = static_cast<std::int32_t>(LevelCap(*db, _before->EvolutionNum()));
    if (_imgEvoStar) _imgEvoStar->SetSprite(CommonAtlasSprite(StarSpriteName(_before->EvolutionNum())));
    LoadSpriteInto(_imgCharaIcon, FaceSpriteAddress(_before->MasterID()));
    // Both columns start with the same numbers; afterwards only the second is rewritten, at each
    // level gained.
    ShowStats(beforeLevel, true);
    ShowStats(beforeLevel, false);
    StartRoutine(AddEXP());
}

void CharacterLevelView::ShowLevel(std::uint32_t level) {
    if (_txtLevel) _txtLevel->SetText(fmt::format("Lv. {}", level));
}

void CharacterLevelView::ShowStats(std::uint32_t level, bool before) {
    const auto count = _before->EvolutionNum();
    const auto& row = *_characterMaster;
    const auto& atk = before ? _txtBeforeAtk : _txtAfterAtk;
    const auto& spd = before ? _txtBeforeSpd : _txtAfterSpd;
    const auto& hp = before ? _txtBeforeHP : _txtAfterHP;
    if (atk) atk->SetText(std::to_string(BattleUtility::CalculateCharacterAtk(row, level, count)));
    if (spd) spd->SetText(std::to_string(BattleUtility::CalculateCharacterSpd(row, level, count)));
    if (hp) hp->SetText(std::to_string(BattleUtility::CalculateCharacterHp(row, level, count)));
}

yk::Routine CharacterLevelView::AddEXP() {
    BeforeSkillList();
    const auto db = _masterDbEntity->DB();
    LevelReplay replay(_beforeLevel, _beforeExp, _getExp, _levelCap,
                       [db](std::uint32_t level) { return db->CharacterLevelTable().FindByID(level)->NextExp; });
    // A gain of 0, or a character already at the cap, skips the loop but still reaches the report
    // to the owner.
    while (replay.Running()) {
        co_await yk::NextFrame();
        const bool levelUp = replay.Step();
        if (levelUp) {
            ShowLevel(replay.Level());
            _levelMaster = db->CharacterLevelTable().FindByID(replay.Level());
            ShowStats(replay.Level(), false);
            if (_objStatus) _objStatus->SetActive(true);
            // Runs as a routine of its own, so the bar keeps moving during the delay. Levels
            // gained in quick succession each get their own sound.
            StartRoutine(DelayedLvupSe());
        }
        if (_sldExp) {
            // On a level-up the replay has already moved on, so the bar goes from one point short
            // of full straight to 0 with the new range.
            _sldExp->SetRange(0, replay.BarMax());
            _sldExp->SetValue(replay.BarValue());
        }
    }
    NewSkillList();
    NewSkillGetAnimation();
    _isEnd = true;
    co_await yk::WaitForSeconds{kReportDelay};
    if (auto* owner = Owner_()) owner->ButtonNextActive();
}

yk::Routine CharacterLevelView::DelayedLvupSe() {
    co_await yk::WaitForSeconds{kLevelUpSoundDelay};
    LvupSe();
}

void CharacterLevelView::LvupSe() {
    auto* manager = GameManager::Instance();
    auto* sound = manager ? manager->SoundManager() : nullptr;
    if (sound && _seLvup) sound->PlaySe(_seLvup, false, "");
}

void CharacterLevelView::NextButtonCheck() {
    if (auto* owner = Owner_()) owner->ButtonNextActive();
}

// Must run before the first step, while _levelMaster is still the starting level; otherwise new
// skills would be taken for old ones.
void CharacterLevelView::BeforeSkillList() {
    for (auto& skill : LevelSkills(*_masterDbEntity->DB(), _before->MasterID(), _levelMaster->Level)) {
        _characterSkill = skill;
        _beforeSkills.push_back(std::move(skill));
    }
}

// Looks only at the level finally reached and subtracts the earlier list by id, so skills from
// several levels are collected in one pass. The copy into _characterSkill comes before the move,
// which may empty the row.
void CharacterLevelView::NewSkillList() {
    for (auto& skill : LevelSkills(*_masterDbEntity->DB(), _before->MasterID(), _levelMaster->Level)) {
        _characterSkill = skill;
        if (!HoldsSkill(_beforeSkills, skill->ID)) _newSkills.push_back(std::move(skill));
    }
}

void CharacterLevelView::NewSkillGetAnimation() {
    if (_newSkills.empty()) return;
    yk::GameObject* canvas = yk::Runtime::Current().Find(kSkillCanvas);
    yk::GameObject* banner = nullptr;
    // Only direct children of the canvas are looked at. If the banner is not found, a warning is
    // logged and the replay still finishes.
    if (canvas)
        for (const auto& child : canvas->Children())
            if (child->Name() == kSkillBanner) banner = child.get();
    if (!banner) {
        yk::Log::Warning("no {} under {} to announce the new skills", kSkillBanner, kSkillCanvas);
        return;
    }
    _newSkillGetAnimPopup = banner;
    if (auto* popup = banner->GetComponent<NewSkillGetAnimPopup>())
        for (const auto& skill : _newSkills) popup->SetList(skill);
    // Comes last so that the banner already holds its skills when it is switched on.
    banner->SetActive(true);
}

}  // namespace collection
