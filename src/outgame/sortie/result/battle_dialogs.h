// The small dialogs around a battle stage: skipping a stage whose missions are all done.
#pragma once

#include <memory>

#include "framework/popups/window.h"
#include "masterdata/master_db_entity.h"
#include "platform/objects/type.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "service/userdata/account_entity.h"
#include "service/userdata/list_entities.h"
#include "service/userdata/user_repository.h"

/// Clears a stage without playing it: the stage's rank points, no experience, the mission flags as they stand, and
/// the next stage opened; the server takes a ticket. Yes can be answered once; the dialog closes after the call,
/// and on success the result window opens on the scene's layer, with no boxes.
class SkipPopup : public OrvLib::UI::Window {
public:
    static void Describe(yk::Type<SkipPopup>& type);

    void SetStageData(master::Stage data) { _data = std::move(data); }
    yk::Task<> OnTapYes();
    void OnTapNo();

protected:
    yk::Observable<yk::Unit> OnOpen() override;

private:
    void OpenResult(const std::vector<bool>& flags);

    yk::Ref<yk::ui::Text> _txtTicketNum;
    yk::Ref<yk::ui::Selectable> _btnYes;
    yk::Ref<yk::ui::Selectable> _btnNo;
    std::shared_ptr<userdata::AccountEntity> _accountEntity;
    std::shared_ptr<userdata::IUserRepository> _userRepository;
    std::shared_ptr<userdata::UserEntity> _userEntity;
    std::shared_ptr<userdata::UserCharacterListEntity> _userCharacterListEntity;
    std::shared_ptr<userdata::UserStageListEntity> _userStageListEntity;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
    master::Stage _data;
    bool _answered = false;
};
