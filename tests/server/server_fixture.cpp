/*
 * Runs a real server inside the test process and talks to it over a loopback gRPC channel with raw
 * bodies. SetUp makes a fresh folder and starts the server, which reports its port, and the client
 * connects to that port. The helpers for accounts and snapshots go through Ok, so a failed call is
 * reported with its path and message. The folder and the clock outlive a restart, while the
 * server, port and client are replaced.
 */
#include "server_fixture.h"

#include <grpcpp/generic/generic_stub.h>
#include <grpcpp/grpcpp.h>

#include <atomic>

#include <fmt/format.h>

#include "test_master.h"

namespace server::testing {

struct RawClient::Impl {
    std::shared_ptr<grpc::Channel> channel;
    std::unique_ptr<grpc::GenericStub> stub;
};

RawClient::RawClient(int port) : _impl(std::make_unique<Impl>()) {
    grpc::ChannelArguments arguments;
    // A proxy set in the environment must not catch the loopback calls.
    arguments.SetInt(GRPC_ARG_ENABLE_HTTP_PROXY, 0);
    // -1 lifts gRPC's limit on the size of a received message.
    arguments.SetMaxReceiveMessageSize(-1);
    _impl->channel =
        grpc::CreateCustomChannel(fmt::format("127.0.0.1:{}", port), grpc::InsecureChannelCredentials(), arguments);
    _impl->stub = std::make_unique<grpc::GenericStub>(_impl->channel);
}

// Defined here because the unique_ptr needs the complete Impl to delete it.
RawClient::~RawClient() = default;

RawReply RawClient::Call(std::string_view path, const wire::Bytes& body, const std::vector<std::string>& userIds) {
    grpc::ClientContext context;
    for (const std::string& id : userIds) context.AddMetadata("userid", id);
    const grpc::Slice slice(body.data(), body.size());
    const grpc::ByteBuffer request(&slice, 1);
    grpc::ByteBuffer response;
    grpc::CompletionQueue queue;
    auto call = _impl->stub->PrepareUnaryCall(&context, std::string(path), request, &queue);
    call->StartCall();
    grpc::Status status;
    // The queue serves this one call, so the tag's value does not matter. Next blocks until Finish
    // has filled in status and response, which makes Call synchronous.
    call->Finish(&response, &status, reinterpret_cast<void*>(1));
    void* tag = nullptr;
    bool ok = false;
    queue.Next(&tag, &ok);

    RawReply reply{.status = static_cast<int>(status.error_code()), .message = status.error_message()};
    std::vector<grpc::Slice> slices;
    // After a failed call the body stays empty. A reply may arrive in several slices, which are
    // joined in order.
    if (status.ok() && response.Dump(&slices).ok()) {
        for (const grpc::Slice& part : slices) reply.body.insert(reply.body.end(), part.begin(), part.end());
    }
    return reply;
}

std::filesystem::path FreshFolder(std::string_view name) {
    static std::atomic<int> counter = 0;
    // The process id keeps parallel test runs apart, the counter the folders within one run.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / fmt::format("yoiakari-server-{}-{}-{}", name, ::getpid(), counter++);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

void ServerTest::SetUp() {
    dataDir = FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    StartServer();
}

void ServerTest::TearDown() {
    // The server goes before its folder, as it has files open there.
    client.reset();
    server.reset();
    std::filesystem::remove_all(dataDir);
}

void ServerTest::StartServer(int on) {
    server = std::make_unique<GameServer>();
    ServerOptions options;
    options.masterBlob = TestMasterBlob();
    options.debugServices = true;
    options.clock = &clock;
    port = server->Start(dataDir, "127.0.0.1", on, options);
    client = std::make_unique<RawClient>(port);
}

void ServerTest::Restart() {
    client.reset();
    server->Stop();
    StartServer();
}

RawReply ServerTest::Ok(std::string_view path, const wire::Bytes& body, const std::string& user) {
    RawReply reply = client->Call(path, body, user.empty() ? std::vector<std::string>{} : std::vector{user});
    EXPECT_EQ(reply.status, 0) << path << ": " << reply.message;
    return reply;
}

std::string ServerTest::CreateUser(const std::string& name) {
    const auto output =
        OkAs<ServerShared::Outputs::CreateUserOutput>("/IUserService/CreateUser", Body(ServerShared::Text(name)));
    return output.UserID.value();
}

ServerShared::PlayerData ServerTest::Snapshot(const std::string& user) {
    const auto output =
        OkAs<ServerShared::Outputs::GetUserOutput>("/IUserService/GetUser", Body(ServerShared::Text(user)), user);
    return *output.PlayerData;
}

wire::Bytes ServerTest::SnapshotBytes(const std::string& user) {
    return Ok("/IUserService/GetUser", Body(ServerShared::Text(user)), user).body;
}

}  // namespace server::testing
