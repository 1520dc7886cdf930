// The home screen's news strip: a looping row of headline cells on the layered scroll view, dragged sideways and
// snapped to a cell. It shows one cell per news row, and twenty numbered placeholders while there is no news.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/scrollview/scroll_view.h"
#include "framework/scrollview/scroller.h"
#include "framework/util/installer.h"
#include "masterdata/master_db_entity.h"
#include "platform/assets/template.h"
#include "platform/async/observable.h"
#include "platform/objects/component.h"
#include "platform/objects/container.h"
#include "platform/objects/type.h"
#include "platform/ui/text.h"

namespace Home::NewsBanner {

namespace Domain::Structure {

/// What one cell shows.
struct NewsData {
    std::string Message;
};

}  // namespace Domain::Structure
using Domain::Structure::NewsData;

/// The strip's items: one per news row in key order with its headline.
std::vector<NewsData> BannerItems(const master::MemoryDatabase* db);

namespace Domain::Entity {

/// A cell of the strip: the kit hands it an item and a position, which it passes on as streams.
class NewsCellEntity final : public OrvCA::UI::ScrollView::CellEntity<NewsData> {
public:
    void UpdateContent(const NewsData& itemData) override { _content.OnNext(itemData); }
    void UpdatePosition(float position) override { _position.OnNext(position); }
    void SetVisible(bool visible) override {
        CellEntity::SetVisible(visible);
        _visible.OnNext(visible);
    }
    yk::Observable<NewsData> OnUpdateContentAsObservable() const { return _content.AsObservable(); }
    yk::Observable<float> OnUpdatePositionAsObservable() const { return _position.AsObservable(); }
    yk::Observable<bool> OnVisibleAsObservable() const { return _visible.AsObservable(); }

private:
    yk::Subject<NewsData> _content;
    yk::Subject<float> _position;
    yk::Subject<bool> _visible;
};

}  // namespace Domain::Entity

namespace Presentation::View {

/// A cell's headline; the cell crosses the viewport from x 1000 (position 0) to x −1000 (position 1), its y kept.
class NewsCellView : public yk::Component {
public:
    static void Describe(yk::Type<NewsCellView>& type);
    void SetMessage(const std::string& text);
    void UpdatePosition(float position);
    void SetVisible(bool visible) { Owner().SetActive(visible); }

private:
    yk::Ref<yk::ui::Text> _text;
};

}  // namespace Presentation::View

namespace Presentation::Presenter {

class NewsCellPresenter {
public:
    explicit NewsCellPresenter(yk::Ref<View::NewsCellView> view) : _view(std::move(view)) {}
    void SetMessage(const std::string& text) {
        if (_view) _view->SetMessage(text);
    }
    void UpdatePosition(float position) {
        if (_view) _view->UpdatePosition(position);
    }
    void SetVisible(bool visible) {
        if (_view) _view->SetVisible(visible);
    }

private:
    yk::Ref<View::NewsCellView> _view;
};

}  // namespace Presentation::Presenter

namespace Domain::UseCase {

/// Shows what the cell entity is given.
class NewsCellUseCase final : public yk::IInitializable {
public:
    NewsCellUseCase(std::shared_ptr<Entity::NewsCellEntity> entity,
                    std::shared_ptr<Presentation::Presenter::NewsCellPresenter> presenter)
        : _entity(std::move(entity)), _presenter(std::move(presenter)) {}
    ~NewsCellUseCase() override { _subscriptions.Dispose(); }
    void Initialize() override;
    void UpdateContent(const NewsData& data) { _presenter->SetMessage(data.Message); }
    void UpdatePosition(float position) { _presenter->UpdatePosition(position); }

private:
    std::shared_ptr<Entity::NewsCellEntity> _entity;
    std::shared_ptr<Presentation::Presenter::NewsCellPresenter> _presenter;
    yk::CompositeSubscription _subscriptions;
};

/// The strip's layout: fills the cells with the news and relays them at every scroll position.
class NewsBannerUseCase final : public yk::IInitializable {
public:
    using ScrollView = OrvCA::UI::ScrollView::ScrollViewUseCase<NewsData>;

    NewsBannerUseCase(std::shared_ptr<OrvCA::UI::ScrollView::ScrollViewSetting> setting,
                      ScrollView::CellFactory cellFactory,
                      std::shared_ptr<OrvCA::UI::ScrollView::ScrollerEntity> scroller,
                      std::shared_ptr<master::IMasterDbEntity> masterDb);
    ~NewsBannerUseCase() override { _subscriptions.Dispose(); }
    void Initialize() override;
    /// True when there is no news to carry; the strip then makes no cell and does not scroll.
    bool Empty() const { return _empty; }

private:
    ScrollView _scrollView;
    std::shared_ptr<OrvCA::UI::ScrollView::ScrollerEntity> _scroller;
    std::shared_ptr<master::IMasterDbEntity> _masterDb;
    bool _empty = false;
    yk::CompositeSubscription _subscriptions;
};

}  // namespace Domain::UseCase

namespace Application::Installer {

/// Builds a cell's own container from its view; the container lives as long as the cell.
class NewsCellInstaller : public OrvLib::Extensions::Utility::Installer {
public:
    static void Describe(yk::Type<NewsCellInstaller>& type);
    void Awake() override;
    std::shared_ptr<Domain::Entity::NewsCellEntity> Entity() const;

private:
    yk::Ref<Presentation::View::NewsCellView> _view;
};

/// Builds the strip's container: the scroller's parts over the banner's viewport, and the layout whose cells are
/// made from the cell template under the cell parent. The container lives as long as the banner.
class NewsBannerInstaller : public OrvLib::Extensions::Utility::Installer {
public:
    static void Describe(yk::Type<NewsBannerInstaller>& type);
    void Start() override;

private:
    std::shared_ptr<OrvCA::UI::ScrollView::ICellEntity<NewsData>> MakeCell();

    OrvCA::UI::ScrollView::ScrollViewSetting _scrollViewSetting;
    OrvCA::UI::ScrollView::ScrollerSetting _scrollerSetting;
    yk::Ref<OrvCA::UI::ScrollView::ScrollerView> _scrollerView;
    yk::TemplateRef _cellTemplate;
    yk::Ref<yk::Transform> _cellParent;
};

}  // namespace Application::Installer

}  // namespace Home::NewsBanner
