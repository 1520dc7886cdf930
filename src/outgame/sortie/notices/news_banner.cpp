/*
 * Builds the sideways strip of news cells, with one container for the strip and one for each cell.
 * NewsBannerInstaller::Start wires the scroller and the layout, which loads the headlines and gets
 * its cells from MakeCell. A scroll position then goes from the scroller to the layout, on to a
 * cell's entity, through its streams to the cell's use case and presenter, and ends as an x in the
 * view. The bindings of a container have to be in place before its Initialize, which sets the use
 * cases listening.
 */
#include "outgame/sortie/notices/news_banner.h"

#include <algorithm>
#include <stdexcept>

#include "framework/util/engine_utility.h"
#include "platform/objects/runtime.h"
#include "platform/objects/transform.h"

namespace Home::NewsBanner {

YK_COMPONENT(Presentation::View::NewsCellView)
YK_COMPONENT(Application::Installer::NewsCellInstaller)
YK_COMPONENT(Application::Installer::NewsBannerInstaller)

namespace {

constexpr float kCellStartX = 1000;  // a cell at position 0
constexpr float kCellEndX = -1000;   // a cell at position 1

}  // namespace

// A null database gives an empty list, so the caller treats it just like a news table without
// rows.
std::vector<NewsData> BannerItems(const master::MemoryDatabase* db) {
    std::vector<NewsData> items;
    if (db)
        for (const auto& row : db->NewsTable().Rows()) items.push_back({row.BannerImgName.Str()});
    return items;
}

namespace Presentation::View {

void NewsCellView::Describe(yk::Type<NewsCellView>& type) {
    type.Field("_text", &NewsCellView::_text);
}

void NewsCellView::SetMessage(const std::string& text) {
    if (_text) _text->SetText(text);
}

// Maps 0 to 1 linearly onto the way from start to end: 0.25 gives 1000 + (-2000) * 0.25 = 500, and
// 0.5 gives 0. Positions beyond the range stop at its ends, so 1.2 is placed at -1000.
void NewsCellView::UpdatePosition(float position) {
    const float p = std::clamp(position, 0.0f, 1.0f);
    const float x = kCellStartX + (kCellEndX - kCellStartX) * p;
    yk::RectTransform* rect = Owner().GetRectTransform();
    // Equal positions give an identical x, so an exact comparison is enough to spare a cell that
    // hasn't moved from being marked dirty.
    if (!rect || rect->anchoredPosition.x == x) return;
    rect->anchoredPosition.x = x;
    rect->MarkDirty();
}

}  // namespace Presentation::View

namespace Domain::UseCase {

// The callbacks capture a bare this while the entity is shared and may live longer, which is why
// the destructor disposes the subscriptions.
void NewsCellUseCase::Initialize() {
    _subscriptions.Add(
        _entity->OnUpdateContentAsObservable().Subscribe([this](const NewsData& data) { UpdateContent(data); }));
    _subscriptions.Add(
        _entity->OnUpdatePositionAsObservable().Subscribe([this](const float& position) { UpdatePosition(position); }));
    _subscriptions.Add(
        _entity->OnVisibleAsObservable().Subscribe([this](const bool& visible) { _presenter->SetVisible(visible); }));
}

NewsBannerUseCase::NewsBannerUseCase(std::shared_ptr<OrvCA::UI::ScrollView::ScrollViewSetting> setting,
                                     ScrollView::CellFactory cellFactory,
                                     std::shared_ptr<OrvCA::UI::ScrollView::ScrollerEntity> scroller,
                                     std::shared_ptr<master::IMasterDbEntity> masterDb)
    : _scrollView(std::move(setting), std::move(cellFactory)),
      _scroller(std::move(scroller)),
      _masterDb(std::move(masterDb)) {}

void NewsBannerUseCase::Initialize() {
    // The local keeps the database alive while BannerItems copies the headlines out of it.
    const auto db = _masterDb ? _masterDb->DB() : nullptr;
    std::vector<NewsData> items = BannerItems(db.get());
    _empty = items.empty();
    if (_empty) return;
    // The count has to be read before the next statement moves the items away.
    _scroller->SetTotalCount(static_cast<int>(items.size()));
    _scrollView.UpdateContents(std::move(items));
    // Subscribed last, so the layout has its contents before a position from the scroller reaches
    // it.
    _subscriptions.Add(_scroller->OnValueChangedSubject.Subscribe(
        [this](const float& position) { _scrollView.UpdatePosition(position); }));
}

}  // namespace Domain::UseCase

namespace Application::Installer {

using namespace OrvCA::UI::ScrollView;

void NewsCellInstaller::Describe(yk::Type<NewsCellInstaller>& type) {
    type.Field("_view", &NewsCellInstaller::_view);
}

void NewsCellInstaller::Awake() {
    using namespace Domain;
    yk::Container& c = MakeContainer(&yk::Runtime::Current().Services());
    c.Bind<Entity::NewsCellEntity>();
    c.BindInstance(std::make_shared<Presentation::Presenter::NewsCellPresenter>(_view));
    c.BindFactory<UseCase::NewsCellUseCase>([](yk::Container& in) {
        return std::make_shared<UseCase::NewsCellUseCase>(in.Resolve<Entity::NewsCellEntity>(),
                                                          in.Resolve<Presentation::Presenter::NewsCellPresenter>());
    });
    c.Initialize();
}

// Needs the container that Awake makes. The cell reacts only if this is the entity its use case
// subscribed to, so both are resolved from the same container.
std::shared_ptr<Domain::Entity::NewsCellEntity> NewsCellInstaller::Entity() const {
    return Container()->Resolve<Domain::Entity::NewsCellEntity>();
}

void NewsBannerInstaller::Describe(yk::Type<NewsBannerInstaller>& type) {
    type.Field("_scrollViewSetting", &NewsBannerInstaller::_scrollViewSetting)
        .Field("_scrollerSetting", &NewsBannerInstaller::_scrollerSetting)
        .Field("_scrollerView", &NewsBannerInstaller::_scrollerView)
        .Field("_cellTemplate", &NewsBannerInstaller::_cellTemplate)
        .Field("_cellParent", &NewsBannerInstaller::_cellParent);
}

// Called by the layout whenever it wants another cell. The entity is resolved straight after the
// instantiation, so the new cell's Awake must have run by then. Without a cell parent the cells go
// under the banner's own object.
std::shared_ptr<ICellEntity<NewsData>> NewsBannerInstaller::MakeCell() {
    yk::GameObject* parent = _cellParent ? &_cellParent->Owner() : &Owner();
    auto* cell = OrvLib::Extensions::Utility::EngineUtility::Instantiate<NewsCellInstaller>(parent, _cellTemplate);
    if (!cell) throw std::runtime_error("the news cell template has no cell installer");
    return cell->Entity();
}

void NewsBannerInstaller::Start() {
    using namespace Domain;
    yk::Container& c = MakeContainer(&yk::Runtime::Current().Services());
    // The container gets copies of the two settings; a later change to the installer's fields
    // doesn't reach the scroller or the layout.
    c.BindInstance(std::make_shared<ScrollViewSetting>(_scrollViewSetting));
    c.BindInstance(std::make_shared<ScrollerSetting>(_scrollerSetting));
    c.BindFactory<ScrollerEntity>(
        [](yk::Container& in) { return std::make_shared<ScrollerEntity>(in.Resolve<ScrollerSetting>()); });
    c.Bind<AutoScrollStateEntity>();
    c.BindFactory<ScrollerUseCase>([](yk::Container& in) {
        return std::make_shared<ScrollerUseCase>(in.Resolve<ScrollerSetting>(), in.Resolve<ScrollerEntity>(),
                                                 in.Resolve<AutoScrollStateEntity>());
    });
    ScrollerView* view = _scrollerView.Get();
    if (!view) throw std::runtime_error("the news banner has no scroller view");
    // The shared pointer is built on an empty owner, so it counts no references and never deletes
    // the view, which belongs to its game object. It doesn't keep the view alive either.
    c.BindInstance<IScrollerView>(std::shared_ptr<IScrollerView>(std::shared_ptr<IScrollerView>(), view));
    c.BindFactory<ScrollerPresenter>(
        [](yk::Container& in) { return std::make_shared<ScrollerPresenter>(in.Resolve<IScrollerView>()); });
    c.BindFactory<ScrollerInputHandler>([](yk::Container& in) {
        return std::make_shared<ScrollerInputHandler>(in.Resolve<ScrollerSetting>(), in.Resolve<ScrollerEntity>(),
                                                      in.Resolve<AutoScrollStateEntity>(),
                                                      in.Resolve<ScrollerPresenter>());
    });
    // The cell factory captures the installer and stays in the use case, so the installer must
    // outlive it. The master data is resolved with TryResolve because the use case copes with a
    // null one.
    c.BindFactory<UseCase::NewsBannerUseCase>([this](yk::Container& in) {
        return std::make_shared<UseCase::NewsBannerUseCase>(
            in.Resolve<ScrollViewSetting>(), [this] { return MakeCell(); }, in.Resolve<ScrollerEntity>(),
            in.TryResolve<master::IMasterDbEntity>());
    });
    // Must come before Empty() is asked: the flag starts out false and is only settled when the
    // use case is initialized.
    c.Initialize();
    // Without news the strip carries nothing, and a dark strip with nothing on it looks broken.
    if (c.Resolve<UseCase::NewsBannerUseCase>()->Empty()) Owner().SetActive(false);
}

}  // namespace Application::Installer

}  // namespace Home::NewsBanner
