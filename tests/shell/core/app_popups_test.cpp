/*
 * Sends real requests to a local server that fails in chosen ways and checks which text
 * ErrorPopup::MessageFor makes of each failure. The fixture registers its routes and starts the
 * server in its constructor, Fail turns one path into the exception that a failed Send leaves
 * behind, and the tests compare the resulting text. A failure without any reply, such as a
 * timeout, is made by hand and passed in directly.
 */
#include "shell/core/app_popups.h"

#include <gtest/gtest.h>

#include "platform/runtime_fixture.h"
#include "resources/engine_web_request.h"
#include "resources/loopback_server.h"

namespace {

namespace Networking = OrvLib::Modules::Networking;

/// A listener whose every path answers with the status and body that the path names.
class ErrorPopupMessage : public yk::testing::RuntimeTest {
protected:
    struct Answer {
        const char* path;
        int status;
        const char* body;
    };
    // The two stamina rows share one body and differ only in status: with 400 the name in the body
    // decides the text, with 503 the status does.
    static constexpr Answer kAnswers[] = {
        {"/stamina", 400, R"({"name":"not_enough_stamina","id":"1"})"},
        {"/stamina-in-maintenance", 503, R"({"name":"not_enough_stamina","id":"1"})"},
        {"/maintenance", 503, R"({"name":"maintenance","id":""})"},
        {"/other", 500, R"({"name":"other"})"},
        {"/maintenance-page", 503, "<html>down</html>"},
    };

    ErrorPopupMessage() {
        for (const auto& answer : kAnswers)
            _server.Routes().Get(answer.path, [answer](const httplib::Request&, httplib::Response& response) {
                response.status = answer.status;
                response.set_content(answer.body, "application/json");
            });
        _server.Start();
    }

    /// The failure of a real request to the listener.
    std::exception_ptr Fail(const std::string& path) {
        auto request = Networking::EngineWebRequest::Create(yk::net::HttpMethod::Get, _server.Url(path));
        auto outcome = OrvLib::Testing::WaitFor(Rt(), Networking::EngineWebRequestExtensions::Send(request));
        // A request that succeeds fails the test here but does not stop it; the caller then gets a
        // null exception pointer.
        EXPECT_TRUE(outcome.error) << path;
        return outcome.error;
    }

    OrvLib::Testing::LoopbackServer _server;
};

TEST_F(ErrorPopupMessage, ReadsTheStatusAndTheBodyOfAFailedRequest) {
    EXPECT_EQ(ErrorPopup::MessageFor(Fail("/stamina")), "スタミナが足りません");
    EXPECT_EQ(ErrorPopup::MessageFor(Fail("/stamina-in-maintenance")), "メンテナンス中です");
    EXPECT_EQ(ErrorPopup::MessageFor(Fail("/maintenance")), "メンテナンス中です");
    EXPECT_EQ(ErrorPopup::MessageFor(Fail("/other")), "通信エラー");
}

TEST_F(ErrorPopupMessage, ABodyThatIsNotJsonOrAnotherFailureIsAPlainErrorAndLogged) {
    // The body is read before the status, so even a 503 page is a plain error.
    EXPECT_EQ(ErrorPopup::MessageFor(Fail("/maintenance-page")), "通信エラー");
    EXPECT_EQ(ErrorPopup::MessageFor(std::make_exception_ptr(std::runtime_error("timeout"))), "通信エラー");
    ExpectErrors(2);
}

}  // namespace
