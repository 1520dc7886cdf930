#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "framework/runtime/web_view.h"
#include "platform/ui/ui_fixture.h"

namespace OrvLib::Modules::WebView {
namespace {

/// The legal-notice page served on a loopback port, and a form that answers slowly.
class WebViewTest : public yk::ui::testing::UiTest {
protected:
    WebViewTest() {
        server.Get("/tokutei.html", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(
                "<html><head><style>p{}</style></head><body><h1>特定商取引法</h1><p>販売者 &amp; "
                "連絡先</p></body></html>",
                "text/html; charset=utf-8");
        });
        server.Post("/slow", [](const httplib::Request&, httplib::Response& response) {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            response.set_content("<p>late</p>", "text/html");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Stopping a server that has not started listening yet would leave it listening for ever.
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~WebViewTest() override {
        server.stop();
        thread.join();
    }
    std::string Url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(port) + path; }
    /// Frames until the condition holds, with real time for the server to answer.
    template <class F>
    void StepUntil(F done) {
        for (int i = 0; i < 300 && !done(); ++i) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    WebView& Make() {
        auto& canvas = MakeCanvas();
        auto& view = MakeRect(canvas, "Page", {0, 0}, {800, 500}).AddComponent<WebView>();
        view.Initialize().Subscribe(nullptr);
        view.Initialize().Subscribe(nullptr);
        return view;
    }

    httplib::Server server;
    int port = 0;
    std::thread thread;
};

TEST_F(WebViewTest, ALoadedPageShowsItsTextAndTheStreamRunsUntilTheViewGoes) {
    WebView& view = Make();
    view.Show();
    int units = 0;
    bool completed = false;
    view.Load(Url("/tokutei.html")).Subscribe([&](const yk::Unit&) { ++units; }, nullptr, [&] { completed = true; });
    EXPECT_TRUE(view.Loading());
    StepUntil([&] { return units > 0; });
    ASSERT_GT(units, 0);
    EXPECT_EQ(view.Native()->ShownText(), "特定商取引法\n販売者 & 連絡先");
    int before = units;
    Step(3);
    EXPECT_EQ(units, before + 3);  // one unit in every frame once loaded
    yk::Runtime::Current().Destroy(view.Owner());
    Step();
    EXPECT_TRUE(completed);
}

TEST_F(WebViewTest, FailuresFinishTooAndShowTheError) {
    WebView& view = Make();
    int loaded = 0;
    view.OnLoadCompleteAsObservable().Subscribe([&](const yk::Unit&) { ++loaded; });
    view.Load("http://127.0.0.1:1/none").Subscribe(nullptr);
    StepUntil([&] { return loaded > 0; });
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(view.Native()->ShownText().starts_with("ページを読み込めませんでした"));
}

TEST_F(WebViewTest, OnlyItsOwnViewMayClose) {
    WebView& view = Make();
    int closes = 0;
    view.OnCloseAsObservable().Subscribe([&](const yk::Unit&) { ++closes; });
    auto& other = Rt().CreateObject("Other").AddComponent<NativeWebView>();
    EXPECT_FALSE(view.Native()->onShouldClose(other));
    view.Native()->RequestClose();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(view.Native(), nullptr);
}

TEST_F(WebViewTest, AFormThatAnswersTooLateShowsNothing) {
    WebView& view = Make();
    view.StartRoutine(view.GetHTML(Url("/slow"), {}));  // nothing to send
    EXPECT_EQ(view.Native()->ShownText(), "");

    // Frames run far faster than real time here: three seconds of frames pass before the 0.4-second answer.
    view.StartRoutine(view.GetHTML(Url("/slow"), {{"name", "宵"}}));
    Step(200);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    Step(5);
    EXPECT_EQ(view.Native()->ShownText(), "");

    // With real time between frames the answer comes within the limit and is shown.
    view.StartRoutine(view.GetHTML(Url("/slow"), {{"name", "宵"}}));
    StepUntil([&] { return !view.Native()->ShownText().empty(); });
    EXPECT_EQ(view.Native()->ShownText(), "late");
}

TEST(PlainTextTest, TagsGoAndBreaksStay) {
    EXPECT_EQ(NativeWebView::PlainText("<p>a&lt;b</p><br>c  d<script>x()</script>"), "a<b\nc d");
}

}  // namespace
}  // namespace OrvLib::Modules::WebView
