// The whole campaign from an empty data folder, by taps and keys only: every story read, every battle played by
// the pilot at the party and levels the run itself earns, each clear reported once, the party growing as the
// stories bring heroes, up to the last story reached; then the seasonal event, its story and both its battles.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>

#include "battle/scene/battle_scene.h"
#include "engine/player/player.h"
#include "engine/world/actors/enemy.h"
#include "outgame/collection/event/valentine_scene.h"
#include "outgame/sortie/result/stage_clear_popup.h"
#include "platform/objects/runtime.h"
#include "shell/core/game_manager.h"
#include "support/battle_pilot.h"
#include "support/driver_test.h"

namespace yk::testing {
namespace {

class CampaignJourney : public DriverTest {
protected:
    static GameManager& Manager() { return *GameManager::Instance(); }

    BattlePilot& Pilot() {
        if (!_pilot) _pilot.emplace(Drive());
        return *_pilot;
    }

    const master::Stage& StageRow(std::uint32_t id) { return *Manager().DB()->StageTable().FindByID(id); }

    /// Closes the stage list of a node, which a story may leave open on the map. Its close button is known by the
    /// end of its path, which the driver cannot name with the list's spaces.
    void CloseTheStageList() {
        auto* close = Drive().Find("StageSelectPopup (Prefab)/Content/Close");
        if (!close) return;
        ASSERT_EQ(Drive().Find("Content/Close"), close);
        ASSERT_TRUE(Run("tap Content/Close\nframes 20"));
        for (int frame = 0; frame < 300 && Drive().Find("StageSelectPopup (Prefab)/Content/Close"); frame += 10)
            Drive().RunFrames(10);
        ASSERT_EQ(Drive().Find("StageSelectPopup (Prefab)/Content/Close"), nullptr);
        ASSERT_TRUE(Run("frames 20"));
    }

    /// The node's stage list, from the map; a clear leaves the list of its own node open.
    void OpenTheNodeOf(std::uint32_t stage) {
        const auto button = "Stage" + std::to_string(stage);
        if (Drive().Find(button)) return;
        ASSERT_NO_FATAL_FAILURE(CloseTheStageList());
        const auto node = "StageNode" + std::to_string(StageRow(stage).StageNodeID);
        if (!Drive().Find(node)) {
            // A stage of the next chapter: the chapter list switches the map.
            const auto chapter = Manager().DB()->StageNodeTable().FindByID(StageRow(stage).StageNodeID)->ChapterID;
            const std::string title = chapter == 102 ? "\"第二章 黒き峰\"" : "\"第一章 灯りの里\"";
            ASSERT_TRUE(Run("tap ChapterSelect\nwait " + title + "\nframes 10\ntap " + title +
                            "\nframes 5\ntap \"決定\"\nframes 400"));
        }
        ASSERT_TRUE(Run("wait " + node + "\nframes 30"));
        // The leader walks to the node first; a tap while the map still settles may go unanswered, and is tried
        // again.
        for (int tap = 0; tap < 3 && !Drive().Find(button); ++tap) ASSERT_TRUE(Run("tap " + node + "\nframes 300"));
        ASSERT_TRUE(Run("wait " + button + "\nframes 20"));
    }

    /// A battle stage's name and the experience of its clear, from the map's table or the event's.
    std::pair<std::string, std::uint32_t> NameAndExp(std::uint32_t stage) {
        if (auto event = Manager().DB()->ValentineStageTable().TryFindByID(stage))
            return {std::string(event->Name.View()), event->BaseGetExp};
        return {std::string(StageRow(stage).Name.View()), StageRow(stage).BaseGetExp};
    }

    /// Plays a battle stage from the map to its clear report and back to the map, taking at most `continues`.
    void PlayBattle(std::uint32_t stage, int minutes, int continues = 0) {
        OpenTheNodeOf(stage);
        ASSERT_TRUE(Run("tap Stage" + std::to_string(stage) + "\nwait \"出撃準備\"\nframes 20\ntap \"出撃\"\n"));
        ASSERT_NO_FATAL_FAILURE(Fight(stage, minutes, continues, "Sortie"));
    }

