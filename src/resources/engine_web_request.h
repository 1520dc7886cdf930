// A web request as the download and API code sends it: the HTTP request, where its body goes, the failure that
// describes it, and the per-frame send as a stream.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/runtime/stream_routines.h"
#include "platform/async/observable.h"
#include "platform/net/http_request.h"

namespace OrvLib::Modules::Networking {

using Bytes = std::vector<std::uint8_t>;
/// Told the progress of a transfer, 0 to 1. May throw, which fails the transfer.
using Progress = std::function<void(float)>;

/// Where a streamed body goes. `CompleteContent` runs only after a complete transfer with a success status;
/// `Abandon` after any other end. Neither runs twice.
class DownloadHandlerBase {
public:
    virtual ~DownloadHandlerBase() = default;
    virtual void ReceiveContentLength(long long contentLength) = 0;
    virtual void ReceiveData(std::span<const std::uint8_t> data) = 0;
    virtual void CompleteContent() = 0;
    virtual void Abandon() = 0;
    virtual float GetProgress() const = 0;
};

/// One HTTP request and its body's destination: a handler, or memory when there is none.
struct EngineWebRequest {
    std::shared_ptr<yk::net::HttpRequest> Http;
    std::shared_ptr<DownloadHandlerBase> Handler;

    static std::shared_ptr<EngineWebRequest> Create(yk::net::HttpMethod method, std::string url);
};

/// The failure of a finished or aborted request, with what came back.
class EngineWebRequestErrorException : public std::runtime_error {
public:
    explicit EngineWebRequestErrorException(std::shared_ptr<EngineWebRequest> request);

    /// The transport's error, or for a reply with a failing status its status line; none when neither.
    const std::optional<std::string>& RawErrorMessage() const { return _rawErrorMessage; }
    bool HasResponse() const { return _statusCode != 0; }
    /// The body as text when it was kept in memory; none for a streamed body.
    const std::optional<std::string>& Text() const { return _text; }
    long StatusCode() const { return _statusCode; }
    const std::vector<std::pair<std::string, std::string>>& ResponseHeaders() const { return _responseHeaders; }
    const std::shared_ptr<EngineWebRequest>& Request() const { return _request; }

    /// The raw error alone, or followed by a blank and the body text when there is one.
    std::string ToString() const;

private:
    std::optional<std::string> _rawErrorMessage;
    std::optional<std::string> _text;
    long _statusCode = 0;
    std::vector<std::pair<std::string, std::string>> _responseHeaders;
    std::shared_ptr<EngineWebRequest> _request;
};

class EngineWebRequestExtensions {
public:
    static constexpr std::array<long, 7> SuccessStatus{200, 201, 202, 203, 204, 205, 206};
    static bool IsSuccessStatus(long status);

    /// A cold stream of the body (empty when streamed to a handler): the subscription (one per request) sends it,
    /// reports progress every frame, and fails with EngineWebRequestErrorException for a transport error, an abort
    /// or a status outside 200 to 206. Disposing the subscription aborts the transfer; a streamed body that did not
    /// arrive whole is abandoned in every case.
    static yk::Observable<Bytes> Send(std::shared_ptr<EngineWebRequest> request, Progress progress = nullptr);
};

/// Waits for a stream and keeps the subscription, so that a routine stopped meanwhile also stops what it waited
/// for (an unfinished transfer is aborted).
template <class T>
class HeldAwait {
public:
    explicit HeldAwait(const yk::Observable<T>& stream) : _state(std::make_shared<State>()) {
        auto state = _state;
        _subscription = stream.Subscribe(yk::Observer<T>{[state](const T& v) { state->end.last = v; },
                                                         [state](std::exception_ptr e) {
                                                             state->end.error = e;
                                                             state->done = true;
                                                         },
                                                         [state] { state->done = true; }});
    }
    HeldAwait(const HeldAwait&) = delete;
    ~HeldAwait() { _subscription.Dispose(); }
    bool IsDone() const { return _state->done; }
    yk::StreamEnd<T> Result() const { return _state->end; }

private:
    struct State {
        bool done = false;
        yk::StreamEnd<T> end;
    };
    std::shared_ptr<State> _state;
    yk::Subscription _subscription;
};

}  // namespace OrvLib::Modules::Networking
