/*
 * Checks that starting a container builds only the bindings with a start hook, plus whatever those
 * hooks resolve, and leaves the others until first asked for. The constructors and the hook append
 * to one shared list, so the test reads the order of creation from it.
 */
#include "platform/objects/container.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace yk {
namespace {

std::vector<std::string> made;

struct IStore {
    virtual ~IStore() = default;
};
struct Store : IStore {
    Store() { made.push_back("store"); }
};
struct Clock {
    Clock() { made.push_back("clock"); }
};
/// Needs the store at start.
struct Loader : IInitializable {
    Loader() { made.push_back("loader"); }
    void Initialize() override {
        store = services->Resolve<IStore>();
        made.push_back("loader starts");
    }
    Container* services = nullptr;
    std::shared_ptr<IStore> store;
};

TEST(ContainerTest, StartMakesOnlyWhatHasAStartHookAndTheRestWhenFirstAskedFor) {
    made.clear();
    Container services;
    // Bound first yet absent after the start, as nothing with a hook resolves it.
    services.Bind<Clock>();
    services.Bind<Store, IStore>();
    services.BindFactory<Loader>([](Container& c) {
        auto loader = std::make_shared<Loader>();
        loader->services = &c;
        return loader;
    });
    services.Initialize();
    EXPECT_EQ(made, (std::vector<std::string>{"loader", "store", "loader starts"}));
    services.Initialize();
    EXPECT_EQ(made.size(), 3u) << "each hook runs once";
    services.Resolve<Clock>();
    EXPECT_EQ(made.back(), "clock");
    EXPECT_EQ(services.Resolve<Loader>()->store, services.Resolve<IStore>());
}

}  // namespace
}  // namespace yk
