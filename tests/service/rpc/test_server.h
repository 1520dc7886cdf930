// A small gRPC server on loopback that answers every unary call as the test says: with a body, with any status
// (99 included), with bytes that do not decode, or not at all until released. It records what it received.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "wire/writer.h"

namespace servicetest {

struct ReceivedCall {
    std::string method;  // "/IUserService/GetUser"
    wire::Bytes body;
    std::vector<std::pair<std::string, std::string>> metadata;

    std::vector<std::string> Values(const std::string& key) const {
        std::vector<std::string> values;
        for (const auto& [k, v] : metadata)
            if (k == key) values.push_back(v);
        return values;
    }
};

struct Answer {
    int status = 0;  // 0 is OK
    std::string message;
    wire::Bytes body;
    bool hold = false;  // keep the call open until ReleaseHeld

    static Answer Body(wire::Bytes bytes) { return {0, {}, std::move(bytes), false}; }
    static Answer Status(int code, std::string text = "refused") { return {code, std::move(text), {}, false}; }
    static Answer Hold() { return {0, {}, {}, true}; }
};

class TestServer {
public:
    using Handler = std::function<Answer(const ReceivedCall&)>;

    /// Listens on 127.0.0.1 at `port`, or at a free port when 0.
    explicit TestServer(Handler handler, int port = 0);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    int Port() const { return _port; }
    void SetHandler(Handler handler);
    std::vector<ReceivedCall> Calls() const;
    std::size_t CallCount() const;
    /// Answers every call held so far.
    void ReleaseHeld(const Answer& answer);
    std::size_t HeldCount() const;

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
    int _port = 0;
};

}  // namespace servicetest
