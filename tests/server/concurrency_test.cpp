// Purchases from many connections at once never spend what the account does not hold, and lose no payment.

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>

#include "server/refusal.h"
#include "server_fixture.h"
#include "test_master.h"

namespace server::testing {
namespace {

using ServerShared::Text;

class ConcurrencyTest : public ServerTest {};

TEST_F(ConcurrencyTest, PurchasesFromManyConnectionsNeverOverspend) {
    constexpr int kThreads = 8;
    constexpr int kAttempts = 12;
    const std::string user = CreateUser();
    const std::string other = CreateUser("other");
    struct Offer {
        const char* path;
        std::uint32_t gold;
        std::uint32_t orbs;
        bool potion;
    };
    const Offer offers[] = {{"/IUserService/BuyItemByGold", 100, 0, true},
                            {"/IUserService/BuyEquipmentByGold", 500, 0, false},
                            {"/IUserService/BuyItemByOrb", 0, 5, true},
                            {"/IUserService/BuyEquipmentByOrb", 0, 30, false}};

    // Identical purchases in flight together are taken for resends and answered with one reply, so the purchases
    // applied are the distinct replies of each offer.
    std::mutex mutex;
    std::set<std::pair<int, wire::Bytes>> applied;
    int refusals = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            RawClient own(port);
            for (int i = 0; i < kAttempts; ++i) {
                const int offer = (t + i) % 4;
                const RawReply reply = own.Call(offers[offer].path, Args(Text(user), 1u), {user});
                const std::lock_guard lock(mutex);
                if (reply.status == 0) {
                    applied.emplace(offer, reply.body);
                } else {
                    EXPECT_EQ(reply.status, static_cast<int>(RefusalCode::FailedPrecondition)) << reply.message;
                    ++refusals;
                }
                EXPECT_EQ(own.Call("/IUserService/GetUser", Body(Text(other)), {other}).status, 0);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    std::uint32_t gold = 0;
    std::uint32_t orbs = 0;
    std::uint32_t potions = 0;
    std::uint32_t costumes = 0;
    for (const auto& [offer, body] : applied) {
        gold += offers[offer].gold;
        orbs += offers[offer].orbs;
        (offers[offer].potion ? potions : costumes) += 1;
    }
    const ServerShared::PlayerData player = Snapshot(user);
    EXPECT_EQ(1000 - player.Gold, gold);
    EXPECT_EQ(50 - player.FreeOrb, orbs);
    EXPECT_EQ(ByMaster(player.Items, 101)->Num, 3 + potions);
    std::uint32_t owned = 0;
    for (const auto& piece : *player.Equipments) owned += piece->MasterID == kHeroOtherCostume;
    EXPECT_EQ(owned, costumes);
    EXPECT_GT(refusals, 0);  // more was asked for than the balances held
}

}  // namespace
}  // namespace server::testing
