// The build's settings and the server environments, read from the content's settings assets, and the environment
// entry chosen for the running build.
#include "shell/core/network_setting.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/debug.h"
#include "platform/assets/content.h"
#include "platform/os/files.h"
#include "platform/runtime_fixture.h"

namespace {

using yk::Data;
using Environment = NetworkSetting::Environment;

// One entry of the environment list, with env and client given by name. Entries that give them by
// number are written out in the test that needs them.
Data Item(const char* env, const char* url, const char* client) {
    return Data::Map({{"env", Data::String(env)}, {"url", Data::String(url)}, {"client", Data::String(client)}});
}

class NetworkSettingTest : public yk::testing::RuntimeTest {
protected:
    /// Settings of the test's own in place of the content's, for this run.
    void Use(const Data& build, const Data& network) {
        // FromData runs before each binding, so rejected data throws with the earlier instance
        // still bound. If only the network data is bad, the build setting has already been
        // replaced.
        Rt().Services().BindInstance(std::make_shared<BuildSetting>(BuildSetting::FromData(build)));
        Rt().Services().BindInstance(std::make_shared<NetworkSetting>(NetworkSetting::FromData(network)));
    }
};

TEST_F(NetworkSettingTest, TheContentNamesTheServerOfThePhoneBuildsEnvironment) {
    yk::Content::Mount(yk::ContentFolderBesideProgram());
    yk::UseMountedContent();
    // An assertion that stops the test, since the next line dereferences the instance.
    ASSERT_TRUE(BuildSetting::Instance());
    EXPECT_EQ(ActiveNetwork::GetNetworkEnvironment(), BuildSetting::Instance()->AndroidNetworkEnv);
    // Shows that the shipped list has an entry for the build's own environment: without one, the
    // choice would fall back to the first entry, whose env differs.
    EXPECT_EQ(ActiveNetwork::ActiveItem().env, ActiveNetwork::GetNetworkEnvironment());
    EXPECT_EQ(ActiveNetwork::Env(), ToString(ActiveNetwork::ActiveItem().env));
    EXPECT_FALSE(ActiveNetwork::URL().empty());
    EXPECT_EQ(NetworkSetting::Instance()->Items.size(), 4u) << "an entry for each environment";
}

TEST_F(NetworkSettingTest, TheEntryOfTheBuildsEnvironmentOrElseTheFirst) {
    // The build asks for Staging while the list holds only Development and Production, so the
    // search ends without a match and entry 0 is taken.
    Use(Data::Map({{"AndroidNetworkEnv", Data::String("Staging")}}),
        Data::Map({{"Items", Data::List({Item("Development", "dev:8080", "development"),
                                         Item("Production", "live:8080", "production")})}}));
    EXPECT_EQ(ActiveNetwork::ActiveItem().url, "dev:8080") << "no Staging entry: the first of the list";
    EXPECT_EQ(ActiveNetwork::Env(), "Development");
    EXPECT_EQ(NetworkSetting::Instance()->Items[1].ToString(), "Production: live:8080 # production");
}

TEST_F(NetworkSettingTest, EnvironmentsGoByNameOrNumber) {
    // Number 3 is Production in both places, and client 2 is production. The match is the second
    // entry, so the result cannot come from the fallback to the first.
    Use(Data::Map({{"AndroidNetworkEnv", Data::Int(3)}}),
        Data::Map({{"Items", Data::List({Item("Development", "dev:8080", "development"),
                                         Data::Map({{"env", Data::Int(3)},
                                                    {"url", Data::String("live:8080")},
                                                    {"client", Data::Int(2)}})})}}));
    EXPECT_EQ(ActiveNetwork::URL(), "live:8080");
    EXPECT_EQ(ActiveNetwork::ActiveItem().ToString(), "Production: live:8080 # production");
    // An unknown name is refused while the data is parsed. In the second case Staging is a valid
    // environment, so the client "beta" is what throws.
    EXPECT_THROW(BuildSetting::FromData(Data::Map({{"AndroidNetworkEnv", Data::String("Moon")}})),
                 std::invalid_argument);
    EXPECT_THROW(NetworkSetting::FromData(Data::Map({{"Items", Data::List({Item("Staging", "x", "beta")})}})),
                 std::invalid_argument);
}

TEST_F(NetworkSettingTest, NoEnvironmentsOrNoBuildSettingsFailTheChoice) {
    // Data without an "Items" key still parses, to an empty list. The failure comes only when an
    // entry is chosen, because there is no first one to fall back on.
    Use(Data::Map({{"AndroidNetworkEnv", Data::String("Production")}}), Data::Map({}));
    EXPECT_TRUE(NetworkSetting::Instance()->Items.empty());
    EXPECT_THROW(ActiveNetwork::ActiveItem(), std::out_of_range);
}

TEST_F(NetworkSettingTest, AMissingBuildSettingIsReportedInADebugBuild) {
    Debug::SetEngineFlag(true);
    Debug::ResetForNewRun();
    yk::Content::Unmount();
    // A failed read is not remembered: this call and the one that GetNetworkEnvironment makes each
    // look for the asset again and each log an error.
    EXPECT_FALSE(BuildSetting::Instance());
    EXPECT_THROW(ActiveNetwork::GetNetworkEnvironment(), std::runtime_error);
    ExpectErrors(2);  // "Not exists BuildSetting", once a read
    Debug::ResetForNewRun();
}

}  // namespace