    /// Plays a battle stage of the event from its stage list to its clear report and back to the event.
    void PlayEventBattle(std::uint32_t stage, int minutes, int continues = 0) {
        ASSERT_NO_FATAL_FAILURE(OpenTheEvent());
        ASSERT_TRUE(Run("tap Stage" + std::to_string(stage) + "\nwait \"" + NameAndExp(stage).first +
                        "\"\nframes 20\ntap \"出撃\"\n"));
        ASSERT_NO_FATAL_FAILURE(Fight(stage, minutes, continues, "Valentine"));
    }

    /// From the tap on the stand-by window's sortie to the scene `back` that the result leads to: the pilot plays,
    /// and the report shows the stage's name and its experience with that of every foe felled.
    void Fight(std::uint32_t stage, int minutes, int continues, const std::string& back) {
        ASSERT_TRUE(Run("wait-scene Battle\nframes 200"));
        auto& scene = BattlePilot::Scene();
        ASSERT_EQ(scene.Argument()->StageData.ID, stage);
        std::map<TorvaneEngine::Enemy*, std::uint32_t> foes;
        for (auto* enemy : BattlePilot::LivingEnemies()) foes[enemy] = enemy->StatusID();
        const int continuesBefore = Pilot().Continues();
        Pilot().Play(60 * 60 * minutes);
        ASSERT_TRUE(scene.IsGoal()) << "stage " << stage << ": enemies left " << BattlePilot::LivingEnemies().size()
                                    << ", boss health " << BattlePilot::BossHealth();
        auto [name, exp] = NameAndExp(stage);
        for (const auto& [enemy, status] : foes) {
            bool alive = false;
            for (auto* living : BattlePilot::LivingEnemies()) alive = alive || living == enemy;
            if (!alive) exp += Manager().DB()->MonsterStatusTable().FindByID(status)->GetExp;
        }
        if (std::getenv("PILOT_TRACE"))
            std::cerr << "stage " << stage << " cleared at frame " << Drive().FrameCount() << " after "
                      << std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count()
                      << " s, continues " << Pilot().Continues() - continuesBefore << ", exp " << exp << "\n";
        EXPECT_LE(Pilot().Continues() - continuesBefore, continues) << "stage " << stage;
        ASSERT_TRUE(Run("frames 300\nwait \"ステージクリア\"\nexpect \"+" + std::to_string(exp) + "\"\nexpect \"" +
                        name + "\""));
        EXPECT_EQ(Runtime::Current().FindObjectsOfType<StageClearPopup>().size(), 1u);
        ASSERT_TRUE(Run("frames 300\ntap Gains/Next\nwait \"おわる\"\ntap \"おわる\"\nframes 30"));
        if (Drive().Find("\"はい\"")) ASSERT_TRUE(Run("tap \"はい\""));
        ASSERT_TRUE(Run("wait-scene " + back + "\nframes 120"));
    }

    /// Reads a story stage from the map, skipping through it, and confirms each hero it brings.
    void ReadStory(std::uint32_t stage) {
        OpenTheNodeOf(stage);
        const auto heroes = Manager().Characters()->List()->size();
        ASSERT_TRUE(Run("tap Stage" + std::to_string(stage) +
                        "\nwait-scene Story\nframes 240\ntap "
                        "Story/Engine/UI/Skip\nwait-scene Sortie\nframes 240"));
        const auto& brings = StageRow(stage).OpenCharacterIDs;
        const std::size_t joined = brings ? brings->size() : 0;
        for (std::size_t i = 0; i < joined; ++i)
            ASSERT_TRUE(Run("wait \"仲間になった！\"\nframes 30\ntap \"OK\"\nframes 60"));
        ASSERT_TRUE(Run("wait-gone \"仲間になった！\"\nframes 30"));
        EXPECT_EQ(Manager().Characters()->List()->size(), heroes + joined) << "after the story of stage " << stage;
    }

    /// The event's stage list, through home's banner unless the run stands in the event already; the event's
    /// tutorial greets every entry.
    void OpenTheEvent() {
        if (!Runtime::Current().FindObjectOfType<collection::ValentineScene>()) {
            ASSERT_NO_FATAL_FAILURE(CloseTheStageList());
            ASSERT_TRUE(GoHome());
            ASSERT_TRUE(Run("tap Valentine\nwait-scene Valentine\nwait Tutorial/Right\nframes 10"));
        }
        ASSERT_TRUE(CloseAnyTutorial(30));
        ASSERT_TRUE(Run("tap Stages\nwait Stage1010\nframes 10"));
    }

