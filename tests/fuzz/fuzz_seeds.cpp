// Seeds for the fuzzers, so that they start from what really passes: a few driver scripts are played against a
// server of this program's own, which hands over every call with its answer, and the records the game saved are
// read back after each script.
//     fuzz_seeds SCRIPTS... OUTPUT
// fills OUTPUT/request (the request fuzzer's form: the operation's index, the id flag, the body), OUTPUT/reply (the
// bodies of the answers) and OUTPUT/save_file (the save file fuzzer's form: 1, then the record as it is before its
// encryption). A file is named by a hash of its bytes, so that a seed met twice is kept once.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "drive/driver.h"
#include "fuzz/operations.h"
#include "platform/assets/content.h"
#include "platform/os/files.h"
#include "resources/aes_extension.h"
#include "resources/local_data_repository.h"
#include "resources/storage_settings.h"
#include "server/game_server.h"
#include "server/game_service.h"
#include "service/userdata/local_records.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Larger bodies (the master data) would only slow every run of the fuzzers down.
constexpr std::size_t kLargestSeed = 64 * 1024;

class Seeds {
public:
    explicit Seeds(fs::path folder) : _folder(std::move(folder)) { fs::create_directories(_folder); }

    void Add(const Bytes& bytes) {
        if (bytes.empty() || bytes.size() > kLargestSeed) return;
        std::uint64_t hash = 14695981039346656037ull;
        for (const std::uint8_t byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
        const std::lock_guard lock(_mutex);
        std::ofstream(_folder / fmt::format("{:016x}", hash), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    fs::path _folder;
    std::mutex _mutex;
};

/// The server reads the game's clock once the game has one, so that a day moved on by the script passes for both.
class FollowingClock final : public server::Clock {
public:
    server::WallTime Now() const override {
        const yk::Clock* clock = game.load();
        const yk::Instant now = clock ? clock->Now() : yk::ManualClock().Now();
        return server::WallTime(std::chrono::duration_cast<server::WallTime::duration>(
            std::chrono::seconds(now.seconds) + std::chrono::nanoseconds(now.nanos)));
    }
    server::SteadyTime Steady() const override { return std::chrono::steady_clock::now(); }

    std::atomic<const yk::Clock*> game = nullptr;
};

Bytes RequestSeed(const server::Request& request) {
    const auto* found = std::ranges::find_if(
        fuzz::kOperations, [&](std::string_view operation) { return request.path == fmt::format("/{}", operation); });
    if (found == std::end(fuzz::kOperations)) return {};
    Bytes seed{static_cast<std::uint8_t>(found - std::begin(fuzz::kOperations)),
               static_cast<std::uint8_t>(request.userIds.empty() ? 0 : 1)};
    seed.insert(seed.end(), request.body.begin(), request.body.end());
    return seed;
}

Bytes ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The game's own keys to its records, read while the game runs.
OrvCA::StorageSettings StorageKeys() {
    const auto storage = yk::Resources::Load<yk::DataAsset>("Settings/Storage");
    if (!storage) throw std::runtime_error("no storage settings in the content");
    return OrvCA::StorageSettings::FromData(storage->data);
}

/// The records the game keeps, decrypted with its keys.
void AddSaveFiles(Seeds& seeds, const OrvCA::StorageSettings& keys) {
    OrvCA::LocalData::LocalDataRepository repository(keys, yk::Folders::Current().persistent);
    const auto aes = OrvLib::Extensions::AESExtension::CreateAesManaged(keys.LocalDataKey, keys.LocalDataIv);
    for (const std::string_view name : {userdata::Account::kFileName, userdata::SystemData::kFileName}) {
        const fs::path file = repository.FilePathOf(std::string(name));
        if (!fs::exists(file)) continue;
        const auto plain = OrvLib::Extensions::AESExtension::Decrypt(ReadFile(file), aes.get());
        if (!plain) continue;
        Bytes seed{1};
        seed.insert(seed.end(), plain->begin(), plain->end());
        seeds.Add(seed);
    }
}

int Play(const fs::path& script, const fs::path& output) {
    Seeds requests(output / "request");
    Seeds replies(output / "reply");
    Seeds saves(output / "save_file");
    const fs::path data = fs::temp_directory_path() / fmt::format("yoiakari-fuzz-seeds-{}", ::getpid());
    fs::remove_all(data);

    FollowingClock clock;
    server::ServerOptions options{.masterFile = yk::ContentBesideProgram() / "Master" / "Master.bin",
                                  .clock = &clock,
                                  .onAnswer = [&](const server::Request& request, const server::Response& response) {
                                      requests.Add(RequestSeed(request));
                                      if (response.status == server::Response::kOk) replies.Add(response.body);
                                  }};
    server::GameServer server;
    const int port = server.Start(data / "data", "127.0.0.1", 0, options);

    yk::drive::DriverOptions driving;
    driving.game.dataDir = data;
    driving.game.server = yk::ServerAddress{"127.0.0.1", port};
    int code = 0;
    {
        yk::drive::Driver driver(driving, std::cout);
        clock.game = &driver.Clock();
        // The script ends the game, so the keys are read before it runs.
        const OrvCA::StorageSettings keys = StorageKeys();
        std::ifstream in(script);
        code = driver.RunScript(in, script.filename().string());
        AddSaveFiles(saves, keys);
        clock.game = nullptr;
    }
    server.Stop();
    fs::remove_all(data);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: fuzz_seeds SCRIPT... OUTPUT\n";
        return 2;
    }
    const fs::path output = argv[argc - 1];
    int code = 0;
    for (int i = 1; i < argc - 1; ++i) code = std::max(code, Play(argv[i], output));
    return code;
}
