#pragma once

#include <memory>
#include <optional>

#include "platform/objects/container.h"
#include "service/rpc/call_filters.h"
#include "service/rpc/service_clients.h"

namespace service {

/// The connection to the game server: the channel and the clients of the user and debug services. Repositories and
/// data stores take the client at each operation and keep no copy.
class IRpcContext {
public:
    virtual ~IRpcContext() = default;
    virtual const std::shared_ptr<RpcChannel>& Channel() const = 0;
    virtual const UserServiceClient& UserService() const = 0;
    virtual const DebugServiceClient& DebugService() const = 0;
};

/// Opens the one channel when the container starts and keeps it, and its clients, for the life of the application.
/// The user client's filters are the user id header, then the error filter; the debug client has none.
class RpcContext final : public IRpcContext, public yk::IInitializable {
public:
    RpcContext(ServiceEndpoint endpoint, std::shared_ptr<const userdata::AccountEntity> accountEntity,
               ErrorHandlingFilter::Hooks hooks);

    void Initialize() override;

    const std::shared_ptr<RpcChannel>& Channel() const override;
    const UserServiceClient& UserService() const override;
    const DebugServiceClient& DebugService() const override;

private:
    void RequireStarted() const;

    ServiceEndpoint _endpoint;
    std::shared_ptr<const userdata::AccountEntity> _accountEntity;
    ErrorHandlingFilter::Hooks _hooks;
    std::shared_ptr<RpcChannel> _channel;
    std::optional<UserServiceClient> _userService;
    std::optional<DebugServiceClient> _debugService;
};

/// Binds RpcContext under IRpcContext as one instance, initialised by the container. The endpoint, the account
/// entity and the error filter's four hooks must be bound in the same container.
void InstallContext(yk::Container& container);

}  // namespace service
