/*
 * Runs the popup layer and its dialogs. The manager and the camera controller each survive scene
 * loads as single instances, and canvases find the shared popup camera through the controller.
 * Dialogs bind their fields and tap handlers by name in Describe; a tap plays its sound or
 * announces its answer where it has one, then closes the window. The error dialog turns an
 * exception into a message, and the web dialog ties its opening to the page's loading.
 */
#include "shell/core/app_popups.h"

#include <nlohmann/json.hpp>

#include "framework/debug.h"
#include "platform/objects/runtime.h"
#include "platform/ui/canvas.h"
#include "resources/engine_web_request.h"
#include "shell/core/game_manager.h"
#include "shell/core/system_sounds.h"

YK_COMPONENT(PopupManager)
YK_COMPONENT(PopupCameraController)
YK_COMPONENT(PopupCameraCanvas)
YK_COMPONENT(OKPopup)
YK_COMPONENT(YesNoPopup)
YK_COMPONENT(ErrorPopup)
YK_COMPONENT(WebViewPopup)

void PopupManager::Awake() {
    SingletonBehaviour::Awake();
    // A duplicate stops here: going on would initialize a second manager and keep it across scenes
    // beside the first.
    if (Instance() != this) return;
    Initialize();
    yk::Runtime::Current().KeepAcrossScenes(Owner());
}

void PopupCameraController::Awake() {
    SingletonBehaviour::Awake();
    if (Instance() != this) return;
    yk::Runtime::Current().KeepAcrossScenes(Owner());
}

void PopupCameraCanvas::Describe(yk::Type<PopupCameraCanvas>&) {}

void PopupCameraCanvas::Awake() {
    Attach();
}

// A reloaded title brings a second popup camera that deletes itself only at the end of its first frame, so the
// camera is taken from the kept one again once every object has woken.
void PopupCameraCanvas::Start() {
    Attach();
}

// Runs from both Awake and Start, so it must stay harmless to repeat. Without a controller or a
// camera on its object, the canvas keeps the camera it had.
void PopupCameraCanvas::Attach() {
    auto* canvas = GetComponent<yk::ui::Canvas>();
    if (!canvas) return;
    canvas->SetMode(yk::ui::RenderMode::ScreenSpaceCamera);
    if (auto* controller = PopupCameraController::Instance())
        if (auto* view = controller->Owner().GetComponent<yk::ui::ICanvasCamera>())
            canvas->SetCamera(yk::Ref<yk::ui::ICanvasCamera>(view));
}

void OKPopup::Describe(yk::Type<OKPopup>& type) {
    type.Base<OrvLib::UI::Window>().Field("_txtTitle", &OKPopup::_txtTitle).Method("OnTapYes", &OKPopup::OnTapYes);
}

void OKPopup::SetTitle(const std::string& title) {
    if (_txtTitle) _txtTitle->SetText(title);
}

void OKPopup::OnTapYes() {
    shell::PlayOkSE();
    // Set before Close, so that the flag already holds when closing begins.
    DeleteOnClose = true;
    Close(true).Subscribe();
}

void YesNoPopup::Describe(yk::Type<YesNoPopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_txtTitle", &YesNoPopup::_txtTitle)
        .Field("_txtYes", &YesNoPopup::_txtYes)
        .Field("_txtNo", &YesNoPopup::_txtNo)
        .Method("OnTapYes", &YesNoPopup::OnTapYes)
        .Method("OnTapNo", &YesNoPopup::OnTapNo);
}

void YesNoPopup::SetTitle(const std::string& title) {
    if (_txtTitle) _txtTitle->SetText(title);
}

void YesNoPopup::SetAnswers(const std::string& yes, const std::string& no) {
    if (_txtYes) _txtYes->SetText(yes);
    if (_txtNo) _txtNo->SetText(no);
}

// The subject is made at the first request and shared by later ones. A tap before that is not
// replayed, so subscribe before the player can answer.
yk::Observable<yk::Unit> YesNoPopup::OnTapYesAsObservable() {
    if (!_onTapYesAsObservable) _onTapYesAsObservable = std::make_unique<yk::Subject<yk::Unit>>();
    return _onTapYesAsObservable->AsObservable();
}

