/*
 * Runs a call through the filters by recursion on an index: Step hands each filter a continuation
 * for the next index, and past the last filter Transport sends the body and decodes the reply.
 */
#include "service/rpc/rpc_client.h"

namespace service {

RpcClient::RpcClient(std::shared_ptr<RpcChannel> channel, std::string service, wire::SerializerOptions options,
                     std::vector<std::shared_ptr<ICallFilter>> filters)
    : _chain(std::make_shared<const Chain>(Chain{std::move(channel), std::move(filters)})),
      _service(std::move(service)),
      _options(options) {}

yk::Task<Reply> RpcClient::Send(CallContext context) const {
    return Step(_chain, 0, std::move(context));
}

yk::Task<Reply> RpcClient::Step(std::shared_ptr<const Chain> chain, std::size_t index, CallContext context) {
    if (index == chain->filters.size()) return Transport(chain->channel, std::move(context));
    // Owns the chain, so a pending call may outlive its client. With two filters, index 2 reaches
    // the transport.
    CallStep next = [chain, index](CallContext inner) { return Step(chain, index + 1, std::move(inner)); };
    return chain->filters[index]->SendAsync(std::move(context), std::move(next));
}

// Parameters are by value: the coroutine frame must keep them alive across the await.
yk::Task<Reply> RpcClient::Transport(std::shared_ptr<RpcChannel> channel, CallContext context) {
    wire::Bytes body = co_await channel->Unary(context.method, context.request, context.headers);
    co_return context.decode(body);
}

}  // namespace service
