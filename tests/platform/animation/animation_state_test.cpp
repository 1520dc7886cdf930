/*
 * Plays animations on a small test rig, frame by frame, and checks which callbacks fire, in what
 * order, and what pose comes out. The fixture owns one rig, one skeleton and one state; a test
 * sets or queues entries, Run steps Update and then Apply, and the arm's rotation mostly stands
 * for the pose. Listeners append to string lists, so an order of events can be compared as one
 * value. The last test builds its own objects and compares hashes of long random runs instead.
 */
#include "platform/animation/animation_state.h"

#include <gtest/gtest.h>

#include "platform/animation/rig_fixture.h"
#include "platform/os/log.h"
#include "platform/os/random.h"

namespace yk::anim {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class AnimationStateTest : public ::testing::Test {
protected:
    // The count belongs to Log and not to the test, so it is cleared here; the destructor then
    // fails a test during which an error was logged.
    AnimationStateTest() { Log::ResetErrorCount(); }
    ~AnimationStateTest() override { EXPECT_EQ(Log::ErrorCount(), 0); }

    void Run(float seconds) {
        // Rounding matters: 0.1f divided by kFrame may land just under 6, and a plain cast would
        // then drop a frame. Run(0.25f) makes 15 steps.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) {
            state.Update(kFrame);
            state.Apply(skeleton);
        }
    }
    float ArmRotation() const { return skeleton.Local().bones[2].rotation; }

    // skeleton and state are built from rig, and members are initialised in the order declared, so
    // rig has to stay first.
    std::shared_ptr<SkeletonData> rig = testing::TestRig();
    Skeleton skeleton{rig};
    AnimationState state{rig};
    std::vector<std::string> calls;

    // what is captured as a bare pointer, so it must outlive the listeners; the tests pass
    // literals.
    void Record(const char* what) {
        state.start.AddListener([this, what](auto e) { calls.push_back(std::string(what) + " start " + e->Name()); });
        state.complete.AddListener(
            [this, what](auto e) { calls.push_back(std::string(what) + " complete " + e->Name()); });
        state.end.AddListener([this, what](auto e) { calls.push_back(std::string(what) + " end " + e->Name()); });
    }
};

TEST_F(AnimationStateTest, CompletionCountsPassesAndNeverAReplacedEntry) {
    Record("state");
    auto attack = state.SetAnimation(0, "attack", false);
    int attackCompletes = 0;
    attack->complete.AddListener([&](auto) { ++attackCompletes; });
    EXPECT_EQ(calls, std::vector<std::string>{"state start attack"});  // inside the call
    Run(2);
    EXPECT_EQ(attackCompletes, 1) << "a finished one-shot completes once";
    EXPECT_TRUE(attack->IsComplete());
    EXPECT_FLOAT_EQ(ArmRotation(), 180) << "a finished entry holds its last pose";

    auto run = state.SetAnimation(0, "run", true);
    int runCompletes = 0;
    run->complete.AddListener([&](auto) { ++runCompletes; });
    Run(3.1f);
    EXPECT_EQ(runCompletes, 3) << "a loop completes at every pass";
    EXPECT_TRUE(run->IsComplete());

    auto early = state.SetAnimation(0, "attack", false);
    int earlyCompletes = 0;
    early->complete.AddListener([&](auto) { ++earlyCompletes; });
    // attack lasts 0.4 s, so it is replaced half way, before it could complete.
    Run(0.2f);
    calls.clear();
    state.SetAnimation(0, "idle", true);
    Run(1.05f);
    EXPECT_EQ(earlyCompletes, 0) << "a replaced entry never completes";
    EXPECT_TRUE(early->HasEnded());
    EXPECT_EQ(early->Name(), "attack") << "still readable after replacement";
    EXPECT_EQ(calls, (std::vector<std::string>{"state end attack", "state start idle", "state complete idle"}));
}

