#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/async/task.h"
#include "service/rpc/rpc_body.h"
#include "service/rpc/rpc_channel.h"

namespace service {

/// A decoded reply, its type known only to the operation that made the call.
using Reply = std::shared_ptr<void>;

/// One call on its way through the filters. The body is encoded once; every attempt sends the same bytes, with the
/// metadata the filters added.
struct CallContext {
    std::string method;  // "IUserService/GetUser"
    wire::Bytes request;
    Metadata headers;
    std::function<Reply(std::span<const std::uint8_t>)> decode;
};

/// The rest of the filter chain; each invocation starts a new attempt.
using CallStep = std::function<yk::Task<Reply>(CallContext)>;

/// A step around every call of a client: it may change the context, run the rest of the chain any number of times,
/// or fail the call without sending it.
class ICallFilter {
public:
    virtual ~ICallFilter() = default;
    virtual yk::Task<Reply> SendAsync(CallContext context, CallStep next) = 0;
};

/// The client of one service on the channel. An operation encodes its arguments, runs the filters in order and
/// then the transport, which completes once the reply has arrived and decoded; a reply that does not decode as the
/// declared type fails the attempt like a transport failure. Operations return at once; failures arrive only
/// through the task, except that an operation whose request or reply has no formatter in the client's options
/// throws wire::FormatterNotFound before anything is sent.
///
/// A client serialises with the options it was made with, whatever later happens to the defaults.
class RpcClient {
public:
    RpcClient(std::shared_ptr<RpcChannel> channel, std::string service, wire::SerializerOptions options,
              std::vector<std::shared_ptr<ICallFilter>> filters = {});

    template <class Result, class... Args>
    yk::Task<Result> Call(std::string_view operation, const Args&... args) const {
        CallContext context{_service + "/" + std::string(operation),
                            EncodeRequest(_options, args...),
                            {},
                            [formatter = &_options.FormatterOf<Result>(), options = _options](
                                std::span<const std::uint8_t> body) { return Decode(*formatter, options, body); }};
        return Unwrap<Result>(Send(std::move(context)));
    }

    const wire::SerializerOptions& Options() const { return _options; }

private:
    struct Chain {
        std::shared_ptr<RpcChannel> channel;
        std::vector<std::shared_ptr<ICallFilter>> filters;
    };

    template <class Result>
    static Reply Decode(const wire::IFormatter<Result>& formatter, const wire::SerializerOptions& options,
                        std::span<const std::uint8_t> body) {
        wire::Reader in(body);
        return std::make_shared<Result>(formatter.Deserialize(in, options));
    }
    template <class Result>
    static yk::Task<Result> Unwrap(yk::Task<Reply> pending) {
        Reply reply = co_await pending;
        co_return std::move(*std::static_pointer_cast<Result>(reply));
    }

    yk::Task<Reply> Send(CallContext context) const;
    static yk::Task<Reply> Step(std::shared_ptr<const Chain> chain, std::size_t index, CallContext context);
    static yk::Task<Reply> Transport(std::shared_ptr<RpcChannel> channel, CallContext context);

    std::shared_ptr<const Chain> _chain;
    std::string _service;
    wire::SerializerOptions _options;
};

}  // namespace service
