/*
 * Serves gRPC calls of any method name through one generic service: each call becomes a
 * CallReactor that reads one message, hands it to a worker and sends back one reply or an error
 * status. gRPC's threads run the reactor's callbacks while WorkerPool threads run the session's
 * Handle, so a slow rule does not hold up the transport. The reactor deletes itself in OnDone,
 * after telling the service whether a ticketed reply went out. RpcEndpoint owns the pool, the
 * service and the server, and takes the server down before the pool that its calls post to.
 */
#include "server/rpc_endpoint.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <grpcpp/generic/async_generic_service.h>
#include <grpcpp/grpcpp.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "server/game_service.h"

namespace server {
namespace {

// 256 MiB, or 268,435,456 bytes, which still fits the int that gRPC takes.
constexpr int kMaxMessageBytes = 256 << 20;
// How long a stop waits for the calls under way before it cancels them.
constexpr auto kShutdownGrace = std::chrono::seconds(1);

// Tells "the port is taken" apart from other failures, which gRPC reports only as a failed start.
void CheckPortFree(const std::string& host, int port) {
    // With port 0 the system picks a free port, so there is nothing to probe.
    if (port == 0) return;
    sockaddr_storage address{};
    socklen_t length = 0;
    int family = AF_INET;
    if (auto* v4 = reinterpret_cast<sockaddr_in*>(&address); inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<std::uint16_t>(port));
        length = sizeof(sockaddr_in);
    } else if (auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
               inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
        family = AF_INET6;
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<std::uint16_t>(port));
        length = sizeof(sockaddr_in6);
    } else {
        return;  // a host name: gRPC resolves it
    }
    const int probe = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return;
    // As the listener will: connections that this port's last server closed may still wait out their time on it,
    // which keeps only a listener without this option off the port.
    const int reuse = 1;
    ::setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    const int result = ::bind(probe, reinterpret_cast<sockaddr*>(&address), length);
    // Saved at once, because close may change errno.
    const int error = errno;
    ::close(probe);
    // Other bind failures, such as an address that this machine does not have, are left for gRPC's
    // start to report.
    if (result != 0 && error == EADDRINUSE) {
        throw std::runtime_error(fmt::format("cannot listen on {}: the port is in use", JoinHostPort(host, port)));
    }
}

/// Runs jobs on a fixed set of threads, each with its own session.
class WorkerPool {
public:
    using Job = std::function<void(GameService::Session&)>;

    // The constructing thread opens one session for each worker, so no two workers share one. The
    // mutex, queue and flag are declared before _threads because a worker uses them as soon as it
    // starts.
    WorkerPool(GameService& service, int count) {
        for (int i = 0; i < count; ++i) {
            _threads.emplace_back([this, session = service.OpenSession()] { Run(*session); });
        }
    }