TEST_F(AnimationStateTest, ListenersMaySetAnimationsInsideCallbacks) {
    auto attack = state.SetAnimation(0, "attack", false);
    std::vector<std::string> seen;
    // The entry's own listener runs first and replaces it; the state's listener still hears of the finished entry.
    attack->complete.AddListener([&](auto e) {
        seen.push_back("entry " + e->Name());
        state.SetAnimation(0, "run", true);
    });
    state.complete.AddListener([&](auto e) { seen.push_back(fmt::format("state {} {}", e->Name(), e->IsComplete())); });
    Run(0.5f);
    EXPECT_EQ(seen, (std::vector<std::string>{"entry attack", "state attack true"}));
    EXPECT_EQ(state.Current(0)->Name(), "run");

    // An event handler that replaces its entry stops the rest of that entry's events.
    std::vector<std::string> events;
    state.event.AddListener([&](auto e, const EventKey& key) {
        events.push_back(e->Name() + ":" + key.name + ":" + key.text);
        if (key.text == "left") state.SetAnimation(0, "attack", false);
    });
    // The new attack is another entry, without the listener put on the first one, so its
    // completion does not bring run back.
    Run(1);
    EXPECT_EQ(events, (std::vector<std::string>{"run:step:left", "attack:hit:"}));

    // A completion handler on the state that chains one-shots: each runs once, none is skipped.
    state.ClearTracks();
    int chained = 0;
    state.complete.AddListener([&](auto e) {
        // The count goes up for attacks alone: 1 and 2 start another, 3 ends the chain. Three runs
        // of 0.4 s take 1.2 s, well within the 2 s below.
        if (e->Name() == "attack" && ++chained < 3) state.SetAnimation(0, "attack", false);
    });
    state.SetAnimation(0, "attack", false);
    Run(2);
    EXPECT_EQ(chained, 3);
}

TEST_F(AnimationStateTest, UnknownNamePlaysAnEmptyEntryThatCompletes) {
    std::vector<LogEntry> logged;
    int id = Log::AddListener([&](const LogEntry& e) { logged.push_back(e); });
    auto entry = state.SetAnimation(0, "sk0001_nothing", false);
    // Removed before the ASSERT, which returns at once on failure and would leave Log with a
    // listener that refers to a dead local.
    Log::RemoveListener(id);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].type, LogType::Warning);
    EXPECT_NE(logged[0].message.find("sk0001_nothing"), std::string::npos);
    EXPECT_EQ(entry->Name(), "sk0001_nothing");
    int completes = 0;
    // The listener is added after SetAnimation returned and still counts one, so the empty entry
    // completes during an update and not inside the call.
    entry->complete.AddListener([&](auto) { ++completes; });
    Run(1);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(entry->IsComplete());
}

TEST_F(AnimationStateTest, NamesResolveThroughPrefixAndAliases) {
    EXPECT_EQ(state.SetAnimation(0, "sk0001_run", true)->GetAnimation().name, "run");
    EXPECT_EQ(state.SetAnimation(0, "Dash_Loop_Left", true)->GetAnimation().name, "run");
    EXPECT_EQ(state.SetAnimation(0, "sk0001_Dash_Loop_Left", true)->GetAnimation().name, "run");
    EXPECT_EQ(state.Current(0)->Name(), "sk0001_Dash_Loop_Left") << "the entry keeps the name it was asked by";
}

TEST_F(AnimationStateTest, QueuedEntriesFollowAtTheirDelay) {
    Record("state");
    state.SetAnimation(0, "attack", false);
    auto idle = state.AddAnimation(0, "idle", true, 0);
    EXPECT_FLOAT_EQ(idle->Delay(), 0.4f) << "zero delay: at the end of the previous entry";
    Run(0.3f);
    EXPECT_EQ(state.Current(0)->Name(), "attack");
    Run(0.2f);
    EXPECT_EQ(state.Current(0), idle);
    EXPECT_EQ(calls, (std::vector<std::string>{"state start attack", "state complete attack", "state end attack",
                                               "state start idle"}));
    // 0.5 s played less attack's 0.4 s leaves 0.1 s; the tolerance is a little more than one
    // frame, about 0.017 s.
    EXPECT_NEAR(idle->TrackTime(), 0.1f, 0.02f) << "the overflow carries over";

    // idle is already about 0.1 s in. The next Run brings it to 0.2 s, short of the 0.25 s delay,
    // and the one after to 0.3 s, past it.
    auto run = state.AddAnimation(0, "run", true, 0.25f);
    Run(0.1f);
    EXPECT_EQ(state.Current(0), idle);
    Run(0.1f);
    EXPECT_EQ(state.Current(0), run) << "a positive delay counts from the previous entry's start";

    state.SetEmptyAnimation(0, 0);
    state.AddAnimation(0, "attack", false, 0);
    Run(kFrame);
    EXPECT_EQ(state.Current(0)->Name(), "attack") << "an empty entry ends at once";
}

