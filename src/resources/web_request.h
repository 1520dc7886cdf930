// One endpoint of a JSON or MessagePack web API: query, headers, bodies that are serialised, optionally compressed
// and passed through the API's own encryption, and a server whose public key is pinned.
#pragma once

#include <nlohmann/json.hpp>

#include <concepts>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "resources/engine_web_request.h"
#include "resources/file_utility.h"
#include "wire/fields.h"

namespace OrvLib::Modules::Networking {

enum class DataFormats { Json = 0, MessagePack = 1 };

/// A type the MessagePack format can carry: it has a wire codec.
template <class T>
concept MessagePackObject = requires(wire::Writer& w, wire::Reader& r, const T& t) {
    wire::Codec<T>::Write(w, t);
    { wire::Codec<T>::Read(r) } -> std::convertible_to<T>;
};
/// A type the JSON format can carry.
template <class T>
concept JsonObject = requires(const T& t, const nlohmann::json& j) {
    nlohmann::json(t);
    j.get<T>();
};

/// Accepts a server only when its RSA public key (DER) is the configured one. An empty key refuses every server.
class MyCertificateHandler {
public:
    /// The pinned key as the settings hold it (Base64 of the DER); kept as upper-case hexadecimal.
    static void Configure(std::string_view pinnedKeyBase64);
    bool ValidateCertificate(std::span<const std::uint8_t> publicKey) const;

private:
    static std::string& PUB_KEY();
};

/// Describes one endpoint; a concrete API supplies the encryption and may add default headers and parameters.
/// One call at a time: each of Get, Post, Put and Delete makes a new request, sent when its stream is subscribed.
class WebRequest {
public:
    virtual ~WebRequest() = default;

    virtual int TimeOutSeconds() const { return 3; }
    virtual void Initialize(std::string hostUrl, bool compress, DataFormats format = DataFormats::MessagePack);

    template <class TResult>
    yk::Observable<std::optional<TResult>> Get(Progress progress = nullptr) {
        CreateWebRequest(yk::net::HttpMethod::Get);
        return SendRequest<TResult>(std::move(progress));
    }
    template <class TResult>
    yk::Observable<std::optional<TResult>> Delete(Progress progress = nullptr) {
        CreateWebRequest(yk::net::HttpMethod::Delete);
        return SendRequest<TResult>(std::move(progress));
    }
    template <class TResult, class TContent>
    yk::Observable<std::optional<TResult>> Post(const std::optional<TContent>& content, Progress progress = nullptr) {
        CreateWebRequest(yk::net::HttpMethod::Post);
        if (auto body = CreateUploadHandler(content)) _request->Http->SetBody(std::move(*body));
        return SendRequest<TResult>(std::move(progress));
    }
    template <class TResult, class TContent>
    yk::Observable<std::optional<TResult>> Put(const std::optional<TContent>& content, Progress progress = nullptr) {
        CreateWebRequest(yk::net::HttpMethod::Put);
        if (auto body = CreateUploadHandler(content)) _request->Http->SetBody(std::move(*body));
        return SendRequest<TResult>(std::move(progress));
    }

    /// Aborts the current request; with `throwException`, then raises its error.
    void Cancel(bool throwException = false);

    const std::string& HostUrl() const { return _hostUrl; }
    /// The full address of the last request made.
    const std::string& Url() const { return _url; }
    bool Compress() const { return _compress; }
    DataFormats Format() const { return _format; }
    bool Connecting() const { return *_connecting; }

    /// Kept in the order set; setting a key again replaces its value in place.
    void SetHeader(const std::string& key, std::string value);
    const std::vector<std::pair<std::string, std::string>>& Headers() const { return _headers; }
    template <class V>
    void SetUrlParam(const std::string& key, const V& value) {
        SetUrlParamText(key, fmt::format("{}", value));
    }
    const std::vector<std::pair<std::string, std::string>>& UrlParams() const { return _urlParams; }

    /// The query text of the parameters: "?k=v&k2=v2" escaped as a URI (reserved characters are kept), or empty.
    std::string BuildQuery();

protected:
    virtual void CreateWebRequest(yk::net::HttpMethod method);
    virtual void RegisterDefaultUrlParams() {}
    virtual void RegisterDefaultHeader() {}
    virtual Bytes Encrypt(const Bytes& bytes) = 0;
    virtual Bytes Decrypt(const Bytes& bytes) = 0;

    /// The body: serialised, gzipped when compressing, then encrypted. None for no content.
    template <class TContent>
    std::optional<Bytes> CreateUploadHandler(const std::optional<TContent>& content) {
        if (!content) return std::nullopt;
        Bytes bytes;
        if (_format == DataFormats::MessagePack) {
            if constexpr (MessagePackObject<TContent>)
                bytes = wire::Serialize(*content, _compress ? wire::Compression::Lz4Block : wire::Compression::None);
            else
                throw std::logic_error("The content has no MessagePack codec.");
        } else {
            if constexpr (JsonObject<TContent>) {
                std::string text = nlohmann::json(*content).dump();
                bytes.assign(text.begin(), text.end());
            } else {
                throw std::logic_error("The content has no JSON conversion.");
            }
        }
        if (_compress) bytes = Extensions::GZipExtensions::Compress(bytes);
        return Encrypt(bytes);
    }

    std::shared_ptr<EngineWebRequest> _request;

private:
    void SetUrlParamText(const std::string& key, std::string value);

    template <class TResult>
    std::optional<TResult> Deserialize(const Bytes& body) {
        if (body.empty()) return std::nullopt;
        Bytes bytes = Decrypt(body);
        if (_compress) bytes = *Extensions::GZipExtensions::Decompress(bytes);
        if (_format == DataFormats::Json) {
            if constexpr (JsonObject<TResult>) {
                if (bytes.empty()) return std::nullopt;
                return nlohmann::json::parse(bytes.begin(), bytes.end()).get<TResult>();
            } else {
                throw std::logic_error("The result has no JSON conversion.");
            }
        }
        if constexpr (MessagePackObject<TResult>) {
            if (bytes.empty()) return std::nullopt;
            return wire::Deserialize<TResult>(bytes, _compress ? wire::Compression::Lz4Block : wire::Compression::None);
        } else {
            throw std::logic_error("The result has no MessagePack codec.");
        }
    }

    template <class TResult>
    yk::Observable<std::optional<TResult>> SendRequest(Progress progress) {
        using Result = std::optional<TResult>;
        auto send = EngineWebRequestExtensions::Send(_request, std::move(progress));
        auto connecting = _connecting;
        return yk::Observable<Result>([this, send, connecting](yk::Observer<Result> o) {
            *connecting = true;
            return send.Subscribe(yk::Observer<Bytes>{[this, o, connecting](const Bytes& body) {
                                                          Result result;
                                                          try {
                                                              result = Deserialize<TResult>(body);
                                                          } catch (...) {
                                                              o.OnError(std::current_exception());
                                                              return;
                                                          }
                                                          *connecting = false;
                                                          o.OnNext(result);
                                                          o.OnCompleted();
                                                      },
                                                      [o](std::exception_ptr e) { o.OnError(e); }, nullptr});
        });
    }

    std::string _hostUrl;
    std::string _url;
    bool _compress = false;
    DataFormats _format = DataFormats::MessagePack;
    std::vector<std::pair<std::string, std::string>> _headers;
    std::vector<std::pair<std::string, std::string>> _urlParams;
    std::shared_ptr<bool> _connecting = std::make_shared<bool>(false);
};

}  // namespace OrvLib::Modules::Networking
