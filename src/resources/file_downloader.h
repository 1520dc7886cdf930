// Queued downloads of files from one server: a limit on transfers at once, one task per URL, retries decided by the
// concrete downloader, and files that are replaced only by a complete transfer.
#pragma once

#include <concepts>
#include <cstdio>
#include <deque>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "framework/util/singleton.h"
#include "platform/async/observable.h"
#include "platform/async/routine.h"
#include "resources/engine_web_request.h"

namespace OrvLib::Modules::Networking {

/// Streams a body into a temporary file beside the target, and renames it over the target only when the transfer
/// completed with a success status. An abandoned transfer deletes the temporary file and leaves the target as it was.
class FileDownloadHandler : public DownloadHandlerBase {
public:
    /// Opens the temporary file; throws std::runtime_error when it cannot.
    explicit FileDownloadHandler(std::filesystem::path path);
    ~FileDownloadHandler() override;

    void ReceiveContentLength(long long contentLength) override;
    void ReceiveData(std::span<const std::uint8_t> data) override;
    void CompleteContent() override;
    void Abandon() override;
    /// 0 until a length is announced; then the share received.
    float GetProgress() const override;

    static std::filesystem::path TemporaryPathOf(const std::filesystem::path& path);

private:
    void Close();

    std::filesystem::path _path;
    std::filesystem::path _temporary;
    std::FILE* _fileStream = nullptr;
    long long _offset = 0;
    long long _length = 0;
};

/// One file to fetch. Derive it to change the time-out.
class DownloadRequest {
public:
    virtual ~DownloadRequest() = default;

    /// The target is the folder joined with the URL's last component (query included).
    virtual void Initialize(std::string url, const std::filesystem::path& downloadDirectory);
    virtual int TimeOutSeconds() const { return 30; }

    const std::string& Url() const { return _url; }
    const std::filesystem::path& FilePath() const { return _filePath; }

    /// One attempt: a new request and handler. A last component that could leave the folder fails the stream
    /// without a request.
    yk::Observable<yk::Unit> Download(Progress progress);
    /// Aborts the current attempt; with `throwException`, then raises its error.
    void Cancel(bool throwException = false);

private:
    std::shared_ptr<EngineWebRequest> _request;
    std::string _url;
    std::string _fileName;
    std::filesystem::path _filePath;
};

/// The part of the downloader that does not depend on the request type. Runs on the main thread only.
class FileDownloaderCore : public Extensions::Behaviour::LifetimeDisposable {
public:
    enum class RequestErrorHandle { Retry = 0, Cancel = 1 };

    struct DownloadInfo {
        std::shared_ptr<DownloadRequest> Request;
        yk::Observable<yk::Unit> Task;
    };

    FileDownloaderCore();
    ~FileDownloaderCore() override;

    /// Only the first call has an effect.
    void Initialize(std::string serverUrl, int multiDownloadNum = 5, int retryCount = 3,
                    float retryDelaySeconds = 2.0f);

    /// The shared task of the URL: one run of the request for all its subscribers. A failed, cancelled or abandoned
    /// download fails the task with the last attempt's error.
    yk::Observable<yk::Unit> Download(std::shared_ptr<DownloadRequest> downloadRequest, Progress progress = nullptr);
    /// Aborts every registered request and empties the queue: nothing more is sent for them, and each task fails.
    void ForceCancelAll();

    const std::string& ServerUrl() const { return _serverUrl; }
    int MaxMultiDownloadNum() const { return _maxMultiDownloadNum; }
    int RetryCount() const { return _retryCount; }
    float RetryDelaySeconds() const { return _retryDelaySeconds; }
    int InFlight() const;

protected:
    virtual void OnInitialize() {}
    virtual void OnCompleteCore(DownloadRequest& request, double totalMilliseconds) = 0;
    virtual yk::Observable<RequestErrorHandle> WaitErrorHandlingCore(DownloadRequest& request,
                                                                     std::exception_ptr error) = 0;
    virtual void OnRetryLimitCore(DownloadRequest& request) = 0;

private:
    struct State;
    struct Registration;
    static yk::Routine RequestRoutine(yk::Observer<yk::Unit> observer, std::weak_ptr<State> weak,
                                      std::shared_ptr<Registration> registration, Progress progress);

    std::shared_ptr<State> _state;
    bool _initialized = false;
    std::string _serverUrl;
    int _maxMultiDownloadNum = 5;
    int _retryCount = 3;
    float _retryDelaySeconds = 2.0f;
};

/// The downloader a game derives: it answers each failure with `Retry` or `Cancel` (a stream that ends without an
/// answer counts as `Cancel`), and hears of completions and of the retry limit.
template <class TDownloadRequest>
    requires std::derived_from<TDownloadRequest, DownloadRequest> && std::default_initializable<TDownloadRequest>
class FileDownloader : public FileDownloaderCore {
public:
    /// A new request for the server's address followed directly by `url`, into the folder.
    std::shared_ptr<TDownloadRequest> SetupDownloadRequest(std::string_view url,
                                                           const std::filesystem::path& downloadDirectory) {
        auto request = std::make_shared<TDownloadRequest>();
        request->Initialize(ServerUrl() + std::string(url), downloadDirectory);
        return request;
    }

protected:
    virtual void OnComplete(TDownloadRequest& request, double totalMilliseconds) = 0;
    /// Part of what a concrete downloader provides; the downloader itself never calls it.
    virtual void OnError(TDownloadRequest& request, std::exception_ptr error) = 0;
    virtual yk::Observable<RequestErrorHandle> WaitErrorHandling(TDownloadRequest& request,
                                                                 std::exception_ptr error) = 0;
    virtual void OnRetryLimit(TDownloadRequest& request) = 0;

private:
    void OnCompleteCore(DownloadRequest& request, double totalMilliseconds) final {
        OnComplete(static_cast<TDownloadRequest&>(request), totalMilliseconds);
    }
    yk::Observable<RequestErrorHandle> WaitErrorHandlingCore(DownloadRequest& request, std::exception_ptr error) final {
        return WaitErrorHandling(static_cast<TDownloadRequest&>(request), std::move(error));
    }
    void OnRetryLimitCore(DownloadRequest& request) final { OnRetryLimit(static_cast<TDownloadRequest&>(request)); }
};

}  // namespace OrvLib::Modules::Networking
