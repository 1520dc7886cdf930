// A real HTTP server on a loopback port for the download and API tests, with routes that misbehave.
#pragma once

#define CPPHTTPLIB_OPENSSL_SUPPORT
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/objects/runtime.h"

namespace OrvLib::Testing {

class LoopbackServer {
public:
    explicit LoopbackServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
        : _server(std::move(server)) {
        _server->Get("/stall", [](const httplib::Request&, httplib::Response& response) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            response.set_content("late", "text/plain");
        });
        _server->Get("/cut", [](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(1000, "application/octet-stream",
                                          [](size_t offset, size_t, httplib::DataSink& sink) {
                                              if (offset >= 400) return false;  // hang up half way
                                              sink.write(std::string(400, 'y').data(), 400);
                                              return true;
                                          });
        });
    }
    /// Starts listening; add routes before.
    void Start() {
        _port = _server->bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server->listen_after_bind(); });
        while (!_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        _server->stop();
        if (_thread.joinable()) _thread.join();
    }
    httplib::Server& Routes() { return *_server; }
    std::string Url(const std::string& path = "", const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(_port) + path;
    }

private:
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;
};

/// A certificate for "localhost" signed by its own key, made by openssl in `folder`, and the key's public half as
/// DER, as a pinned key is read. `made` is false when openssl failed.
struct SelfSignedCertificate {
    std::string key, cert, publicKey;
    bool made = false;
    explicit SelfSignedCertificate(const std::filesystem::path& folder)
        : key((folder / "key.pem").string()),
          cert((folder / "cert.pem").string()),
          publicKey((folder / "pub.der").string()) {
        made = std::system(fmt::format("openssl req -x509 -newkey rsa:2048 -nodes -keyout {} -out {} -days 1 "
                                       "-subj /CN=localhost 2>/dev/null && openssl rsa -in {} -RSAPublicKey_out "
                                       "-outform DER -out {} 2>/dev/null",
                                       key, cert, key, publicKey)
                               .c_str()) == 0;
    }
};

/// Runs frames until the condition holds, for at most `seconds` of real time; true when it held.
inline bool FramesUntil(yk::Runtime& runtime, const std::function<bool()>& condition, double seconds = 10) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        runtime.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

/// How a stream ended, with every value it gave.
template <class T>
struct StreamOutcome {
    bool done = false;
    std::vector<T> values;
    std::exception_ptr error;
};

/// Subscribes and runs frames until the stream ends (at most 10 s of real time; a test failure past that).
template <class T>
StreamOutcome<T> WaitFor(yk::Runtime& runtime, const yk::Observable<T>& stream) {
    auto outcome = std::make_shared<StreamOutcome<T>>();
    stream.Subscribe([outcome](const T& v) { outcome->values.push_back(v); },
                     [outcome](std::exception_ptr e) {
                         outcome->error = e;
                         outcome->done = true;
                     },
                     [outcome] { outcome->done = true; });
    EXPECT_TRUE(FramesUntil(runtime, [&] { return outcome->done; }));
    return *outcome;
}

/// A folder of its own per test, removed afterwards.
struct TemporaryFolder {
    std::filesystem::path path;
    explicit TemporaryFolder(const std::string& name)
        : path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TemporaryFolder() { std::filesystem::remove_all(path); }
};

}  // namespace OrvLib::Testing
