// The game's log wrapper: the forms that point a line at an object carry its path, and nothing is written in a
// release build or for an assertion; a release build's errors and exceptions are still counted, unseen.
#include "framework/debug.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/os/handled_failure.h"
#include "platform/runtime_fixture.h"

namespace {

// Carries both a message and the handled-failure mark, so the release test can show that
// LogException leaves such an exception out of the count and the report.
struct Told : std::runtime_error, yk::HandledFailure {
    using std::runtime_error::runtime_error;
};

class DebugTest : public yk::testing::RuntimeTest {
protected:
    DebugTest() {
        // The callback holds this, so the destructor has to take the listener away before the
        // entries vector goes.
        _listener = yk::Log::AddListener([this](const yk::LogEntry& entry) { entries.push_back(entry); });
    }
    ~DebugTest() override { yk::Log::RemoveListener(_listener); }

    /// Every form that points at an object, each writing "n = 7".
    void WriteEveryContextForm(const yk::GameObject& context) {
        Debug::LogFormat(context, "n = {}", 7);
        Debug::LogWarningFormat(context, "n = {}", 7);
        Debug::LogErrorFormat(context, "n = {}", 7);
        Debug::LogAssertion("n = 7", context);
        Debug::LogAssertion("n = 7");
    }

    std::vector<yk::LogEntry> entries;

private:
    int _listener = 0;
};

TEST_F(DebugTest, TheContextFormsWriteTheirLineAtTheObjectsPath) {
    yk::GameObject& parent = Rt().CreateObject("Hud");
    yk::GameObject& gauge = Rt().CreateObject("Gauge", &parent);
    WriteEveryContextForm(gauge);
    // Of the five calls only LogErrorFormat counts as an error; the warning and the two assertions
    // do not.
    ExpectErrors(1);

    // An assert rather than an expect, because the loop below indexes types by the entry's
    // position and a fourth entry would read past its end.
    ASSERT_EQ(entries.size(), 3u) << "assertions write nothing";
    const yk::LogType types[] = {yk::LogType::Log, yk::LogType::Warning, yk::LogType::Error};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].type, types[i]);
        EXPECT_EQ(entries[i].message, "n = 7");
        EXPECT_EQ(entries[i].context, gauge.Path());
    }
    EXPECT_NE(gauge.Path().find("Hud"), std::string::npos);
}

TEST_F(DebugTest, AReleaseBuildWritesNothingAndDrawsNoLineButStillReportsItsErrorsUnseen) {
    Debug::SetEngineFlag(false);
    // Setting the flag is not enough on its own: the reset makes the log read it afresh, as the
    // listener that runs before each test does with true.
    Debug::ResetForNewRun();
    std::vector<yk::LogEntry> unseen;
    // The final true asks for entries that are not shown as well; the fixture's own listener is
    // added without it and so stays empty here.
    const int hearsUnseen = yk::Log::AddListener([&](const yk::LogEntry& entry) { unseen.push_back(entry); }, true);
    int lines = 0;
    Debug::SetLineSink([&](const Debug::Line&) { ++lines; });
    yk::GameObject& hud = Rt().CreateObject("Hud");

    ::testing::internal::CaptureStderr();
    WriteEveryContextForm(hud);
    Debug::LogException(std::make_exception_ptr(std::runtime_error("the oil ran dry")), hud);
    Debug::LogException(std::make_exception_ptr(Told("the player was told")));
    Debug::LogErrorFormat("{} wicks", 2);
    Debug::DrawLine({0, 0, 0}, {1, 1, 0});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the terminal stays quiet";
    // Both this listener and the line sink below capture locals by reference, so they are taken
    // off before the test returns.
    yk::Log::RemoveListener(hearsUnseen);
    Debug::SetLineSink(nullptr);

    EXPECT_TRUE(entries.empty()) << "the game's own listeners hear nothing";
    EXPECT_EQ(lines, 0);
    // Three are counted: the error among the context forms, the runtime_error and the "2 wicks"
    // line. Told is not.
    ExpectErrors(3);
    const struct {
        yk::LogType type;
        std::string message, context;
    } reported[] = {{yk::LogType::Error, "n = 7", hud.Path()},
                    {yk::LogType::Exception, "the oil ran dry", hud.Path()},
                    {yk::LogType::Error, "2 wicks", ""}};
    ASSERT_EQ(unseen.size(), std::size(reported)) << "only errors and exceptions are reported, not a handled failure";
    for (std::size_t i = 0; i < unseen.size(); ++i) {
        EXPECT_EQ(unseen[i].type, reported[i].type);
        EXPECT_EQ(unseen[i].message, reported[i].message);
        EXPECT_EQ(unseen[i].context, reported[i].context);
        EXPECT_FALSE(unseen[i].shown);
    }
}

}  // namespace
