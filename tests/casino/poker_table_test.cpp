// The casino played through the driver: the hall, the table, holds, the draw, the payout and the double-up, on
// scripted decks.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>

#include "casino/casino_scene.h"
#include "casino/deck.h"
#include "casino/poker_double_up_popup.h"
#include "casino/porker_manager.h"
#include "platform/animation/animator.h"
#include "shell/core/app_scene.h"
#include "support/driver_test.h"

namespace yk::testing {
namespace {

using OrvPoker::Card;
using OrvPoker::CardSuit;
using OrvPoker::CardType;

/// Every deck the table makes deals from one shared script, in order.
class ScriptedDeck final : public OrvPoker::IDeck {
public:
    explicit ScriptedDeck(std::shared_ptr<std::deque<Card>> cards) : _cards(std::move(cards)) {}
    Card GetNextCard() override {
        if (_cards->empty()) throw OrvPoker::InternalGameException("Deck is empty!");
        const Card card = _cards->front();
        _cards->pop_front();
        return card;
    }

private:
    std::shared_ptr<std::deque<Card>> _cards;
};

constexpr Card C(CardType type, CardSuit suit) {
    return {suit, type};
}

class CasinoJourneyTest : public DriverTest {
protected:
    // A new account reads its first story, leaves the map for home, closes the day's login bonus and goes to the
    // casino by its button.
    void OpenCasino() {
        ASSERT_TRUE(Run(std::string(kToTheMap) + std::string(kMapToHome) + "frames 60\nwait-gone Cover"));
        ASSERT_TRUE(Run("tap \"カジノ\"\nwait-scene Casino\nwait \"ポーカー\"\nwait-gone Cover"));
    }
    OrvPoker::PorkerManager& SitAtTable() {
        // The first visit shows the table's two-page tutorial.
        EXPECT_TRUE(
            Run("tap \"ポーカー\"\nwait-scene Poker\nwait \"スタート\"\nwait-gone Cover\nwait Tutorial/Page\n"
                "tap Tutorial/Right\nframes 20\ntap \"とじる\"\nwait-gone Tutorial/Page"));
        auto* table = Drive().Rt().FindObjectOfType<OrvPoker::PorkerManager>();
        EXPECT_NE(table, nullptr);
        table->SetDeckSource([cards = _cards] { return std::make_unique<ScriptedDeck>(cards); });
        return *table;
    }

    void Script(std::initializer_list<Card> cards) { _cards->insert(_cards->end(), cards); }

