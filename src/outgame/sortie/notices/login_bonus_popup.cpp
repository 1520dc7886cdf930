/*
 * Shows the login bonus window. Once the user's data has been fetched, a due campaign is picked,
 * the window is made from its template and the campaign is published on an entity in the window's
 * own container. The use case in that container listens for it, fills the day nodes it made
 * beforehand, opens the window and claims the bonus when the window closes. Nodes and subscription
 * must therefore exist before the campaign is published. Rewards come from the master tables, the
 * number of days claimed from the user's data.
 */
#include "outgame/sortie/notices/login_bonus_popup.h"

#include "outgame/collection/common/sprite_loading.h"
#include "outgame/sortie/screen_helpers.h"
#include "platform/objects/runtime.h"
#include "shell/core/app_popups.h"
#include "shell/core/system_sounds.h"

YK_COMPONENT(Popup::LoginBonusPopup::Presentation::View::LoginBonusPopupView)
YK_COMPONENT(Popup::LoginBonusPopup::Presentation::View::LoginBonusNodeView)
YK_COMPONENT(Popup::LoginBonusPopup::Application::Installer::LoginBonusPopupInstaller)
YK_COMPONENT(LoginBonusPopup)

namespace Popup::LoginBonusPopup {

namespace {

using OrvLib::Extensions::Utility::EngineUtility;

// The copies keep table order, and Open takes position 0 as day 1, so a campaign's rows have to
// stand in day order in the table. The size of the result also serves as the campaign's length.
std::vector<master::LoginBonusDetail> RowsOf(const master::MemoryDatabase& db, std::uint32_t campaign) {
    std::vector<master::LoginBonusDetail> rows;
    for (const auto& row : db.LoginBonusDetailTable().Rows())
        if (row.LoginBonusMasterID == campaign) rows.push_back(row);
    return rows;
}

}  // namespace

std::optional<master::LoginBonus> DueCampaign(const master::MemoryDatabase& db,
                                              const userdata::LoginBonusDataEntity& data) {
    for (const auto& campaign : db.LoginBonusTable().Rows()) {
        if (!data.CheckCanGet(campaign.ID)) continue;
        // With seven rows a count of 6 still qualifies and 7 does not. A campaign without rows is
        // passed over as well, since 0 < 0 is false.
        if (data.GetCount(campaign.ID) < RowsOf(db, campaign.ID).size()) return campaign;
    }
    return std::nullopt;
}

// Types 1 and 2 have fixed icons; 3 and 4 look ItemID up in the item and the equipment table. A
// missing ID, an unknown row or any other type gives nullopt, and Open then skips the load for
// that day.
std::optional<std::string> RewardPicture(const master::MemoryDatabase& db, const master::LoginBonusDetail& row) {
    switch (row.Type) {
        case 1: return "Texture/UI/icon_gold256";
        case 2: return "Texture/UI/icon_orb256";
        case 3:
            if (!row.ItemID) return std::nullopt;
            if (const auto item = db.ItemTable().TryFindByID(*row.ItemID)) return item->ThumbnailName.Str();
            return std::nullopt;
        case 4:
            if (!row.ItemID) return std::nullopt;
            if (const auto piece = db.EquipmentTable().TryFindByID(*row.ItemID)) return piece->ThumbnailName.Str();
            return std::nullopt;
        default: return std::nullopt;
    }
}

namespace Presentation::View {

void LoginBonusPopupView::Describe(yk::Type<LoginBonusPopupView>& type) {
    type.Field("_txtTitle", &LoginBonusPopupView::_txtTitle)
        .Field("_window", &LoginBonusPopupView::_window)
        .Field("_nodeParent", &LoginBonusPopupView::_nodeParent)
        .Field("_nodeTemplate", &LoginBonusPopupView::_nodeTemplate);
}

void LoginBonusPopupView::SetTitle(const std::string& title) {
    if (_txtTitle) _txtTitle->SetText(title);
}

void LoginBonusNodeView::Describe(yk::Type<LoginBonusNodeView>& type) {
    type.Field("_icon", &LoginBonusNodeView::_icon)
        .Field("_got", &LoginBonusNodeView::_got)
        .Field("_txtDay", &LoginBonusNodeView::_txtDay);
}

void LoginBonusNodeView::SetGotSpriteActive(bool active) {
    if (_got) _got->SetActive(active);
}

// The number counts from 1: Initialize passes index + 1, so index 2 reads "3日目".
void LoginBonusNodeView::SetDayNumber(std::size_t day) {
    if (_txtDay) _txtDay->SetText(std::to_string(day) + "日目");
}

}  // namespace Presentation::View

namespace Domain::UseCase {

LoginBonusPopupUseCase::LoginBonusPopupUseCase(std::shared_ptr<Entity::LoginBonusPopupEntity> entity,
                                               yk::Ref<Presentation::View::LoginBonusPopupView> view,
                                               std::shared_ptr<master::IMasterDbEntity> masterDb,
                                               std::shared_ptr<userdata::LoginBonusDataEntity> data)
    : _entity(std::move(entity)), _view(std::move(view)), _masterDb(std::move(masterDb)), _data(std::move(data)) {}

void LoginBonusPopupUseCase::Initialize() {
    for (std::size_t day = 0; day < kDays; ++day) {
        auto* node = _view ? EngineUtility::Instantiate<Presentation::View::LoginBonusNodeView>(_view->NodeParent(),
                                                                                                _view->NodeTemplate())
                           : nullptr;
        // A missing view ends here too, because node is null in both cases.
        if (!node) throw std::runtime_error("no login bonus day template");
        node->SetDayNumber(day + 1);
        _nodes.emplace_back(node);
    }
    // Subscribed after the nodes are built, since Open walks _nodes. The lambda holds a bare this,
    // so the subscription must not outlive the use case.
    _subscriptions.Add(
        _entity->OnOpenAsObservable().Subscribe([this](const master::LoginBonus& campaign) { Open(campaign); }));
}

// Days past the campaign's last row stay empty.
void LoginBonusPopupUseCase::Open(const master::LoginBonus& campaign) {
    // Kept before any early return, because GetBonus needs the campaign's ID when the window
    // closes.
    _campaign = campaign;
    if (!_view) return;
    _view->SetTitle(campaign.Title.Str());
    if (auto* window = _view->GetWindow()) {
        sortie::OpenWindow(*window);
        // Set up before the tables are looked at, so the day is claimed on closing even when the
        // rewards could not be filled in.
        _subscriptions.Add(window->OnCloseAsObservable().Subscribe([this](const yk::Unit&) { GetBonus(); }));
    }
    const auto db = _masterDb ? _masterDb->DB() : nullptr;
    if (!db) return;
    const auto rows = RowsOf(*db, campaign.ID);
    // Without user data the count is 0, which marks just day 1.
    const std::uint32_t claimed = _data ? _data->GetCount(campaign.ID) : 0;
    for (std::size_t day = 0; day < _nodes.size(); ++day) {
        auto& node = _nodes[day];
        if (!node) continue;
        // Guards rows[day] below and keeps marks off blank days. With seven rows and 3 claimed,
        // days 1 to 4 are marked, the fourth being the one claimed on closing; days 8 to 10 are
        // blank. Rows past the tenth have no node and are not shown.
        const bool filled = day < rows.size();
        node->SetGotSpriteActive(filled && DayMarked(day, claimed));
        // A blank day has no picture to wait for.
        if (node->Icon()) node->Icon()->Owner().SetActive(filled);
        if (!filled) continue;
        if (const auto picture = RewardPicture(*db, rows[day]))
            collection::LoadSpriteInto(node->Icon(), *picture, collection::ShowOpaque(node->Icon()));
    }
}

// The flag is set before the call and not reset, so further close events from the same window
// claim nothing more.
void LoginBonusPopupUseCase::GetBonus() {
    if (_claimed || !_campaign || !_data) return;
    _claimed = true;
    _data->GetBonus(_campaign->ID);
}

}  // namespace Domain::UseCase

namespace Application::Installer {

void LoginBonusPopupInstaller::Describe(yk::Type<LoginBonusPopupInstaller>& type) {
    type.Field("_view", &LoginBonusPopupInstaller::_view);
}

// The entity is bound in the window's container because OpenIfDue publishes on it and the use case
// listens to it; both must get the same instance. Initialize comes last, once both bindings are in
// place.
void LoginBonusPopupInstaller::Awake() {
    using namespace Domain;
    yk::Container& c = MakeContainer(&yk::Runtime::Current().Services());
    c.Bind<Entity::LoginBonusPopupEntity>();
    // A local copy lets the factory capture the view without holding on to the installer.
    auto view = _view;
    c.BindFactory<UseCase::LoginBonusPopupUseCase>([view](yk::Container& in) {
        return std::make_shared<UseCase::LoginBonusPopupUseCase>(in.Resolve<Entity::LoginBonusPopupEntity>(), view,
                                                                 in.Resolve<master::IMasterDbEntity>(),
                                                                 in.TryResolve<userdata::LoginBonusDataEntity>());
    });
    c.Initialize();
}

}  // namespace Application::Installer

}  // namespace Popup::LoginBonusPopup

