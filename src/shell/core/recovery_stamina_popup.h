// The stamina recovery window, its result and its rows: orbs and stamina items traded for stamina in one call. The
// home hub, the stand-by window, the stage result's restart and the event's sortie window all open it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/popups/window.h"
#include "masterdata/item_records.h"
#include "platform/assets/template.h"
#include "platform/async/task.h"
#include "platform/objects/type.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "service/userdata/account_entity.h"
#include "service/userdata/list_entities.h"
#include "service/userdata/user_entities.h"
#include "service/userdata/user_repository.h"
#include "shell/core/stamina.h"

class ItemNode;
class ItemOrbNode;

namespace shell {

/// Template paths of the recovery window and its result.
inline constexpr const char* kRecoveryStaminaPopupPath = "Prefab/Home/RecoveryStaminaItemPopup";
inline constexpr const char* kRecoveryStaminaResultPopupPath = "Prefab/Home/RecoveryStaminaResultPopup";

/// Stamina that one unit of a stamina item restores: 50 for 101, 100 for 102, 200 for 103 and 104, none for any
/// other item.
std::int32_t StaminaPerItem(std::uint32_t itemMasterId);

/// A screen that shows the orb count and re-reads it after a recovery.
class IOrbCounter {
public:
    virtual ~IOrbCounter() = default;
    virtual void OnOrbValueChange(std::uint32_t value) = 0;
};

}  // namespace shell

/// Lists one row for the orbs (when there are any) and one per stamina item held among the four kinds, or a line that
/// says there is nothing to use, previews
/// the stamina after recovery, and sends one recovery. The answer updates the orbs, items and stamina record; the
/// screen's stamina clock and orb counter follow when the opener set them. A failed call releases the loading
/// block and closes the window, so nothing stays dead or blocks a later screen.
class RecoveryStaminaPopup : public OrvLib::UI::Window {
public:
    static constexpr int ITEMTYPECOUNT = 4;

    static void Describe(yk::Type<RecoveryStaminaPopup>& type);

    void Start() override;

    /// Stamina now plus both sums; the recovery button works only while a sum is not 0.
    void CalcAfterStamina();
    void ChangeUseItems(const std::string& userItemId, std::uint32_t count);
    yk::Task<> OnTapRecovery();
    void OnTapClose();
    void OnTapNo();
    void OnTapYes();

    yk::ui::Text* TxtBeforeStaminai() const { return _txtBeforeStamina.Get(); }
    yk::ui::Text* TxtAfterStamina() const { return _txtAfterStamina.Get(); }
    yk::ui::Button* BtnRecovery() const { return _btnRecovery.Get(); }
    const std::map<std::string, std::uint32_t>& UseItems() const { return _useItems; }

    std::int32_t sumRecStaminaItem = 0;
    std::int32_t sumRecStaminaOrb = 0;
    std::int32_t afterStamina = 0;
    yk::Ref<StaminaManager> staminaManager;
    /// The screen whose orb counter re-reads the orbs after a recovery; it must be an `IOrbCounter`.
    void SetParent(yk::Component& parent) { _parent = yk::Ref<yk::Component>(parent); }

protected:
    yk::Observable<yk::Unit> OnOpen() override;

private:
    void BuildRows();
    void GiveUp();
    std::uint32_t NowStamina() const;

    yk::Ref<yk::ui::Text> _txtBeforeStamina;
    yk::Ref<yk::ui::Text> _txtAfterStamina;
    yk::Ref<yk::ui::Button> _btnRecovery;
    yk::Ref<yk::ui::Button> _btnClose;
    yk::TemplateRef _itemNode;
    yk::TemplateRef _itemOrbNode;
    yk::Ref<yk::GameObject> _itemNodeParent;
    yk::Ref<yk::GameObject> _empty;

    std::shared_ptr<userdata::IAccountEntity> _accountEntity;
    std::shared_ptr<userdata::UserEntity> _userEntity;
    std::shared_ptr<userdata::IUserItemListEntity> _userItemListEntity;
    std::shared_ptr<userdata::UserStaminaEntity> _userStaminaEntity;
    std::shared_ptr<userdata::IUserRepository> _userRepository;

    std::uint32_t _orbNum = 0;
    std::vector<master::Item> _items;
    yk::Ref<ItemOrbNode> _itemOrbNodeObj;
    std::map<std::string, std::uint32_t> _useItems;
    yk::Ref<yk::Component> _parent;
};

/// The stamina before and after a recovery. It keeps its own copy of the before text, since the recovery window
/// goes away as it opens.
class RecoveryStaminaResultPopup : public OrvLib::UI::Window {
public:
    static void Describe(yk::Type<RecoveryStaminaResultPopup>& type);
    void SetData(const RecoveryStaminaPopup& popup);
    void Start() override;
    void OnTapOK();

private:
    yk::Ref<yk::ui::Text> _txtBeforeStamina;
    yk::Ref<yk::ui::Text> _txtAfterStamina;
    std::string _beforeStamina;
};

/// A stamina item's row: the count held and the count to use, changed by plus, minus and max. Each change moves
/// the window's item sum and its entry in the window's use map.
class ItemNode : public yk::Component {
public:
    static void Describe(yk::Type<ItemNode>& type);

    void SetData(RecoveryStaminaPopup& popup, std::shared_ptr<userdata::UserItemEntity> item);
    void OnTapPlus();
    void OnTapMinus();
    void OnTapMax();

    yk::ui::Text* TxtHaveNum() const { return _txtHaveNum.Get(); }
    yk::ui::Text* TxtUseItemNum() const { return _txtUseItemNum.Get(); }
    yk::ui::Image* Image() const { return _imgItem.Get(); }

private:
    void Changed(std::int32_t use, std::int32_t delta);

    yk::Ref<yk::ui::Text> _txtHaveNum;
    yk::Ref<yk::ui::Text> _txtUseItemNum;
    yk::Ref<yk::ui::Button> _btnPlus;
    yk::Ref<yk::ui::Button> _btnMinus;
    yk::Ref<yk::ui::Button> _btnMax;
    yk::Ref<yk::ui::Image> _imgItem;
    yk::Ref<RecoveryStaminaPopup> _recoveryStaminaPopup;
    std::shared_ptr<userdata::UserItemEntity> _item;
};

/// The orb row: orbs held and orbs to use, ten stamina each.
class ItemOrbNode : public yk::Component {
public:
    static constexpr std::int32_t REC_STA = 10;

    static void Describe(yk::Type<ItemOrbNode>& type);

    void setData(RecoveryStaminaPopup& popup);
    void OnTapPlus();
    void OnTapMinus();

    yk::ui::Text* TxtHaveOrbNum() const { return _txtHaveOrbNum.Get(); }
    yk::ui::Text* TxtUseOrbNum() const { return _txtUseOrbNum.Get(); }

private:
    void Changed(std::int32_t use, std::int32_t delta);

    yk::Ref<yk::ui::Text> _txtHaveOrbNum;
    yk::Ref<yk::ui::Text> _txtUseOrbNum;
    yk::Ref<yk::ui::Text> _txtRecoveryResult;
    yk::Ref<RecoveryStaminaPopup> _recoveryStaminaPopup;
};
