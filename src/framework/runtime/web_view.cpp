/*
 * Shows web pages as plain text in a scrollable panel and reports progress as streams. The native
 * view fetches a page over HTTP or takes HTML directly, strips it to text and passes every
 * outcome, errors included, through one display step that raises the page-finished callback. The
 * component installs its handlers on that view in `Initialize`, which has to run before a load or
 * `Show` can have an effect. Its `loading` flag links the two: a load sets it, the finished
 * callback clears it, and the returned streams poll it each frame.
 */
#include "framework/runtime/web_view.h"

#include <cctype>

#include "framework/runtime/stream_routines.h"
#include "framework/util/engine_utility.h"
#include "platform/objects/runtime.h"

namespace OrvLib::Modules::WebView {
namespace {

constexpr double kPostTimeout = 3;
constexpr int kPageFontSize = 22;
/// Between the page's text and the edges of its panel.
constexpr float kPageMargin = 16;

// Works byte by byte and keeps the length, so a position found in the lowered copy is also valid
// in the original text. The cast to unsigned char is needed because `std::tolower` is undefined
// for negative values, which UTF-8 bytes can be where char is signed.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

void Entity(std::string& out, std::string_view name) {
    static const std::pair<std::string_view, std::string_view> entities[] = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}};
    for (auto& [key, value] : entities)
        if (name == key) {
            out += value;
            return;
        }
    // An unknown name goes back as it was written: "copy" gives "&copy;". The match is
    // case-sensitive.
    out += '&';
    out += name;
    out += ';';
}

}  // namespace

YK_COMPONENT(NativeWebView)
YK_COMPONENT(WebView)

// ---- the text panel ----

std::string NativeWebView::PlainText(std::string_view html) {
    std::string out;
    std::size_t i = 0;
    // Moves `i` just past the closing tag, or to the end of the page when there is none. The
    // search starts at `i`, so its result is relative: with `i` 8 and a match at 5, "</script>" (9
    // characters) leaves `i` at 22.
    auto skipTo = [&](std::string_view closing) {
        auto end = Lower(html.substr(i)).find(closing);
        i = end == std::string::npos ? html.size() : i + end + closing.size();
    };
    while (i < html.size()) {
        char c = html[i];
        if (c == '<') {
            auto close = html.find('>', i);
            // A "<" that is never closed ends the text here; the rest of the page is dropped.
            if (close == std::string_view::npos) break;
            std::string tag = Lower(html.substr(i + 1, close - i - 1));
            i = close + 1;
            // Cuts off attributes and a trailing slash, so "br/" and "br class=x" both give "br".
            std::string name = tag.substr(0, tag.find_first_of(" /\t\n"));
            if (name == "script") skipTo("</script>");
            if (name == "style") skipTo("</style>");
            // A break is added only after text that does not already end in one, so a run of such
            // tags gives a single line break and the page never starts with one.
            if (name == "br" || name == "p" || name == "/p" || name == "div" || name == "/div" || name == "li" ||
                name == "tr" || name.starts_with("h") || name.starts_with("/h"))
                if (!out.empty() && out.back() != '\n') out += '\n';
            continue;
        }
        if (c == '&') {
            auto semi = html.find(';', i);
            // The semicolon may be at most 8 characters on, which allows names of up to 7. Beyond
            // that the "&" counts as ordinary text.
            if (semi != std::string_view::npos && semi - i <= 8) {
                Entity(out, html.substr(i + 1, semi - i - 1));
                i = semi + 1;
                continue;
            }
        }
        if (c == '\r') {
            ++i;
            continue;
        }
        // Line breaks in the source are only spaces in HTML; those in the result come from tags.
        if (c == '\n' || c == '\t') c = ' ';
        // Drops a space at the start, after another space or after a line break: "a", tab, space,
        // "b" becomes "a b".
        if (!(c == ' ' && (out.empty() || out.back() == ' ' || out.back() == '\n'))) out += c;
        ++i;
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '\n')) out.pop_back();
    return out;
}

