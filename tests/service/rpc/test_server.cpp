/*
 * Runs a gRPC server on the loopback address that takes any method name, records each request it
 * reads and lets the test's handler choose the reply. Each call gets its own Reactor, which reads
 * one message, passes it to Impl::Handle and then responds or parks itself in the held list.
 * ReleaseHeld later answers the parked ones from the caller's thread. The mutex guards the
 * handler, the recorded calls and the held list, which gRPC's threads and the test share.
 */
#include "test_server.h"

#include <grpcpp/generic/async_generic_service.h>
#include <grpcpp/server.h>
#include <grpcpp/server_builder.h>
#include <grpcpp/support/byte_buffer.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace servicetest {

namespace {

class Reactor;

}  // namespace

struct TestServer::Impl : grpc::CallbackGenericService {
    mutable std::mutex mutex;
    TestServer::Handler handler;
    std::vector<ReceivedCall> calls;
    std::vector<Reactor*> held;
    std::unique_ptr<grpc::Server> server;

    grpc::ServerGenericBidiReactor* CreateReactor(grpc::GenericCallbackServerContext* context) override;
    // The call is recorded before the handler runs, so it counts even while its reply is pending.
    // The handler is copied and run outside the lock, so it may itself use the server's locking
    // methods without a deadlock.
    Answer Handle(const ReceivedCall& call) {
        TestServer::Handler copy;
        {
            std::lock_guard lock(mutex);
            calls.push_back(call);
            copy = handler;
        }
        return copy(call);
    }
};

namespace {

wire::Bytes Flatten(const grpc::ByteBuffer& buffer) {
    std::vector<grpc::Slice> slices;
    wire::Bytes bytes;
    if (!buffer.Dump(&slices).ok()) return bytes;
    for (const auto& slice : slices) bytes.insert(bytes.end(), slice.begin(), slice.end());
    return bytes;
}

class Reactor final : public grpc::ServerGenericBidiReactor {
public:
    Reactor(TestServer::Impl* server, grpc::GenericCallbackServerContext* context)
        : _server(server), _context(context) {
        StartRead(&_request);
    }

    void OnReadDone(bool ok) override {
        // The client ended the call without sending a message.
        if (!ok) {
            Finish(grpc::Status(grpc::StatusCode::INTERNAL, "no request"));
            return;
        }
        ReceivedCall call{_context->method(), Flatten(_request), {}};
        for (const auto& [key, value] : _context->client_metadata()) {
            std::string k(key.data(), key.size());
            // Drops headers added by gRPC, leaving those the client set.
            if (k.starts_with("grpc-") || k == "user-agent") continue;
            call.metadata.emplace_back(std::move(k), std::string(value.data(), value.size()));
        }
        Answer answer = _server->Handle(call);
        if (answer.hold) {
            std::lock_guard lock(_server->mutex);
            // Returning without Finish keeps the call open. Once the lock is released another
            // thread may respond and the reactor may delete itself, so nothing may touch it after
            // this.
            _server->held.push_back(this);
            return;
        }
        Respond(answer);
    }

    void Respond(const Answer& answer) {
        if (answer.status != 0) {
            Finish(grpc::Status(static_cast<grpc::StatusCode>(answer.status), answer.message));
            return;
        }
        grpc::Slice slice(answer.body.data(), answer.body.size());
        // Kept in a member because the write goes on after this method returns.
        _response = grpc::ByteBuffer(&slice, 1);
        StartWriteAndFinish(&_response, grpc::WriteOptions(), grpc::Status::OK);
    }

    // The last callback for the call, which frees the reactor allocated in CreateReactor.
    void OnDone() override { delete this; }

private:
    TestServer::Impl* _server;
    grpc::GenericCallbackServerContext* _context;
    grpc::ByteBuffer _request;
    grpc::ByteBuffer _response;
};

}  // namespace

grpc::ServerGenericBidiReactor* TestServer::Impl::CreateReactor(grpc::GenericCallbackServerContext* context) {
    return new Reactor(this, context);
}

TestServer::TestServer(Handler handler, int port) : _impl(std::make_unique<Impl>()) {
    _impl->handler = std::move(handler);
    grpc::ServerBuilder builder;
    // Without port sharing, a port already in use makes the start fail.
    builder.AddChannelArgument(GRPC_ARG_ALLOW_REUSEPORT, 0);
    // Port 0 lets the system choose, and _port receives the port actually bound.
    builder.AddListeningPort("127.0.0.1:" + std::to_string(port), grpc::InsecureServerCredentials(), &_port);
    builder.RegisterCallbackGenericService(_impl.get());
    _impl->server = builder.BuildAndStart();
    if (!_impl->server || _port == 0) throw std::runtime_error("the test server could not listen");
}

TestServer::~TestServer() {
    // Must come before Shutdown: a parked reactor never finishes by itself, and the server would
    // wait for it.
    ReleaseHeld(Answer::Status(1, "server stopping"));
    _impl->server->Shutdown(std::chrono::system_clock::now() + std::chrono::seconds(2));
    _impl->server->Wait();
}

void TestServer::SetHandler(Handler handler) {
    std::lock_guard lock(_impl->mutex);
    _impl->handler = std::move(handler);
}

std::vector<ReceivedCall> TestServer::Calls() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->calls;
}

std::size_t TestServer::CallCount() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->calls.size();
}

std::size_t TestServer::HeldCount() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->held.size();
}

void TestServer::ReleaseHeld(const Answer& answer) {
    std::vector<Reactor*> held;
    {
        std::lock_guard lock(_impl->mutex);
        // Emptying the list under the lock ensures that each reactor is answered only once; the
        // responses then go out without the lock.
        held.swap(_impl->held);
    }
    for (Reactor* reactor : held) reactor->Respond(answer);
}

}  // namespace servicetest