TEST_F(AnimationStateTest, MixingCrossFadesAndTracksLayer) {
    state.SetAnimation(0, "run", true);
    Run(0.5f);
    EXPECT_NEAR(ArmRotation(), 90, 0.5f);
    auto idle = state.SetAnimation(0, "idle", true);
    EXPECT_FLOAT_EQ(idle->MixDuration(), 0.2f) << "from the rig's mix table";
    Run(0.1f);
    // Half way through the mix: between run's pose (moving on to about 72) and idle's set-up pose of 0.
    EXPECT_GT(ArmRotation(), 20);
    // Half way between 72 and 0 is 36. Without a mix the arm would stand at about 72 or at 0, both
    // outside these bounds.
    EXPECT_LT(ArmRotation(), 60);
    Run(0.15f);
    EXPECT_FLOAT_EQ(ArmRotation(), 0);

    // Two changes in one frame fade from what was showing, not from the entry that never played.
    state.SetDefaultMix(0.2f);
    state.SetAnimation(0, "run", true);
    Run(0.5f);
    state.SetAnimation(0, "attack", false);
    state.SetAnimation(0, "idle", true);
    Run(0.1f);
    EXPECT_GT(ArmRotation(), 20);
    Run(0.15f);
    EXPECT_FLOAT_EQ(ArmRotation(), 0);
    state.SetDefaultMix(0);

    // A higher track overrides what it keys and fades out through an empty entry.
    state.SetAnimation(1, "attack", false);
    Run(0.4f);
    EXPECT_FLOAT_EQ(ArmRotation(), 180);
    // Half of the 0.5 s fade leaves half of 180, so 90. Track 0 still plays idle with the arm at
    // 0, and that is what shows once the fade is over.
    state.SetEmptyAnimation(1, 0.5f);
    Run(0.25f);
    EXPECT_NEAR(ArmRotation(), 90, 2);
    Run(0.3f);
    EXPECT_FLOAT_EQ(ArmRotation(), 0);
}

TEST_F(AnimationStateTest, TimeScalesAndPlayedRange) {
    auto attack = state.SetAnimation(0, "attack", false);
    attack->SetTimeScale(0.5f);
    state.SetTimeScale(2);
    Run(0.2f);
    // The two scales multiply: 0.2 s times the state's 2 times the entry's 0.5 is 0.2 s.
    EXPECT_NEAR(attack->TrackTime(), 0.2f, 1e-4f);
    state.SetTimeScale(0);
    Run(1);
    EXPECT_NEAR(attack->TrackTime(), 0.2f, 1e-4f);

    state.SetTimeScale(1);
    auto part = state.SetAnimation(0, "run", false);
    // The entry now completes at 0.5 s and holds 90, the angle run has at that time.
    part->SetAnimationEnd(0.5f);
    int completes = 0;
    part->complete.AddListener([&](auto) { ++completes; });
    Run(1);
    EXPECT_EQ(completes, 1);
    EXPECT_NEAR(ArmRotation(), 90, 0.01f) << "held at the end of the played part";
}

