// HTTP requests that never block the main thread: sent from a worker, polled once per frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace yk::net {

enum class HttpMethod { Get, Post, Put, Delete };

/// What a finished request gives. `status` is 0 when no reply came.
struct HttpResult {
    long status = 0;
    std::string error;  // empty on a complete transfer
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::uint8_t> body;  // empty when streamed
    bool Succeeded() const { return error.empty() && status >= 200 && status < 300; }
};

/// One request. Configure it, `Send` it, then `Poll` it each frame (or let `Wait` block in tools and tests). A
/// truncated body, a time-out and an abort are errors. Streamed bodies arrive through the callbacks, on the thread
/// that polls, in pieces of at most 256 KiB.
class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
public:
    HttpRequest(HttpMethod method, std::string url);
    ~HttpRequest();

    void SetHeader(std::string name, std::string value);  // kept in the order given
    void SetBody(std::vector<std::uint8_t> body) { _body = std::move(body); }
    void SetTimeout(double seconds) { _timeout = seconds; }
    /// The body goes to these instead of memory: its length (-1 when unknown) once, pieces, then the end.
    void StreamTo(std::function<void(long long length)> onLength,
                  std::function<void(std::span<const std::uint8_t>)> onData, std::function<void()> onComplete);
    /// Called with the server's RSA public key (PKCS#1 DER: 270 bytes for 2048 bits); false refuses the connection.
    void SetCertificateCheck(std::function<bool(std::span<const std::uint8_t> publicKey)> check);

    void Send();
    void Abort();
    /// Delivers streamed pieces; true once the request has ended (and its result is there).
    bool Poll();
    /// Blocks until the end; for tools and tests.
    const HttpResult& Wait();

    bool IsDone() const { return _done.load(); }
    float Progress() const;  // 0 to 1 of the body, 0 while unknown
    const HttpResult& Result() const { return _result; }

    /// Whether a network might be there. Always true on a desktop.
    static bool IsNetworkReachable() { return true; }

private:
    void Run();
    friend struct CurlCallbacks;

    HttpMethod _method;
    std::string _url;
    std::vector<std::pair<std::string, std::string>> _headers;
    std::vector<std::uint8_t> _body;
    double _timeout = 0;
    std::function<void(long long)> _onLength;
    std::function<void(std::span<const std::uint8_t>)> _onData;
    std::function<void()> _onComplete;
    std::function<bool(std::span<const std::uint8_t>)> _certificateCheck;

    std::thread _worker;
    std::atomic<bool> _done{false};
    std::atomic<bool> _abort{false};
    std::atomic<long long> _received{0};
    std::atomic<long long> _expected{-1};
    std::mutex _mutex;
    std::vector<std::vector<std::uint8_t>> _pieces;  // streamed, waiting for Poll
    bool _lengthReported = false;
    bool _completeReported = false;
    HttpResult _result;
    HttpResult _pending;  // filled by the worker, moved to _result when done
};

}  // namespace yk::net
