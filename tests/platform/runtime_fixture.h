// A fresh run time per test; any error logged during the test fails it, unless the test expects it.
#pragma once

#include <gtest/gtest.h>

#include "platform/objects/runtime.h"
#include "platform/os/log.h"

namespace yk::testing {

class RuntimeTest : public ::testing::Test {
protected:
    RuntimeTest() { Log::ResetErrorCount(); }
    ~RuntimeTest() override {
        _runtime.reset();
        EXPECT_EQ(Log::ErrorCount(), _expectedErrors) << "errors were logged";
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) _runtime->Frame();
    }
    /// The test expects this many more logged errors.
    void ExpectErrors(int count) { _expectedErrors += count; }
    Runtime& Rt() { return *_runtime; }

    std::unique_ptr<Runtime> _runtime = std::make_unique<Runtime>();

private:
    int _expectedErrors = 0;
};

}  // namespace yk::testing
