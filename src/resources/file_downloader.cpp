/*
 * Runs each download as a coroutine that waits its turn in a queue, streams the body to disk and
 * repeats failed attempts as the derived class answers. FileDownloaderCore::Download registers a
 * URL in a shared State and hands out its task; RequestRoutine behind it takes a slot and calls
 * DownloadRequest::Download once per attempt, which builds a new request whose FileDownloadHandler
 * writes the bytes. Routines hold State weakly across suspensions, so they can outlive the
 * downloader. Queue, map and slot count have no lock and must stay on one thread.
 */
#include "resources/file_downloader.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "framework/runtime/stream_routines.h"
#include "framework/util/path_utility.h"
#include "platform/os/files.h"
#include "platform/os/log.h"

namespace OrvLib::Modules::Networking {
namespace fs = std::filesystem;
namespace {

std::string LastPathComponent(std::string_view url) {
    auto cut = url.find_last_of("/\\");
    return std::string(cut == std::string_view::npos ? url : url.substr(cut + 1));
}

}  // namespace

FileDownloadHandler::FileDownloadHandler(fs::path path) : _path(std::move(path)), _temporary(TemporaryPathOf(_path)) {
    // An error here is not reported by itself: without the folder the fopen below fails and
    // throws. Mode "wb" empties a temporary file left by an earlier run.
    std::error_code ignored;
    if (_path.has_parent_path()) fs::create_directories(_path.parent_path(), ignored);
    _fileStream = std::fopen(_temporary.c_str(), "wb");
    if (!_fileStream) throw std::runtime_error("Cannot open download file: " + _temporary.string());
}

FileDownloadHandler::~FileDownloadHandler() {
    Abandon();
}

// Appends to the whole name instead of replacing the extension, so "a.bin" becomes
// "a.bin.download" in the same folder, where a rename can put it over the target without copying.
fs::path FileDownloadHandler::TemporaryPathOf(const fs::path& path) {
    auto temporary = path;
    temporary += ".download";
    return temporary;
}

// Zero stands for an unknown length, and a negative announcement is stored that way too;
// GetProgress relies on it to avoid dividing by zero.
void FileDownloadHandler::ReceiveContentLength(long long contentLength) {
    _length = contentLength > 0 ? contentLength : 0;
}

void FileDownloadHandler::ReceiveData(std::span<const std::uint8_t> data) {
    if (!_fileStream) return;
    if (std::fwrite(data.data(), 1, data.size(), _fileStream) != data.size())
        throw std::runtime_error("Cannot write download file: " + _temporary.string());
    _offset += static_cast<long long>(data.size());
}

// Clears the member as it closes the file. A null _fileStream marks a finished transfer: later
// data, a second completion and the Abandon call in the destructor then do nothing.
void FileDownloadHandler::Close() {
    if (_fileStream) std::fclose(std::exchange(_fileStream, nullptr));
}

void FileDownloadHandler::CompleteContent() {
    if (!_fileStream) return;
    // fflush hands the stdio buffer to the system and fsync brings it to the disk. Both come
    // before the rename, so the target name never moves to content that is still unwritten.
    bool flushed = std::fflush(_fileStream) == 0 && ::fsync(::fileno(_fileStream)) == 0;
    Close();
    std::error_code error;
    if (flushed) fs::rename(_temporary, _path, error);
    // A failed flush and a failed rename end alike: the temporary file goes, the old target stays,
    // and the caller gets an exception.
    if (!flushed || error) {
        fs::remove(_temporary, error);
        throw std::runtime_error("Cannot store download file: " + _path.string());
    }
}

void FileDownloadHandler::Abandon() {
    if (!_fileStream) return;
    Close();
    std::error_code ignored;
    fs::remove(_temporary, ignored);
}

float FileDownloadHandler::GetProgress() const {
    if (_length == 0) return 0.0f;
    return static_cast<float>(static_cast<double>(_offset) / static_cast<double>(_length));
}

void DownloadRequest::Initialize(std::string url, const fs::path& downloadDirectory) {
    _url = std::move(url);
    _fileName = LastPathComponent(_url);
    _filePath = Extensions::Utility::PathUtility::Combine(downloadDirectory.string(), _fileName);
}

// Failures to set up the attempt come back as a failed stream, not as a throw, so RequestRoutine
// treats them like a failed transfer. Each call replaces _request, so Cancel reaches the latest
// attempt only.
yk::Observable<yk::Unit> DownloadRequest::Download(Progress progress) {
    if (!yk::IsPlainFileName(_fileName))
        return yk::Throw<yk::Unit>(
            std::make_exception_ptr(std::invalid_argument("Download file name leaves its folder: " + _url)));
    try {
        _request = EngineWebRequest::Create(yk::net::HttpMethod::Get, _url);
        _request->Http->SetTimeout(TimeOutSeconds());
        _request->Handler = std::make_shared<FileDownloadHandler>(_filePath);
    } catch (...) {
        return yk::Throw<yk::Unit>(std::current_exception());
    }
    return EngineWebRequestExtensions::Send(_request, std::move(progress)).AsUnitObservable();
}

// No request exists before the first attempt is set up, so there may be nothing to abort; with
// throwException it throws even then.
void DownloadRequest::Cancel(bool throwException) {
    if (_request) _request->Http->Abort();
    if (throwException) throw EngineWebRequestErrorException(_request);
}

// One call's place in the downloader. Its pointer serves as identity: after ForceCancelAll the
// same URL can be registered again, and the old routine must not take the new entry for its own.
struct FileDownloaderCore::Registration {
    std::shared_ptr<DownloadRequest> request;
    bool cancelled = false;  // dropped by ForceCancelAll: nothing more is sent for it
};

// The downloader holds the only lasting strong reference. The map covers waiting and running
// downloads, the queue just the waiting ones in order of arrival, and inFlight those that were
// given a slot.
struct FileDownloaderCore::State {
    // Valid whenever a weak reference to the State can be locked, as long as no routine keeps a
    // strong one while suspended.
    FileDownloaderCore* owner;
    std::map<std::string, std::pair<std::shared_ptr<Registration>, DownloadInfo>> downloading;
    std::deque<std::shared_ptr<Registration>> queue;
    int inFlight = 0;
};

FileDownloaderCore::FileDownloaderCore() : _state(std::make_shared<State>()) {
    _state->owner = this;
}

FileDownloaderCore::~FileDownloaderCore() = default;

// Settings are stored before OnInitialize, so the hook can read them. The flag is set after it, so
// a hook that throws leaves a later call free to try again.
void FileDownloaderCore::Initialize(std::string serverUrl, int multiDownloadNum, int retryCount,
                                    float retryDelaySeconds) {
    if (_initialized) return;
    _serverUrl = std::move(serverUrl);
    _maxMultiDownloadNum = multiDownloadNum;
    _retryCount = retryCount;
    _retryDelaySeconds = retryDelaySeconds;
    OnInitialize();
    _initialized = true;
}

int FileDownloaderCore::InFlight() const {
    return _state->inFlight;
}

yk::Observable<yk::Unit> FileDownloaderCore::Download(std::shared_ptr<DownloadRequest> downloadRequest,
                                                      Progress progress) {
    yk::Log::Info("Download:{}", downloadRequest->Url());
    auto found = _state->downloading.find(downloadRequest->Url());
    // For a URL already registered, the new request object and its progress callback are dropped,
    // and the caller shares the first one's task.
    if (found != _state->downloading.end()) return found->second.second.Task;
    auto registration = std::make_shared<Registration>(Registration{downloadRequest});
    // The task is stored inside State, so a strong capture here would be a reference cycle that
    // keeps State alive for good.
    std::weak_ptr<State> weak = _state;
    auto task = yk::Share(yk::FromCoroutine<yk::Unit>([weak, registration, progress](yk::Observer<yk::Unit> o) {
        return RequestRoutine(o, weak, registration, progress);
    }));
    _state->downloading[downloadRequest->Url()] = {registration, DownloadInfo{downloadRequest, task}};
    return task;
}

void FileDownloaderCore::ForceCancelAll() {
    // The map is moved out first because a routine that ends during the loop erases its entry from
    // State, which would invalidate the iteration.
    auto downloading = std::move(_state->downloading);
    _state->downloading.clear();
    for (auto& [url, entry] : downloading) {
        entry.first->cancelled = true;
        entry.first->request->Cancel(false);
    }
    for (auto& waiting : _state->queue) waiting->cancelled = true;
    // inFlight is left alone: each admitted routine still returns its slot in Leave, and resetting
    // the count here would make it fall below zero.
    _state->queue.clear();
}

// Works in two phases, waiting for a slot and then making attempts. Parameters are taken by value
// because the coroutine resumes after its caller has returned.
yk::Routine FileDownloaderCore::RequestRoutine(yk::Observer<yk::Unit> observer, std::weak_ptr<State> weak,
                                               std::shared_ptr<Registration> registration, Progress progress) {
    // However the routine ends, it gives up its queue place, its slot and its own registration.
    struct Leave {
        std::weak_ptr<State> weak;
        std::shared_ptr<Registration> registration;
        // Stays false while the routine waits, so one that ends in the queue does not give back a
        // slot it never took.
        bool admitted = false;
        ~Leave() {
            auto state = weak.lock();
            if (!state) return;
            std::erase(state->queue, registration);
            if (admitted) --state->inFlight;
            auto found = state->downloading.find(registration->request->Url());
            if (found != state->downloading.end() && found->second.first == registration)
                state->downloading.erase(found);
        }
    } leave{weak, registration};
    auto& request = *registration->request;
    // Cancel(true) always throws, and the catch passes that exception to the observer; this
    // supplies an error where no failed attempt has left one.
    auto cancelled = [&] {
        try {
            request.Cancel(true);
        } catch (...) {
            observer.OnError(std::current_exception());
        }
    };

    if (auto state = weak.lock(); state && !registration->cancelled) state->queue.push_back(registration);
    for (;;) {
        auto state = weak.lock();
        if (!state || registration->cancelled || std::ranges::find(state->queue, registration) == state->queue.end()) {
            cancelled();
            co_return;
        }
        // Only the front of the queue may take a slot, which keeps the order of arrival. With a
        // limit of 5 and 5 in flight the front waits; once a Leave lowers the count to 4, it
        // enters at its next check.
        if (state->inFlight < state->owner->MaxMultiDownloadNum() && state->queue.front() == registration) {
            state->queue.pop_front();
            ++state->inFlight;
            leave.admitted = true;
            break;
        }
        // The strong reference must go before suspending. Held over a frame, it would keep State
        // alive after the downloader, and owner would dangle.
        state.reset();
        co_await yk::NextFrame();
    }

    // Taken after admission: the reported time leaves out the queue but includes failed attempts,
    // answers and delays.
    auto started = std::chrono::steady_clock::now();
    int retries = 0;
    for (;;) {
        auto attempt = co_await HeldAwait<yk::Unit>(request.Download(progress));
        auto state = weak.lock();
        if (!attempt.Failed()) {
            if (!state) {
                cancelled();
                co_return;
            }
            std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - started;
            state->owner->OnCompleteCore(request, elapsed.count());
            observer.OnNext(yk::Unit{});
            observer.OnCompleted();
            co_return;
        }
        // After a cancel or the end of the downloader, the derived class is not asked and nothing
        // is sent again.
        if (!state || registration->cancelled) {
            observer.OnError(attempt.error);
            co_return;
        }
        // Counts repeats, not attempts: with RetryCount 3 the checks see 0, 1, 2 and 3, so the
        // fourth failed attempt ends the download.
        if (retries >= state->owner->RetryCount()) {
            state->owner->OnRetryLimitCore(request);
            observer.OnError(attempt.error);
            co_return;
        }
        auto answers = state->owner->WaitErrorHandlingCore(request, attempt.error);
        // Read before the reset, since the owner may be gone once the answer arrives.
        float delay = state->owner->RetryDelaySeconds();
        state.reset();
        auto answer = co_await HeldAwait<RequestErrorHandle>(answers);
        if (answer.Failed()) {
            observer.OnError(answer.error);
            co_return;
        }
        if (!answer.last || *answer.last == RequestErrorHandle::Cancel) {
            observer.OnError(attempt.error);
            co_return;
        }
        ++retries;
        // The slot stays taken during the answer and this delay, so a download waiting to retry
        // still counts towards the limit.
        co_await yk::WaitForSecondsRealtime{delay};
        // Checked again because ForceCancelAll or the downloader's destruction may have come
        // during either wait.
        if (registration->cancelled || weak.expired()) {
            observer.OnError(attempt.error);
            co_return;
        }
    }
}

}  // namespace OrvLib::Modules::Networking
