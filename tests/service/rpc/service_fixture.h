// A run time on a manual clock, a loopback test server, and the error filter's popups, title return and battle
// pause recorded by small doubles, so that a test can answer dialogs and look at what the player would see.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../../platform/runtime_fixture.h"
#include "platform/os/clock.h"
#include "service/rpc/call_hooks.h"
#include "service/rpc/rpc_context.h"
#include "service/rpc/rpc_error.h"
#include "service/userdata/account_entity.h"
#include "shell/core/startup.h"
#include "test_server.h"

namespace servicetest {

class FakeDialogs final : public service::IErrorDialogs {
public:
    struct Popup {
        bool yesNo = false;
        std::string text;
        yk::TaskSource<> closed;
        yk::TaskSource<bool> answer;
    };

    yk::Task<> ShowOk(std::string text) override {
        auto popup = std::make_shared<Popup>();
        popup->text = std::move(text);
        popups.push_back(popup);
        return popup->closed.GetTask();
    }
    yk::Task<bool> ShowYesNo(std::string text) override {
        auto popup = std::make_shared<Popup>();
        popup->yesNo = true;
        popup->text = std::move(text);
        popups.push_back(popup);
        return popup->answer.GetTask();
    }
    void Answer(std::size_t index, bool yes) { popups.at(index)->answer.SetResult(yes); }
    void Close(std::size_t index) { popups.at(index)->closed.SetResult(); }

    std::vector<std::shared_ptr<Popup>> popups;
};

/// The title, the battle and the maintenance flag as the error filter sees them.
class FakeShell final : public service::ITitleReturn, public service::IBattlePause, public service::IMaintenanceState {
public:
    void ReturnToTitle() override { ++titleReturns; }
    bool InBattle() const override { return inBattle; }
    void PauseGame() override { paused = true; }
    void ResumeGame() override {
        paused = false;
        ++resumes;
    }
    bool IsMaintenamce() const override { return maintenance; }

    int titleReturns = 0;
    bool inBattle = false;
    bool paused = false;
    int resumes = 0;
    bool maintenance = false;
};

inline wire::Bytes Hex(std::initializer_list<int> bytes) {
    wire::Bytes out;
    for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

class ServiceTest : public yk::testing::RuntimeTest {
protected:
    ServiceTest() {
        Startup::Initialize();  // as the game's host does before anything is installed
        yk::Clock::SetCurrent(&clock);
    }
    ~ServiceTest() override {
        context.reset();
        dialogs->popups.clear();  // a popup left open holds the filter's hooks, and so the dialogs themselves
        yk::Clock::SetCurrent(nullptr);
    }

    /// A server that answers an empty map to everything, unless the test gives a handler.
    void StartServer(TestServer::Handler handler = nullptr, int port = 0) {
        if (!handler) handler = [](const ReceivedCall&) { return Answer::Body(Hex({0x80})); };
        server = std::make_unique<TestServer>(std::move(handler), port);
    }
    void Connect(int port) {
        context = std::make_shared<service::RpcContext>(
            service::ServiceEndpoint{"127.0.0.1", static_cast<std::uint16_t>(port)}, account,
            service::ErrorHandlingFilter::Hooks{dialogs, shell, shell, shell});
        context->Initialize();
    }
    void StartAndConnect(TestServer::Handler handler = nullptr) {
        StartServer(std::move(handler));
        Connect(server->Port());
    }

    /// Runs frames (on real time, for gRPC's threads) until the condition holds; fails the test after 10 s.
    void PumpUntil(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "timed out waiting";
                return;
            }
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    template <class T>
    void Finish(const yk::Task<T>& task) {
        PumpUntil([&] { return task.IsDone(); });
    }
    template <class T>
    decltype(auto) Await(const yk::Task<T>& task) {
        Finish(task);
        return task.Result();
    }
    /// The failure the task ends with; the test fails if it succeeds.
    template <class T>
    std::exception_ptr AwaitFailure(const yk::Task<T>& task) {
        Finish(task);
        auto error = task.Error();
        EXPECT_TRUE(error) << "the call succeeded";
        return error;
    }
    /// Moves the steady clock and runs a frame so that due timers fire.
    void Advance(double seconds) {
        clock.Advance(seconds);
        Frames(1);
    }
    const service::UserServiceClient& User() { return context->UserService(); }

    yk::ManualClock clock;
    std::unique_ptr<TestServer> server;
    std::shared_ptr<userdata::AccountEntity> account = std::make_shared<userdata::AccountEntity>();
    std::shared_ptr<FakeDialogs> dialogs = std::make_shared<FakeDialogs>();
    std::shared_ptr<FakeShell> shell = std::make_shared<FakeShell>();
    std::shared_ptr<service::RpcContext> context;
};

/// Waits for the task and drops its value.
template <class T>
yk::Task<> Ignore(yk::Task<T> task) {
    co_await task;
}

/// The message of a failure, and of the failure inside a CallFailed.
inline std::string MessageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}
inline std::exception_ptr InnerOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const service::CallFailed& failed) {
        return failed.Inner();
    } catch (...) {
        return nullptr;
    }
}
inline int StatusOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const service::RpcError& status) {
        return status.Code();
    } catch (...) {
        return -1;
    }
}

}  // namespace servicetest
