#pragma once

#include <memory>
#include <string>

namespace server {

class GameService;

/// The gRPC side of the server: a generic service that takes every method path, hands each call to a pool of
/// workers (one database session each) and sends the reply. Bodies pass through unchanged. Port reuse is off, so
/// a second server on a port in use fails instead of sharing it; messages up to 256 MiB pass both ways.
class RpcEndpoint {
public:
    /// Listens on `address`:`port` (0 picks a free port). Throws std::runtime_error with one line when it cannot.
    RpcEndpoint(GameService& service, const std::string& address, int port, int workers);
    ~RpcEndpoint();
    RpcEndpoint(const RpcEndpoint&) = delete;
    RpcEndpoint& operator=(const RpcEndpoint&) = delete;

    int Port() const;
    /// Finishes the calls under way and stops; also done by the destructor.
    void Shutdown();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

/// "host:port" as gRPC and people write it, with brackets around an IPv6 host.
std::string JoinHostPort(const std::string& host, int port);

}  // namespace server
