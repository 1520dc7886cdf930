// The developer's tools of a debug build: the debug menu, which grants things through the debug service, resets
// the saves, opens every stage and leads to the story test scene; and the option set of the debug console.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/popups/window.h"
#include "masterdata/character_records.h"
#include "masterdata/item_records.h"
#include "masterdata/master_db_entity.h"
#include "platform/async/task.h"
#include "platform/input/keys.h"
#include "platform/objects/type.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "service/rpc/rpc_context.h"
#include "service/userdata/account_entity.h"
#include "service/userdata/list_entities.h"
#include "service/userdata/server_use_cases.h"
#include "service/userdata/user_repository.h"
#include "shell/core/scene_args.h"

/// The debug menu. Without a master database (opened from the title before the master refresh) both lists stay
/// empty; without a database or an account the grants and the stage opening do nothing. A failed grant shows no
/// dialog and changes nothing here. No button sounds.
class DebugMenuPopup : public OrvLib::UI::Window {
public:
    class SceneArg : public Constants::FixedSceneArgument<Scenes::StoryDebug> {};

    static void Describe(yk::Type<DebugMenuPopup>& type);

    void Start() override;

    yk::Task<> OnTapAddCharacter();
    yk::Task<> OnTapAddItem();
    yk::Task<> OnTapAddEquipment();
    yk::Task<> OnTapAddOrb();
    yk::Task<> OnTapAddGold();
    void OnClickResetUserData();
    void OnClickStoryDebug();
    void OnClickClose();
    yk::Task<> DebugAllStoryAndAllBattleRelease();

    const std::optional<master::Item>& SelectedItem() const { return _selectedItemData; }
    const std::optional<master::Equipment>& SelectedEquipment() const { return _selectedEquipmentRecord; }

private:
    bool CanGrant() const;
    std::shared_ptr<const master::MemoryDatabase> Database() const;

    yk::Ref<yk::ui::Dropdown> _characterDropdown;
    yk::Ref<yk::ui::Dropdown> _itemListDropdown;
    yk::Ref<yk::ui::InputField> _itemNum;
    yk::Ref<yk::ui::Dropdown> _equipmentListDropdown;
    yk::Ref<yk::ui::InputField> _orbNum;
    yk::Ref<yk::ui::InputField> _goldNum;

    std::shared_ptr<service::IRpcContext> _context;
    std::shared_ptr<userdata::AccountEntity> _accountEntity;
    std::shared_ptr<userdata::SystemDataEntity> _systemDataEntity;
    std::shared_ptr<userdata::UserEquipmentListEntity> _userEquipmentListEntity;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
    std::shared_ptr<userdata::UserItemListEntity> _userItemListEntity;
    std::shared_ptr<userdata::IUserUseCase> _userUseCase;
    std::shared_ptr<userdata::IUserRepository> _userRepository;
    std::shared_ptr<userdata::UserEntity> _userEntity;

    std::vector<master::Item> _itemMasters;
    std::vector<master::Equipment> _equipmentMasters;
    std::optional<master::Item> _selectedItemData;
    std::optional<master::Equipment> _selectedEquipmentRecord;
};

/// The console's options: the level of one owned character (the local copy only) and the free-continue switch.
class DebugOptions {
public:
    static DebugOptions& Instance();

    std::int32_t SelectedCharacterIndex() const { return _selectedCharacterIndex; }
    void SetSelectedCharacterIndex(std::int32_t index) {
        _selectedCharacterIndex = index;
        _propertyChanged.OnNext("SelectedCharacterIndex");
    }
    /// -1 when the index is outside the character list.
    std::int32_t CjracterLevel() const;
    /// Ignored when the index is outside the character list.
    void SetCjracterLevel(std::int32_t level);
    bool FreeContinueMode() const;
    void SetFreeContinueMode(bool value);

    /// The name of each property written, after the write.
    yk::Observable<std::string> OnPropertyChangedAsObservable() const { return _propertyChanged.AsObservable(); }

private:
    std::shared_ptr<userdata::UserCharacterEntity> Selected() const;

    std::int32_t _selectedCharacterIndex = 0;
    yk::Subject<std::string> _propertyChanged;
};

/// The debug console's options panel: the three options with buttons that change them, shown and hidden with F12.
/// The game manager makes it only in a debug build.
class DebugOptionsPanel : public yk::Component {
public:
    static constexpr yk::input::Key kToggleKey = yk::input::Key::F12;

    static void Describe(yk::Type<DebugOptionsPanel>& type);
    void Awake() override;
    void Update() override;

    void OnTapPrevCharacter();
    void OnTapNextCharacter();
    void OnTapLevelDown();
    void OnTapLevelUp();
    void OnTapFreeContinue();

private:
    void Refresh();

    yk::Ref<yk::GameObject> _panel;
    yk::Ref<yk::ui::Text> _txtIndex;
    yk::Ref<yk::ui::Text> _txtLevel;
    yk::Ref<yk::ui::Text> _txtFreeContinue;
};

namespace shell {

/// A count typed into a debug field: an unsigned decimal number, 0 for anything else.
std::uint32_t ParseDebugCount(const std::string& text);

}  // namespace shell