void NativeWebView::Load(const std::string& url) {
    Stop();
    _url = url;
    // Any other scheme finishes inside this call with status 0, so the callback can run before
    // `Load` returns.
    if (!url.starts_with("http://") && !url.starts_with("https://")) {
        Display("このページは表示できません：" + url, 0, url);
        return;
    }
    _request = std::make_shared<yk::net::HttpRequest>(yk::net::HttpMethod::Get, url);
    _request->SetTimeout(30);
    _request->Send();
}

void NativeWebView::LoadHTMLString(const std::string& html, const std::string& baseUrl) {
    Stop();
    Display(PlainText(html), 200, baseUrl);
}

void NativeWebView::Stop() {
    // Dropping the request as well means `Update` finds nothing to poll, so a stopped load never
    // raises `onPageFinished`.
    if (_request) _request->Abort();
    _request.reset();
}

void NativeWebView::Update() {
    if (!_request || !_request->Poll()) return;
    // Taken out of the member before `Display`, because the page-finished callback may start
    // another load and its new request must stay in `_request`. The local pointer also keeps
    // `result` valid to the end of the method.
    auto request = std::exchange(_request, nullptr);
    const auto& result = request->Result();
    if (!result.error.empty()) {
        Display("ページを読み込めませんでした（" + result.error + "）", static_cast<int>(result.status), _url);
        return;
    }
    std::string body(result.body.begin(), result.body.end());
    Display(PlainText(body), static_cast<int>(result.status), _url);
}

void NativeWebView::Display(std::string text, int status, const std::string& url) {
    _shown = std::move(text);
    // Before `Show` there is no label; the text waits in `_shown` and `Show` puts it in.
    if (auto* label = _text.Get()) label->SetText(_shown);
    if (onPageFinished) onPageFinished(*this, status, url);
}

void NativeWebView::Show(yk::RectTransform& reference) {
    // The panel is built once; while its text object lives, later calls change nothing and new
    // pages arrive through `Display`.
    if (_text) return;
    auto& runtime = yk::Runtime::Current();
    auto& panel = runtime.CreateObject("Page", &reference.Owner(), true);
    auto& panelRect = *panel.GetRectTransform();
    panelRect.anchorMin = {0, 0};
    panelRect.anchorMax = {1, 1};
    panelRect.sizeDelta = {-2 * kPageMargin, -2 * kPageMargin};
    auto& content = runtime.CreateObject("Text", &panel, true);
    auto& contentRect = *content.GetRectTransform();
    // Anchored and pivoted at the top edge, so the page starts at its first line and extends
    // downwards.
    contentRect.anchorMin = {0, 1};
    contentRect.anchorMax = {1, 1};
    contentRect.pivot = {0.5f, 1};
    contentRect.sizeDelta = {0, 4000};
    auto& text = content.AddComponent<yk::ui::Text>();
    text.SetFontSize(kPageFontSize);
    text.SetWrap(true);
    text.SetText(_shown);
    _text = yk::Ref<yk::ui::Text>(text);
    auto& scroll = panel.AddComponent<yk::ui::ScrollRect>();
    scroll.SetContent(&contentRect);
    scroll.SetAxes(false, true);
}

void NativeWebView::RequestClose() {
    // Without a handler the view stays open.
    if (onShouldClose && onShouldClose(*this)) yk::Runtime::Current().Destroy(*this);
}

void NativeWebView::OnDestroy() {
    Stop();
}

// ---- the component ----

yk::Observable<yk::Unit> WebView::Initialize() {
    // A repeated call keeps the handlers already installed. They hold a `Ref` to this component
    // and check it on each call, since the view may outlive it.
    if (!std::exchange(initialized, true)) {
        auto* native = Extensions::Utility::EngineUtility::GetOrAddComponent<NativeWebView>(&Owner());
        _webView = yk::Ref<NativeWebView>(native);
        yk::Ref<WebView> self(this);
        native->onPageFinished = [self](NativeWebView& view, int, const std::string&) {
            if (auto* web = self.Get()) {
                web->_webView = yk::Ref<NativeWebView>(view);
                if (web->onLoadComplete) web->onLoadComplete->OnNext({});
                web->loading = false;
            }
        };
        native->onMessageReceived = [self](NativeWebView&, const std::string& message) {
            if (auto* web = self.Get(); web && web->onReceivedMessage) web->onReceivedMessage->OnNext(message);
        };
        native->onShouldClose = [self](NativeWebView& view) {
            auto* web = self.Get();
            // Refuses the close when this component is gone or now uses another view.
            if (!web || web->_webView.Get() != &view) return false;
            // Cleared before the event, so `onClose` subscribers already see `Native()` as null.
            web->_webView = {};
            if (web->onClose) web->onClose->OnNext({});
            return true;
        };
    }
    return yk::Return(yk::Unit{});
}

