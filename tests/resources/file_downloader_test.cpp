/*
 * Runs a downloader against a real HTTP server on a loopback port and judges it by three things:
 * how each task ends, what lies on disk and what the server saw. The fixture starts the server,
 * then points the downloader at it with two parallel slots and three retries. Downloads advance
 * only while a test pumps runtime frames, so a test subscribes through Watch, then calls Run until
 * the outcome's done flag is set. Route handlers run on the server's threads and share their
 * counters with the test through a mutex and atomics.
 */
#include "resources/file_downloader.h"

#include <gtest/gtest.h>

#include "loopback_server.h"
#include "platform/os/files.h"
#include "platform/runtime_fixture.h"

namespace OrvLib::Modules::Networking {
namespace {

namespace fs = std::filesystem;
using Handle = FileDownloaderCore::RequestErrorHandle;

struct QuickRequest : DownloadRequest {
    // One second is less than the 1500 ms that the stall route sleeps, so a request to it fails by
    // timeout and never receives its "late" body.
    int TimeOutSeconds() const override { return 1; }
};

/// Answers every failure as told; an empty answer ends the stream without one.
class TestDownloader : public FileDownloader<QuickRequest> {
public:
    // Read anew at each failure, so a test can change it between downloads of the same downloader.
    std::optional<Handle> answer = Handle::Retry;
    int completes = 0, retryLimits = 0, errorQuestions = 0;

protected:
    void OnComplete(QuickRequest&, double milliseconds) override {
        EXPECT_GE(milliseconds, 0.0);
        ++completes;
    }
    // Reaching this hook fails the test; the failures provoked here are expected to come through
    // WaitErrorHandling instead.
    void OnError(QuickRequest&, std::exception_ptr) override { ADD_FAILURE() << "never called by the downloader"; }
    // The answer is ready as soon as it is subscribed to, so the hook itself adds no waiting. The
    // count shows how often the downloader asked, which is one less than the attempts when the
    // retry limit is reached.
    yk::Observable<Handle> WaitErrorHandling(QuickRequest&, std::exception_ptr) override {
        ++errorQuestions;
        if (!answer) return yk::Empty<Handle>();
        return yk::Return(*answer);
    }
    void OnRetryLimit(QuickRequest&) override { ++retryLimits; }
};

/// How a task ended.
struct Outcome {
    bool done = false;
    int values = 0;
    std::exception_ptr error;
};

// The callbacks hold the outcome by reference, so it must stay in place until the task ends. A
// value alone does not set done; only an error or the completion does, and the error is stored
// before the flag.
Outcome& Watch(const yk::Observable<yk::Unit>& task, Outcome& outcome) {
    task.Subscribe([&](const yk::Unit&) { ++outcome.values; },
                   [&](std::exception_ptr e) {
                       outcome.error = e;
                       outcome.done = true;
                   },
                   [&] { outcome.done = true; });
    return outcome;
}

// Rethrowing is how the type behind an exception_ptr is found. The pointer must not be null, so
// callers assert the error first. A result of -1 means some other exception type and stays
// distinct from 0, which is the status expected when no response came.
long StatusOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const EngineWebRequestErrorException& e) {
        return e.StatusCode();
    } catch (...) {
        return -1;
    }
}

class FileDownloaderTest : public yk::testing::RuntimeTest {
protected:
    FileDownloaderTest() {
        _server.Routes().Get("/files/(.*)", [this](const httplib::Request& request, httplib::Response& response) {
            Hit(request.matches[1]);
            // The pre-increment returns a count that includes this request, so two overlapping
            // handlers see 1 and 2, and the peak becomes 2.
            int now = ++_running;
            _mostAtOnce = std::max(_mostAtOnce.load(), now);
            // Holding small files for 100 ms makes parallel requests overlap, so a breach of the
            // limit would show in the peak. The big file skips the wait because its test does not
            // measure overlap.
            if (request.matches[1] != "big.bin") std::this_thread::sleep_for(std::chrono::milliseconds(100));
            {
                std::lock_guard lock(_mutex);
                _order.push_back(request.matches[1]);
            }
            // The count drops before the reply is sent. A download that starts only after the
            // client has this reply therefore never counts on top of it.
            --_running;
            if (request.matches[1] == "big.bin")
                response.set_content(std::string(600 * 1024, 'b'), "application/octet-stream");
            else
                response.set_content("body of " + std::string(request.matches[1]), "application/octet-stream");
        });
        _server.Routes().Get("/missing", [this](const httplib::Request&, httplib::Response& response) {
            Hit("missing");
            response.status = 404;
            response.set_content("no such file", "text/plain");
        });
        // Routes have to be registered before the server listens, and its URL holds the real port
        // only after Start, so Initialize comes last.
        _server.Start();
        _downloader.Initialize(_server.Url(), 2, 3, 0.05f);
    }

