/*
 * Sends web requests to a loopback server and checks both the bytes on the wire and the way each
 * call ends. The routes record what they receive under a mutex, and the tests read copies of it
 * after Wait has pumped frames to the end of the stream. FlipRequest supplies an encryption simple
 * enough to undo by hand. On top of it, TestApi covers the queue: one call at a time, with hooks
 * that decide on retries and a cancel that ends the waiting calls.
 */
#include "resources/web_request.h"

#include <gtest/gtest.h>

#include "loopback_server.h"
#include "platform/os/files.h"
#include "platform/runtime_fixture.h"
#include "resources/aes_extension.h"
#include "resources/api_manager.h"

namespace OrvLib::Modules::Networking {
namespace {

namespace fs = std::filesystem;

// Carries two descriptions, one for MessagePack through Describe and one for JSON through the
// macro below, so the same value can travel in either format.
struct Item {
    std::string Name;
    std::uint32_t Count = 0;
    bool operator==(const Item&) const = default;
    static constexpr auto Describe() {
        return wire::Fields(wire::Field("Name", &Item::Name), wire::Field("Count", &Item::Count));
    }
};
// Has to stand in the same namespace as the type, because the JSON library finds the generated
// functions by argument-dependent lookup.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Item, Name, Count)

/// The API's own encryption for the tests: every byte flipped.
class FlipRequest : public WebRequest {
public:
    // Its own inverse: 0x0F becomes 0xF0 and then 0x0F again. One function therefore serves both
    // directions, and the tests can use it to open a body that was sent.
    static Bytes Flip(Bytes bytes) {
        for (auto& b : bytes) b = static_cast<std::uint8_t>(~b);
        return bytes;
    }

protected:
    Bytes Encrypt(const Bytes& bytes) override { return Flip(bytes); }
    Bytes Decrypt(const Bytes& bytes) override { return Flip(bytes); }
};

class WebRequestTest : public yk::testing::RuntimeTest {
protected:
    WebRequestTest() {
        // Echoes the body and reports what came: method, query and one header.
        _server.Routes().Post("/api/echo", [this](const httplib::Request& request, httplib::Response& response) {
            Record(request);
            response.set_content(request.body, "application/octet-stream");
        });
        _server.Routes().Delete("/api/echo", [this](const httplib::Request& request, httplib::Response& response) {
            Record(request);
            response.status = 204;
        });
        _server.Routes().Get("/api/moved", [this](const httplib::Request& request, httplib::Response& response) {
            Record(request);
            response.status = 304;
        });
        _server.Routes().Get("/api/missing", [this](const httplib::Request& request, httplib::Response& response) {
            Record(request);
            response.status = 404;
            response.set_content("gone", "text/plain");
        });
        _server.Start();
    }
    // Called by each route before its reply is filled in, so a request is already listed when the
    // client sees the answer. The target is kept raw, with its query still escaped.
    void Record(const httplib::Request& request) {
        std::lock_guard lock(_mutex);
        _requests.push_back({request.method, request.target, request.get_header_value("X-Token"), request.body});
    }
    struct Seen {
        std::string method, target, token, body;
    };
    // Returns a copy made under the lock, so a test can walk through it while the server threads
    // go on adding.
    std::vector<Seen> Requests() {
        std::lock_guard lock(_mutex);
        return _requests;
    }

    template <class T>
    Testing::StreamOutcome<T> Wait(const yk::Observable<T>& stream) {
        return Testing::WaitFor(Rt(), stream);
    }

