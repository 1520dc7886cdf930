#include "resources/web_request.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "resources/aes_extension.h"

namespace OrvLib::Modules::Networking {
namespace {

/// What may stand in a URI as it is: the unreserved and the reserved characters. Everything else is
/// percent-encoded, byte by byte.
bool KeptInUri(unsigned char c) {
    return std::isalnum(c) || std::strchr("-._~:/?#[]@!$&'()*+,;=", c) != nullptr;
}

std::string EscapeUriString(std::string_view text) {
    std::string escaped;
    for (unsigned char c : text) {
        if (c != 0 && KeptInUri(c))
            escaped += static_cast<char>(c);
        else
            escaped += fmt::format("%{:02X}", c);
    }
    return escaped;
}

std::string WithoutTrailingNul(std::string text) {
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

std::string UpperHex(std::span<const std::uint8_t> bytes) {
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (auto b : bytes) hex += fmt::format("{:02X}", b);
    return hex;
}

}  // namespace

std::string& MyCertificateHandler::PUB_KEY() {
    static std::string key;
    return key;
}

void MyCertificateHandler::Configure(std::string_view pinnedKeyBase64) {
    auto der = Extensions::FromBase64(pinnedKeyBase64);
    PUB_KEY() = der ? UpperHex(*der) : std::string();
}

bool MyCertificateHandler::ValidateCertificate(std::span<const std::uint8_t> publicKey) const {
    return !PUB_KEY().empty() && UpperHex(publicKey) == PUB_KEY();
}

void WebRequest::Initialize(std::string hostUrl, bool compress, DataFormats format) {
    _hostUrl = std::move(hostUrl);
    _compress = compress;
    _format = format;
    _headers.clear();
    _urlParams.clear();
    *_connecting = false;
}

void WebRequest::SetHeader(const std::string& key, std::string value) {
    auto found = std::ranges::find(_headers, key, &std::pair<std::string, std::string>::first);
    if (found != _headers.end())
        found->second = std::move(value);
    else
        _headers.emplace_back(key, std::move(value));
}

void WebRequest::SetUrlParamText(const std::string& key, std::string value) {
    auto found = std::ranges::find(_urlParams, key, &std::pair<std::string, std::string>::first);
    if (found != _urlParams.end())
        found->second = std::move(value);
    else
        _urlParams.emplace_back(key, std::move(value));
}

std::string WebRequest::BuildQuery() {
    RegisterDefaultUrlParams();
    std::string query;
    for (const auto& [key, value] : _urlParams)
        query += (query.empty() ? "?" : "&") + EscapeUriString(fmt::format("{}={}", key, value));
    return query;
}

void WebRequest::CreateWebRequest(yk::net::HttpMethod method) {
    _url = _hostUrl.substr(0, _hostUrl.find('?')) + BuildQuery();
    _request = EngineWebRequest::Create(method, _url);
    _request->Http->SetCertificateCheck([handler = MyCertificateHandler()](std::span<const std::uint8_t> key) {
        return handler.ValidateCertificate(key);
    });
    _request->Http->SetTimeout(TimeOutSeconds());
    RegisterDefaultHeader();
    for (const auto& [key, value] : _headers)
        _request->Http->SetHeader(WithoutTrailingNul(key), WithoutTrailingNul(value));
}

void WebRequest::Cancel(bool throwException) {
    if (_request) _request->Http->Abort();
    if (throwException) throw EngineWebRequestErrorException(_request);
}

}  // namespace OrvLib::Modules::Networking
