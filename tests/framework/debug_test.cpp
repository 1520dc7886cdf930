// The game's log wrapper: the forms that point a line at an object carry its path, and nothing is written in a
// release build or for an assertion.
#include "framework/debug.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/runtime_fixture.h"

namespace {

class DebugTest : public yk::testing::RuntimeTest {
protected:
    DebugTest() {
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
    ExpectErrors(1);

    ASSERT_EQ(entries.size(), 3u) << "assertions write nothing";
    const yk::LogType types[] = {yk::LogType::Log, yk::LogType::Warning, yk::LogType::Error};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].type, types[i]);
        EXPECT_EQ(entries[i].message, "n = 7");
        EXPECT_EQ(entries[i].context, gauge.Path());
    }
    EXPECT_NE(gauge.Path().find("Hud"), std::string::npos);
}

TEST_F(DebugTest, AReleaseBuildWritesNothingAndDrawsNoLine) {
    Debug::SetEngineFlag(false);
    Debug::ResetForNewRun();
    int lines = 0;
    Debug::SetLineSink([&](const Debug::Line&) { ++lines; });
    WriteEveryContextForm(Rt().CreateObject("Hud"));
    Debug::DrawLine({0, 0, 0}, {1, 1, 0});
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(lines, 0);
    Debug::SetLineSink(nullptr);
}

}  // namespace
