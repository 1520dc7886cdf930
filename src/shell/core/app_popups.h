// The game's popup layer and its stock dialogs: a one-button message, a yes/no question, a network error and a web
// page.
#pragma once

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include "framework/popups/popup_manager.h"
#include "framework/popups/window.h"
#include "framework/runtime/web_view.h"
#include "platform/objects/type.h"
#include "platform/render/camera.h"
#include "platform/ui/text.h"

/// The game's popup manager: one for the run, kept across scene loads. Both layers draw on layer 21.
class PopupManager : public OrvLib::UI::PopupManager<PopupManager> {
public:
    static void Describe(yk::Type<PopupManager>& type) { type.Base<OrvLib::UI::PopupManagerBase>(); }

    void Awake() override;

protected:
    int ParentInSceneLayer() override { return 21; }
    int ParentGlobalLayer() override { return 21; }
};

/// Keeps the popup camera's object once for the run.
class PopupCameraController : public OrvLib::Extensions::Behaviour::SingletonBehaviour<PopupCameraController> {
public:
    void Awake() override;
};

/// Draws a screen's root canvas through the popup camera, in camera mode. Overlay canvases draw over every camera,
/// so a screen that must sit below the popup layers, the loading block and the fade panel joins their camera and
/// sorts with them by its order. The object's layer must be one that the popup camera films.
class PopupCameraCanvas : public yk::Component {
public:
    static void Describe(yk::Type<PopupCameraCanvas>& type);
    void Awake() override;
    void Start() override;

private:
    void Attach();
};

namespace shell {

/// The template paths of the stock dialogs.
inline constexpr const char* kOkPopupPath = "Prefab/Common/OKPopup";
inline constexpr const char* kYesNoPopupPath = "Prefab/Common/YesNoPopup";
inline constexpr const char* kWebViewPopupPath = "Prefab/Common/WebViewPopup";

}  // namespace shell

/// A message with one button; deleted once closed.
class OKPopup : public OrvLib::UI::Window {
public:
    static void Describe(yk::Type<OKPopup>& type);
    void SetTitle(const std::string& title);
    void OnTapYes();

private:
    yk::Ref<yk::ui::Text> _txtTitle;
};

/// A question with Yes and No. Neither answer deletes it; the opener decides.
class YesNoPopup : public OrvLib::UI::Window {
public:
    static void Describe(yk::Type<YesNoPopup>& type);
    void SetTitle(const std::string& title);
    /// Names the two answers in place of はい and いいえ.
    void SetAnswers(const std::string& yes, const std::string& no);
    yk::Observable<yk::Unit> OnTapYesAsObservable();
    yk::Observable<yk::Unit> OnTapNoAsObservable();
    void OnTapYes();
    void OnTapNo();

private:
    yk::Ref<yk::ui::Text> _txtTitle;
    yk::Ref<yk::ui::Text> _txtYes;
    yk::Ref<yk::ui::Text> _txtNo;
    std::unique_ptr<yk::Subject<yk::Unit>> _onTapYesAsObservable;
    std::unique_ptr<yk::Subject<yk::Unit>> _onTapNoAsObservable;
};

/// The message for a failed HTTP request: maintenance for status 503, the stamina refusal, or a plain error.
class ErrorPopup : public OrvLib::UI::Window {
public:
    struct ErrorResult {
        std::string name;
        std::string id;
    };

    static void Describe(yk::Type<ErrorPopup>& type);
    void SetError(std::exception_ptr exception);
    /// The message chosen for a failure.
    static std::string MessageFor(std::exception_ptr exception);
    void OnTapRetry();
    void OnTapCancel();

private:
    yk::Ref<yk::ui::Text> _errorText;
};

/// A web page in a window: the address is set before it opens, and the window counts as open once the page has
/// loaded (or failed to, which the page then says).
class WebViewPopup : public OrvLib::UI::Window {
public:
    static void Describe(yk::Type<WebViewPopup>& type);
    void SetUrl(std::string url) { _url = std::move(url); }
    const std::string& Url() const { return _url; }
    /// Names the page in the window's title; the template's title stays when this is not called.
    void SetTitle(const std::string& title) {
        if (_txtTitle) _txtTitle->SetText(title);
    }
    void OnTapClose();

protected:
    yk::Observable<yk::Unit> Prepare() override;
    yk::Observable<yk::Unit> OnOpen() override;

private:
    yk::Ref<OrvLib::Modules::WebView::WebView> _webView;
    yk::Ref<yk::ui::Text> _txtTitle;
    std::string _url;
};

/// Lists the descendants of an object.
class GetAllChildren {
public:
    static std::vector<yk::GameObject*> GetAll(const yk::GameObject& target);
    /// Appends each child followed at once by its own descendants, depth first, in sibling order.
    static void GetChildren(const yk::GameObject& target, std::vector<yk::GameObject*>& list);
};