yk::Observable<yk::Unit> YesNoPopup::OnTapNoAsObservable() {
    if (!_onTapNoAsObservable) _onTapNoAsObservable = std::make_unique<yk::Subject<yk::Unit>>();
    return _onTapNoAsObservable->AsObservable();
}

void YesNoPopup::OnTapYes() {
    shell::PlayOkSE();
    // The answer goes out before Close is called, so observers run ahead of the closing.
    if (_onTapYesAsObservable) _onTapYesAsObservable->OnNext({});
    Close(true).Subscribe();
}

void YesNoPopup::OnTapNo() {
    shell::PlayCancelSE();
    if (_onTapNoAsObservable) _onTapNoAsObservable->OnNext({});
    Close(true).Subscribe();
}

void ErrorPopup::Describe(yk::Type<ErrorPopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_errorText", &ErrorPopup::_errorText)
        .Method("OnTapRetry", &ErrorPopup::OnTapRetry)
        .Method("OnTapCancel", &ErrorPopup::OnTapCancel);
}

// The outer try is there for the inner handler: an exception thrown while the body is read passes
// the inner try and ends, logged, as the plain error. The argument must not be null, since
// rethrow_exception requires an exception.
std::string ErrorPopup::MessageFor(std::exception_ptr exception) {
    try {
        try {
            std::rethrow_exception(exception);
        } catch (const OrvLib::Modules::Networking::EngineWebRequestErrorException& error) {
            // The body is read before the status is looked at: a 503 with a body that is not JSON (or one streamed
            // to a file, so not kept) is a plain error.
            const auto body = nlohmann::json::parse(error.Text().value());
            // An absent key gives an empty string, but a body that is no object, or a key that is
            // not a string, throws: {"name":5} ends as the plain error even with status 503.
            ErrorResult result{body.value("name", std::string()), body.value("id", std::string())};
            if (error.StatusCode() == 503) return "メンテナンス中です";
            if (result.name == "not_enough_stamina") return "スタミナが足りません";
            return "通信エラー";
        }
    } catch (const std::exception& e) {
        Debug::LogError(e.what());
    } catch (...) {
        Debug::LogError("unknown failure");
    }
    return "通信エラー";
}

void ErrorPopup::SetError(std::exception_ptr exception) {
    if (_errorText) _errorText->SetText(MessageFor(std::move(exception)));
}

void ErrorPopup::OnTapRetry() {
    Close(true).Subscribe();
}

void ErrorPopup::OnTapCancel() {
    Close(true).Subscribe();
}

// The target itself is not listed. With children A and B, and A1 under A, the result is A, A1, B.
// The pointers own nothing and last only as long as the objects do.
std::vector<yk::GameObject*> GetAllChildren::GetAll(const yk::GameObject& target) {
    std::vector<yk::GameObject*> list;
    GetChildren(target, list);
    return list;
}

void GetAllChildren::GetChildren(const yk::GameObject& target, std::vector<yk::GameObject*>& list) {
    for (const auto& child : target.Children()) {
        list.push_back(child.get());
        GetChildren(*child, list);
    }
}

void WebViewPopup::Describe(yk::Type<WebViewPopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_webView", &WebViewPopup::_webView)
        .Field("_txtTitle", &WebViewPopup::_txtTitle)
        .Method("OnTapClose", &WebViewPopup::OnTapClose);
}

// Without a web view, this and OnOpen complete at once, so the window still opens, just with no
// page.
yk::Observable<yk::Unit> WebViewPopup::Prepare() {
    return _webView ? _webView->Initialize() : yk::Return(yk::Unit{});
}

yk::Observable<yk::Unit> WebViewPopup::OnOpen() {
    if (!_webView) return yk::Return(yk::Unit{});
    _webView->Show();
    // The page reports every frame once it has finished; the window is open at the first report.
    return _webView->Load(_url).First();
}

void WebViewPopup::OnTapClose() {
    // As in OKPopup, the window is marked for deletion before it closes, so each opening needs a
    // new one with its address set again.
    DeleteOnClose = true;
    Close(true).Subscribe();
}
