// The small dialogs around a battle stage: continuing after the party has fallen, the pause, and skipping a stage
// whose missions are all done.
#pragma once

#include <memory>

#include "framework/popups/window.h"
#include "masterdata/master_db_entity.h"
#include "platform/objects/type.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "service/userdata/account_entity.h"
#include "service/userdata/list_entities.h"
#include "service/userdata/server_use_cases.h"
#include "service/userdata/user_repository.h"

/// Offers to revive the whole party for one orb, which the server takes; refusing leaves for the map. Either
/// answer can be given once.
class ContinuePopup : public OrvLib::UI::Window {
public:
    static void Describe(yk::Type<ContinuePopup>& type);
    yk::Task<> OnTapYes();
    void OnTapNO();

protected:
    yk::Observable<yk::Unit> OnOpen() override;

private:
    void ReviveParty();

    yk::Ref<yk::ui::Text> _txtBeforeOrbNum;
    yk::Ref<yk::ui::Text> _txtAfterOrbNum;
    yk::Ref<yk::ui::Selectable> _btnContinue;
    yk::Ref<yk::ui::Selectable> _btnNo;
    std::shared_ptr<userdata::AccountEntity> _accountEntity;
    std::shared_ptr<userdata::UserEntity> _userEntity;
    std::shared_ptr<userdata::IUserUseCase> _userUseCase;
    std::shared_ptr<userdata::IUserRepository> _userRepository;
};

/// The pause of a battle: the stage's name and missions. Every way out starts the gameplay clock again; giving up
/// leaves for the map without telling the server. It works while the engine's time stands still.
class PausePopup : public OrvLib::UI::Window {
public:
    static void Describe(yk::Type<PausePopup>& type);
    void SetStageName(const std::string& stageName);
    void SetMission(const std::vector<std::uint32_t>& missionIDs);
    void SetMissionClear(bool mission01Flag, bool mission02Flag, bool mission03Flag);
    void OnTapResume();
    void OnTapClose();
    void OnTapGiveup();

protected:
    yk::Observable<yk::Unit> OnOpen() override;

private:
    yk::Ref<yk::ui::Text> _txtStageName;
    std::vector<yk::Ref<yk::ui::Text>> _txtMissions;
    std::vector<yk::Ref<yk::GameObject>> _imgMissionClear;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
    std::shared_ptr<userdata::UserStageListEntity> _userStageListEntity;
    bool _filled = false;
};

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
