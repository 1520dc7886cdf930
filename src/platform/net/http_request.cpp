/*
 * Runs one HTTP request on its own worker thread with libcurl and hands the outcome to the thread
 * that polls. The worker fills the pending result and, when streaming, a mutex-guarded list of
 * body pieces; it raises the done flag last. Polling delivers the pieces through the caller's
 * callbacks, then joins the worker and takes over the result. Headers, callbacks and the
 * certificate check are read by the worker without a lock, so they must be set before sending.
 */
#include "platform/net/http_request.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <strings.h>

#include <cstdlib>
#include <cstring>

namespace yk::net {
namespace {

// Upper bound in bytes for one streamed piece: a 600 KiB write would be queued as 256, 256 and 88
// KiB.
constexpr std::size_t kMaxPiece = 256 * 1024;

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

// The function-local static makes curl's global setup run once, even when several threads arrive
// together, and its cleanup run at program exit.
void EnsureCurl() {
    static CurlGlobal global;
}

}  // namespace

// Static functions because curl takes plain C callbacks; each gets the request back through the
// user pointer. They all run on the worker thread, inside curl_easy_perform.
struct CurlCallbacks {
    static size_t Write(char* data, size_t size, size_t count, void* user) {
        auto* request = static_cast<HttpRequest*>(user);
        // Returning fewer bytes than were offered makes curl end the transfer with an error.
        if (request->_abort) return 0;
        std::size_t length = size * count;
        request->_received += static_cast<long long>(length);
        // A data callback switches to streaming: the body goes to the piece list and the result's
        // body stays empty.
        if (request->_onData) {
            std::lock_guard lock(request->_mutex);
            for (std::size_t start = 0; start < length; start += kMaxPiece) {
                std::size_t n = std::min(kMaxPiece, length - start);
                request->_pieces.emplace_back(data + start, data + start + n);
            }
        } else {
            request->_pending.body.insert(request->_pending.body.end(), data, data + length);
        }
        return length;
    }
    static size_t Header(char* data, size_t size, size_t count, void* user) {
        auto* request = static_cast<HttpRequest*>(user);
        std::string line(data, size * count);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (line.starts_with("HTTP/")) request->_pending.headers.clear();  // a new reply after a redirect
        auto colon = line.find(':');
        if (colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ') value.erase(value.begin());
            std::string name = line.substr(0, colon);
            // Header names ignore case. A value that is no number becomes 0, which Progress treats
            // as an unknown length.
            if (strcasecmp(name.c_str(), "Content-Length") == 0) request->_expected = std::atoll(value.c_str());
            request->_pending.headers.emplace_back(std::move(name), value);
        }
        return size * count;
    }
    static int Progress(void* user, curl_off_t total, curl_off_t, curl_off_t, curl_off_t) {
        auto* request = static_cast<HttpRequest*>(user);
        // Curl reports 0 while the total is unknown, so that must not overwrite a length taken
        // from the header.
        if (total > 0) request->_expected = total;
        return request->_abort ? 1 : 0;
    }
    // The verifying request of this worker thread: the check runs inside curl_easy_perform.
    static thread_local HttpRequest* verifying;

