#include "resources/engine_web_request.h"

#include <fmt/format.h>

#include <algorithm>

#include "framework/runtime/stream_routines.h"

namespace OrvLib::Modules::Networking {
namespace {

/// Ends a transfer that its routine leaves unfinished (a stopped subscription, a failing progress receiver), and
/// abandons a streamed body that was not completed.
struct TransferGuard {
    std::shared_ptr<EngineWebRequest> request;
    bool completed = false;
    ~TransferGuard() {
        if (!request->Http->IsDone()) request->Http->Abort();
        if (request->Handler && !completed) request->Handler->Abandon();
    }
};

yk::Routine SendRoutine(yk::Observer<Bytes> observer, std::shared_ptr<EngineWebRequest> request, Progress progress) {
    TransferGuard guard{request};
    auto& http = *request->Http;
    auto report = [&](float value) -> bool {
        if (!progress) return true;
        try {
            progress(value);
            return true;
        } catch (...) {
            observer.OnError(std::current_exception());
            return false;
        }
    };
    http.Send();
    while (!http.Poll()) {
        if (!report(request->Handler ? request->Handler->GetProgress() : http.Progress())) co_return;
        co_await yk::NextFrame();
    }
    // Pieces that arrived between the last delivery and the end are handed over by one more poll.
    http.Poll();
    if (!report(request->Handler ? request->Handler->GetProgress() : http.Progress())) co_return;
    const auto& result = http.Result();
    if (!result.error.empty() || !EngineWebRequestExtensions::IsSuccessStatus(result.status)) {
        observer.OnError(std::make_exception_ptr(EngineWebRequestErrorException(request)));
        co_return;
    }
    if (request->Handler) {
        request->Handler->CompleteContent();
        guard.completed = true;
    }
    observer.OnNext(request->Handler ? Bytes{} : result.body);
    observer.OnCompleted();
}

std::string BuildMessage(const std::optional<std::string>& raw, const std::optional<std::string>& text) {
    std::string message = raw.value_or("");
    if (text && !text->empty()) message += " " + *text;
    return message;
}

}  // namespace

std::shared_ptr<EngineWebRequest> EngineWebRequest::Create(yk::net::HttpMethod method, std::string url) {
    auto request = std::make_shared<EngineWebRequest>();
    request->Http = std::make_shared<yk::net::HttpRequest>(method, std::move(url));
    return request;
}

EngineWebRequestErrorException::EngineWebRequestErrorException(std::shared_ptr<EngineWebRequest> request)
    : std::runtime_error("web request failed"), _request(std::move(request)) {
    if (!_request || !_request->Http) {
        _rawErrorMessage = "aborted";
        static_cast<std::runtime_error&>(*this) = std::runtime_error(*_rawErrorMessage);
        return;
    }
    const auto& result = _request->Http->Result();
    _statusCode = result.status;
    _responseHeaders = result.headers;
    if (!result.error.empty())
        _rawErrorMessage = result.error;
    else if (result.status != 0 && !EngineWebRequestExtensions::IsSuccessStatus(result.status))
        _rawErrorMessage = fmt::format("HTTP/1.1 {}", result.status);
    if (!_request->Handler) _text = std::string(result.body.begin(), result.body.end());
    static_cast<std::runtime_error&>(*this) = std::runtime_error(BuildMessage(_rawErrorMessage, _text));
}

std::string EngineWebRequestErrorException::ToString() const {
    return BuildMessage(_rawErrorMessage, _text);
}

bool EngineWebRequestExtensions::IsSuccessStatus(long status) {
    return std::ranges::find(SuccessStatus, status) != SuccessStatus.end();
}

yk::Observable<Bytes> EngineWebRequestExtensions::Send(std::shared_ptr<EngineWebRequest> request, Progress progress) {
    if (request->Handler) {
        auto handler = request->Handler;
        request->Http->StreamTo([handler](long long length) { handler->ReceiveContentLength(length); },
                                [handler](std::span<const std::uint8_t> data) { handler->ReceiveData(data); }, [] {});
    }
    return yk::FromCoroutine<Bytes>(
        [request, progress](yk::Observer<Bytes> observer) { return SendRoutine(observer, request, progress); });
}

}  // namespace OrvLib::Modules::Networking
