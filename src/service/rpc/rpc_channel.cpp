#include "service/rpc/rpc_channel.h"

#include "platform/async/main_queue.h"

#include <grpcpp/create_channel.h>
#include <grpcpp/generic/generic_stub.h>
#include <grpcpp/support/byte_buffer.h>
#include <grpcpp/support/channel_arguments.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

#include "platform/objects/runtime.h"
#include "service/rpc/rpc_error.h"

namespace service {

namespace {

constexpr int kMaxReplyBytes = 256 * 1024 * 1024;
// After a failed connection gRPC refuses calls until its back-off ends; left alone that grows to minutes, and a
// player who chooses to retry once the server is back would keep failing.
constexpr int kReconnectBackoffMs = 1000;
constexpr int kInitialBackoffMs = 200;

struct Pending {
    grpc::ClientContext context;
    grpc::ByteBuffer request;
    grpc::ByteBuffer response;
};

wire::Bytes Flatten(const grpc::ByteBuffer& buffer) {
    std::vector<grpc::Slice> slices;
    wire::Bytes bytes;
    if (!buffer.Dump(&slices).ok()) return bytes;
    bytes.reserve(buffer.Length());
    for (const auto& slice : slices) bytes.insert(bytes.end(), slice.begin(), slice.end());
    return bytes;
}

}  // namespace

struct RpcChannel::Impl {
    double patienceSeconds = 0;
    std::shared_ptr<grpc::Channel> channel;
    std::unique_ptr<grpc::GenericStub> stub;
    mutable std::mutex mutex;
    std::condition_variable idle;
    std::set<Pending*> live;

    void Release(Pending* call) {
        std::lock_guard lock(mutex);
        live.erase(call);
        if (live.empty()) idle.notify_all();
    }
};

bool IsPrintableAscii(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return c >= 0x20 && c <= 0x7e; });
}

RpcChannel::RpcChannel(const ServiceEndpoint& endpoint) : _impl(std::make_shared<Impl>()) {
    _impl->patienceSeconds = endpoint.patienceSeconds;
    grpc::ChannelArguments args;
    args.SetInt(GRPC_ARG_ENABLE_HTTP_PROXY, 0);
    args.SetInt(GRPC_ARG_INITIAL_RECONNECT_BACKOFF_MS, kInitialBackoffMs);
    // The least time a connection attempt is given: a patient channel gives it all its patience, so that a slow
    // machine's handshake is not cut off and retried behind a back-off.
    args.SetInt(GRPC_ARG_MIN_RECONNECT_BACKOFF_MS,
                endpoint.patienceSeconds > 0 ? static_cast<int>(endpoint.patienceSeconds * 1000) : kInitialBackoffMs);
    args.SetInt(GRPC_ARG_MAX_RECONNECT_BACKOFF_MS, kReconnectBackoffMs);
    args.SetMaxReceiveMessageSize(kMaxReplyBytes);
    _impl->channel = grpc::CreateCustomChannel(endpoint.host + ":" + std::to_string(endpoint.port),
                                               grpc::InsecureChannelCredentials(), args);
    _impl->stub = std::make_unique<grpc::GenericStub>(_impl->channel);
}

RpcChannel::~RpcChannel() {
    std::unique_lock lock(_impl->mutex);
    for (Pending* call : _impl->live) call->context.TryCancel();
    _impl->idle.wait(lock, [&] { return _impl->live.empty(); });
}

std::size_t RpcChannel::InFlight() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->live.size();
}

yk::Task<wire::Bytes> RpcChannel::Unary(const std::string& method, const wire::Bytes& body, const Metadata& metadata) {
    yk::TaskSource<wire::Bytes> source;
    std::weak_ptr<yk::MainQueue> queue = yk::Runtime::Current().Queue();

    for (const auto& [key, value] : metadata) {
        if (IsPrintableAscii(value)) continue;
        yk::Runtime::Current().Post([source, key]() mutable {
            source.SetError(std::make_exception_ptr(RpcError(3, "metadata " + key + " is not printable")));
        });
        return source.GetTask();
    }

    auto call = std::make_shared<Pending>();
    grpc::Slice slice(body.data(), body.size());
    call->request = grpc::ByteBuffer(&slice, 1);
    for (const auto& [key, value] : metadata) call->context.AddMetadata(key, value);
    if (_impl->patienceSeconds > 0) {
        call->context.set_wait_for_ready(true);
        call->context.set_deadline(std::chrono::system_clock::now() +
                                   std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                       std::chrono::duration<double>(_impl->patienceSeconds)));
    }
    {
        std::lock_guard lock(_impl->mutex);
        _impl->live.insert(call.get());
    }

    // gRPC keeps the completion (and so the call's buffers) until it has run; `impl` outlives it, since the channel's
    // destructor waits for every call to be released.
    Impl* impl = _impl.get();
    auto done = [impl, call, source, queue](grpc::Status status) {
        std::function<void()> deliver;
        if (status.ok()) {
            deliver = [source, bytes = Flatten(call->response)]() mutable { source.SetResult(std::move(bytes)); };
        } else {
            deliver = [source, code = static_cast<int>(status.error_code()),
                       message = status.error_message()]() mutable {
                source.SetError(std::make_exception_ptr(RpcError(code, message)));
            };
        }
        // In flight until its answer is queued for the main thread, which the next frame drains.
        if (auto target = queue.lock()) target->Post(std::move(deliver));
        yk::PendingWork::End();
        impl->Release(call.get());
    };
    yk::PendingWork::Begin();
    _impl->stub->UnaryCall(&call->context, "/" + method, grpc::StubOptions(), &call->request, &call->response,
                           std::move(done));
    return source.GetTask();
}

}  // namespace service