    // The server stands last among these members so that it is destroyed first and its handlers
    // are finished before the list and the mutex go.
    std::mutex _mutex;
    std::vector<Seen> _requests;
    Testing::LoopbackServer _server;
};

TEST_F(WebRequestTest, TheQueryKeepsItsOrderAndEscapesOnlyWhatAUriCannotHold) {
    FlipRequest request;
    // The address brings a query of its own, to show that the one built from parameters takes its
    // place instead of being appended.
    request.Initialize(_server.Url("/api/echo?old=1"), false);
    EXPECT_EQ(request.BuildQuery(), "") << "no parameters, no query";
    request.SetUrlParam("a", 1);
    request.SetUrlParam("b", "x y");
    EXPECT_EQ(request.BuildQuery(), "?a=1&b=x%20y");
    // The explicit length of 8 keeps the two NULs after the six letters; a plain literal would
    // stop at the first one.
    request.SetHeader("X-Token", std::string("secret\0\0", 8));
    auto result = Wait(request.Post<Item, Item>(Item{"rope", 2}));
    ASSERT_FALSE(result.error);
    EXPECT_EQ(request.Url(), _server.Url("/api/echo?a=1&b=x%20y")) << "the host's own query is replaced";
    auto seen = Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].target, "/api/echo?a=1&b=x%20y");
    EXPECT_EQ(seen[0].token, "secret") << "trailing NULs are cut from header values";
}

TEST_F(WebRequestTest, BodiesAreSerialisedCompressedThenEncryptedAndRepliesReadBack) {
    // Three hundred equal characters make the compressed forms really differ from the plain ones.
    Item big{std::string(300, 'q'), 7};
    // Runs both formats with and without compression. The echo route returns the body as sent, so
    // reading the reply also tests the way back.
    for (auto format : {DataFormats::MessagePack, DataFormats::Json}) {
        for (bool compress : {false, true}) {
            SCOPED_TRACE(fmt::format("format {} compress {}", static_cast<int>(format), compress));
            FlipRequest request;
            request.Initialize(_server.Url("/api/echo"), compress, format);
            auto result = Wait(request.Post<Item, Item>(big));
            ASSERT_FALSE(result.error) << yk::DescribeException(result.error);
            ASSERT_EQ(result.values.size(), 1u);
            EXPECT_EQ(result.values[0], big);
            EXPECT_FALSE(request.Connecting());

            // The body as sent, undone step by step with the libraries' own readers.
            auto sent = Requests().back().body;
            // Encryption is applied last when sending, so it is undone first, and only then gzip.
            Bytes bytes = FlipRequest::Flip(Bytes(sent.begin(), sent.end()));
            if (compress) bytes = *Extensions::GZipExtensions::Decompress(bytes);
            if (format == DataFormats::Json) {
                EXPECT_EQ(nlohmann::json::parse(bytes.begin(), bytes.end()).get<Item>(), big);
            } else {
                // With compression on, a MessagePack body is an LZ4 block inside gzip. With it
                // off, the probe finds no LZ4 and the bytes are deserialized as they are.
                wire::Reader probe(bytes);
                auto plain = wire::ReadLz4(probe);
                EXPECT_EQ(plain.has_value(), compress) << "single-block LZ4 only when compressing";
                EXPECT_EQ(wire::Deserialize<Item>(plain ? *plain : bytes), big);
            }
        }
    }
}

TEST_F(WebRequestTest, OnlyTwoHundredToTwoHundredSixSucceed) {
    FlipRequest request;
    request.Initialize(_server.Url("/api/echo"), true);
    // Compression is on here, yet a request without data must still send an empty body rather than
    // a compressed nothing.
    auto deleted = Wait(request.Delete<Item>());
    EXPECT_FALSE(deleted.error);
    ASSERT_EQ(deleted.values.size(), 1u);
    EXPECT_FALSE(deleted.values[0].has_value()) << "an empty 204 gives none";
    EXPECT_TRUE(Requests().back().body.empty());

    for (const char* path : {"/api/moved", "/api/missing"}) {
        // The same request object is initialized again for each path; the second round also shows
        // that the flag left set by the first failure does not block a new send.
        request.Initialize(_server.Url(path), false);
        auto failed = Wait(request.Get<Item>());
        ASSERT_TRUE(failed.error) << path;
        try {
            std::rethrow_exception(failed.error);
        } catch (const EngineWebRequestErrorException& e) {
            EXPECT_EQ(e.StatusCode(), std::string_view(path) == "/api/moved" ? 304 : 404);
        }
        EXPECT_TRUE(request.Connecting()) << "a failed send leaves it set";
    }
}

