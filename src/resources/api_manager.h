// The front of one web API: requests against one server with shared headers, sent strictly one at a time in call
// order, with retries that the concrete manager decides.
#pragma once

#include <any>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/util/path_utility.h"
#include "framework/util/singleton.h"
#include "platform/async/routine.h"
#include "resources/web_request.h"

namespace OrvLib::Modules::Networking {

/// `TInstance` is the concrete manager. Each call waits for the one before it to end; a failed attempt goes to
/// `OnError`, then `WaitErrorHandling` answers `Retry` or `Cancel` (a stream without an answer counts as `Cancel`).
/// A `Cancel` ends the call without value or error; the retry limit fails it with the last attempt's error. After
/// `ForceCancelAll` nothing more is sent for the calls then queued or current, and each of their streams fails.
template <class TInstance, class TWebRequest>
    requires std::derived_from<TWebRequest, WebRequest> && std::default_initializable<TWebRequest>
class ApiManager : public Extensions::Behaviour::Singleton<TInstance> {
public:
    enum class RequestErrorHandle { Retry = 0, Cancel = 1 };
    using Params = std::vector<std::pair<std::string, std::string>>;

    // Running call routines share this flag and test it before they touch the manager, which may
    // be gone when they resume.
    ~ApiManager() override { *_alive = false; }

    virtual void Initialize(std::string serverUrl, bool compress = true, DataFormats format = DataFormats::MessagePack,
                            int retryCount = 3, float retryDelaySeconds = 2.0f) {
        _serverUrl = std::move(serverUrl);
        _compress = compress;
        _format = format;
        _retryCount = retryCount;
        _retryDelaySeconds = retryDelaySeconds;
    }

    // The shared headers are copied in at this moment; a later change to Headers() does not reach
    // a request that was already set up.
    std::shared_ptr<TWebRequest> SetupWebRequest(std::string_view url, const std::optional<Params>& urlParams = {}) {
        auto request = std::make_shared<TWebRequest>();
        request->Initialize(Extensions::Utility::PathUtility::Combine(_serverUrl, url), _compress, _format);
        for (const auto& [key, value] : _headers) request->SetHeader(key, value);
        if (urlParams)
            for (const auto& [key, value] : *urlParams) request->SetUrlParam(key, value);
        return request;
    }

    template <class TResult>
    yk::Observable<TResult> Get(std::shared_ptr<TWebRequest> webRequest, Progress progress = nullptr) {
        return Call<TResult>(webRequest,
                             [webRequest, progress] { return webRequest->template Get<TResult>(progress); });
    }
    template <class TResult, class TContent>
    yk::Observable<TResult> Post(std::shared_ptr<TWebRequest> webRequest, std::optional<TContent> content,
                                 Progress progress = nullptr) {
        // The content is captured by value, so each retry sends the same content again without
        // help from the caller.
        return Call<TResult>(webRequest, [webRequest, content, progress] {
            return webRequest->template Post<TResult, TContent>(content, progress);
        });
    }
    template <class TResult, class TContent>
    yk::Observable<TResult> Put(std::shared_ptr<TWebRequest> webRequest, std::optional<TContent> content,
                                Progress progress = nullptr) {
        return Call<TResult>(webRequest, [webRequest, content, progress] {
            return webRequest->template Put<TResult, TContent>(content, progress);
        });
    }
    /// The content is not sent: a DELETE has no body.
    template <class TResult, class TContent>
    yk::Observable<TResult> Delete(std::shared_ptr<TWebRequest> webRequest, std::optional<TContent>,
                                   Progress progress = nullptr) {
        return Call<TResult>(webRequest,
                             [webRequest, progress] { return webRequest->template Delete<TResult>(progress); });
    }

    // The current request is cleared before it is cancelled, so its routine finds that it is no
    // longer current and ends without a retry. Queued routines notice at their next check that
    // their request has left the queue, and then cancel themselves.
    void ForceCancelAll() {
        if (_currentWebRequest) std::exchange(_currentWebRequest, nullptr)->Cancel(false);
        _webRequestQueue.clear();
    }

    const std::string& ServerUrl() const { return _serverUrl; }
    bool Compress() const { return _compress; }
    DataFormats Format() const { return _format; }
    int RetryCount() const { return _retryCount; }
    float RetryDelaySeconds() const { return _retryDelaySeconds; }
    Params& Headers() { return _headers; }
    const std::shared_ptr<TWebRequest>& CurrentWebRequest() const { return _currentWebRequest; }

protected:
    /// `result` holds the call's TResult.
    virtual void OnComplete(TWebRequest& request, const std::any& result, double totalMilliseconds) = 0;
    // Called after OnError for the same failed attempt, just before the call's stream fails.
    virtual void OnRetryLimit(TWebRequest& request) = 0;
    virtual void OnError(TWebRequest& request, std::exception_ptr error) = 0;
    virtual yk::Observable<RequestErrorHandle> WaitErrorHandling(TWebRequest& request, std::exception_ptr error) = 0;

private:
    // Starts one attempt; it is invoked again for every retry. An empty optional stands for an end
    // without a value.
    template <class TResult>
    using Attempt = std::function<yk::Observable<std::optional<TResult>>()>;

