#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "manual_clock.h"
#include "server/game_server.h"
#include "service/protocol/outputs.h"
#include "wire/fields.h"

namespace server::testing {

/// A reply as the wire carries it: the status code as a number (99 included) and the raw body.
struct RawReply {
    int status = 0;
    std::string message;
    wire::Bytes body;
};

/// A client that sends bodies as they stand over a real loopback channel, as the game's client does: one unary
/// call by method path, "userid" metadata entries as given.
class RawClient {
public:
    explicit RawClient(int port);
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    RawReply Call(std::string_view path, const wire::Bytes& body, const std::vector<std::string>& userIds = {});

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

/// One argument alone, as the client sends it.
template <class T>
wire::Bytes Body(const T& value) {
    return wire::Serialize(value);
}

/// Two or more arguments, as an array in order.
template <class... T>
wire::Bytes Args(const T&... values) {
    wire::Writer out;
    out.WriteArrayHeader(sizeof...(T));
    (wire::Write(out, values), ...);
    return std::move(out).Take();
}

inline const wire::Bytes kNilBody = {0xC0};

std::filesystem::path FreshFolder(std::string_view name);

/// A running server with the test master, debug services on and a manual clock, in a folder of its own.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Starts the server on `on`, a free port when 0.
    void StartServer(int on = 0);
    void Restart();

    /// Calls and expects success, as the user `user` in the metadata (none when empty).
    RawReply Ok(std::string_view path, const wire::Bytes& body, const std::string& user = {});
    template <class T>
    T OkAs(std::string_view path, const wire::Bytes& body, const std::string& user = {}) {
        return wire::Deserialize<T>(Ok(path, body, user).body);
    }

    std::string CreateUser(const std::string& name = "ヴェサ");
    ServerShared::PlayerData Snapshot(const std::string& user);
    /// The account's snapshot as raw bytes, to show that a refused call changed nothing.
    wire::Bytes SnapshotBytes(const std::string& user);

    ManualClock clock;
    std::filesystem::path dataDir;
    std::unique_ptr<GameServer> server;
    std::unique_ptr<RawClient> client;
    int port = 0;
};

/// The record with that master id in a snapshot list, or null.
template <class T>
std::shared_ptr<T> ByMaster(const ServerShared::Array<std::shared_ptr<T>>& list, std::uint32_t masterId) {
    for (const auto& record : list.value()) {
        if (record->MasterID == masterId) return record;
    }
    return nullptr;
}

template <class T>
std::shared_ptr<T> ById(const ServerShared::Array<std::shared_ptr<T>>& list, const ServerShared::Text& id) {
    for (const auto& record : list.value()) {
        if (record->ID == id) return record;
    }
    return nullptr;
}

}  // namespace server::testing
