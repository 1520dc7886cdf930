/*
 * Sends requests to a server on the loopback interface and checks the replies, the failures,
 * streamed bodies and the certificate check. A request is set up first, Send starts it, and Wait
 * returns the finished result. A reply with a bad status and an exchange that breaks off are told
 * apart: the first keeps its status, the second carries an error text or a status of 0.
 */
#include "platform/net/http_request.h"
#include "platform/os/files.h"
#include "resources/loopback_server.h"

namespace yk::net {
namespace {

/// The loopback server with a greeting, an echo and a large body beside its misbehaviours, listening.
class Server : public OrvLib::Testing::LoopbackServer {
public:
    // Takes the underlying server as an argument so that a TLS one can be given the same routes.
    explicit Server(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
        : LoopbackServer(std::move(server)) {
        Routes().Get("/hello", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content("こんにちは " + request.get_header_value("X-Order"), "text/plain");
        });
        Routes().Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.body, "application/octet-stream");
        });
        Routes().Get("/big", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(600 * 1024, 'x'), "application/octet-stream");
        });
        // The routes are in place before the server starts, so no request can arrive ahead of
        // them.
        Start();
    }
};

TEST(HttpRequestTest, RepliesErrorsAndMisbehaviour) {
    Server server;

    HttpRequest hello(HttpMethod::Get, server.Url("/hello"));
    hello.SetHeader("X-Order", "1");
    hello.Send();
    auto& ok = hello.Wait();
    EXPECT_EQ(ok.status, 200);
    EXPECT_TRUE(ok.Succeeded());
    EXPECT_EQ(std::string(ok.body.begin(), ok.body.end()), "こんにちは 1");
    EXPECT_EQ(hello.Progress(), 1.0f);

    HttpRequest echo(HttpMethod::Post, server.Url("/echo"));
    // The zero in the middle shows that the body is carried by its length and is not cut at a null
    // byte.
    echo.SetBody({1, 2, 3, 0, 4});
    echo.Send();
    EXPECT_EQ(echo.Wait().body, (std::vector<std::uint8_t>{1, 2, 3, 0, 4}));

    HttpRequest missing(HttpMethod::Get, server.Url("/nothing"));
    missing.Send();
    EXPECT_EQ(missing.Wait().status, 404);
    EXPECT_FALSE(missing.Result().Succeeded());

    HttpRequest stall(HttpMethod::Get, server.Url("/stall"));
    stall.SetTimeout(0.2);
    stall.Send();
    EXPECT_FALSE(stall.Wait().error.empty());

    HttpRequest cut(HttpMethod::Get, server.Url("/cut"));
    cut.Send();
    EXPECT_FALSE(cut.Wait().error.empty()) << "a truncated body is an error";

    HttpRequest aborted(HttpMethod::Get, server.Url("/stall"));
    aborted.Send();
    // Wait still returns after an abort, with this fixed error text in place of a reply.
    aborted.Abort();
    EXPECT_EQ(aborted.Wait().error, "aborted");

    // With no connection there is no reply to take a status from, so it stays 0.
    HttpRequest refused(HttpMethod::Get, "http://127.0.0.1:1/");
    refused.Send();
    EXPECT_EQ(refused.Wait().status, 0);
}

TEST(HttpRequestTest, StreamedBodiesArriveInPiecesOnThePollingThread) {
    Server server;
    HttpRequest big(HttpMethod::Get, server.Url("/big"));
    // Starts at a value that no body length can have, so the check below also proves that the
    // callback ran.
    long long length = -2;
    std::size_t received = 0, largest = 0;
    bool complete = false;
    auto self = std::this_thread::get_id();
    big.StreamTo([&](long long n) { length = n; },
                 [&](std::span<const std::uint8_t> piece) {
                     // The callbacks run inside Wait on the calling thread, which is why they can
                     // write to the test's locals without a lock.
                     EXPECT_EQ(std::this_thread::get_id(), self);
                     received += piece.size();
                     largest = std::max(largest, piece.size());
                 },
                 [&] { complete = true; });
    big.Send();
    big.Wait();
    EXPECT_EQ(length, 600 * 1024);
    EXPECT_EQ(received, 600u * 1024u);
    // At no more than 256 KiB a piece, the 600 KiB need at least three.
    EXPECT_LE(largest, 256u * 1024u);
    EXPECT_TRUE(complete);
    // A streamed body goes to the callbacks alone and is not kept in the result as well.
    EXPECT_TRUE(big.Result().body.empty());
}

TEST(HttpRequestTest, ThePinnedKeyIsCheckedOverRealTls) {
    const OrvLib::Testing::TemporaryFolder folder("yk-tls");
    const OrvLib::Testing::SelfSignedCertificate tls(folder.path);
    ASSERT_TRUE(tls.made);
    auto pinned = *ReadFile(tls.publicKey);
    EXPECT_EQ(pinned.size(), 270u);
    Server server(std::make_unique<httplib::SSLServer>(tls.cert.c_str(), tls.key.c_str()));

    for (bool matching : {true, false}) {
        HttpRequest request(HttpMethod::Get, server.Url("/hello", "https"));
        request.SetCertificateCheck([&](std::span<const std::uint8_t> offered) {
            // The form of std::equal with four iterators compares the lengths too, so a key that
            // is merely a prefix does not match. With `matching` false the callback refuses the
            // very same key, which shows that its answer decides.
            return matching && std::equal(offered.begin(), offered.end(), pinned.begin(), pinned.end());
        });
        request.Send();
        auto& result = request.Wait();
        EXPECT_EQ(result.Succeeded(), matching) << result.error;
    }
    HttpRequest unchecked(HttpMethod::Get, server.Url("/hello", "https"));
    unchecked.Send();
    EXPECT_FALSE(unchecked.Wait().Succeeded()) << "no check refuses every certificate";
}

}  // namespace
}  // namespace yk::net