    /// Reads the event's story from its stage list, skipping through it; the story leads to the map.
    void ReadEventStory(std::uint32_t stage) {
        ASSERT_NO_FATAL_FAILURE(OpenTheEvent());
        ASSERT_TRUE(Run("tap Stage" + std::to_string(stage) +
                        "\nwait-scene Story\nframes 240\ntap Story/Engine/UI/Skip\nwait-scene Sortie\nframes 240"));
    }

    /// Puts the roster's character at `icon` into the party's place `slot`, through home's character screen, and
    /// comes back to the map.
    void JoinTheParty(int icon, int slot) {
        ASSERT_TRUE(GoHome());
        ASSERT_TRUE(
            Run("tap MenuButton\nwait Menu/Grid/Character\ntap Menu/Grid/Character\nwait CharacterIcon1\n"
                "frames 30"));
        ASSERT_TRUE(CloseAnyTutorial(10));
        ASSERT_TRUE(Run(fmt::format(
            "drag CharacterIcon{} Slot{}\nframes 20\ntap Close\nwait-gone CharacterIcon1\nframes 30", icon, slot)));
        ASSERT_TRUE(Run(kHomeToMap));
        ASSERT_TRUE(Run("frames 240"));
    }

    std::size_t PartySize() {
        std::size_t members = 0;
        for (const auto& id : Manager().CurrentParty().CharacterIDs()) members += id && !id->empty() ? 1 : 0;
        return members;
    }

    std::optional<BattlePilot> _pilot;
    std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
};

TEST_F(CampaignJourney, FromANewAccountThroughEveryStoryAndBattleToTheLastBoss) {
    ASSERT_TRUE(Run(kToTheMap));
    ASSERT_NO_FATAL_FAILURE(PlayBattle(2, 3));
    ASSERT_NO_FATAL_FAILURE(PlayBattle(3, 4));
    ASSERT_NO_FATAL_FAILURE(ReadStory(4));
    ASSERT_NO_FATAL_FAILURE(JoinTheParty(2, 1));
    EXPECT_EQ(PartySize(), 2u);
    ASSERT_NO_FATAL_FAILURE(PlayBattle(5, 4));
    ASSERT_NO_FATAL_FAILURE(PlayBattle(6, 4));
    ASSERT_NO_FATAL_FAILURE(PlayBattle(7, 4));
    ASSERT_NO_FATAL_FAILURE(PlayBattle(8, 10, 4));
    ASSERT_NO_FATAL_FAILURE(ReadStory(9));
    ASSERT_NO_FATAL_FAILURE(JoinTheParty(3, 2));
    EXPECT_EQ(PartySize(), 3u);

    // The second chapter.
    ASSERT_NO_FATAL_FAILURE(ReadStory(10));
    ASSERT_NO_FATAL_FAILURE(PlayBattle(11, 4));
    ASSERT_NO_FATAL_FAILURE(PlayBattle(12, 4));
    ASSERT_NO_FATAL_FAILURE(ReadStory(13));
    ASSERT_NO_FATAL_FAILURE(PlayBattle(14, 4, 1));  // the party may fall once into the misty bridge's gap
    ASSERT_NO_FATAL_FAILURE(PlayBattle(15, 4));
    ASSERT_NO_FATAL_FAILURE(PlayBattle(16, 4));
    ASSERT_NO_FATAL_FAILURE(PlayBattle(17, 12, 16));
    ASSERT_NO_FATAL_FAILURE(ReadStory(18));
    EXPECT_EQ(Manager().Characters()->List()->size(), 5u) << "every hero joined";

    // The event, at the levels that the chapters earned.
    ASSERT_NO_FATAL_FAILURE(ReadEventStory(1010));
    ASSERT_NO_FATAL_FAILURE(PlayEventBattle(1020, 4));
    ASSERT_NO_FATAL_FAILURE(PlayEventBattle(1030, 12, 16));
}

}  // namespace
}  // namespace yk::testing
