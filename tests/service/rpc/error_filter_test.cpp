// The error filter against a server that misbehaves: maintenance, stalls, refusals and replies that do not decode,
// each ending in the popup and the outcome the player should see.
#include <gtest/gtest.h>

#include "service_fixture.h"

namespace servicetest {
namespace {

using service::kMaintenanceText;
using service::kRetryQuestion;

class ErrorFilter : public ServiceTest {
protected:
    std::size_t Popups() const { return dialogs->popups.size(); }
    const FakeDialogs::Popup& Popup(std::size_t i) const { return *dialogs->popups.at(i); }
    void WaitForPopups(std::size_t count) {
        PumpUntil([&] { return Popups() >= count; });
    }
};

TEST_F(ErrorFilter, MaintenanceFlagFailsAtOnceWithoutSending) {
    StartAndConnect();
    shell->maintenance = true;
    shell->inBattle = true;

    auto first = User().Login();
    auto second = User().GetUser("u");
    EXPECT_EQ(MessageOf(AwaitFailure(first)), kMaintenanceText);
    EXPECT_EQ(MessageOf(AwaitFailure(second)), kMaintenanceText);
    ASSERT_EQ(Popups(), 2u);  // one popup per call
    EXPECT_FALSE(Popup(0).yesNo);
    EXPECT_EQ(Popup(0).text, kMaintenanceText);
    EXPECT_TRUE(shell->paused);
    EXPECT_EQ(shell->titleReturns, 0);

    // Closing the popup leads to the title, and the battle does not stay frozen.
    dialogs->Close(0);
    EXPECT_EQ(shell->titleReturns, 1);
    EXPECT_FALSE(shell->paused);
    Frames(5);
    EXPECT_EQ(server->CallCount(), 0u);

    // Debug calls ignore the flag.
    Await(context->DebugService().AddOrb("u", 1));
    EXPECT_EQ(server->CallCount(), 1u);
}

TEST_F(ErrorFilter, Status99ShowsMaintenanceWithoutPausingAndFailsBeforeThePopupCloses) {
    StartAndConnect([](const ReceivedCall&) { return Answer::Status(service::kMaintenanceStatus, "maintenance"); });
    shell->inBattle = true;

    auto call = User().GetUser("u");
    EXPECT_EQ(MessageOf(AwaitFailure(call)), kMaintenanceText);
    ASSERT_EQ(Popups(), 1u);
    EXPECT_FALSE(Popup(0).yesNo);
    EXPECT_FALSE(shell->paused);
    EXPECT_EQ(shell->titleReturns, 0);
    dialogs->Close(0);
    EXPECT_EQ(shell->titleReturns, 1);
    EXPECT_EQ(server->CallCount(), 1u);
}

TEST_F(ErrorFilter, AReplyWithinTwentyFiveSecondsSucceeds) {
    StartAndConnect([](const ReceivedCall&) { return Answer::Hold(); });
    auto call = User().Login();
    PumpUntil([&] { return server->HeldCount() == 1; });
    Advance(24.9);
    server->ReleaseHeld(Answer::Body(Hex({0xA2, 'o', 'k'})));
    EXPECT_EQ(Await(call), "ok");
    EXPECT_EQ(Popups(), 0u);
}

TEST_F(ErrorFilter, AStallOfTwentyFiveSecondsAsksAndYesResendsTheSameBytes) {
    StartAndConnect([](const ReceivedCall&) { return Answer::Hold(); });
    shell->inBattle = true;
    shell->paused = true;  // paused by something else: a success resumes anyway

    auto call = User().RecoveryStamina("u", 3, {{"i1", 2}});
    PumpUntil([&] { return server->HeldCount() == 1; });
    Advance(24);
    Frames(3);
    EXPECT_EQ(Popups(), 0u);

    Advance(1);
    ASSERT_EQ(Popups(), 1u);
    EXPECT_TRUE(Popup(0).yesNo);
    EXPECT_EQ(Popup(0).text, kRetryQuestion);
    EXPECT_TRUE(shell->paused);
    EXPECT_FALSE(call.IsDone());

    dialogs->Answer(0, true);
    PumpUntil([&] { return server->HeldCount() == 2; });
    const auto calls = server->Calls();
    EXPECT_EQ(calls[1].body, calls[0].body);
    EXPECT_EQ(calls[1].Values("userid"), calls[0].Values("userid"));

    // The abandoned attempt's reply arrives as well and is dropped; the call takes the retry's.
    server->ReleaseHeld(
        Answer::Body(Hex({0x81, 0xAC, 'A', 'f', 't', 'e', 'r', 'F', 'r', 'e', 'e', 'O', 'r', 'b', 0x07})));
    EXPECT_EQ(Await(call).AfterFreeOrb, 7u);
    EXPECT_FALSE(shell->paused);
    EXPECT_EQ(Popups(), 1u);
}

yk::Task<service::Reply> CancelledAttempt(service::CallContext) {
    throw yk::TaskCancelled();
    co_return nullptr;
}

// An attempt dropped with the run that made it (a restart while a claim is in flight) asks nothing: no screen is left
// to answer, and the call ends cancelled.
TEST_F(ErrorFilter, AnAttemptCancelledWithItsRunFailsWithoutAskingOrLeaving) {
    shell->inBattle = true;
    service::ErrorHandlingFilter filter({dialogs, shell, shell, shell});
    auto call = filter.SendAsync(service::CallContext{}, CancelledAttempt);
    auto error = AwaitFailure(call);
    EXPECT_THROW(std::rethrow_exception(error), yk::TaskCancelled);
    EXPECT_EQ(Popups(), 0u);
    EXPECT_EQ(shell->titleReturns, 0);
    EXPECT_FALSE(shell->paused);
}

TEST_F(ErrorFilter, ARefusedConnectionAsksAndNoReturnsToTheTitle) {
    StartServer();
    const int port = server->Port();
    server.reset();
    Connect(port);
    shell->inBattle = true;

    auto call = User().GetUser("u");
    WaitForPopups(1);
    EXPECT_TRUE(Popup(0).yesNo);
    EXPECT_TRUE(shell->paused);

    dialogs->Answer(0, false);
    auto error = AwaitFailure(call);
    EXPECT_EQ(MessageOf(error), service::kRetryFailed);
    EXPECT_EQ(StatusOf(InnerOf(error)), 14);  // unavailable
    EXPECT_EQ(shell->titleReturns, 1);
    EXPECT_FALSE(shell->paused);
}

TEST_F(ErrorFilter, YesReachesAServerThatHasComeBack) {
    StartServer();
    const int port = server->Port();
    server.reset();
    Connect(port);

    auto call = User().Login();
    WaitForPopups(1);
    StartServer([](const ReceivedCall&) { return Answer::Body(Hex({0xA0})); }, port);
    // The channel's reconnect back-off is capped at a second (with some jitter), so one Yes after that reaches it.
    const auto backOff = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    PumpUntil([&] { return std::chrono::steady_clock::now() > backOff; });
    dialogs->Answer(0, true);
    Finish(call);
    EXPECT_EQ(Popups(), 1u);
    EXPECT_EQ(Await(call), "");
}

TEST_F(ErrorFilter, AnUndecodableReplyAsksAndYesTriesAgain) {
    bool broken = true;
    StartAndConnect([&broken](const ReceivedCall&) {
        // Continue accepts only nil; a map is as wrong as bytes that are no MessagePack at all.
        return Answer::Body(broken ? Hex({0x80}) : Hex({0xC0}));
    });
    auto call = User().Continue("u");
    WaitForPopups(1);
    EXPECT_EQ(shell->titleReturns, 0);
    broken = false;
    dialogs->Answer(0, true);
    Await(call);
    EXPECT_EQ(server->CallCount(), 2u);

    server->SetHandler([](const ReceivedCall&) { return Answer::Body(Hex({0xC1})); });
    auto garbled = User().GetUser("u");
    WaitForPopups(2);
    dialogs->Answer(1, false);
    EXPECT_EQ(MessageOf(AwaitFailure(garbled)), service::kRetryFailed);
}

TEST_F(ErrorFilter, TwoFailingCallsEachKeepTheirOwnAnswer) {
    int failuresLeft = 2;
    StartAndConnect([&failuresLeft](const ReceivedCall&) {
        if (failuresLeft-- > 0) return Answer::Status(13, "internal");
        return Answer::Body(Hex({0x81, 0xA6, 'U', 's', 'e', 'r', 'I', 'd', 0xA1, 'u'}));
    });
    auto given_up = User().Login();
    WaitForPopups(1);
    auto retried = User().GetUserDataFromUserIdAndAccountConnectionData("u", "t");
    WaitForPopups(2);
    EXPECT_TRUE(Popup(0).yesNo);
    EXPECT_TRUE(Popup(1).yesNo);

    // No on one popup must not fail the other call, whose player says Yes afterwards.
    dialogs->Answer(0, false);
    Frames(2);
    dialogs->Answer(1, true);

    auto error = AwaitFailure(given_up);
    EXPECT_EQ(MessageOf(error), service::kRetryFailed);
    EXPECT_EQ(StatusOf(InnerOf(error)), 13);
    EXPECT_EQ(Await(retried).UserId, "u");
    EXPECT_EQ(server->CallCount(), 3u);
    EXPECT_EQ(shell->titleReturns, 1);
}

}  // namespace
}  // namespace servicetest
