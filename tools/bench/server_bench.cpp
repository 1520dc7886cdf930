// GetUser over loopback against an empty gRPC round trip in the same run, with one account and with 10,000.
#include <benchmark/benchmark.h>
#include <grpcpp/generic/async_generic_service.h>
#include <grpcpp/generic/generic_stub.h>
#include <grpcpp/grpcpp.h>

#include <unistd.h>

#include "masterdata/database_builder.h"
#include "server/game_server.h"
#include "service/protocol/outputs.h"
#include "wire/fields.h"

namespace server {
namespace {

// Each account costs one CreateUser round trip in the Fixture constructor, outside the timed loop;
// the setup is repeated whenever the library enters the benchmark again to settle its iteration
// count.
constexpr int kManyAccounts = 10'000;

// The rows a new account needs, and no more.
wire::Bytes SmallMaster() {
    using namespace master;
    DatabaseBuilder builder;
    // These rows refer to each other: both pieces of equipment name character 1, whose
    // LimitBreakItemID 401 is the last id in the item list below.
    builder.Append(std::vector<Character>{{.ID = 1, .LimitBreakItemID = 401}});
    builder.Append(
        std::vector<Equipment>{{.ID = 1001, .CharacterID = 1, .Category = 1},
                               {.ID = 1002, .CharacterID = 1, .Category = 2, .SkinName = "original_costume"}});
    std::vector<Item> items;
    for (const std::uint32_t id : {101, 102, 201, 202, 203, 301, 302, 303, 401}) items.push_back({.ID = id});
    builder.Append(items);
    builder.Append(std::vector<Stage>{{.ID = 1}, {.ID = 2}});
    return builder.Build();
}

/// A unary call with raw bodies, as the game's client makes it.
class Caller {
public:
    explicit Caller(int port) {
        grpc::ChannelArguments arguments;
        // Without this, a proxy set in the environment could be used for the loopback calls too.
        arguments.SetInt(GRPC_ARG_ENABLE_HTTP_PROXY, 0);
        _stub = std::make_unique<grpc::GenericStub>(grpc::CreateCustomChannel(
            "127.0.0.1:" + std::to_string(port), grpc::InsecureChannelCredentials(), arguments));
    }

    // Blocks until the call is over. Only one operation is ever outstanding on the private queue,
    // so the next event must be this call's and the tag is not compared; two threads sharing a
    // Caller would break that. An empty `user` sends no userid metadata, as for CreateUser.
    wire::Bytes Call(const std::string& path, const wire::Bytes& body, const std::string& user = {}) {
        grpc::ClientContext context;
        if (!user.empty()) context.AddMetadata("userid", user);
        const grpc::Slice slice(body.data(), body.size());
        const grpc::ByteBuffer request(&slice, 1);
        grpc::ByteBuffer response;
        grpc::Status status;
        auto call = _stub->PrepareUnaryCall(&context, path, request, &_queue);
        call->StartCall();
        // Finish only registers where the results go: `response` and `status` must stay in scope,
        // unread, until Next returns.
        call->Finish(&response, &status, this);
        void* tag = nullptr;
        bool ok = false;
        _queue.Next(&tag, &ok);
        if (!status.ok()) throw std::runtime_error(path + ": " + status.error_message());
        std::vector<grpc::Slice> slices;
        wire::Bytes reply;
        if (response.Dump(&slices).ok()) {
            for (const grpc::Slice& part : slices) reply.insert(reply.end(), part.begin(), part.end());
        }
        return reply;
    }

private:
    std::unique_ptr<grpc::GenericStub> _stub;
    grpc::CompletionQueue _queue;
};

/// A server that answers every call at once with an empty map: the floor that GetUser is measured against.
class EchoServer {
public:
    EchoServer() {
        grpc::ServerBuilder builder;
        // Port 0 lets the system pick a free port, which BuildAndStart writes into _port.
        builder.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(), &_port);
        builder.RegisterCallbackGenericService(&_service);
        _server = builder.BuildAndStart();
    }
    int Port() const { return _port; }

private:
    // One per call, freeing itself. The constructor asks for the request, OnReadDone answers and
    // finishes, and OnDone comes last, when gRPC is done with the buffers; they are members
    // because the operations outlive the methods that start them.
    class Reactor final : public grpc::ServerGenericBidiReactor {
    public:
        Reactor() { StartRead(&_in); }
        void OnReadDone(bool) override {
            const std::uint8_t empty = 0x80;
            const grpc::Slice slice(&empty, 1);
            _out = grpc::ByteBuffer(&slice, 1);
            StartWriteAndFinish(&_out, grpc::WriteOptions(), grpc::Status::OK);
        }
        void OnDone() override { delete this; }

    private:
        grpc::ByteBuffer _in;
        grpc::ByteBuffer _out;
    };
    class Service final : public grpc::CallbackGenericService {
        // The method name is not looked at, so every path gets the same answer, including the
        // Login path that BM_EmptyRoundTrip calls.
        grpc::ServerGenericBidiReactor* CreateReactor(grpc::GenericCallbackServerContext*) override {
            return new Reactor;
        }
    };

    // Declared before _server and so destroyed after it: the service has to outlive the server it
    // is registered with.
    Service _service;
    int _port = 0;
    std::unique_ptr<grpc::Server> _server;
};

/// A running game server in a folder of its own, with `accounts` accounts; the first is the one fetched.
class Fixture {
public:
    // The process id and the account count keep parallel runs and the two cases in separate
    // folders; clearing the folder first drops leftovers from an earlier process with the same id.
    explicit Fixture(int accounts)
        : _folder(std::filesystem::temp_directory_path() /
                  ("yoiakari-server-bench-" + std::to_string(::getpid()) + "-" + std::to_string(accounts))) {
        std::filesystem::remove_all(_folder);
        ServerOptions options;
        options.masterBlob = SmallMaster();
        _caller = std::make_unique<Caller>(_server.Start(_folder, "127.0.0.1", 0, options));
        for (int i = 0; i < accounts; ++i) {
            const auto created = wire::Deserialize<ServerShared::Outputs::CreateUserOutput>(
                _caller->Call("/IUserService/CreateUser", wire::Serialize(ServerShared::Text("bench"))));
            if (i == 0) user = *created.UserID;
        }
        // Serialised once here, so that the timed loop sends ready bytes.
        getUser = wire::Serialize(ServerShared::Text(user));
    }
    ~Fixture() {
        // The client goes first, then the server, and the folder last, when the server has stopped
        // using it.
        _caller.reset();
        _server.Stop();
        std::filesystem::remove_all(_folder);
    }

    Caller& Client() { return *_caller; }

    std::string user;
    wire::Bytes getUser;

private:
    std::filesystem::path _folder;
    GameServer _server;
    std::unique_ptr<Caller> _caller;
};

void BM_EmptyRoundTrip(benchmark::State& state) {
    EchoServer echo;
    Caller caller(echo.Port());
    const wire::Bytes nil = {0xC0};
    for (auto _ : state) benchmark::DoNotOptimize(caller.Call("/IUserService/Login", nil));
}
BENCHMARK(BM_EmptyRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_GetUser(benchmark::State& state) {
    Fixture fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.Client().Call("/IUserService/GetUser", fixture.getUser, fixture.user));
    }
}
BENCHMARK(BM_GetUser)->Arg(1)->Arg(kManyAccounts)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace server
