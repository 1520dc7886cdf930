// Every driver script in this folder is a test: the game must play it through without a failed command or a
// logged error, and with the driver's look at every screen it shows finding no fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "support/driver_test.h"

namespace yk::testing {
namespace {

namespace fs = std::filesystem;

fs::path ScriptFolder() {
    return fs::path(__FILE__).parent_path();
}

std::vector<std::string> Scripts() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(ScriptFolder()))
        if (entry.path().extension() == ".drive") names.push_back(entry.path().stem().string());
    std::ranges::sort(names);
    return names;
}

class JourneyTest : public DriverTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(JourneyTest, PlaysThrough) {
    const fs::path script = ScriptFolder() / (GetParam() + ".drive");
    std::ifstream file(script);
    ASSERT_TRUE(file) << script;
    EXPECT_EQ(Drive().RunScript(file, script.filename().string()), 0) << TakeOutput();
}

INSTANTIATE_TEST_SUITE_P(Scripts, JourneyTest, ::testing::ValuesIn(Scripts()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace yk::testing