TEST_F(WebRequestTest, AStalledOrCutReplyFailsTheCall) {
    struct QuickRequest : FlipRequest {
        // Shorter than the stall route's 1500 ms, so that path ends by timeout; the cut path ends
        // when the server hangs up after 400 of the 1000 bytes it announced.
        int TimeOutSeconds() const override { return 1; }
    };
    for (const char* path : {"/stall", "/cut"}) {
        SCOPED_TRACE(path);
        QuickRequest request;
        request.Initialize(_server.Url(path), false);
        auto failed = Wait(request.Get<Item>());
        ASSERT_TRUE(failed.error);
        EXPECT_TRUE(failed.values.empty());
        try {
            std::rethrow_exception(failed.error);
        } catch (const EngineWebRequestErrorException& e) {
            // The cut reply had already begun with a good status, so the failure can be told only
            // from the transport's error and not from the status code.
            EXPECT_TRUE(e.RawErrorMessage()) << "the transport's error";
        } catch (...) {
            ADD_FAILURE() << yk::DescribeException(failed.error);
        }
    }
}

TEST(MyCertificateHandlerTest, ThePinnedKeyIsCheckedOverRealTls) {
    Testing::TemporaryFolder folder("yk-pin");
    const Testing::SelfSignedCertificate tls(folder.path);
    ASSERT_TRUE(tls.made);
    // The pin is the Base64 of the key file in DER form, the same key that belongs to the
    // certificate the server presents.
    auto pinned = Extensions::ToBase64(*yk::ReadFile(tls.publicKey));
    Testing::LoopbackServer server(std::make_unique<httplib::SSLServer>(tls.cert.c_str(), tls.key.c_str()));
    server.Routes().Get("/api/hello", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("", "text/plain");
    });
    server.Start();

    // A plain test has no fixture, so it brings its own runtime to pump.
    yk::Runtime runtime;
    // Sets the pin before it makes the request, and keeps that request alive until the stream has
    // ended. The result is true only when the stream ended without an error, so a refused
    // certificate gives false.
    auto outcome = [&](std::string_view configured) {
        MyCertificateHandler::Configure(configured);
        FlipRequest request;
        request.Initialize(server.Url("/api/hello", "https"), false);
        bool done = false, failed = false;
        request.Get<Item>().Subscribe(nullptr, [&](std::exception_ptr) { done = failed = true; }, [&] { done = true; });
        EXPECT_TRUE(Testing::FramesUntil(runtime, [&] { return done; }));
        return !failed;
    };
    EXPECT_TRUE(outcome(pinned));
    EXPECT_FALSE(outcome(Extensions::ToBase64(std::vector<std::uint8_t>(270, 7)))) << "another key";
    EXPECT_FALSE(outcome("")) << "no key refuses every server";
}

/// A concrete API whose error hook answers as told.
class TestApi : public ApiManager<TestApi, FlipRequest> {
public:
    std::optional<RequestErrorHandle> answer = RequestErrorHandle::Retry;
    int completes = 0, errors = 0, retryLimits = 0;

protected:
    // The hook gets its result without a static type, so the cast checks that it really holds the
    // reply type of the call.
    void OnComplete(FlipRequest&, const std::any& result, double) override {
        EXPECT_NO_THROW(std::any_cast<Item>(result));
        ++completes;
    }
    void OnRetryLimit(FlipRequest&) override { ++retryLimits; }
    // Counts each failed attempt, including the last one before the limit.
    void OnError(FlipRequest&, std::exception_ptr) override { ++errors; }
    yk::Observable<RequestErrorHandle> WaitErrorHandling(FlipRequest&, std::exception_ptr) override {
        if (!answer) return yk::Empty<RequestErrorHandle>();
        return yk::Return(*answer);
    }
};

class ApiManagerTest : public WebRequestTest {
protected:
    ApiManagerTest() {
        _api.Initialize(_server.Url("/api"), false, DataFormats::MessagePack, 3, 0.01f);
        // Headers added to the manager go out with its later requests; the queue test finds this
        // token on the server side.
        _api.Headers().emplace_back("X-Token", "t");
    }
    // The manager is a singleton shared by all tests in the process, so the destructor releases it
    // and with it the queue, headers and counters. That happens before the base class stops the
    // server.
    TestApi& _api = TestApi::Instance();
    ~ApiManagerTest() override { TestApi::ReleaseInstance(); }
};

