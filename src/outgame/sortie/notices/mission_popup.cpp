/*
 * Fills two separate mission displays from the master rows. In the paged window,
 * MissionPopupInstaller wires one MissionPopupEntity to two use cases: one turns tab and arrow
 * taps into changes of kind and page, the other redraws five row views when the entity publishes a
 * new page. The presenters stand between the use cases and the views and tolerate missing
 * controls. The compact lists take another path: MissionPopup::Start gives each MissionParent its
 * rows directly, without the entity or counters. The entity must hold its rows before the row use
 * case first draws, so the binding order in the installer matters.
 */
#include "outgame/sortie/notices/mission_popup.h"

#include <algorithm>
#include <iterator>

#include "framework/debug.h"
#include "outgame/sortie/notices/paging.h"
#include "outgame/sortie/screen_helpers.h"
#include "platform/objects/runtime.h"
#include "shell/core/system_sounds.h"

YK_COMPONENT(Popup::MissionPopup::Presentation::View::MissionPopupView)
YK_COMPONENT(Popup::MissionPopup::Presentation::View::MissionNodeView)
YK_COMPONENT(Popup::MissionPopup::Application::Installer::MissionPopupInstaller)
YK_COMPONENT(MissionNode)
YK_COMPONENT(MissionParent)
YK_COMPONENT(MissionPopup)

namespace Constants {

// The unnamed parameter only selects the overload by enum type; its value is not read.
std::span<const std::pair<MissionType, const char*>> EnumNames(MissionType) {
    // Static storage is required because the returned span only points at this array; a local
    // array would be gone once the function returned.
    static constexpr std::pair<MissionType, const char*> names[] = {
        {MissionType::Permanent, "Permanent"}, {MissionType::Daily, "Daily"}, {MissionType::Limited, "Limited"}};
    return names;
}

}  // namespace Constants

