#define CPPHTTPLIB_OPENSSL_SUPPORT
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include "platform/net/http_request.h"
#include "platform/os/files.h"

namespace yk::net {
namespace {

namespace fs = std::filesystem;

/// A real server on a loopback port, with the misbehaviours the client must survive.
class LoopbackServer {
public:
    explicit LoopbackServer(std::unique_ptr<httplib::Server> server) : _server(std::move(server)) {
        _server->Get("/hello", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content("こんにちは " + request.get_header_value("X-Order"), "text/plain");
        });
        _server->Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.body, "application/octet-stream");
        });
        _server->Get("/stall", [](const httplib::Request&, httplib::Response& response) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            response.set_content("late", "text/plain");
        });
        _server->Get("/big", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(600 * 1024, 'x'), "application/octet-stream");
        });
        _server->Get("/cut", [](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(1000, "application/octet-stream",
                                          [](size_t offset, size_t, httplib::DataSink& sink) {
                                              if (offset >= 400) return false;  // hang up half way
                                              sink.write(std::string(400, 'y').data(), 400);
                                              return true;
                                          });
        });
        _port = _server->bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server->listen_after_bind(); });
        while (!_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        _server->stop();
        _thread.join();
    }
    int Port() const { return _port; }

private:
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;
};

std::string Url(int port, const char* path, const char* scheme = "http") {
    return fmt::format("{}://127.0.0.1:{}{}", scheme, port, path);
}

TEST(HttpRequestTest, RepliesErrorsAndMisbehaviour) {
    LoopbackServer server(std::make_unique<httplib::Server>());

    HttpRequest hello(HttpMethod::Get, Url(server.Port(), "/hello"));
    hello.SetHeader("X-Order", "1");
    hello.Send();
    auto& ok = hello.Wait();
    EXPECT_EQ(ok.status, 200);
    EXPECT_TRUE(ok.Succeeded());
    EXPECT_EQ(std::string(ok.body.begin(), ok.body.end()), "こんにちは 1");
    EXPECT_EQ(hello.Progress(), 1.0f);

    HttpRequest echo(HttpMethod::Post, Url(server.Port(), "/echo"));
    echo.SetBody({1, 2, 3, 0, 4});
    echo.Send();
    EXPECT_EQ(echo.Wait().body, (std::vector<std::uint8_t>{1, 2, 3, 0, 4}));

    HttpRequest missing(HttpMethod::Get, Url(server.Port(), "/nothing"));
    missing.Send();
    EXPECT_EQ(missing.Wait().status, 404);
    EXPECT_FALSE(missing.Result().Succeeded());

    HttpRequest stall(HttpMethod::Get, Url(server.Port(), "/stall"));
    stall.SetTimeout(0.2);
    stall.Send();
    EXPECT_FALSE(stall.Wait().error.empty());

    HttpRequest cut(HttpMethod::Get, Url(server.Port(), "/cut"));
    cut.Send();
    EXPECT_FALSE(cut.Wait().error.empty()) << "a truncated body is an error";

    HttpRequest aborted(HttpMethod::Get, Url(server.Port(), "/stall"));
    aborted.Send();
    aborted.Abort();
    EXPECT_EQ(aborted.Wait().error, "aborted");

    HttpRequest refused(HttpMethod::Get, "http://127.0.0.1:1/");
    refused.Send();
    EXPECT_EQ(refused.Wait().status, 0);
}

TEST(HttpRequestTest, StreamedBodiesArriveInPiecesOnThePollingThread) {
    LoopbackServer server(std::make_unique<httplib::Server>());
    HttpRequest big(HttpMethod::Get, Url(server.Port(), "/big"));
    long long length = -2;
    std::size_t received = 0, largest = 0;
    bool complete = false;
    auto self = std::this_thread::get_id();
    big.StreamTo([&](long long n) { length = n; },
                 [&](std::span<const std::uint8_t> piece) {
                     EXPECT_EQ(std::this_thread::get_id(), self);
                     received += piece.size();
                     largest = std::max(largest, piece.size());
                 },
                 [&] { complete = true; });
    big.Send();
    big.Wait();
    EXPECT_EQ(length, 600 * 1024);
    EXPECT_EQ(received, 600u * 1024u);
    EXPECT_LE(largest, 256u * 1024u);
    EXPECT_TRUE(complete);
    EXPECT_TRUE(big.Result().body.empty());
}

TEST(HttpRequestTest, ThePinnedKeyIsCheckedOverRealTls) {
    fs::path dir = fs::temp_directory_path() / ("yk-tls-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string key = (dir / "key.pem").string(), cert = (dir / "cert.pem").string(), der = (dir / "pub.der").string();
    ASSERT_EQ(std::system(fmt::format("openssl req -x509 -newkey rsa:2048 -nodes -keyout {} -out {} -days 1 "
                                      "-subj /CN=localhost 2>/dev/null && openssl rsa -in {} -RSAPublicKey_out "
                                      "-outform DER -out {} 2>/dev/null",
                                      key, cert, key, der)
                              .c_str()),
              0);
    auto pinned = *ReadFile(der);
    EXPECT_EQ(pinned.size(), 270u);
    LoopbackServer server(std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str()));

    for (bool matching : {true, false}) {
        HttpRequest request(HttpMethod::Get, Url(server.Port(), "/hello", "https"));
        request.SetCertificateCheck([&](std::span<const std::uint8_t> offered) {
            return matching && std::equal(offered.begin(), offered.end(), pinned.begin(), pinned.end());
        });
        request.Send();
        auto& result = request.Wait();
        EXPECT_EQ(result.Succeeded(), matching) << result.error;
    }
    HttpRequest unchecked(HttpMethod::Get, Url(server.Port(), "/hello", "https"));
    unchecked.Send();
    EXPECT_FALSE(unchecked.Wait().Succeeded()) << "no check refuses every certificate";
    fs::remove_all(dir);
}

}  // namespace
}  // namespace yk::net