    // Only wraps the routine in a stream; the request joins the queue inside CallRoutine. The flag
    // is captured next to `this` so that it outlives the manager.
    template <class TResult>
    yk::Observable<TResult> Call(std::shared_ptr<TWebRequest> webRequest, Attempt<TResult> attempt) {
        auto alive = _alive;
        return yk::FromCoroutine<TResult>([this, alive, webRequest, attempt](yk::Observer<TResult> o) {
            return CallRoutine<TResult>(o, this, alive, webRequest, attempt);
        });
    }

    // Static, with its arguments by value, so that the coroutine frame owns the request, the flag
    // and the attempt across every wait. The first loop waits for the call's turn, the second runs
    // attempts until one ends the call. After each wait `self` may dangle, so `*alive` is tested
    // before it is used.
    template <class TResult>
    static yk::Routine CallRoutine(yk::Observer<TResult> observer, ApiManager* self, std::shared_ptr<bool> alive,
                                   std::shared_ptr<TWebRequest> request, Attempt<TResult> attempt) {
        // However the routine ends, it leaves the queue, and clears the current request if that is its own.
        struct Leave {
            ApiManager* self;
            std::shared_ptr<bool> alive;
            std::shared_ptr<TWebRequest> request;
            // Also runs when the suspended routine is destroyed, so an abandoned call does not
            // block those behind it.
            ~Leave() {
                if (!*alive) return;
                std::erase(self->_webRequestQueue, request);
                // After ForceCancelAll another call may already be current, and its entry must
                // stay.
                if (self->_currentWebRequest == request) self->_currentWebRequest.reset();
            }
        } leave{self, alive, request};
        auto fail = [&](std::exception_ptr error) { observer.OnError(std::move(error)); };
        // Whatever Cancel(true) throws becomes the error that the observer receives.
        auto cancelled = [&] {
            try {
                request->Cancel(true);
            } catch (...) {
                fail(std::current_exception());
            }
        };

        self->_webRequestQueue.push_back(request);
        for (;;) {
            // A request that is missing from the queue while it still waits here was removed by
            // ForceCancelAll.
            if (!*alive || std::ranges::find(self->_webRequestQueue, request) == self->_webRequestQueue.end()) {
                cancelled();
                co_return;
            }
            // Both conditions are needed to keep the order. With A running and B and C queued, C
            // may be resumed first after A ends, but it is not at the front and leaves the turn to
            // B.
            if (!self->_currentWebRequest && self->_webRequestQueue.front() == request) {
                // There is no wait between leaving the queue and becoming current, so no other
                // routine can slip in. From here on the checks look at _currentWebRequest, as the
                // queue no longer holds the request.
                self->_webRequestQueue.pop_front();
                self->_currentWebRequest = request;
                break;
            }
            co_await yk::NextFrame();
        }

        // Taken after the turn has come: the reported time leaves out the queueing but includes
        // failed attempts and retry delays.
        auto started = std::chrono::steady_clock::now();
        int retries = 0;
        for (;;) {
            auto end = co_await HeldAwait<std::optional<TResult>>(attempt());
            if (!end.Failed()) {
                // Two levels can be empty: the stream may have emitted nothing, or emitted an
                // empty optional. Either way the call completes without a value and OnComplete is
                // not called.
                if (*alive && end.last && *end.last) {
                    std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - started;
                    self->OnComplete(*request, std::any(**end.last), elapsed.count());
                    observer.OnNext(**end.last);
                }
                observer.OnCompleted();
                co_return;
            }
            // A forced cancel makes the attempt fail too; it must not reach OnError or be retried.
            if (!*alive || self->_currentWebRequest != request) {
                fail(end.error);
                co_return;
            }
            self->OnError(*request, end.error);
            // Counts retries, not attempts: with a limit of 3 the fourth failure arrives with
            // retries == 3 and ends the call. A limit of 0 ends it at the first failure.
            if (retries >= self->_retryCount) {
                self->OnRetryLimit(*request);
                fail(end.error);
                co_return;
            }
            auto answer = co_await HeldAwait<RequestErrorHandle>(self->WaitErrorHandling(*request, end.error));
            // If the handler's own stream fails, the caller still gets the request's error.
            if (answer.Failed()) {
                fail(end.error);
                co_return;
            }
            if (!answer.last || *answer.last == RequestErrorHandle::Cancel) {
                observer.OnCompleted();
                co_return;
            }
            ++retries;
            // The manager may have been destroyed while the answer was awaited, and the delay is
            // read from it next.
            if (!*alive) {
                fail(end.error);
                co_return;
            }
            co_await yk::WaitForSecondsRealtime{self->_retryDelaySeconds};
            if (!*alive || self->_currentWebRequest != request) {
                fail(end.error);
                co_return;
            }
        }
    }

    std::shared_ptr<TWebRequest> _currentWebRequest;
    // Requests still waiting for their turn, oldest first; the current one is not among them.
    std::deque<std::shared_ptr<TWebRequest>> _webRequestQueue;
    std::string _serverUrl;
    bool _compress = true;
    DataFormats _format = DataFormats::MessagePack;
    Params _headers;
    int _retryCount = 3;
    float _retryDelaySeconds = 2.0f;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace OrvLib::Modules::Networking
