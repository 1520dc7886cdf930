/*
 * Builds the channel and both clients in Initialize, not in the constructor, and registers the
 * context with the container. Until Initialize has run, the accessors throw. The clients share the
 * channel that Channel() returns.
 */
#include "service/rpc/rpc_context.h"

#include <stdexcept>

#include "service/userdata/account_entity.h"

namespace service {

RpcContext::RpcContext(ServiceEndpoint endpoint, std::shared_ptr<const userdata::AccountEntity> accountEntity,
                       ErrorHandlingFilter::Hooks hooks)
    : _endpoint(std::move(endpoint)), _accountEntity(std::move(accountEntity)), _hooks(std::move(hooks)) {}

void RpcContext::Initialize() {
    // A second call changes nothing, so references handed out earlier stay valid.
    if (_channel) return;
    _channel = std::make_shared<RpcChannel>(_endpoint);
    // The order matters: the first filter is the outermost, so the header is added once and every
    // attempt that the error filter starts carries it.
    std::vector<std::shared_ptr<ICallFilter>> filters{std::make_shared<AddUserIdToHeaderFilter>(_accountEntity),
                                                      std::make_shared<ErrorHandlingFilter>(_hooks)};
    // The clients keep the default options as they are now; a later change of the defaults does not reach them.
    const wire::SerializerOptions options = wire::SerializerOptions::Default();
    _userService.emplace(RpcClient(_channel, "IUserService", options, std::move(filters)));
    _debugService.emplace(RpcClient(_channel, "IDebugService", options));
}

// The channel stands for the clients too, as Initialize sets all three. Without this check the
// accessors would dereference an empty optional.
void RpcContext::RequireStarted() const {
    if (!_channel) throw std::logic_error("the service connection is used before the container has started it");
}

const std::shared_ptr<RpcChannel>& RpcContext::Channel() const {
    RequireStarted();
    return _channel;
}

const UserServiceClient& RpcContext::UserService() const {
    RequireStarted();
    return *_userService;
}

const DebugServiceClient& RpcContext::DebugService() const {
    RequireStarted();
    return *_debugService;
}

void InstallContext(yk::Container& container) {
    container.BindFactory<RpcContext>([](yk::Container& c) {
        return std::make_shared<RpcContext>(
            *c.Resolve<ServiceEndpoint>(), c.Resolve<userdata::AccountEntity>(),
            ErrorHandlingFilter::Hooks{c.Resolve<IErrorDialogs>(), c.Resolve<ITitleReturn>(), c.Resolve<IBattlePause>(),
                                       c.Resolve<IMaintenanceState>(), c.Resolve<userdata::AccountEntity>()});
    });
    // Resolves the concrete binding instead of making a second context, which would open its own
    // channel.
    container.BindFactory<IRpcContext>([](yk::Container& c) { return c.Resolve<RpcContext>(); });
}

}  // namespace service