    void Hit(const std::string& name) {
        std::lock_guard lock(_mutex);
        ++_hits[name];
    }
    // Looking up an unseen name inserts a zero entry, so a test that needs the map to be empty
    // must read it directly rather than through here.
    int Hits(const std::string& name) {
        std::lock_guard lock(_mutex);
        return _hits[name];
    }
    void ClearHits() {
        std::lock_guard lock(_mutex);
        _hits.clear();
    }

    // Gives up and returns false after ten seconds of real time, which is why callers wrap it in
    // ASSERT_TRUE.
    bool Run(const std::function<bool()>& condition) { return Testing::FramesUntil(Rt(), condition); }
    // The marker keeps a file that could not be read apart from one that is empty.
    std::string Read(const fs::path& path) { return yk::ReadText(path).value_or("<none>"); }
    bool NoTemporaryFiles() {
        for (auto& entry : fs::recursive_directory_iterator(_folder.path))
            if (entry.path().extension() == ".download") return false;
        return true;
    }

    // Declared ahead of the server on purpose: members die in reverse order, so the server's
    // destructor joins its thread while the mutex, counters and list that the handlers use still
    // exist.
    std::mutex _mutex;
    std::map<std::string, int> _hits;
    std::atomic<int> _running{0}, _mostAtOnce{0};
    std::vector<std::string> _order;
    Testing::LoopbackServer _server;
    Testing::TemporaryFolder _folder{"yk-downloader"};
    TestDownloader _downloader;
};

TEST_F(FileDownloaderTest, AFileArrivesWholeAndOneTaskServesEveryCallerOfItsUrl) {
    auto request = _downloader.SetupDownloadRequest("/files/big.bin", _folder.path);
    EXPECT_EQ(request->Url(), _server.Url("/files/big.bin"));
    EXPECT_EQ(request->FilePath(), _folder.path / "big.bin");
    std::vector<float> progress;
    auto task = _downloader.Download(request, [&](float p) { progress.push_back(p); });
    // This second request object has the same URL as the first, and the call is made before either
    // task is subscribed, so it must join the download already registered.
    auto again = _downloader.Download(_downloader.SetupDownloadRequest("/files/big.bin", _folder.path),
                                      [](float) { ADD_FAILURE() << "only the first caller hears the progress"; });
    Outcome first, second;
    Watch(task, first);
    Watch(again, second);
    ASSERT_TRUE(Run([&] { return first.done && second.done; }));
    EXPECT_FALSE(first.error);
    EXPECT_EQ(first.values, 1);
    EXPECT_EQ(second.values, 1);
    EXPECT_EQ(Hits("big.bin"), 1);
    EXPECT_EQ(Read(request->FilePath()), std::string(600 * 1024, 'b'));
    ASSERT_FALSE(progress.empty());
    // The last report has to be exactly 1, not merely close to it, so the end of the transfer is
    // always announced.
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(_downloader.completes, 1);
    EXPECT_TRUE(NoTemporaryFiles());

    // Once it has ended, the same URL is fetched anew.
    Outcome third;
    Watch(_downloader.Download(_downloader.SetupDownloadRequest("/files/big.bin", _folder.path)), third);
    ASSERT_TRUE(Run([&] { return third.done; }));
    EXPECT_EQ(Hits("big.bin"), 2);
}

