/*
 * Plays a ParticlePlayer over two real particle systems in the runtime fixture and steps frames to
 * see when the play completes. Make builds the effect inactive and leaves pointers to its systems
 * in a member, so a test changes the player and then reads particle counts and sorting orders from
 * the systems themselves. The stream from Play is the main signal: it completes after the last
 * particle's death or after a manual life time that leaves out paused frames.
 */
#include <gtest/gtest.h>

#include "framework/motion/particle_player.h"
#include "platform/runtime_fixture.h"
#include "platform/stage/sprite_renderer.h"

namespace OrvLib::Modules::Particle {
namespace {

class ParticlePlayerTest : public yk::testing::RuntimeTest {
protected:
    /// An effect of two one-second systems (particles live half a second), inactive until played.
    ParticlePlayer& Make(bool looping = false) {
        auto& root = Rt().CreateObject("Effect");
        root.SetActive(false);
        // Two different orders show whether the player shifts each renderer from its own base or
        // gives them all one value: a request of 5 must yield 5 and 15.
        for (int order : {0, 10}) {
            auto& system = Rt().CreateObject("System", &root).AddComponent<yk::anim::ParticleSystem>();
            yk::LoadContext context;
            // Load writes the fields by name, and the description comes back const, hence the
            // cast. With _playOnAwake off, activating the root does not start the systems by
            // itself.
            const_cast<yk::TypeDescription&>(yk::DescriptionOf<yk::anim::ParticleSystem>())
                .Load(&system,
                      yk::Data::Map({{"_lifetime", yk::Data::List({yk::Data::Float(0.5), yk::Data::Float(0.5)})},
                                     {"_playOnAwake", yk::Data::Bool(false)}}),
                      context);
            system.SetDuration(1);
            system.SetLooping(looping);
            system.SetSortingOrder(order);
            systems.push_back(&system);
        }
        // Added last, when both child systems already exist.
        return root.AddComponent<ParticlePlayer>();
    }
    // Not owned; index 0 has base order 0 and index 1 has base order 10.
    std::vector<yk::anim::ParticleSystem*> systems;
};

TEST_F(ParticlePlayerTest, AnEffectEndsWhenItsLastParticleDied) {
    auto& player = Make();
    player.SetEndActionType(EndActionTypes::Deactivate);
    int ends = 0;
    player.OnEndAsObservable().Subscribe([&](ParticlePlayer* const&) { ++ends; });
    bool done = false;
    player.Play(false).Subscribe(nullptr, nullptr, [&] { done = true; });
    EXPECT_TRUE(player.Owner().ActiveSelf());
    EXPECT_EQ(player.State(), States::Play);
    // One second of emission plus half a second of particle life makes 1.5 seconds. At a sixtieth
    // of a second a frame, 60 frames fall short of that and 100 pass it.
    Frames(60);
    EXPECT_FALSE(done);  // the last particles still live
    EXPECT_GT(systems[0]->ParticleCount(), 0);
    Frames(40);
    EXPECT_TRUE(done);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player.Owner().ActiveSelf());
}

TEST_F(ParticlePlayerTest, ManualLifeTimeIgnoresLoopingAndThePausedTime) {
    auto& player = Make(true);
    // Looping systems do not run out, so the half second set here is what ends the play.
    player.SetLifecycle(LifcycleTypes::Manual, 0.5f);
    bool done = false;
    auto play = player.Play(false);
    play.Subscribe(nullptr, nullptr, [&] { done = true; });
    Frames(10);
    player.SetPause(true);
    // Pausing twice must not need two resumes; one SetPause(false) below brings the state back to
    // Play.
    player.SetPause(true);
    Frames(60);
    EXPECT_FALSE(done);
    player.SetPause(false);
    EXPECT_EQ(player.State(), States::Play);
    Frames(25);
    EXPECT_TRUE(done);
}

TEST_F(ParticlePlayerTest, SortingOrderMovesFromEachRenderersOwnOrder) {
    auto& player = Make();
    // A renderer that is not a particle system moves with them.
    auto& glow = Rt().CreateObject("Glow", &systems[1]->Owner()).AddComponent<yk::stage::SpriteRenderer>();
    glow.SetSortingOrder(3);
    player.Owner().SetActive(true);
    player.SetSortingOrder(5);
    EXPECT_EQ(systems[0]->SortingOrder(), 5);
    EXPECT_EQ(systems[1]->SortingOrder(), 15);
    EXPECT_EQ(glow.SortingOrder(), 8);
    // The new value replaces the earlier shift instead of adding to it: 10 + 2 is 12, not 17.
    player.SetSortingOrder(2);
    EXPECT_EQ(systems[1]->SortingOrder(), 12);
    EXPECT_EQ(glow.SortingOrder(), 5);
    systems[1]->SetSortingOrder(30);  // from elsewhere: the new base
    player.SetSortingOrder(5);
    EXPECT_EQ(systems[0]->SortingOrder(), 5);
    EXPECT_EQ(systems[1]->SortingOrder(), 35);
    EXPECT_EQ(glow.SortingOrder(), 8);
    player.SetSortingLayer(4);
    EXPECT_EQ(systems[0]->SortingLayer(), 4);
    EXPECT_EQ(glow.SortingLayer(), 4);

    // A change of children keeps the bases of what was collected already.
    Rt().CreateObject("More", &player.Owner());
    // If collecting again took the current 5 as a new base, the later SetSortingOrder(0) would
    // leave 5 instead of 0.
    player.CollectContents();
    EXPECT_EQ(systems[0]->SortingOrder(), 5);
    player.SetSortingOrder(0);
    EXPECT_EQ(systems[0]->SortingOrder(), 0);
}

TEST_F(ParticlePlayerTest, ARunningTimeGivenFromOutsideCountsOnlyWhilePlaying) {
    auto& player = Make(true);
    player.SetLifecycle(LifcycleTypes::Manual, 0.5f);
    player.Owner().SetActive(true);
    player.FrameUpdate(1);
    EXPECT_EQ(player.CurrentTime(), 0) << "stopped";
    bool done = false;
    player.Play(false).Subscribe(nullptr, nullptr, [&] { done = true; });
    player.SetPause(true);
    player.FrameUpdate(1);
    EXPECT_EQ(player.CurrentTime(), 0) << "paused";
    player.SetPause(false);
    // This leaves 0.05 seconds of the life time: two frames are too few, five are enough.
    player.FrameUpdate(0.45f);
    Frames(2);
    EXPECT_FALSE(done);
    Frames(3);
    EXPECT_TRUE(done) << "the time given counts toward the life time";
}

TEST_F(ParticlePlayerTest, ActivateOnPlayStartsWithTheObjectAndStopsWithIt) {
    auto& player = Make(true);
    player.SetActivateOnPlay(true);
    player.Owner().SetActive(true);
    Frames(10);
    EXPECT_EQ(player.State(), States::Play);
    EXPECT_GT(systems[0]->ParticleCount(), 0);
    player.Owner().SetActive(false);
    EXPECT_EQ(player.State(), States::Stop);
    EXPECT_EQ(systems[0]->ParticleCount(), 0);
    Frames(5);
    EXPECT_EQ(player.State(), States::Stop);  // the looping play ended with its subscription
}

}  // namespace
}  // namespace OrvLib::Modules::Particle