    static int Verify(int /*preverified*/, X509_STORE_CTX* store) {
        // Chains are not trusted by themselves: only the pinned key of the server's own certificate decides.
        if (X509_STORE_CTX_get_error_depth(store) != 0) return 1;
        X509* certificate = X509_STORE_CTX_get_current_cert(store);
        EVP_PKEY* key = certificate ? X509_get0_pubkey(certificate) : nullptr;
        // Without a check, or with a key that is not RSA, the handshake fails.
        if (!key || EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA || !verifying || !verifying->_certificateCheck) return 0;
        unsigned char* der = nullptr;
        // With a null pointer passed in, OpenSSL allocates the buffer itself, hence the
        // OPENSSL_free below.
        int length = i2d_PublicKey(key, &der);
        if (length <= 0) return 0;
        bool accepted =
            verifying->_certificateCheck(std::span<const std::uint8_t>(der, static_cast<std::size_t>(length)));
        OPENSSL_free(der);
        return accepted ? 1 : 0;
    }
    static CURLcode SslContext(CURL*, void* context, void*) {
        SSL_CTX_set_verify(static_cast<SSL_CTX*>(context), SSL_VERIFY_PEER, &CurlCallbacks::Verify);
        return CURLE_OK;
    }
};

thread_local HttpRequest* CurlCallbacks::verifying = nullptr;

HttpRequest::HttpRequest(HttpMethod method, std::string url) : _method(method), _url(std::move(url)) {}

// The worker uses this object, so it must be joined before the members go. Raising the flag first
// makes curl stop at its next callback instead of finishing the transfer; the destructor blocks
// until then.
HttpRequest::~HttpRequest() {
    _abort = true;
    if (_worker.joinable()) _worker.join();
}

void HttpRequest::SetHeader(std::string name, std::string value) {
    _headers.emplace_back(std::move(name), std::move(value));
}

void HttpRequest::StreamTo(std::function<void(long long)> onLength,
                           std::function<void(std::span<const std::uint8_t>)> onData,
                           std::function<void()> onComplete) {
    _onLength = std::move(onLength);
    _onData = std::move(onData);
    _onComplete = std::move(onComplete);
}

void HttpRequest::SetCertificateCheck(std::function<bool(std::span<const std::uint8_t>)> check) {
    _certificateCheck = std::move(check);
}

void HttpRequest::Send() {
    // A finished thread stays joinable until Poll joins it, so a repeated call before that starts
    // nothing.
    if (_worker.joinable()) return;
    EnsureCurl();
    _worker = std::thread([this] { Run(); });
}

// Only raises a flag and returns at once; the worker notices it in the write or progress callback,
// and Run then records the error.
void HttpRequest::Abort() {
    _abort = true;
}

void HttpRequest::Run() {
    CURL* curl = curl_easy_init();
    curl_slist* headers = nullptr;
    // curl_slist_append copies the string, so the temporary may go; the list itself must outlive
    // the transfer.
    for (auto& [name, value] : _headers) headers = curl_slist_append(headers, (name + ": " + value).c_str());
    curl_easy_setopt(curl, CURLOPT_URL, _url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // Keeps curl from using signals for timeouts, which do not suit a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlCallbacks::Write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &CurlCallbacks::Header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    // Curl calls the progress function only with this switched off; it lets an abort take effect
    // even while no data arrives.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CurlCallbacks::Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    // Seconds to milliseconds: 2.5 becomes 2500. At 0 or below no limit is set.
    if (_timeout > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(_timeout * 1000));
    switch (_method) {
        case HttpMethod::Get: break;
        case HttpMethod::Post:
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            // Curl keeps this pointer without copying, so the body must stay unchanged until the
            // transfer ends. The explicit size allows zero bytes in it.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, _body.data());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(_body.size()));
            break;
        case HttpMethod::Put:
            // POSTFIELDS alone would send a POST; the custom verb changes only the method name.
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, _body.data());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(_body.size()));
            break;
        case HttpMethod::Delete: curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE"); break;
    }
    if (_url.starts_with("https:")) {
        // The pinned key is the only trust: without a check every certificate is refused.
        // Curl's own chain check is off; the context's verify callback takes its place.
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, &CurlCallbacks::SslContext);
        // Set on this thread because Verify has no user pointer and finds its request through the
        // thread-local.
        CurlCallbacks::verifying = this;
    }
    CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    _pending.status = status;
    // Tested before the curl code, since a callback that stops the transfer also makes curl report
    // an error of its own.
    if (_abort)
        _pending.error = "aborted";
    else if (code != CURLE_OK)
        _pending.error = curl_easy_strerror(code);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    // Must stay last: once Poll sees it, it joins the worker and moves the pending result out.
    _done = true;
}

// Returns true once the request has ended. The stream callbacks run here, on the calling thread,
// and outside the lock, so a slow one does not hold up the worker.
bool HttpRequest::Poll() {
    // Read the end first: pieces that arrive after it was read are delivered by the next poll, never lost.
    const bool done = _done.load();
    if (!done && !_onData) return false;
    std::vector<std::vector<std::uint8_t>> pieces;
    {
        std::lock_guard lock(_mutex);
        pieces.swap(_pieces);
    }
    // The length is announced once, before the first piece.
    if (!pieces.empty() && !_lengthReported) {
        _lengthReported = true;
        if (_onLength) _onLength(_expected.load());
    }
    for (auto& piece : pieces)
        if (_onData) _onData(piece);
    if (!done) return false;
    // Joinable only the first time, so later polls leave the result alone.
    if (_worker.joinable()) {
        _worker.join();
        _result = std::move(_pending);
    }
    // Completion is reported once and only without an error. An HTTP status such as 404 is no
    // error here, so it completes too.
    if (!_completeReported && _result.error.empty()) {
        _completeReported = true;
        // An empty body brought no piece, so its length is still to be announced.
        if (_onData && !_lengthReported && _onLength) _onLength(_expected.load());
        if (_onComplete) _onComplete();
    }
    return true;
}

// Polls every 2 ms, so stream callbacks run on the waiting thread.
const HttpResult& HttpRequest::Wait() {
    while (!Poll()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return _result;
}

// With 500 of 2000 bytes received this gives 0.25. With no known length it stays 0 until the end,
// then jumps to 1.
float HttpRequest::Progress() const {
    long long expected = _expected.load();
    if (expected <= 0) return _done.load() ? 1.0f : 0.0f;
    return std::min(1.0f, static_cast<float>(_received.load()) / static_cast<float>(expected));
}

}  // namespace yk::net