TEST_F(FileDownloaderTest, NoMoreThanTheLimitRunAtOnceAndTheyStartInQueueOrder) {
    // Sized up front because each subscription keeps a reference to its element; growing the
    // vector later would leave those references dangling.
    std::vector<Outcome> outcomes(5);
    for (int i = 0; i < 5; ++i)
        Watch(_downloader.Download(
                  _downloader.SetupDownloadRequest("/files/" + std::to_string(i) + ".txt", _folder.path)),
              outcomes[i]);
    // Checked before any frame has run, so the limit must already hold at the moment of
    // subscribing.
    EXPECT_LE(_downloader.InFlight(), 2);
    ASSERT_TRUE(Run([&] { return std::ranges::all_of(outcomes, &Outcome::done); }));
    EXPECT_LE(_mostAtOnce, 2);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(outcomes[i].error) << i;
        EXPECT_EQ(Read(_folder.path / (std::to_string(i) + ".txt")), "body of " + std::to_string(i) + ".txt");
    }
    // Two at a time: the first pair are served before any of the last three.
    ASSERT_EQ(_order.size(), 5u);
    // Only position 0 is ruled out. When file 0 finishes, file 2 may start and overtake file 1,
    // giving the order 0, 2, 1, so a stricter bound would fail by chance.
    for (int late = 2; late < 5; ++late) {
        auto position = std::ranges::find(_order, std::to_string(late) + ".txt") - _order.begin();
        EXPECT_GE(position, 1) << late;
    }
    EXPECT_EQ(_downloader.InFlight(), 0);
}

TEST_F(FileDownloaderTest, FailuresKeepTheOldFileAndFailTheTaskWithTheLastError) {
    // An attempts value of -1 means the hits are not compared, because the cut and stall routes
    // belong to the shared server and do not call Hit. With Retry, failures one to three each ask
    // a question and the fourth reports the limit, giving 4 attempts, 3 questions and 1 limit. The
    // cut reply still has status 200 since its headers arrived; the stalled one has 0.
    struct Case {
        const char* path;
        std::optional<Handle> answer;
        int attempts, questions, retryLimits;
        long status;
    };
    // The retried 404 runs 1 + 3 attempts; a Cancel answer or an answerless stream ends after the first.
    const Case cases[] = {
        {"/missing", Handle::Retry, 4, 3, 1, 404}, {"/missing", Handle::Cancel, 1, 1, 0, 404},
        {"/missing", std::nullopt, 1, 1, 0, 404},  {"/cut", Handle::Cancel, -1, 1, 0, 200},
        {"/stall", Handle::Cancel, -1, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // All cases share one fixture, so the hits and the hook counters have to start from zero
        // each time.
        ClearHits();
        _downloader.answer = c.answer;
        _downloader.completes = _downloader.retryLimits = _downloader.errorQuestions = 0;
        auto request = _downloader.SetupDownloadRequest(c.path, _folder.path);
        // An existing file at the target shows that a failed transfer, even one that received 400
        // bytes, does not touch the old content.
        yk::ReplaceFile(request->FilePath(), std::string_view("old and whole"));
        Outcome outcome;
        Watch(_downloader.Download(request), outcome);
        ASSERT_TRUE(Run([&] { return outcome.done; }));
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.values, 0);
        EXPECT_EQ(StatusOf(outcome.error), c.status);
        if (c.attempts >= 0) EXPECT_EQ(Hits("missing"), c.attempts);
        EXPECT_EQ(_downloader.errorQuestions, c.questions);
        EXPECT_EQ(_downloader.retryLimits, c.retryLimits);
        EXPECT_EQ(_downloader.completes, 0);
        EXPECT_EQ(Read(request->FilePath()), "old and whole");
        EXPECT_TRUE(NoTemporaryFiles());
        EXPECT_EQ(_downloader.InFlight(), 0);
    }
}

TEST_F(FileDownloaderTest, ANameThatLeavesItsFolderIsAFailedDownload) {
    _downloader.answer = Handle::Cancel;
    auto inside = _folder.path / "inside";
    // These names are a parent, the folder itself, an empty name, and dots behind a backslash.
    // Each must end as an error on the task rather than as an exception from the setup call.
    for (const char* url : {"/files/..", "/files/.", "/files/", "/files/x\\.."}) {
        SCOPED_TRACE(url);
        Outcome outcome;
        Watch(_downloader.Download(_downloader.SetupDownloadRequest(url, inside)), outcome);
        ASSERT_TRUE(Run([&] { return outcome.done; }));
        EXPECT_TRUE(outcome.error);
    }
    {
        std::lock_guard lock(_mutex);
        EXPECT_TRUE(_hits.empty()) << "nothing was requested";
    }
    EXPECT_FALSE(fs::exists(inside));
    // The distance between the iterators is the number of entries, so zero means that nothing was
    // written beside the missing subfolder either.
    EXPECT_EQ(std::distance(fs::directory_iterator(_folder.path), fs::directory_iterator()), 0);
}

