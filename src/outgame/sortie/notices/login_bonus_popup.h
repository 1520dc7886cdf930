// The login bonus: one campaign's ten daily rewards with the days claimed marked, and the day's claim when the window
// closes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/popups/window.h"
#include "framework/util/installer.h"
#include "masterdata/master_db_entity.h"
#include "platform/assets/template.h"
#include "platform/async/observable.h"
#include "platform/objects/container.h"
#include "platform/objects/type.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "service/userdata/progress_entities.h"

namespace Popup::LoginBonusPopup {

inline constexpr std::size_t kDays = 10;
inline constexpr const char* kTemplate = "Prefab/Home/LoginBonusPopup";

/// Whether the day node at `index` (0 for day 1) shows the got mark: the days claimed and the one about to be.
inline bool DayMarked(std::size_t index, std::uint32_t claimed) {
    return index <= claimed;
}

/// The campaign to show on entering home: the first in key order that may be claimed today and has a day left.
std::optional<master::LoginBonus> DueCampaign(const master::MemoryDatabase& db,
                                              const userdata::LoginBonusDataEntity& data);

/// The picture of a day's reward, or none.
std::optional<std::string> RewardPicture(const master::MemoryDatabase& db, const master::LoginBonusDetail& row);

namespace Presentation::View {

class LoginBonusPopupView : public yk::Component {
public:
    static void Describe(yk::Type<LoginBonusPopupView>& type);
    void SetTitle(const std::string& title);
    OrvLib::UI::Window* GetWindow() const { return _window.Get(); }
    yk::GameObject* NodeParent() const { return _nodeParent.Get(); }
    const yk::TemplateRef& NodeTemplate() const { return _nodeTemplate; }

private:
    yk::Ref<yk::ui::Text> _txtTitle;
    yk::Ref<OrvLib::UI::Window> _window;
    yk::Ref<yk::GameObject> _nodeParent;
    yk::TemplateRef _nodeTemplate;
};

/// One day: the reward's picture and the got mark. The day's number is the template's.
class LoginBonusNodeView : public yk::Component {
public:
    static void Describe(yk::Type<LoginBonusNodeView>& type);
    void SetGotSpriteActive(bool active);
    yk::Ref<yk::ui::Image> Icon() const { return _icon; }
    void SetDayNumber(std::size_t day);

private:
    yk::Ref<yk::ui::Image> _icon;
    yk::Ref<yk::GameObject> _got;
    yk::Ref<yk::ui::Text> _txtDay;
};

}  // namespace Presentation::View

namespace Domain::Entity {

class LoginBonusPopupEntity {
public:
    void Open(master::LoginBonus campaign) { _open.OnNext(std::move(campaign)); }
    yk::Observable<master::LoginBonus> OnOpenAsObservable() const { return _open.AsObservable(); }

private:
    yk::Subject<master::LoginBonus> _open;
};

}  // namespace Domain::Entity

namespace Domain::UseCase {

/// Fills the window for the campaign it is opened with and claims the day once, when it closes.
class LoginBonusPopupUseCase : public yk::IInitializable {
public:
    LoginBonusPopupUseCase(std::shared_ptr<Entity::LoginBonusPopupEntity> entity,
                           yk::Ref<Presentation::View::LoginBonusPopupView> view,
                           std::shared_ptr<master::IMasterDbEntity> masterDb,
                           std::shared_ptr<userdata::LoginBonusDataEntity> data);
    void Initialize() override;
    void Open(const master::LoginBonus& campaign);
    void GetBonus();

private:
    std::shared_ptr<Entity::LoginBonusPopupEntity> _entity;
    yk::Ref<Presentation::View::LoginBonusPopupView> _view;
    std::shared_ptr<master::IMasterDbEntity> _masterDb;
    std::shared_ptr<userdata::LoginBonusDataEntity> _data;
    std::vector<yk::Ref<Presentation::View::LoginBonusNodeView>> _nodes;
    std::optional<master::LoginBonus> _campaign;
    bool _claimed = false;
    yk::CompositeSubscription _subscriptions;
};

}  // namespace Domain::UseCase

namespace Application::Installer {

class LoginBonusPopupInstaller : public OrvLib::Extensions::Utility::Installer {
public:
    static void Describe(yk::Type<LoginBonusPopupInstaller>& type);
    void Awake() override;

private:
    yk::Ref<Presentation::View::LoginBonusPopupView> _view;
};

}  // namespace Application::Installer

}  // namespace Popup::LoginBonusPopup

/// The login-bonus window; its close button claims the day through its use case.
class LoginBonusPopup : public OrvLib::UI::Window {
public:
    static void Describe(yk::Type<LoginBonusPopup>& type);
    void OnTapClose();

    /// After the user's login-bonus data has been fetched, opens the window for the campaign due today, if any, as
    /// long as the screen that asked is still there.
    static yk::Task<> OpenIfDue(yk::Ref<yk::Component> screen, std::shared_ptr<userdata::LoginBonusDataEntity> data,
                                std::shared_ptr<master::IMasterDbEntity> masterDb);
};
