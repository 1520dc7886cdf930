// Web pages over a rectangle of the UI. There is no browser: the native view is a scrollable text panel that shows
// a fetched page (HTTP or HTTPS) without its tags, and reports "finished" on a failure too, showing the error.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/async/observable.h"
#include "platform/async/routine.h"
#include "platform/net/http_request.h"
#include "platform/objects/component.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"

namespace OrvLib::Modules::WebView {

/// The native view: loads, shows and reports. Callbacks: page finished (status, url), message, should close.
class NativeWebView : public yk::Component {
public:
    std::function<void(NativeWebView&, int statusCode, const std::string& url)> onPageFinished;
    std::function<void(NativeWebView&, const std::string& message)> onMessageReceived;
    std::function<bool(NativeWebView&)> onShouldClose;

    void Load(const std::string& url);
    void LoadHTMLString(const std::string& html, const std::string& baseUrl);
    void Stop();
    /// Lays the page over the rectangle and shows it.
    void Show(yk::RectTransform& reference);
    /// Asks to close; the view goes when its owner allows it.
    void RequestClose();
    const std::string& ShownText() const { return _shown; }

    /// The readable text of an HTML page: tags, scripts and styles dropped, entities and line breaks kept.
    static std::string PlainText(std::string_view html);

    void Update() override;
    void OnDestroy() override;

private:
    void Display(std::string text, int status, const std::string& url);

    std::shared_ptr<yk::net::HttpRequest> _request;
    std::string _url;
    std::string _shown;
    yk::Ref<yk::ui::Text> _text;
};

/// The component the web-page popup drives: configures the native view once, loads, shows it over its own
/// rectangle, and turns its callbacks into streams.
class WebView : public yk::Component {
public:
    static constexpr int TimeOutSeconds = 5;

    struct ShowParam {
        bool fade = false;
        int direction = 0;
        float duration = 0.4f;
        std::function<void()> finishAction;
        bool showSpinner = false;
        bool toolBarShowAnim = false;
    };
    struct PostData {
        std::string FieldName;
        std::string Value;
    };

    /// Completes at once; configures only the first time.
    yk::Observable<yk::Unit> Initialize();
    /// A unit in every frame from the one in which the page has finished, until this component is destroyed.
    yk::Observable<yk::Unit> Load(const std::string& url);
    yk::Observable<yk::Unit> LoadHTMLString(const std::string& text, const std::string& url);
    void Stop();
    void Show();
    void Show(const ShowParam& param);
    /// Posts a form and shows the answer; nothing is shown after a failure or when 3 seconds pass (the request is
    /// then aborted).
    yk::Routine GetHTML(std::string url, std::vector<PostData> postDataList);

    yk::Observable<yk::Unit> OnLoadCompleteAsObservable() { return Make(onLoadComplete); }
    yk::Observable<std::string> OnLoadErrorAsObservable() { return Make(onLoadError); }
    yk::Observable<yk::Unit> OnCloseAsObservable() { return Make(onClose); }
    yk::Observable<std::string> OnReceivedMessageAsObservable() { return Make(onReceivedMessage); }

    NativeWebView* Native() const { return _webView.Get(); }
    bool Loading() const { return loading; }

    void OnDestroy() override { _destroyed.OnNext({}); }

private:
    template <class T>
    static yk::Observable<T> Make(std::unique_ptr<yk::Subject<T>>& subject) {
        if (!subject) subject = std::make_unique<yk::Subject<T>>();
        return subject->AsObservable();
    }
    yk::Observable<yk::Unit> WhileLoaded();

    yk::Ref<NativeWebView> _webView;
    bool loading = false;
    std::unique_ptr<yk::Subject<yk::Unit>> onLoadComplete;
    std::unique_ptr<yk::Subject<std::string>> onLoadError;
    std::unique_ptr<yk::Subject<yk::Unit>> onClose;
    std::unique_ptr<yk::Subject<std::string>> onReceivedMessage;
    yk::Subject<yk::Unit> _destroyed;
    bool initialized = false;
};

}  // namespace OrvLib::Modules::WebView
