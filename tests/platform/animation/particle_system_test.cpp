/*
 * Steps a particle system from its default settings and checks its life cycle: emitting, running
 * out, pausing, stopping and repeating from a seed. The tests mostly compare particle counts
 * between steps, which shows whether the simulation moved on.
 */
#include "platform/animation/particle_system.h"

#include <gtest/gtest.h>

#include "platform/os/random.h"
#include "platform/runtime_fixture.h"

namespace yk::anim {
namespace {

class ParticleSystemTest : public yk::testing::RuntimeTest {
protected:
    ParticleSystem& system = Rt().CreateObject("Sparks").AddComponent<ParticleSystem>();
};

TEST_F(ParticleSystemTest, AOneShotEmitsForItsDurationAndReportsTheLastParticle) {
    int stops = 0;
    system.stopped.AddListener([&] { ++stops; });
    EXPECT_TRUE(system.IsPlaying()) << "plays on wake";
    Frames(30);
    EXPECT_TRUE(system.IsEmitting());
    EXPECT_NEAR(system.ParticleCount(), 5, 1);  // 10 a second for half a second
    Frames(31);
    EXPECT_FALSE(system.IsEmitting());
    EXPECT_GT(system.ParticleCount(), 0) << "the last ones live on";
    Frames(60);
    EXPECT_EQ(system.ParticleCount(), 0);
    EXPECT_TRUE(system.IsStopped());
    EXPECT_EQ(stops, 1);
    Frames(10);
    EXPECT_EQ(stops, 1);

    // Reactivation plays it again.
    system.Owner().SetActive(false);
    system.Owner().SetActive(true);
    Frames(6);
    EXPECT_TRUE(system.IsEmitting());
}

TEST_F(ParticleSystemTest, PauseStopClearSpeedAndManualSteps) {
    system.SetLooping(true);
    Frames(60);
    const int count = system.ParticleCount();
    system.Pause();
    Frames(30);
    EXPECT_EQ(system.ParticleCount(), count);
    system.Play();
    // Play lifts the pause, and no frame runs before this stop, so the count has to be unchanged.
    system.Stop();
    EXPECT_FALSE(system.IsEmitting());
    EXPECT_EQ(system.ParticleCount(), count) << "a stop without clear lets them live out";
    system.Stop(true);
    EXPECT_EQ(system.ParticleCount(), 0);

    system.Simulate(0.5f);
    EXPECT_TRUE(system.IsPaused()) << "a manual step leaves it paused";
    const int simulated = system.ParticleCount();
    Frames(10);
    EXPECT_EQ(system.ParticleCount(), simulated);

    system.Stop(true);
    system.SetSimulationSpeed(2);
    system.SetEmissionEnabled(false);
    system.Play();
    // 30 frames of 1/60 s at speed 2 move the clock by 1 s, even though nothing is emitted.
    Frames(30);
    EXPECT_EQ(system.ParticleCount(), 0);
    EXPECT_NEAR(system.Time(), 1, 1e-3f);
}

TEST_F(ParticleSystemTest, TheSameSeedRepeatsARun) {
    auto run = [&](std::uint64_t seed) {
        // Reseeding the shared generator and clearing old particles gives each run the same start;
        // otherwise the second would continue from the random numbers and particles of the first.
        Random::Shared().Seed(seed);
        system.Stop(true);
        system.SetLooping(true);
        system.Play();
        Frames(45);
        float sum = 0;
        // Tripling x keeps two runs with x and y swapped from giving the same sum.
        for (auto& p : system.Particles()) sum += p.position.x * 3 + p.position.y + p.size;
        return sum;
    };
    EXPECT_EQ(run(3), run(3));
    EXPECT_NE(run(3), run(4));
}

}  // namespace
}  // namespace yk::anim