namespace Popup::MissionPopup {

namespace {

using OrvLib::Extensions::Utility::EngineUtility;

// The current value is not capped at the goal, so a counter of 12 against a goal of 10 reads
// "12/10".
std::string Ratio(std::uint64_t current, std::uint32_t goal) {
    return std::to_string(current) + "/" + std::to_string(goal);
}

// A key that the user has no entry for counts as 0. find is used because the map is const and a
// read must not insert keys.
std::uint32_t Lookup(const std::map<std::uint32_t, std::uint32_t>& counts, std::uint32_t key) {
    const auto found = counts.find(key);
    return found == counts.end() ? 0 : found->second;
}

// Clamps before widening: a plain cast of -1 to the unsigned type would show 18446744073709551615
// as progress.
std::uint64_t NonNegative(std::int32_t value) {
    return value < 0 ? 0 : static_cast<std::uint64_t>(value);
}

}  // namespace

std::string MissionProgressText(const master::MissionDetails& row, const userdata::MissionCountEntity& counts,
                                std::uint32_t friendNum) {
    // With Type 1, Arg1 = 7 and Arg2 = 10, a CharacterUseCount map holding 3 under key 7 gives
    // "3/10", and a map without key 7 gives "0/10". MainStory, EpisodeComplete, LiblayNum and
    // numbers outside the enum reach the default and give an empty text.
    switch (static_cast<MissionCountType>(row.Type)) {
        case MissionCountType::TotalLoginDays: return Ratio(NonNegative(counts.TotalLoginDays()), row.Arg1);
        case MissionCountType::CharacterUseCount: return Ratio(Lookup(counts.CharacterUseCount(), row.Arg1), row.Arg2);
        case MissionCountType::HeguiBeatNum: return Ratio(Lookup(counts.HeguiBeatNum(), row.Arg1), row.Arg2);
        case MissionCountType::FriendNum: return Ratio(friendNum, row.Arg1);
        case MissionCountType::MainStoryPlayNum: return Ratio(NonNegative(counts.MainStoryPlayNum()), row.Arg1);
        case MissionCountType::WeaponGetNum: return Ratio(NonNegative(counts.WeaponGetNum()), row.Arg1);
        case MissionCountType::CostumeGetNum: return Ratio(NonNegative(counts.CostumeGetNum()), row.Arg1);
        case MissionCountType::WeaponUpgradeNum: return Ratio(NonNegative(counts.WeaponUpgradeNum()), row.Arg1);
        case MissionCountType::CharacterEvolveNum: return Ratio(NonNegative(counts.CharacterEvolveNum()), row.Arg1);
        case MissionCountType::OpenTreasureNum: return Ratio(NonNegative(counts.OpenTreasureNum()), row.Arg1);
        case MissionCountType::MedalGetNum: return Ratio(NonNegative(counts.MedalGetNum()), row.Arg1);
        default: return "";
    }
}

std::vector<master::MissionDetails> FirstOfEachCount(const std::vector<master::MissionDetails>& rows) {
    std::vector<master::MissionDetails> firsts;
    for (const auto& row : rows) {
        // Looks only through the rows already kept, so the earliest row of a Type wins and the
        // input order survives. Rows of Types 3, 1, 3, 2 leave the first, second and fourth.
        const bool counted = std::ranges::any_of(firsts, [&](const auto& first) { return first.Type == row.Type; });
        if (!counted) firsts.push_back(row);
    }
    return firsts;
}

namespace Domain::Entity {

// Replaces the former rows, so a repeated call does not double them. It does not publish on
// OnChangePageSubject: whoever draws the rows has to ask for the page itself, as
// MissionNodeUseCase::Initialize does through Redraw.
void MissionPopupEntity::UpdateMissionDatas(const std::vector<master::MissionDetails>& rows) {
    PermanentMissionDetailsDatas.clear();
    DailyMissionDetailsDatas.clear();
    EventMissionDetailsDatas.clear();
    // The three tests compare MissionMasterID with fixed numbers; a row with any other number
    // lands in no list and is not shown by the paged window.
    for (const auto& row : rows) {
        if (row.MissionMasterID == 1) PermanentMissionDetailsDatas.push_back(row);
        if (row.MissionMasterID == 2) DailyMissionDetailsDatas.push_back(row);
        if (row.MissionMasterID == 3) EventMissionDetailsDatas.push_back(row);
    }
    CurrentMissionType = MissionType::Permanent;
    CurrentPageNum.SetValue(1);
    CurrentPageMax.SetValue(sortie::PageCount(PermanentMissionDetailsDatas.size(), kRowsPerPage));
}

// Returns a reference into the entity, whose elements are replaced by the next UpdateMissionDatas.
// A value outside the enum falls through to the permanent rows.
const std::vector<master::MissionDetails>& MissionPopupEntity::RowsOf(MissionType type) const {
    switch (type) {
        case MissionType::Daily: return DailyMissionDetailsDatas;
        case MissionType::Event: return EventMissionDetailsDatas;
        case MissionType::Permanent: break;
    }
    return PermanentMissionDetailsDatas;
}

// The kind and page must be set before the subject fires, because GetCurrentPageMissions reads
// both. Going back to page 1 matters when the new kind has fewer pages: page 3 of one kind may not
// exist in another.
void MissionPopupEntity::ChangeMissionType(MissionType type) {
    CurrentMissionType = type;
    CurrentPageNum.SetValue(1);
    CurrentPageMax.SetValue(sortie::PageCount(RowsOf(type).size(), kRowsPerPage));
    OnChangePageSubject.OnNext(GetCurrentPageMissions());
}

void MissionPopupEntity::NextPage() {
    // A kind without pages has nothing to turn to, so neither the page number nor the rows are
    // touched. Otherwise the rows are published again even if the page number comes out the same.
    if (CurrentPageMax.Value() == 0) return;
    CurrentPageNum.SetValue(sortie::NextPage(CurrentPageNum.Value(), CurrentPageMax.Value()));
    OnChangePageSubject.OnNext(GetCurrentPageMissions());
}

void MissionPopupEntity::PrevPage() {
    if (CurrentPageMax.Value() == 0) return;
    CurrentPageNum.SetValue(sortie::PrevPage(CurrentPageNum.Value(), CurrentPageMax.Value()));
    OnChangePageSubject.OnNext(GetCurrentPageMissions());
}

// Copies the slice, so subscribers get rows of their own. The range given by RowsOfPage must lie
// within the rows: first = 5 with count = 2 copies the elements at 5 and 6, and count = 0 gives an
// empty page.
std::vector<master::MissionDetails> MissionPopupEntity::GetCurrentPageMissions() const {
    const auto& rows = RowsOf(CurrentMissionType);
    const auto page = sortie::RowsOfPage(CurrentPageNum.Value(), rows.size(), kRowsPerPage);
    return {rows.begin() + static_cast<std::ptrdiff_t>(page.first),
            rows.begin() + static_cast<std::ptrdiff_t>(page.first + page.count)};
}

}  // namespace Domain::Entity

namespace Presentation::View {

void MissionPopupView::Describe(yk::Type<MissionPopupView>& type) {
    type.Field("_txtPage", &MissionPopupView::_txtPage)
        .Field("_permanent", &MissionPopupView::_permanent)
        .Field("_daily", &MissionPopupView::_daily)
        .Field("_event", &MissionPopupView::_event)
        .Field("_left", &MissionPopupView::_left)
        .Field("_right", &MissionPopupView::_right)
        .Field("_rowParent", &MissionPopupView::_rowParent)
        .Field("_rowTemplate", &MissionPopupView::_rowTemplate)
        .Field("_empty", &MissionPopupView::_empty);
}

void MissionPopupView::SetPageNum(std::int32_t current, std::int32_t max) {
    if (_txtPage) _txtPage->SetText(sortie::PageText(current, max));
}

void MissionPopupView::SetActiveEmpty(bool active) {
    if (_empty) _empty->SetActive(active);
}

void MissionNodeView::Describe(yk::Type<MissionNodeView>& type) {
    type.Field("_txtTitle", &MissionNodeView::_txtTitle)
        .Field("_txtOrb", &MissionNodeView::_txtOrb)
        .Field("_txtCount", &MissionNodeView::_txtCount);
}

void MissionNodeView::SetTitle(const std::string& title) {
    if (_txtTitle) _txtTitle->SetText(title);
}

void MissionNodeView::SetOrbNum(std::uint32_t orb) {
    // No space follows the "X" here, while MissionNode::SetMission writes one: 50 orbs read "X50"
    // in this row and "X 50" in the compact list.
    if (_txtOrb) _txtOrb->SetText("X" + std::to_string(orb));
}

void MissionNodeView::SetCount(const std::string& count) {
    if (_txtCount) _txtCount->SetText(count);
}

// Switches the owning object rather than this component, so the whole row disappears with its
// texts.
void MissionNodeView::SetActive(bool active) {
    Owner().SetActive(active);
}

}  // namespace Presentation::View

namespace Presentation::Presenter {

void MissionPopupPresenter::SetPageNum(std::int32_t current, std::int32_t max) {
    if (_view) _view->SetPageNum(current, max);
}

yk::Observable<yk::Unit> MissionPopupPresenter::OnTapPermanentAsObservable() const {
    // Wrapping the raw pointer in a Ref gives both branches of the conditional one type, so a
    // missing view ends up as an empty Ref, just like a missing toggle.
    return sortie::TurnedOnStream(_view ? yk::Ref<yk::ui::Toggle>(_view->Permanent()) : nullptr);
}
yk::Observable<yk::Unit> MissionPopupPresenter::OnTapDailyAsObservable() const {
    return sortie::TurnedOnStream(_view ? yk::Ref<yk::ui::Toggle>(_view->Daily()) : nullptr);
}
yk::Observable<yk::Unit> MissionPopupPresenter::OnTapEventAsObservable() const {
    return sortie::TurnedOnStream(_view ? yk::Ref<yk::ui::Toggle>(_view->Event()) : nullptr);
}
yk::Observable<yk::Unit> MissionPopupPresenter::OnTapLeftAsObservable() const {
    return sortie::ClickStream(_view ? yk::Ref<yk::ui::Button>(_view->Left()) : nullptr);
}
yk::Observable<yk::Unit> MissionPopupPresenter::OnTapRightAsObservable() const {
    return sortie::ClickStream(_view ? yk::Ref<yk::ui::Button>(_view->Right()) : nullptr);
}

// The index is ignored and the view is appended, so a row's position is simply the order of the
// calls. Callers must create rows in the order 0, 1, 2 and so on, or the setters below would
// address the wrong row.
void MissionNodePresenter::Instantiate(std::int32_t) {
    auto* row = _parent
                    ? EngineUtility::Instantiate<View::MissionNodeView>(_parent->RowParent(), _parent->RowTemplate())
                    : nullptr;
    // Fails at once when the window view is missing or no row came out of the template, so no
    // empty entry takes a position in _views.
    if (!row) throw std::runtime_error("no mission row template");
    _views.emplace_back(row);
}

void MissionNodePresenter::SetTitle(std::int32_t index, const std::string& title) {
    // at() throws for a position that Instantiate has not filled; a negative index becomes a huge
    // unsigned value and throws too. An entry whose Ref is empty is skipped quietly. The other
    // indexed setters work the same way.
    if (auto& view = _views.at(static_cast<std::size_t>(index))) view->SetTitle(title);
}

void MissionNodePresenter::SetOrbNum(std::int32_t index, std::uint32_t orb) {
    if (auto& view = _views.at(static_cast<std::size_t>(index))) view->SetOrbNum(orb);
}

void MissionNodePresenter::SetCount(std::int32_t index, const std::string& count) {
    if (auto& view = _views.at(static_cast<std::size_t>(index))) view->SetCount(count);
}

void MissionNodePresenter::SetActive(std::int32_t index, bool active) {
    if (auto& view = _views.at(static_cast<std::size_t>(index))) view->SetActive(active);
}

void MissionNodePresenter::SetEmpty(bool empty) {
    // The empty line belongs to the window's view, not to a row, so it can show while all the rows
    // are hidden.
    if (_parent) _parent->SetActiveEmpty(empty);
}

}  // namespace Presentation::Presenter

namespace Domain::UseCase {

MissionPopupUseCase::MissionPopupUseCase(std::shared_ptr<Entity::MissionPopupEntity> entity,
                                         std::shared_ptr<Presentation::Presenter::MissionPopupPresenter> presenter,
                                         std::shared_ptr<master::IMasterDbEntity> masterDb)
    : _entity(std::move(entity)), _presenter(std::move(presenter)), _masterDb(std::move(masterDb)) {}

// Has to run before MissionNodeUseCase::Initialize, which draws the entity's current page straight
// away. Without a master database the entity gets no rows, but the taps are still connected.
void MissionPopupUseCase::Initialize() {
    std::vector<master::MissionDetails> rows;
    if (const auto db = _masterDb ? _masterDb->DB() : nullptr) rows = db->MissionDetailsTable().Rows();
    _entity->UpdateMissionDatas(rows);
    // The page number and the page count both lead to the same handler, since the text shows the
    // two together. The lambdas capture this, so the subscriptions must not outlive the use case.
    _subscriptions.Add(
        _entity->CurrentPageNum.AsObservable().Subscribe([this](const std::int32_t&) { OnChangePageNum(); }));
    _subscriptions.Add(
        _entity->CurrentPageMax.AsObservable().Subscribe([this](const std::int32_t&) { OnChangePageNum(); }));
    _subscriptions.Add(
        _presenter->OnTapPermanentAsObservable().Subscribe([this](const yk::Unit&) { EnablePermanent(); }));
    _subscriptions.Add(_presenter->OnTapDailyAsObservable().Subscribe([this](const yk::Unit&) { EnableDaily(); }));
    _subscriptions.Add(_presenter->OnTapEventAsObservable().Subscribe([this](const yk::Unit&) { EnableEvent(); }));
    _subscriptions.Add(_presenter->OnTapLeftAsObservable().Subscribe([this](const yk::Unit&) { PrevPage(); }));
    _subscriptions.Add(_presenter->OnTapRightAsObservable().Subscribe([this](const yk::Unit&) { NextPage(); }));
}

void MissionPopupUseCase::Enable(MissionType type) {
    shell::PlayTapSE();
    // Tapping the kind already on show plays the sound but changes nothing; calling
    // ChangeMissionType would throw the user back to page 1.
    if (type != _entity->CurrentMissionType) _entity->ChangeMissionType(type);
}

void MissionPopupUseCase::NextPage() {
    // The sound comes before the entity decides, so an arrow tap is heard even when there is no
    // page to turn.
    shell::PlayPageSE();
    _entity->NextPage();
}

void MissionPopupUseCase::PrevPage() {
    shell::PlayPageSE();
    _entity->PrevPage();
}

void MissionPopupUseCase::OnChangePageNum() {
    // Reads both values from the entity because each notification carries only one of them. When a
    // kind change sets the page before the page count, the later update corrects the text.
    _presenter->SetPageNum(_entity->CurrentPageNum.Value(), _entity->CurrentPageMax.Value());
}

MissionNodeUseCase::MissionNodeUseCase(std::shared_ptr<Entity::MissionPopupEntity> popup,
                                       std::shared_ptr<Presentation::Presenter::MissionNodePresenter> presenter,
                                       std::shared_ptr<userdata::MissionCountEntity> counts,
                                       std::shared_ptr<userdata::UserEntity> user)
    : _popup(std::move(popup)), _presenter(std::move(presenter)), _counts(std::move(counts)), _user(std::move(user)) {}

// The nodes and their views come first, since OnChangePage walks _nodes and addresses a view by
// the same index. Redraw then supplies the first page, which the entity did not publish when it
// was filled; later pages arrive through the subscription.
void MissionNodeUseCase::Initialize() {
    for (std::int32_t index = 0; index < static_cast<std::int32_t>(kRowsPerPage); ++index) {
        auto node = std::make_shared<Entity::MissionNodeEntity>(index);
        InitializeNode(node);
        _nodes.push_back(std::move(node));
    }
    Redraw();
    _subscriptions.Add(_popup->OnChangePageSubject.AsObservable().Subscribe(
        [this](const std::vector<master::MissionDetails>& rows) { OnChangePage(rows); }));
}

void MissionNodeUseCase::InitializeNode(const std::shared_ptr<Entity::MissionNodeEntity>& node) {
    _presenter->Instantiate(node->Index);
}

std::string MissionNodeUseCase::GetMissionCount(const master::MissionDetails& row) const {
    // Counters and user are optional. Without counters a default-constructed entity, built once
    // and shared by later calls, is read instead; without a user the friend number is taken as 1,
    // so a goal of 5 reads "1/5".
    static const userdata::MissionCountEntity kNone;
    return MissionProgressText(row, _counts ? *_counts : kNone, _user ? _user->FriendNum() : 1);
}

// Rows the page does not fill are hidden, so that no text of another page or kind stays on them.
void MissionNodeUseCase::OnChangePage(const std::vector<master::MissionDetails>& rows) {
    _presenter->SetEmpty(rows.empty());
    for (std::size_t i = 0; i < _nodes.size(); ++i) {
        const auto index = static_cast<std::int32_t>(i);
        // With two rows on the last page, positions 0 and 1 are filled and 2 to 4 are hidden.
        // Hidden nodes keep their old data, which is overwritten before they are shown again.
        if (i >= rows.size()) {
            _presenter->SetActive(index, false);
            continue;
        }
        _nodes[i]->UpdateMissionData(rows[i]);
        _presenter->SetActive(index, true);
        _presenter->SetTitle(index, rows[i].Title.Str());
        _presenter->SetOrbNum(index, rows[i].Orb);
        _presenter->SetCount(index, GetMissionCount(rows[i]));
    }
}

}  // namespace Domain::UseCase

namespace Application::Installer {

void MissionPopupInstaller::Describe(yk::Type<MissionPopupInstaller>& type) {
    type.Field("_view", &MissionPopupInstaller::_view);
}

// The entity, presenters and use cases belong to this window's container; the master database,
// counters and user are not bound here and come from the runtime's services, passed as its parent.
// Both use cases must receive the same MissionPopupEntity, or a tab tap would change a page that
// the rows never see.
void MissionPopupInstaller::Awake() {
    using namespace Domain;
    using namespace Presentation::Presenter;
    yk::Container& c = MakeContainer(&yk::Runtime::Current().Services());
    c.Bind<Entity::MissionPopupEntity>();
    c.BindInstance(std::make_shared<MissionPopupPresenter>(_view));
    c.BindInstance(std::make_shared<MissionNodePresenter>(_view));
    c.BindFactory<UseCase::MissionPopupUseCase>([](yk::Container& in) {
        return std::make_shared<UseCase::MissionPopupUseCase>(in.Resolve<Entity::MissionPopupEntity>(),
                                                              in.Resolve<MissionPopupPresenter>(),
                                                              in.Resolve<master::IMasterDbEntity>());
    });
    // Bound after MissionPopupUseCase because the container starts them in binding order, and the
    // rows can be drawn only once that one has filled the entity. TryResolve lets the window open
    // without counters or user; GetMissionCount covers their absence.
    c.BindFactory<UseCase::MissionNodeUseCase>([](yk::Container& in) {
        return std::make_shared<UseCase::MissionNodeUseCase>(
            in.Resolve<Entity::MissionPopupEntity>(), in.Resolve<MissionNodePresenter>(),
            in.TryResolve<userdata::MissionCountEntity>(), in.TryResolve<userdata::UserEntity>());
    });
    // Comes last, so everything the two factories resolve is already bound when they start.
    c.Initialize();
}

}  // namespace Application::Installer

}  // namespace Popup::MissionPopup

