// The limit break: a character's count rises by one, up to ten, for as many of its runes as the new count, and its
// level cap by ten.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/popups/window.h"
#include "masterdata/master_db_entity.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "service/userdata/list_entities.h"
#include "service/userdata/user_entities.h"
#include "service/userdata/user_repository.h"

namespace collection {

class CharacterDetailPopup;
class CharacterEvolutionPopup;

/// The highest level at a limit-break count; throws std::out_of_range when the table has no row for the count.
std::uint32_t LevelCap(const master::MemoryDatabase& db, std::uint32_t evolutionNum);

/// The user's first stack of an item, or null.
std::shared_ptr<userdata::UserItemEntity> FindUserItem(const userdata::UserItemListEntity& items,
                                                       std::uint32_t masterId);

/// What the rune lines of the window read at a count, with the runes held (none: no stack).
struct RuneLine {
    std::string held;
    std::string after;
    render::Color afterColor;
    bool enough = false;
};
RuneLine RuneLineFor(std::uint32_t evolutionNum, const userdata::UserItemEntity* runes);

/// The colour of an after value against its before value; texts that are not integers compare as equal.
render::Color StatusColor(std::string_view before, std::string_view after);

/// Compares a character before and after its next limit break and performs it: the break is applied to the cached
/// character and rune stack, the break animation plays, and the server is told. Its break button is enabled only
/// by the template and by the animation's end, never by `Initialize`.
class CharacterEvolutionPopup : public OrvLib::UI::Window {
public:
    static constexpr std::uint32_t MAX_GRADE = 10;
    static constexpr const char* MAX_GRADE_LETTER = "ー";

    static void Describe(yk::Type<CharacterEvolutionPopup>& type);

    void Initialize(master::Row<master::Character> characterMaster,
                    std::shared_ptr<userdata::UserCharacterEntity> character);
    void SetData(CharacterDetailPopup* detail);
    void OnTapLimitBreak();
    void OnTapCancel();
    void EvolutionAnimEnd();
    void SetStatusColor();

    const std::shared_ptr<userdata::UserCharacterEntity>& Character() const { return _owndCharacter; }

private:
    yk::Task<> LimitBreak();

    yk::Ref<yk::ui::Image> _imgCharacter;
    yk::Ref<yk::ui::Image> _imgLimitBreakItem;
    yk::Ref<yk::ui::Text> _txtLimitBreakItemName;
    yk::Ref<yk::ui::Text> _txtBeforeName, _txtBeforeEvolveNum, _txtBeforeHealth, _txtBeforeAttack, _txtBeforeSpeed,
        _txtBeforeMaxLevel;
    yk::Ref<yk::ui::Text> _txtAfterName, _txtAfterEvolveNum, _txtAfterHealth, _txtAfterAttack, _txtAfterSpeed,
        _txtAfterMaxLevel;
    yk::Ref<yk::ui::Text> _txtLimitBreakItemNumBefore;
    yk::Ref<yk::ui::Text> _txtLimitBreakItemNumAfter;
    yk::Ref<yk::ui::Button> _btnLimitBreak;
    yk::Ref<yk::ui::Button> _btnClose;

    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
    std::shared_ptr<userdata::UserEntity> _userEntity;
    std::shared_ptr<userdata::IUserRepository> _userRepository;
    std::shared_ptr<userdata::UserItemListEntity> _userItemListEntity;

    std::shared_ptr<userdata::UserCharacterEntity> _owndCharacter;
    master::Row<master::Character> _characterMaster;
    std::shared_ptr<userdata::UserItemEntity> _owndLimitBreakItem;
    yk::Ref<yk::GameObject> _evolutionAnim;
    yk::Ref<CharacterDetailPopup> _characterDetailPopup;

    friend class CharacterDetailPopup;
};

/// Sits on the break animation's object: shows the character's model while the animation plays, and passes the
/// animation's timed events on.
class EvolutionAnimRigPreview : public yk::Component {
public:
    static void Describe(yk::Type<EvolutionAnimRigPreview>& type);

    void SetCharacterData(std::shared_ptr<userdata::UserCharacterEntity> character, CharacterEvolutionPopup* popup);
    void Initialize();
    void RigSetWait();
    void RigSetTechnique02();
    void SeFire();
    void EvolutionAnimEnd();

private:
    std::shared_ptr<userdata::UserCharacterEntity> _character;
    yk::Ref<CharacterEvolutionPopup> _popup;
    yk::Ref<yk::anim::SkeletonAnimation> _skeleton;
};

}  // namespace collection