TEST_F(ApiManagerTest, CallsGoOutOneAtATimeInCallOrder) {
    auto first = _api.SetupWebRequest("echo", TestApi::Params{{"n", "1"}});
    auto second = _api.SetupWebRequest("echo", TestApi::Params{{"n", "2"}});
    std::vector<std::string> order;
    bool bothDone = false;
    int done = 0;
    for (auto& [request, name] : {std::pair{first, "first"}, std::pair{second, "second"}}) {
        // Both calls are subscribed without running a frame in between, so the second one is
        // queued behind the first. The completion callback sets the flag only at the second
        // completion.
        _api.Post<Item, Item>(request, Item{name, 1})
            .Subscribe([&order](const Item& item) { order.push_back(item.Name); }, nullptr,
                       [&] { bothDone = ++done == 2; });
        EXPECT_LE(Requests().size(), 1u) << "the second waits for the first";
    }
    ASSERT_TRUE(Testing::FramesUntil(Rt(), [&] { return bothDone; }));
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    auto seen = Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].target, "/api/echo?n=1");
    EXPECT_EQ(seen[0].token, "t");
    EXPECT_EQ(_api.completes, 2);
    // Once the queue has run dry no request is held as the current one.
    EXPECT_FALSE(_api.CurrentWebRequest());
}

TEST_F(ApiManagerTest, RetriesAreTheHooksAndTheLimitFailsTheCall) {
    // With 3 retries a failing call makes 1 + 3 = 4 attempts and then ends in an error. A Cancel
    // answer, or a stream without an answer, stops after one attempt and completes the call with
    // neither value nor error, unlike a cancelled download, which fails.
    struct Case {
        std::optional<TestApi::RequestErrorHandle> answer;
        std::size_t attempts;
        int retryLimits;
        bool fails;
    };
    const Case cases[] = {
        {TestApi::RequestErrorHandle::Retry, 4, 1, true},
        {TestApi::RequestErrorHandle::Cancel, 1, 0, false},
        {std::nullopt, 1, 0, false},
    };
    for (const auto& c : cases) {
        {
            std::lock_guard lock(_mutex);
            _requests.clear();
        }
        _api.answer = c.answer;
        _api.errors = _api.retryLimits = 0;
        auto result = Wait(_api.Get<Item>(_api.SetupWebRequest("missing")));
        EXPECT_EQ(Requests().size(), c.attempts);
        // Unlike the question about retrying, the error hook runs on the final attempt too, so its
        // count equals the number of attempts.
        EXPECT_EQ(_api.errors, static_cast<int>(c.attempts));
        EXPECT_EQ(_api.retryLimits, c.retryLimits);
        EXPECT_EQ(result.error != nullptr, c.fails);
        EXPECT_TRUE(result.values.empty());
    }
    EXPECT_EQ(_api.completes, 0);
}

TEST_F(ApiManagerTest, ForceCancelAllSendsNothingMoreAndFailsEachWaitingCall) {
    auto current = _api.Get<Item>(_api.SetupWebRequest("missing"));
    auto waiting = _api.Get<Item>(_api.SetupWebRequest("missing"));
    bool currentDone = false, waitingFailed = false;
    // The call in progress may end either way, so both callbacks set the same flag; the waiting
    // one must end with an error, and a plain completion would leave its flag unset.
    current.Subscribe(nullptr, [&](std::exception_ptr) { currentDone = true; }, [&] { currentDone = true; });
    waiting.Subscribe(nullptr, [&](std::exception_ptr) { waitingFailed = true; });
    _api.ForceCancelAll();
    ASSERT_TRUE(Testing::FramesUntil(Rt(), [&] { return currentDone && waitingFailed; }));
    // The current request may or may not have reached the server before the cancel, so one entry
    // is allowed, but a retry or the waiting call would make two.
    EXPECT_LE(Requests().size(), 1u);
}

}  // namespace
}  // namespace OrvLib::Modules::Networking