yk::Observable<yk::Unit> WebView::WhileLoaded() {
    yk::Ref<WebView> self(this);
    return yk::Observable<yk::Unit>([self](yk::Observer<yk::Unit> o) -> yk::Subscription {
        if (!self) {
            o.OnCompleted();
            return {};
        }
        // Emits on every frame while `loading` is false, not once per page; a subscriber that
        // needs a single signal has to stop after the first.
        int hook = yk::Runtime::Current().AddHook(yk::Phase::Update, [self, o] {
            if (self && !self->loading) o.OnNext(yk::Unit{});
        });
        // `OnDestroy` raises `_destroyed`, which removes the hook before completing the stream.
        // The runtime check covers destruction during shutdown.
        auto end = self->_destroyed.AsObservable().Subscribe([o, hook](const yk::Unit&) {
            if (yk::Runtime::Exists()) yk::Runtime::Current().RemoveHook(hook);
            o.OnCompleted();
        });
        return yk::Subscription([hook, end] {
            end.Dispose();
            if (yk::Runtime::Exists()) yk::Runtime::Current().RemoveHook(hook);
        });
    });
}

yk::Observable<yk::Unit> WebView::Load(const std::string& url) {
    // Set before the native call, which can finish synchronously and clear the flag; setting it
    // afterwards would leave it true for good. The load starts here, whether or not the returned
    // stream is subscribed to.
    loading = true;
    if (auto* native = _webView.Get()) native->Load(url);
    return WhileLoaded();
}

yk::Observable<yk::Unit> WebView::LoadHTMLString(const std::string& text, const std::string& url) {
    loading = true;
    if (auto* native = _webView.Get()) native->LoadHTMLString(text, url);
    return WhileLoaded();
}

void WebView::Stop() {
    if (auto* native = _webView.Get()) native->Stop();
}

void WebView::Show() {
    Show(ShowParam{});
}

void WebView::Show(const ShowParam& param) {
    auto* native = _webView.Get();
    auto* rect = Owner().GetRectTransform();
    // Without a native view or a rectangle nothing is shown, and `finishAction` is not called
    // either.
    if (!native || !rect) return;
    native->Show(*rect);
    if (param.finishAction) param.finishAction();
}

yk::Routine WebView::GetHTML(std::string url, std::vector<PostData> postDataList) {
    if (postDataList.empty()) co_return;
    const std::string boundary = "----YoiakariFormBoundary";
    std::string body;
    // In multipart form data each field opens with "--" and the boundary; the final boundary has a
    // further "--" after it to end the body.
    for (auto& field : postDataList)
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + field.FieldName + "\"\r\n\r\n" +
                field.Value + "\r\n";
    body += "--" + boundary + "--\r\n";
    auto request = std::make_shared<yk::net::HttpRequest>(yk::net::HttpMethod::Post, url);
    request->SetHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
    request->SetBody(std::vector<std::uint8_t>(body.begin(), body.end()));
    request->Send();
    double start = yk::Runtime::Current().Time().unscaledTime;
    // Polls first and then checks the clock, so an answer that is already there is taken without
    // waiting a frame.
    while (!request->Poll() && yk::Runtime::Current().Time().unscaledTime - start < kPostTimeout)
        co_await yk::NextFrame();
    if (!request->IsDone()) {
        request->Abort();  // a late, partial answer is not shown
        co_return;
    }
    const auto& result = request->Result();
    std::string text(result.body.begin(), result.body.end());
    // A failed request or an empty answer leaves the page shown so far in place.
    if (!result.error.empty() || text.empty()) co_return;
    LoadHTMLString(text, url).Subscribe(*this, nullptr);
    co_await yk::NextFrame();
}

}  // namespace OrvLib::Modules::WebView