    // Jobs already queued still run before the join returns, since a worker leaves only when the
    // queue is empty.
    ~WorkerPool() {
        {
            const std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _wake.notify_all();
        for (std::thread& thread : _threads) thread.join();
    }

    void Post(Job job) {
        {
            const std::lock_guard lock(_mutex);
            _jobs.push_back(std::move(job));
        }
        _wake.notify_one();
    }

private:
    void Run(GameService::Session& session) {
        while (true) {
            Job job;
            {
                std::unique_lock lock(_mutex);
                _wake.wait(lock, [&] { return _stopping || !_jobs.empty(); });
                // Past the wait, an empty queue can only mean that the pool is stopping.
                if (_jobs.empty()) return;
                job = std::move(_jobs.front());
                _jobs.pop_front();
            }
            // Runs outside the lock, so that other workers can take jobs and callers can post
            // meanwhile.
            job(session);
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;
    bool _stopping = false;
    std::vector<std::thread> _threads;
};

/// One unary call over the generic bidirectional stream: read the request, answer once, finish.
class CallReactor final : public grpc::ServerGenericBidiReactor {
public:
    CallReactor(GameService& service, WorkerPool& workers, std::atomic<int>& inFlight,
                grpc::GenericCallbackServerContext* context)
        : _service(service), _workers(workers), _inFlight(inFlight), _context(context) {
        ++_inFlight;
        StartRead(&_in);
    }

    void OnReadDone(bool ok) override {
        // The client ended the call without a message. No ticket has been given out yet, so OnDone
        // will report nothing.
        if (!ok) {
            Finish(grpc::Status(grpc::StatusCode::INVALID_ARGUMENT, "no request body"));
            return;
        }
        Request request;
        request.path = _context->method();
        // All values sent under this key are passed on, not just the first. They are not
        // null-terminated, hence the explicit size.
        const auto [first, last] = _context->client_metadata().equal_range("userid");
        for (auto entry = first; entry != last; ++entry)
            request.userIds.emplace_back(entry->second.data(), entry->second.size());
        std::vector<grpc::Slice> slices;
        // One message may arrive in several slices; they are joined in order.
        if (_in.Dump(&slices).ok()) {
            for (const grpc::Slice& slice : slices) request.body.insert(request.body.end(), slice.begin(), slice.end());
        }
        // The reactor outlives the queued job: gRPC calls OnDone only after Finish, and it is
        // Respond that leads there.
        _workers.Post(
            [this, request = std::move(request)](GameService::Session& session) { Respond(session.Handle(request)); });
    }

    // The call finishes with OK even after a failed write; _sent carries the failure to OnDone.
    void OnWriteDone(bool ok) override {
        _sent = ok;
        Finish(grpc::Status::OK);
    }

    void OnCancel() override { _cancelled = true; }

    // The last callback of a call, so the object may go. A reply counts as delivered only if its
    // write succeeded and the call was not cancelled. The count drops after the report, so that
    // the wait in Shutdown covers the report too.
    void OnDone() override {
        if (_ticket != 0) _service.Delivered(_ticket, _sent && !_cancelled);
        --_inFlight;
        delete this;
    }

private:
    void Respond(Response response) {
        _ticket = response.ticket;
        if (response.status != Response::kOk) {
            // Status 99 is outside gRPC's enumeration but travels as it is.
            Finish(grpc::Status(static_cast<grpc::StatusCode>(response.status), response.reason));
            return;
        }
        // The slice copies the body, which is gone when this function returns. _out is a member
        // because gRPC needs the buffer until OnWriteDone.
        const grpc::Slice slice(response.body.data(), response.body.size());
        _out = grpc::ByteBuffer(&slice, 1);
        StartWrite(&_out);
    }

    GameService& _service;
    WorkerPool& _workers;
    std::atomic<int>& _inFlight;
    grpc::GenericCallbackServerContext* _context;
    grpc::ByteBuffer _in;
    grpc::ByteBuffer _out;
    std::uint64_t _ticket = 0;
    bool _sent = false;
    bool _cancelled = false;
};

class GenericService final : public grpc::CallbackGenericService {
public:
    GenericService(GameService& service, WorkerPool& workers) : _service(service), _workers(workers) {}

    grpc::ServerGenericBidiReactor* CreateReactor(grpc::GenericCallbackServerContext* context) override {
        return new CallReactor(_service, _workers, _inFlight, context);
    }

    int InFlight() const { return _inFlight.load(); }

private:
    GameService& _service;
    WorkerPool& _workers;
    std::atomic<int> _inFlight = 0;
};

}  // namespace

std::string JoinHostPort(const std::string& host, int port) {
    if (host.find(':') != std::string::npos && host.front() != '[') return fmt::format("[{}]:{}", host, port);
    return fmt::format("{}:{}", host, port);
}

struct RpcEndpoint::Impl {
    Impl(GameService& service, int workerCount) : workers(service, workerCount), generic(service, workers) {}

    // The order matters: members are destroyed in reverse, so the server goes first and the
    // workers that its calls depend on go last.
    WorkerPool workers;
    GenericService generic;
    std::unique_ptr<grpc::Server> server;
    int port = 0;
};

// The workers start before the port is tried. When this constructor throws, destroying _impl stops
// and joins them.
RpcEndpoint::RpcEndpoint(GameService& service, const std::string& address, int port, int workers)
    : _impl(std::make_unique<Impl>(service, workers)) {
    CheckPortFree(address, port);
    grpc::ServerBuilder builder;
    // gRPC stores the bound port here during the start: the chosen one if 0 was asked for, or 0 if
    // the binding failed.
    builder.AddListeningPort(JoinHostPort(address, port), grpc::InsecureServerCredentials(), &_impl->port);
    // With port reuse on, a second server could share the port and take some of its connections
    // instead of failing to start.
    builder.AddChannelArgument(GRPC_ARG_ALLOW_REUSEPORT, 0);
    builder.SetMaxReceiveMessageSize(kMaxMessageBytes);
    builder.SetMaxSendMessageSize(kMaxMessageBytes);
    builder.RegisterCallbackGenericService(&_impl->generic);
    _impl->server = builder.BuildAndStart();
    if (!_impl->server || _impl->port == 0) {
        _impl->server.reset();
        throw std::runtime_error(fmt::format("cannot listen on {}: the address is not available or the port is in use",
                                             JoinHostPort(address, port)));
    }
}

RpcEndpoint::~RpcEndpoint() {
    Shutdown();
}

int RpcEndpoint::Port() const {
    return _impl->port;
}

// Can be called again: the first call resets the server, and the destructor's call then returns at
// once.
void RpcEndpoint::Shutdown() {
    if (!_impl->server) return;
    // An idle client in another process notices the closing connection only at its next poll, seconds later, and
    // a deadline would wait for that; so wait for the calls alone, then close at once.
    const auto until = std::chrono::steady_clock::now() + kShutdownGrace;
    while (_impl->generic.InFlight() > 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A deadline of now cancels the calls still under way. The workers must still be running here,
    // because a call with a queued job ends only after that job has responded.
    _impl->server->Shutdown(std::chrono::system_clock::now());
    _impl->server->Wait();
    _impl->server.reset();
}

}  // namespace server