TEST_F(FileDownloaderTest, ForceCancelAllEndsEveryTaskAndSendsNothingMore) {
    // One outcome for each state a download can be in: the first two take both slots, the third
    // waits for a slot, and the fourth has no subscriber yet when the cancel comes.
    Outcome stalled, running, waiting, unsubscribed;
    Watch(_downloader.Download(_downloader.SetupDownloadRequest("/stall", _folder.path)), stalled);
    Watch(_downloader.Download(_downloader.SetupDownloadRequest("/files/a.txt", _folder.path)), running);
    Watch(_downloader.Download(_downloader.SetupDownloadRequest("/files/b.txt", _folder.path)), waiting);
    auto later = _downloader.Download(_downloader.SetupDownloadRequest("/files/c.txt", _folder.path));
    Rt().Frame();
    _downloader.ForceCancelAll();
    // Subscribing after the cancel must still end with an error; a task that stayed silent would
    // leave its caller waiting for good.
    Watch(later, unsubscribed);
    ASSERT_TRUE(Run([&] { return stalled.done && running.done && waiting.done && unsubscribed.done; }));
    EXPECT_EQ(_downloader.InFlight(), 0);
    EXPECT_TRUE(stalled.error);
    EXPECT_TRUE(waiting.error);
    EXPECT_TRUE(unsubscribed.error);
    EXPECT_EQ(_downloader.errorQuestions, 0) << "a cancelled download is not retried";
    // One file was still queued and the other had not been subscribed to, so neither may reach the
    // server.
    EXPECT_EQ(Hits("b.txt") + Hits("c.txt"), 0);
    EXPECT_EQ(_downloader.completes, 0);
}

TEST_F(FileDownloaderTest, AFirstInitializeIsTheOnlyOne) {
    // The second call is ignored as a whole: the URL, the limit of 2 and the 3 retries from the
    // fixture all remain.
    _downloader.Initialize("http://elsewhere", 9, 9, 9.0f);
    EXPECT_EQ(_downloader.ServerUrl(), _server.Url());
    EXPECT_EQ(_downloader.MaxMultiDownloadNum(), 2);
    EXPECT_EQ(_downloader.RetryCount(), 3);

    FileDownloadHandler handler(_folder.path / "h.bin");
    EXPECT_EQ(handler.GetProgress(), 0.0f);
    handler.ReceiveData(std::vector<std::uint8_t>{1, 2});
    EXPECT_EQ(handler.GetProgress(), 0.0f) << "no length announced yet";
    handler.ReceiveContentLength(8);
    // The two bytes that came before the length still count: 2 of 8 is 0.25, which a float holds
    // exactly.
    EXPECT_EQ(handler.GetProgress(), 0.25f);
}

TEST(EngineWebRequestErrorExceptionTest, TheTextFormIsTheRawErrorAndAnyBody) {
    Testing::LoopbackServer server;
    server.Routes().Get("/missing", [](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
        response.set_content("no such file", "text/plain");
    });
    server.Start();
    auto kept = EngineWebRequest::Create(yk::net::HttpMethod::Get, server.Url("/missing"));
    // Send and Wait run the request to its end on this thread, so no runtime or frames are needed.
    kept->Http->Send();
    kept->Http->Wait();
    EngineWebRequestErrorException withBody(kept);
    EXPECT_EQ(withBody.ToString(), "HTTP/1.1 404 no such file");
    EXPECT_TRUE(withBody.HasResponse());
    EXPECT_EQ(withBody.StatusCode(), 404);

    // Nothing is expected to listen on port 1 of the loopback address, so the connection fails
    // without any response.
    auto refused = EngineWebRequest::Create(yk::net::HttpMethod::Get, "http://127.0.0.1:1/");
    refused->Http->Send();
    refused->Http->Wait();
    EngineWebRequestErrorException bare(refused);
    EXPECT_FALSE(bare.HasResponse());
    EXPECT_EQ(bare.ToString(), *bare.RawErrorMessage()) << "no body: the raw error alone";
}

}  // namespace
}  // namespace OrvLib::Modules::Networking
