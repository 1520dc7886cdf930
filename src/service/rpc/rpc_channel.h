#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/async/task.h"
#include "wire/writer.h"

namespace service {

/// Where the game server listens. Without TLS; the port is 8080 unless configured otherwise.
struct ServiceEndpoint {
    std::string host = "127.0.0.1";
    std::uint16_t port = 8080;
    /// Real seconds that a call waits for the server, its connection included, before it fails; 0: a call fails as
    /// soon as the connection does, as over a network. A run on a virtual clock waits, so that how long the server
    /// takes in real time changes nothing that the run sees.
    double patienceSeconds = 0;
};

/// Metadata entries of one call, in the order they are sent.
using Metadata = std::vector<std::pair<std::string, std::string>>;

/// The one connection to the game server: a plain-text gRPC channel that carries unary calls with raw MessagePack
/// bodies, addressed by method path. Proxies from the environment are ignored, reconnecting waits at most a second
/// after a failed connection, and replies up to 256 MiB are accepted.
///
/// Calls run on gRPC's threads. Each completion is queued to the main thread; none is delivered inside the call that
/// starts it. Many calls may be in flight at once. A call nobody waits for any more still keeps its buffers until
/// gRPC is done with it. Destroying the channel cancels everything in flight and waits for gRPC to let go.
class RpcChannel {
public:
    explicit RpcChannel(const ServiceEndpoint& endpoint);
    ~RpcChannel();
    RpcChannel(const RpcChannel&) = delete;
    RpcChannel& operator=(const RpcChannel&) = delete;

    /// Sends `body` to the method path ("IUserService/GetUser"). Completes with the reply body, or fails with
    /// RpcError: the server's status, or the transport's own when the server cannot be reached. A metadata value
    /// outside printable ASCII fails the call instead of being sent.
    yk::Task<wire::Bytes> Unary(const std::string& method, const wire::Bytes& body, const Metadata& metadata);

    /// Calls started and not yet released by gRPC.
    std::size_t InFlight() const;

private:
    struct Impl;
    std::shared_ptr<Impl> _impl;
};

/// True when every byte is printable ASCII (space to tilde), the only values gRPC accepts in text metadata.
bool IsPrintableAscii(std::string_view text);

}  // namespace service
