// The mission window: the game's missions of one kind, five to a page, each with its orb reward and the progress
// that the user's counters give. It only shows; nothing is claimed from it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "framework/popups/window.h"
#include "framework/util/installer.h"
#include "masterdata/master_db_entity.h"
#include "platform/assets/template.h"
#include "platform/async/observable.h"
#include "platform/objects/container.h"
#include "platform/objects/type.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "service/userdata/progress_entities.h"
#include "service/userdata/user_entities.h"

namespace Constants {

/// The kinds of the compact mission list, numbered as the `Mission` rows' `Type`.
enum class MissionType : std::int32_t { Permanent = 1, Daily = 2, Limited = 3 };
std::span<const std::pair<MissionType, const char*>> EnumNames(MissionType);

}  // namespace Constants

namespace Popup::MissionPopup {

namespace Application::Enumerate {
enum class MissionType : std::int32_t { Permanent = 1, Daily = 2, Event = 3 };
}
using Application::Enumerate::MissionType;

/// What a mission's `Type` counts.
enum class MissionCountType : std::uint8_t {
    TotalLoginDays = 0,
    CharacterUseCount = 1,
    HeguiBeatNum = 2,
    FriendNum = 3,
    MainStory = 4,
    EpisodeComplete = 5,
    MainStoryPlayNum = 6,
    LiblayNum = 7,
    WeaponGetNum = 8,
    CostumeGetNum = 9,
    WeaponUpgradeNum = 10,
    CharacterEvolveNum = 11,
    OpenTreasureNum = 12,
    MedalGetNum = 13,
};

/// "current/goal" for the counters a mission reads, "" for the kinds that count nothing. Types 1 and 2 take their
/// counter's key from `Arg1` and their goal from `Arg2`; the others their goal from `Arg1`.
std::string MissionProgressText(const master::MissionDetails& row, const userdata::MissionCountEntity& counts,
                                std::uint32_t friendNum);

inline constexpr std::size_t kRowsPerPage = 5;

/// The first row of each group of rows that count the same thing (the same `Type`), the groups in the order in
/// which their first row comes.
std::vector<master::MissionDetails> FirstOfEachCount(const std::vector<master::MissionDetails>& rows);

namespace Domain::Entity {

/// The kind and page on show, and the rows of each kind in key order.
class MissionPopupEntity {
public:
    yk::ReactiveProperty<std::int32_t> CurrentPageNum{1};
    yk::ReactiveProperty<std::int32_t> CurrentPageMax{1};
    std::vector<master::MissionDetails> PermanentMissionDetailsDatas;
    std::vector<master::MissionDetails> DailyMissionDetailsDatas;
    std::vector<master::MissionDetails> EventMissionDetailsDatas;
    MissionType CurrentMissionType = MissionType::Permanent;
    yk::Subject<std::vector<master::MissionDetails>> OnChangePageSubject;