    std::shared_ptr<std::deque<Card>> _cards = std::make_shared<std::deque<Card>>();
};

TEST_F(CasinoJourneyTest, HoldsDrawsIsPaidAndPlaysTheDoubleUp) {
    OpenCasino();
    auto& table = SitAtTable();

    // A pair of kings held, a third king drawn: three of a kind at bet 10 pays 30000.
    Script({C(CardType::King, CardSuit::Spade), C(CardType::King, CardSuit::Heart), C(CardType::Two, CardSuit::Club),
            C(CardType::Seven, CardSuit::Diamond), C(CardType::Nine, CardSuit::Spade),
            C(CardType::King, CardSuit::Diamond), C(CardType::Three, CardSuit::Club),
            C(CardType::Four, CardSuit::Heart)});
    // Try 1: a hidden queen over a five, high: won. Try 2: an eight over an eight: a draw.
    Script({C(CardType::Queen, CardSuit::Club), C(CardType::Five, CardSuit::Heart), C(CardType::Eight, CardSuit::Club),
            C(CardType::Eight, CardSuit::Heart)});
    ASSERT_TRUE(Run("tap Tgl10\ntap \"スタート\"\nwait \"交換する\"\ntap Card0\ntap Card1\nexpect Card0/Hold\n" +
                    ShotInBuild("casino-hold.png") + "\ntap \"交換する\"\nwait \"はい\""));
    EXPECT_EQ(table.Score(), 30000);
    ASSERT_TRUE(
        Run(ShotInBuild("casino-paid.png") + "\ntap \"はい\"\nwait \"ハイ\"\ntap \"ハイ\"\nwait \"はい\"\nframes 130"));
    EXPECT_EQ(table.Score(), 60000);
    ASSERT_TRUE(Run("expect \"60000\"\n" + ShotInBuild("casino-won.png") +
                    "\ntap \"はい\"\nwait \"ロー\"\ntap \"ロー\"\n"
                    "wait \"いいえ\""));
    EXPECT_EQ(table.Score(), 60000) << "a draw keeps the win";
    ASSERT_TRUE(
        Run(ShotInBuild("casino-draw.png") + "\ntap \"いいえ\"\nwait \"スタート\"\nframes 130\nexpect \"60000\""));
    EXPECT_EQ(table.Credit(), 60000);
    EXPECT_EQ(table.Score(), 0);

    // Holding all five rates the dealt pair at once; the try is lost and the credit stays.
    Script({C(CardType::Ace, CardSuit::Spade), C(CardType::Ace, CardSuit::Heart), C(CardType::Two, CardSuit::Club),
            C(CardType::Six, CardSuit::Diamond), C(CardType::Nine, CardSuit::Spade), C(CardType::Two, CardSuit::Heart),
            C(CardType::Jack, CardSuit::Club)});
    ASSERT_TRUE(
        Run("tap \"スタート\"\nwait \"交換する\"\ntap Card0\ntap Card1\ntap Card2\ntap Card3\ntap Card4\n"
            "tap \"交換する\"\nwait \"はい\""));
    EXPECT_EQ(table.Score(), 10000);
    ASSERT_TRUE(Run("tap \"はい\"\nwait \"ハイ\"\ntap \"ハイ\"\nwait \"もう一度\"\n" + ShotInBuild("casino-lost.png") +
                    "\n"
                    "tap \"もう一度\"\nwait-gone \"もう一度\"\nwait \"スタート\"\nframes 130"));
    EXPECT_EQ(table.Score(), 0);
    EXPECT_EQ(table.Credit(), 60000);
    EXPECT_TRUE(_cards->empty());

    // Back in the hall the music plays on; it stops only on the way home.
    ASSERT_TRUE(Run("tap Back\nwait-scene Casino\nwait \"ポーカー\"\nwait-gone Cover"));
}

TEST_F(CasinoJourneyTest, TheTenthDoubleUpWonShowsTheCongratulationTurning) {
    OpenCasino();
    auto& table = SitAtTable();

    // A pair of aces held at bet 1 pays 1000; then ten tries of a hidden queen over a five, high, each won.
    Script({C(CardType::Ace, CardSuit::Spade), C(CardType::Ace, CardSuit::Heart), C(CardType::Two, CardSuit::Club),
            C(CardType::Six, CardSuit::Diamond), C(CardType::Nine, CardSuit::Spade)});
    for (int i = 0; i < 10; ++i) Script({C(CardType::Queen, CardSuit::Club), C(CardType::Five, CardSuit::Heart)});
    ASSERT_TRUE(
        Run("tap \"スタート\"\nwait \"交換する\"\ntap Card0\ntap Card1\ntap Card2\ntap Card3\ntap Card4\n"
            "tap \"交換する\"\nwait \"はい\""));
    EXPECT_EQ(table.Score(), 1000);
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(Run("tap \"はい\"\nwait \"ハイ\"\ntap \"ハイ\"\nwait \"はい\"\nframes 130"));
    ASSERT_TRUE(Run("tap \"はい\"\nwait \"ハイ\"\ntap \"ハイ\"\nwait \"もう一度\"\nframes 130"));
    EXPECT_EQ(table.Score(), 1024000);
    EXPECT_TRUE(_cards->empty());

    auto* popup = Drive().Rt().FindObjectOfType<OrvPoker::PokerDoubleUpPopup>();
    ASSERT_NE(popup, nullptr);
    auto* cheer = popup->GetTransform().Find("Congratulation");
    ASSERT_NE(cheer, nullptr);
    EXPECT_TRUE(cheer->Owner().ActiveInHierarchy());
    auto* player = cheer->Owner().GetComponent<anim::ClipPlayer>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->CurrentClip(), "Congratulation");
    auto* rays = cheer->Find("Rays");
    ASSERT_NE(rays, nullptr);
    const float before = rays->LocalEulerAngles().z;
    ASSERT_TRUE(Run("frames 60\n" + ShotInBuild("casino-congratulation.png")));
    EXPECT_GT(std::abs(rays->LocalEulerAngles().z - before), 30) << "the rays turn";
}

TEST_F(CasinoJourneyTest, QuittingWhileTheCardsAreDealtEndsTheGameCleanly) {
    OpenCasino();
    SitAtTable();
    Script({C(CardType::Ace, CardSuit::Spade), C(CardType::Two, CardSuit::Heart), C(CardType::Five, CardSuit::Club),
            C(CardType::Seven, CardSuit::Diamond), C(CardType::Nine, CardSuit::Spade)});
    ASSERT_TRUE(Run("tap \"スタート\"\nframes 3"));  // the cards fly to their places
    // Their tweens' routines end with the run, while the scheduler and what they reach still stand.
    EXPECT_NO_THROW(Drive().EndGame());
}

TEST(PorkerManagerTest, CreditStopsAtTheLargestValue) {
    EXPECT_EQ(OrvPoker::PorkerManager::AddCredit(1000, 2000), 3000);
    EXPECT_EQ(OrvPoker::PorkerManager::AddCredit(1'536'000'000, 1'536'000'000), 2'147'483'647);
    EXPECT_EQ(OrvPoker::PorkerManager::AddCredit(2'147'483'647, 1), 2'147'483'647);
}

}  // namespace
}  // namespace yk::testing