void MissionNode::Describe(yk::Type<MissionNode>& type) {
    type.Field("_txtTitle", &MissionNode::_txtTitle)
        .Field("_txtOrb", &MissionNode::_txtOrb)
        .Field("_timeLimit", &MissionNode::_timeLimit);
}

void MissionNode::SetMission(const master::MissionDetails& row, Constants::MissionType kind) {
    if (_txtTitle) _txtTitle->SetText(row.Title.Str());
    if (_txtOrb) _txtOrb->SetText("X " + std::to_string(row.Orb));
    if (_timeLimit) _timeLimit->SetActive(kind != Constants::MissionType::Permanent);
}

void MissionParent::Describe(yk::Type<MissionParent>& type) {
    type.Field("_missionType", &MissionParent::_missionType)
        .Field("_nodes", &MissionParent::_nodes)
        .Field("_txtPage", &MissionParent::_txtPage);
}

void MissionParent::SetMissionDetailDatas(const std::vector<master::MissionDetails>& rows) {
    _shown = Popup::MissionPopup::FirstOfEachCount(rows);
    // Rounds up, counting the rows left after the reduction to one per Type: 11 rows give (11 + 4)
    // / 5 = 3 pages, 10 give 2 and none gives 0.
    _pageCount = static_cast<std::int32_t>((_shown.size() + NodePerPage - 1) / NodePerPage);
    RefreshMissionList();
}