    /// Splits the rows by `MissionMasterID` (1 permanent, 2 daily, 3 event) and shows page 1 of the permanent kind.
    void UpdateMissionDatas(const std::vector<master::MissionDetails>& rows);
    void ChangeMissionType(MissionType type);
    void NextPage();
    void PrevPage();
    std::vector<master::MissionDetails> GetCurrentPageMissions() const;
    const std::vector<master::MissionDetails>& RowsOf(MissionType type) const;
};

/// One of the five rows.
class MissionNodeEntity {
public:
    explicit MissionNodeEntity(std::int32_t index) : Index(index) {}
    const std::int32_t Index;
    yk::ReactiveProperty<std::string> Title;
    yk::Subject<master::MissionDetails> OnUpdateMissionData;
    void UpdateMissionData(const master::MissionDetails& row) {
        Title.SetValue(row.Title.Str());
        OnUpdateMissionData.OnNext(row);
    }
};

}  // namespace Domain::Entity

namespace Presentation::View {

/// The window's page text, its kind tabs and page arrows, and the line that says a page has no mission.
class MissionPopupView : public yk::Component {
public:
    static void Describe(yk::Type<MissionPopupView>& type);
    void SetPageNum(std::int32_t current, std::int32_t max);
    void SetActiveEmpty(bool active);
    yk::ui::Toggle* Permanent() const { return _permanent.Get(); }
    yk::ui::Toggle* Daily() const { return _daily.Get(); }
    yk::ui::Toggle* Event() const { return _event.Get(); }
    yk::ui::Button* Left() const { return _left.Get(); }
    yk::ui::Button* Right() const { return _right.Get(); }
    yk::GameObject* RowParent() const { return _rowParent.Get(); }
    const yk::TemplateRef& RowTemplate() const { return _rowTemplate; }

private:
    yk::Ref<yk::ui::Text> _txtPage;
    yk::Ref<yk::ui::Toggle> _permanent, _daily, _event;
    yk::Ref<yk::ui::Button> _left, _right;
    yk::Ref<yk::GameObject> _rowParent;
    yk::Ref<yk::GameObject> _empty;
    yk::TemplateRef _rowTemplate;
};

/// One row: title, "X" and the orbs, progress.
class MissionNodeView : public yk::Component {
public:
    static void Describe(yk::Type<MissionNodeView>& type);
    void SetTitle(const std::string& title);
    void SetOrbNum(std::uint32_t orb);
    void SetCount(const std::string& count);
    void SetActive(bool active);

private:
    yk::Ref<yk::ui::Text> _txtTitle, _txtOrb, _txtCount;
};

}  // namespace Presentation::View

namespace Presentation::Presenter {

class MissionPopupPresenter {
public:
    explicit MissionPopupPresenter(yk::Ref<View::MissionPopupView> view) : _view(std::move(view)) {}
    void SetPageNum(std::int32_t current, std::int32_t max);
    /// A kind tab turned on, and the arrows' clicks; a control the template lacks never fires.
    yk::Observable<yk::Unit> OnTapPermanentAsObservable() const;
    yk::Observable<yk::Unit> OnTapDailyAsObservable() const;
    yk::Observable<yk::Unit> OnTapEventAsObservable() const;
    yk::Observable<yk::Unit> OnTapLeftAsObservable() const;
    yk::Observable<yk::Unit> OnTapRightAsObservable() const;

private:
    yk::Ref<View::MissionPopupView> _view;
};

/// The row views, addressed by position.
class MissionNodePresenter {
public:
    explicit MissionNodePresenter(yk::Ref<View::MissionPopupView> parent) : _parent(std::move(parent)) {}
    void Instantiate(std::int32_t index);
    void SetTitle(std::int32_t index, const std::string& title);
    void SetOrbNum(std::int32_t index, std::uint32_t orb);
    void SetCount(std::int32_t index, const std::string& count);
    void SetActive(std::int32_t index, bool active);
    void SetEmpty(bool empty);

private:
    yk::Ref<View::MissionPopupView> _parent;
    std::vector<yk::Ref<View::MissionNodeView>> _views;
};

}  // namespace Presentation::Presenter

namespace Domain::UseCase {

/// The kind tabs and the page arrows.
class MissionPopupUseCase : public yk::IInitializable {
public:
    MissionPopupUseCase(std::shared_ptr<Entity::MissionPopupEntity> entity,
                        std::shared_ptr<Presentation::Presenter::MissionPopupPresenter> presenter,
                        std::shared_ptr<master::IMasterDbEntity> masterDb);
    void Initialize() override;
    void EnablePermanent() { Enable(MissionType::Permanent); }
    void EnableDaily() { Enable(MissionType::Daily); }
    void EnableEvent() { Enable(MissionType::Event); }
    void NextPage();
    void PrevPage();
    void OnChangePageNum();

private:
    void Enable(MissionType type);
    std::shared_ptr<Entity::MissionPopupEntity> _entity;
    std::shared_ptr<Presentation::Presenter::MissionPopupPresenter> _presenter;
    std::shared_ptr<master::IMasterDbEntity> _masterDb;
    yk::CompositeSubscription _subscriptions;
};

/// The five rows: each shows the row of the page at its position, and hides when the page has none there.
class MissionNodeUseCase : public yk::IInitializable {
public:
    MissionNodeUseCase(std::shared_ptr<Entity::MissionPopupEntity> popup,
                       std::shared_ptr<Presentation::Presenter::MissionNodePresenter> presenter,
                       std::shared_ptr<userdata::MissionCountEntity> counts,
                       std::shared_ptr<userdata::UserEntity> user);
    void Initialize() override;
    void InitializeNode(const std::shared_ptr<Entity::MissionNodeEntity>& node);
    std::string GetMissionCount(const master::MissionDetails& row) const;
    void OnChangePage(const std::vector<master::MissionDetails>& rows);
    /// Draws the page on show again, with the counters as they are now.
    void Redraw() { OnChangePage(_popup->GetCurrentPageMissions()); }

private:
    std::shared_ptr<Entity::MissionPopupEntity> _popup;
    std::shared_ptr<Presentation::Presenter::MissionNodePresenter> _presenter;
    std::shared_ptr<userdata::MissionCountEntity> _counts;
    std::shared_ptr<userdata::UserEntity> _user;
    std::vector<std::shared_ptr<Entity::MissionNodeEntity>> _nodes;
    yk::CompositeSubscription _subscriptions;
};

}  // namespace Domain::UseCase

namespace Application::Installer {

/// Builds the window's own container from the template's views: its entities, use cases and presenters, started
/// in the order they are bound. The container lives as long as the window.
class MissionPopupInstaller : public OrvLib::Extensions::Utility::Installer {
public:
    static void Describe(yk::Type<MissionPopupInstaller>& type);
    void Awake() override;

private:
    yk::Ref<Presentation::View::MissionPopupView> _view;
};

}  // namespace Application::Installer

}  // namespace Popup::MissionPopup