TEST_F(AnimationStateTest, PoseSkinsMirrorAndShapes) {
    EXPECT_EQ(*skeleton.BonePosition("arm"), glm::vec2(1, 2));
    skeleton.SetFlipX(true);
    skeleton.UpdateWorldTransform();
    EXPECT_EQ(*skeleton.BonePosition("arm"), glm::vec2(-1, 2));
    EXPECT_FALSE(skeleton.BonePosition("tail"));

    const int arm = rig->FindSlot("arm");
    EXPECT_EQ(skeleton.ShownAttachment(arm)->size, glm::vec2(0.5f));
    EXPECT_TRUE(skeleton.SetSkin("red"));
    EXPECT_EQ(skeleton.ShownAttachment(arm)->size, glm::vec2(0.6f));
    EXPECT_FALSE(skeleton.SetSkin("blue"));

    // A skin merged at run time: later skins replace entries of the same slot and name.
    auto merged = std::make_shared<Skin>("merged");
    merged->AddSkin(*rig->FindSkin("red"));
    merged->AddSkin(*rig->FindSkin("gloves"));
    skeleton.SetSkin(merged);
    EXPECT_EQ(skeleton.ShownAttachment(arm)->size, glm::vec2(0.6f));
    EXPECT_EQ(skeleton.ShownAttachment(rig->FindSlot("body"))->size, glm::vec2(1.2f, 2));
    EXPECT_EQ(merged->Entries().size(), 2u);

    // The blade's outline exists only while the attack shows it, and follows the arm.
    skeleton.SetFlipX(false);
    state.SetAnimation(0, "attack", false);
    // The three steps reach 0.1, 0.25 and 0.35 s of the attack: no blade, blade, and no blade
    // again before the end at 0.4 s.
    Run(0.1f);
    EXPECT_TRUE(skeleton.ShownShapes().empty());
    Run(0.15f);
    auto shapes = skeleton.ShownShapes();
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].attachment, "blade");
    glm::vec2 centre(0);
    // Dividing by 4 relies on an outline of four corners. The arm sits at (1, 2) and the blade's
    // centre lies 0.5 along it, so at 90 degrees the centre would be (1, 2.5). The formula holds
    // for the unmirrored skeleton, which is why the flip was undone above.
    for (auto p : shapes[0].polygon) centre += p / 4.0f;
    const float angle = glm::radians(ArmRotation());
    EXPECT_NEAR(centre.x, 1 + 0.5f * std::cos(angle), 1e-4f);
    EXPECT_NEAR(centre.y, 2 + 0.5f * std::sin(angle), 1e-4f);
    Run(0.1f);
    EXPECT_TRUE(skeleton.ShownShapes().empty());

    // Code that sets an attachment changes the slot's base until the set-up pose is restored.
    skeleton.SetAttachment("weapon", "blade");
    state.SetAnimation(0, "idle", true);
    Run(0.1f);
    EXPECT_EQ(skeleton.ShownShapes().size(), 1u);
    skeleton.SetSlotsToSetupPose();
    state.Apply(skeleton);
    EXPECT_TRUE(skeleton.ShownShapes().empty());
}

TEST_F(AnimationStateTest, SameSeedGivesTheSamePose) {
    // Builds its own rig, skeleton, state and generator on each call, so nothing carries over from
    // one run to the next.
    auto hashAfter = [](std::uint64_t seed) {
        auto rig = testing::TestRig();
        Skeleton skeleton(rig);
        AnimationState state(rig);
        Random random(seed);
        const char* names[] = {"idle", "run", "attack", "missing"};
        std::uint64_t hash = 1469598103934665603ull;
        auto mixIn = [&](float v) {
            std::uint32_t bits;
            // Hashing the bit pattern makes the comparison exact, with no tolerance. The xor
            // followed by a multiplication makes the order of the values count too.
            std::memcpy(&bits, &v, sizeof bits);
            hash = (hash ^ bits) * 1099511628211ull;
        };
        state.complete.AddListener([&](auto e) {
            // Drawing from the same generator inside the callback ties later picks to the moment
            // of each completion, so one that comes early or late changes the rest of the run.
            if (!e->Loop()) state.AddAnimation(0, names[random.Range(0, 2)], true, 0.1f);
        });
        for (int frame = 0; frame < 10000; ++frame) {
            if (random.Range(0, 40) == 0) {
                int pick = random.Range(0, 3);
                // Index 2 is attack, the one name played here without looping.
                state.SetAnimation(random.Range(0, 2), names[pick], pick != 2);
            }
            state.Update(kFrame);
            state.Apply(skeleton);
            for (auto& bone : skeleton.Local().bones) {
                mixIn(bone.rotation);
                mixIn(bone.scale.y);
            }
        }
        return hash;
    };
    EXPECT_EQ(hashAfter(7), hashAfter(7));
    EXPECT_NE(hashAfter(7), hashAfter(8));
}

}  // namespace
}  // namespace yk::anim
