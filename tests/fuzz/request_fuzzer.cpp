// Requests as a client may send them, to every operation of the service but the two that change the master data
// and maintenance for everyone, with and without the caller's id: each is
// answered or refused, and none may make the service fail inside (status 13) or the process go down.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "fuzz/operations.h"
#include "server/account_store.h"
#include "server/game_service.h"
#include "service/protocol/outputs.h"
#include "wire/fields.h"

namespace {

using namespace server;

class FixedClock final : public Clock {
public:
    WallTime Now() const override { return WallTime(std::chrono::seconds(1612148645)); }
    SteadyTime Steady() const override { return SteadyTime(); }
};

wire::Bytes ShippedMaster() {
    std::ifstream in(YOIAKARI_CONTENT_DIR "/Master/Master.bin", std::ios::binary);
    if (!in) {
        fmt::print(stderr, "no master blob in " YOIAKARI_CONTENT_DIR ": build the content first\n");
        std::abort();
    }
    return wire::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Service {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / fmt::format("yoiakari-request-fuzz-{}", ::getpid());
    FixedClock clock;
    SeededIds ids{7};
    std::unique_ptr<GameService> service;
    std::unique_ptr<GameService::Session> session;
    std::string user;

    Service() {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const auto database = folder / "accounts.db";
        AccountStore::Prepare(database);
        service = std::make_unique<GameService>(database, MasterCatalog::Load(ShippedMaster(), wire::Timestamp{}),
                                                NewAccountSettings{}, "fuzz", clock, ids,
                                                GameService::Options{.debugServices = true});
        session = service->OpenSession();
        const Response created = session->Handle(
            {.path = "/IUserService/CreateUser", .body = wire::Serialize(ServerShared::Text("ヴェサ"))});
        user = wire::Deserialize<ServerShared::Outputs::CreateUserOutput>(created.body).UserID.value();
    }
    ~Service() {
        session.reset();
        service.reset();
        std::filesystem::remove_all(folder);
    }
};

}  // namespace

// The first byte picks the operation; the second says whether the caller's id goes in the metadata (bit 0) and
// whether the body starts with it as the first argument (bit 1, with bits 2-3 the count of further arguments that
// the rest of the input holds).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Service fixture;
    if (size < 2) return 0;
    Request request{.path = fmt::format("/{}", fuzz::kOperations[data[0] % std::size(fuzz::kOperations)])};
    if (data[1] & 1) request.userIds.push_back(fixture.user);
    wire::Writer body;
    if (data[1] & 2) {
        const std::uint32_t further = (data[1] >> 2) & 3;
        if (further > 0) body.WriteArrayHeader(1 + further);
        wire::Write(body, ServerShared::Text(fixture.user));
    }
    request.body = std::move(body).Take();
    request.body.insert(request.body.end(), data + 2, data + size);

    const Response response = fixture.session->Handle(request);
    if (response.ticket != 0) fixture.service->Delivered(response.ticket, true);
    if (response.status == Response::kInternal) {
        fmt::print(stderr, "{} failed inside the service: {}\n", request.path, response.reason);
        std::abort();
    }
    return 0;
}