/// One row of the compact list: a mission's title and its orb reward. Its count text stays as the template has it.
class MissionNode : public yk::Component {
public:
    static void Describe(yk::Type<MissionNode>& type);
    /// The row's time limit shows for every kind of list but the permanent one.
    void SetMission(const master::MissionDetails& row, Constants::MissionType kind);

private:
    yk::Ref<yk::ui::Text> _txtTitle;
    yk::Ref<yk::ui::Text> _txtOrb;
    yk::Ref<yk::GameObject> _timeLimit;
};

/// The compact list of one kind of mission: one row for each thing that its missions count, five to a page, from
/// the first page. A row the page does not fill is hidden.
class MissionParent : public yk::Component {
public:
    static constexpr std::size_t NodePerPage = 5;

    static void Describe(yk::Type<MissionParent>& type);

    Constants::MissionType MissionType() const { return _missionType; }
    void SetMissionDetailDatas(const std::vector<master::MissionDetails>& rows);
    /// Draws the page on show again.
    void RefreshMissionList();

private:
    Constants::MissionType _missionType = Constants::MissionType::Permanent;
    std::vector<yk::Ref<MissionNode>> _nodes;
    yk::Ref<yk::ui::Text> _txtPage;
    std::vector<master::MissionDetails> _shown;
    std::int32_t _currentPage = 0;
    std::int32_t _pageCount = 0;
};

/// The window around the mission list. Opening it fetches the user's mission counters and redraws the list with
/// them; it is deleted when closed.
class MissionPopup : public OrvLib::UI::Window {
public:
    static void Describe(yk::Type<MissionPopup>& type);
    /// Fills the compact lists that the template carries, each with the missions of the first `Mission` row of its
    /// kind; a kind without a row gets none.
    void Start() override;
    void OnTapClose();

protected:
    yk::Observable<yk::Unit> OnOpen() override;

private:
    yk::Task<> RefreshCounts();
    std::shared_ptr<userdata::MissionCountEntity> _missionCounts;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
    std::vector<yk::Ref<MissionParent>> _missionParents;
};