void LoginBonusPopup::Describe(yk::Type<LoginBonusPopup>& type) {
    type.Base<OrvLib::UI::Window>().Method("OnTapClose", &LoginBonusPopup::OnTapClose);
}

// The claim is not made here. It hangs on the window's close event, which Open subscribed to.
void LoginBonusPopup::OnTapClose() {
    shell::PlayCancelSE();
    sortie::CloseWindow(*this, true);
}

// The parameters are taken by value so that the coroutine owns them across the wait.
yk::Task<> LoginBonusPopup::OpenIfDue(yk::Ref<yk::Component> screen,
                                      std::shared_ptr<userdata::LoginBonusDataEntity> data,
                                      std::shared_ptr<master::IMasterDbEntity> masterDb) {
    if (!data || !masterDb) co_return;
    // DueCampaign reads the counts this call refreshes, so the fetch has to finish first.
    co_await data->UpdateFromServerAsync();
    const auto db = masterDb->DB();
    // Checked after the wait, as the screen may have gone while the fetch ran.
    if (!db || !screen || !PopupManager::Instance()) co_return;
    const auto campaign = Popup::LoginBonusPopup::DueCampaign(*db, *data);
    if (!campaign) co_return;
    auto& window = sortie::MakeFromTemplate<LoginBonusPopup>(Popup::LoginBonusPopup::kTemplate);
    auto* installer = window.GetComponent<Popup::LoginBonusPopup::Application::Installer::LoginBonusPopupInstaller>();
    // The container is built in the installer's Awake, which must have run by the time the
    // template has been made.
    if (!installer || !installer->Container()) throw std::runtime_error("the login bonus window has no installer");
    installer->Container()->Resolve<Popup::LoginBonusPopup::Domain::Entity::LoginBonusPopupEntity>()->Open(*campaign);
}
