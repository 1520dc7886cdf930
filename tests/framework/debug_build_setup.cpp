// The framework's tests run with the game's log on, as a debug build has it, whatever the build type; a test of
// the release behaviour switches it off itself. Each test starts from a fresh reading of the flag.
#include <gtest/gtest.h>

#include "framework/debug.h"

namespace {

class DebugBuildForEveryTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        Debug::SetEngineFlag(true);
        Debug::ResetForNewRun();
    }
};

[[maybe_unused]] const bool g_installed = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new DebugBuildForEveryTest);
    return true;
}();

}  // namespace
