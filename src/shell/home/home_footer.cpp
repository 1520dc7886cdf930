/*
 * Carries a click on the footer's mission button to the mission popup. The button emits on its
 * subject, the presenter passes that same stream on, and the use case answers each emission by
 * making and opening the popup. HomeInstaller ties the three together when the scene starts; the
 * use case hears nothing until its Initialize has subscribed.
 */
#include "shell/home/home_footer.h"

#include <string_view>

#include "framework/popups/window.h"
#include "framework/util/engine_utility.h"
#include "shell/core/app_popups.h"
#include "shell/core/system_sounds.h"

YK_COMPONENT(Home::Presentation::View::ButtonMission)
YK_COMPONENT(Home::Application::Installer::HomeInstaller)

namespace Home {

namespace Presentation::View {

void ButtonMission::OnPointerClick(yk::ui::PointerEventData&) {
    _clicks.OnNext({});
}

}  // namespace Presentation::View

namespace Domain::UseCase {

void HomeUseCase::Initialize() {
    // The callback holds a plain this, so the use case has to live as long as the button can fire.
    _footerNavigator->OnNavigateToMissionAsObservable().Subscribe([this](const yk::Unit&) { NavigateToMission(); });
}

void HomeUseCase::NavigateToMission() {
    shell::PlayTapSE();
    auto* popup = OrvLib::Extensions::Utility::EngineUtility::Instantiate<OrvLib::UI::Window>(
        nullptr, std::string_view(kMissionPopupPath));
    // A missing template stops here with its path in the message, before a null popup reaches
    // Open.
    if (!popup) throw std::runtime_error(std::string("no template ") + kMissionPopupPath);
    PopupManager::Open(popup, false, true).Subscribe();
}

}  // namespace Domain::UseCase

namespace Application::Installer {

void HomeInstaller::Describe(yk::Type<HomeInstaller>& type) {
    type.Field("_buttonMission", &HomeInstaller::_buttonMission);
}

void HomeInstaller::Start() {
    using namespace Presentation;
    yk::Container& c = MakeSceneContainer();
    // The navigator is resolved only when this lambda runs, so its own factory may be bound
    // afterwards.
    c.BindFactory<Domain::UseCase::HomeUseCase>([](yk::Container& in) {
        return std::make_shared<Domain::UseCase::HomeUseCase>(in.Resolve<Presenter::IFooterNavigator>());
    });
    c.BindFactory<Presenter::IFooterNavigator>([](yk::Container& in) {
        return std::make_shared<Presenter::FooterPresenter>(
            in.Resolve<OrvLib::UI::ITrigger>(Application::Constant::InjectId::ButtonMission));
    });
    // The button belongs to the scene; the binding only points at it.
    if (_buttonMission)
        c.BindInstance(std::shared_ptr<OrvLib::UI::ITrigger>(std::shared_ptr<void>(), _buttonMission.Get()),
                       Application::Constant::InjectId::ButtonMission);
    // Comes after the bindings, because the use case needs the navigator and the navigator needs
    // the trigger bound under the ButtonMission id.
    c.Initialize();
}

}  // namespace Application::Installer

}  // namespace Home