void MissionParent::RefreshMissionList() {
    // _currentPage counts from 0, the text from 1.
    if (_txtPage) _txtPage->SetText(sortie::PageText(_currentPage + 1, _pageCount));
    for (std::size_t i = 0; i < _nodes.size(); ++i) {
        if (!_nodes[i]) continue;
        // Slot 2 on the page with _currentPage = 1 maps to 1 * 5 + 2 = 7 in _shown.
        const std::size_t index = static_cast<std::size_t>(_currentPage) * NodePerPage + i;
        // The first test hides slots beyond the fifth if the template carries more. Without it a
        // sixth slot on the first page would show element 5, which is also the first one of the
        // next page.
        const bool filled = i < NodePerPage && index < _shown.size();
        _nodes[i]->Owner().SetActive(filled);
        if (filled) _nodes[i]->SetMission(_shown[index], _missionType);
    }
}

// Both injected entities may be empty: Start and RefreshCounts test them and return early.
void MissionPopup::Describe(yk::Type<MissionPopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_missionParents", &MissionPopup::_missionParents)
        .Inject(&MissionPopup::_missionCounts)
        .Inject(&MissionPopup::_masterDbEntity)
        .Method("OnTapClose", &MissionPopup::OnTapClose);
}

void MissionPopup::Start() {
    const auto db = _masterDbEntity ? _masterDbEntity->DB() : nullptr;
    // Returning here leaves the lists as the template has them, because SetMissionDetailDatas is
    // not called.
    if (!db || _missionParents.empty()) return;
    const auto& missions = db->MissionTable().Rows();
    const auto& details = db->MissionDetailsTable().Rows();
    for (const auto& parent : _missionParents) {
        if (!parent) continue;
        const auto kind = static_cast<std::uint8_t>(parent->MissionType());
        const auto mission = std::ranges::find(missions, kind, &master::Mission::Type);
        std::vector<master::MissionDetails> rows;
        // The details are matched through the found row's ID, not the kind number: a daily Mission
        // row with ID 7 brings the details whose MissionMasterID is 7. If no row has the kind, the
        // empty vector is still handed on, so that the list hides its rows.
        if (mission != missions.end())
            std::ranges::copy_if(details, std::back_inserter(rows),
                                 [&](const auto& row) { return row.MissionMasterID == mission->ID; });
        parent->SetMissionDetailDatas(rows);
    }
}

yk::Observable<yk::Unit> MissionPopup::OnOpen() {
    DeleteOnClose = true;
    // Not awaited, so the window opens at once with the counters at hand, and RefreshCounts
    // redraws the progress when the fetch is done.
    RefreshCounts().Forget();
    return Window::OnOpen();
}

yk::Task<> MissionPopup::RefreshCounts() {
    if (!_missionCounts) co_return;
    co_await _missionCounts->GetAsync();
    auto* installer = GetComponent<Popup::MissionPopup::Application::Installer::MissionPopupInstaller>();
    // Only the paged rows show progress, so a window without the installer or its container has
    // nothing to redraw after the fetch.
    if (!installer || !installer->Container()) co_return;
    // Resolve must hand back the use case that the container already started; a fresh one would
    // have no nodes, and its Redraw would leave the rows untouched.
    installer->Container()->Resolve<Popup::MissionPopup::Domain::UseCase::MissionNodeUseCase>()->Redraw();
}

void MissionPopup::OnTapClose() {
    shell::PlayCancelSE();
    sortie::CloseWindow(*this, true);
}
