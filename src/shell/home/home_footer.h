// The footer's own way to the missions: its mission button fires a trigger, which the home use case answers by
// opening the mission popup on the scene's layer. The hub's menu opens the same popup from its own template.
#pragma once

#include <memory>
#include <string>

#include "framework/ui/ui_parts.h"
#include "framework/util/installer.h"
#include "platform/objects/component.h"
#include "platform/objects/container.h"
#include "platform/objects/type.h"
#include "platform/ui/pointer_events.h"

namespace Home {

namespace Application::Constant {

/// The ids of the bindings that tell several triggers apart.
struct InjectId {
    static constexpr const char* ButtonMission = "ButtonMission";
};

}  // namespace Application::Constant

namespace Presentation::View {

class IView {
public:
    virtual ~IView() = default;
};

/// Fires once per click on it.
class ButtonMission : public yk::Component,
                      public OrvLib::UI::ITrigger,
                      public IView,
                      public yk::ui::IPointerClickHandler {
public:
    yk::Observable<yk::Unit> OnTriggerAsObservable() override { return _clicks.AsObservable(); }
    void OnPointerClick(yk::ui::PointerEventData& event) override;

private:
    yk::Subject<yk::Unit> _clicks;
};

}  // namespace Presentation::View

namespace Presentation::Presenter {

class IPresenter {
public:
    virtual ~IPresenter() = default;
};

class IFooterNavigator {
public:
    virtual ~IFooterNavigator() = default;
    virtual yk::Observable<yk::Unit> OnNavigateToMissionAsObservable() = 0;
};

class FooterPresenter final : public IFooterNavigator, public IPresenter {
public:
    explicit FooterPresenter(std::shared_ptr<OrvLib::UI::ITrigger> triggerMission)
        : _triggerMission(std::move(triggerMission)) {}
    yk::Observable<yk::Unit> OnNavigateToMissionAsObservable() override {
        return _triggerMission->OnTriggerAsObservable();
    }

private:
    std::shared_ptr<OrvLib::UI::ITrigger> _triggerMission;
};

}  // namespace Presentation::Presenter

namespace Domain::UseCase {

class IUseCase {
public:
    virtual ~IUseCase() = default;
};

class HomeUseCase final : public yk::IInitializable, public IUseCase {
public:
    /// Where the footer's mission button leads.
    static constexpr const char* kMissionPopupPath = "Prefab/Home/MissionPopup";

    explicit HomeUseCase(std::shared_ptr<Presentation::Presenter::IFooterNavigator> footerNavigator)
        : _footerNavigator(std::move(footerNavigator)) {}
    void Initialize() override;

private:
    void NavigateToMission();

    std::shared_ptr<Presentation::Presenter::IFooterNavigator> _footerNavigator;
};

}  // namespace Domain::UseCase

namespace Application::Installer {

/// Binds the footer's pieces in a container of its own under the scene's, when the scene starts.
class HomeInstaller : public OrvLib::Extensions::Utility::Installer {
public:
    static void Describe(yk::Type<HomeInstaller>& type);
    void Start() override;

private:
    yk::Ref<Presentation::View::ButtonMission> _buttonMission;
};

}  // namespace Application::Installer

}  // namespace Home
