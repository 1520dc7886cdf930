// Seeded random play through the yard, with blows and swaps thrown in: whatever is pressed, the member on the field
// never ends up stuck, floating or inside the terrain.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/player/movement/player_input.h"
#include "engine/world/combat/health.h"
#include "engine/world/physics/character_physics.h"
#include "platform/objects/game_object.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_2d.h"
#include "player_stage.h"

namespace player_test {
namespace {

using yk::input::Key;
using namespace TorvaneEngine;

// ReleaseAll walks this same list, so a key that the run presses must stand here or it would stay
// down during StillMoves.
constexpr Key kKeys[] = {Key::Left, Key::Right, Key::Down, Key::Space, Key::LeftShift, Key::Alpha1};

class RandomRun : public PlayerStage, public ::testing::WithParamInterface<unsigned> {
public:
    // The yard comes first so that the party has a floor under it. The health outlasts the run:
    // even a blow of 5 on each of the 5400 steps would add up to only 27000.
    RandomRun() {
        Yard();
        PlayerStage::Party({"001Vessa", "004Dovi"}, {10, 2}, 100000);
        Settle();
    }

    /// Solid terrain (not a one-way platform) at any of five points down the body's middle.
    bool InsideTerrain() const {
        const std::uint32_t mask = 1u << static_cast<unsigned>(yk::Layers::NameToLayer("Platforms"));
        // The lowest point lies 0.7 above the feet, so resting on the floor doesn't count as being
        // inside it.
        for (float y : {0.7f, 1.2f, 2.1f, 3.0f, 3.6f})
            for (auto* collider : yk::Physics2D::OverlapPointAll(Feet() + glm::vec2(0, y), mask))
                if (!collider->Owner().CompareTag("Droppable")) return true;
        return false;
    }

    void ReleaseAll() {
        for (Key key : kKeys) Release(key);
    }

    /// With everything let go, holding a side moves the character one way or the other.
    bool StillMoves() {
        ReleaseAll();
        Seconds(0.6f);
        const float start = Feet().x;
        Hold(Key::Right, 0.4f);
        const float right = Feet().x - start;
        Hold(Key::Left, 0.4f);
        // Either direction is enough, since a wall may block one. Ending 2 to the right passes at
        // once; ending 0.2 to the right passes only if the left hold then brings the character
        // beyond 0.8 left of the start, which is more than 1 back.
        return right > 1 || Feet().x - start < right - 1;
    }
};

TEST_P(RandomRun, NeverStuckFloatingOrInsideTheTerrain) {
    std::mt19937 random(GetParam());
    std::uniform_int_distribution<int> pick(0, 99);
    int floating = 0, held = 0, weightless = 0;
    for (int step = 0; step < 5400; ++step) {
        // Keys keep their state for eight frames between rolls. Each key rolls on its own, so
        // opposite directions can be down together.
        if (step % 8 == 0)
            for (Key key : kKeys) {
                const int roll = pick(random);
                const bool down = key == Key::Alpha1                           ? roll < 3
                                  : key == Key::Space || key == Key::LeftShift ? roll < 25
                                                                               : roll < 40;
                down ? Press(key) : Release(key);
            }
        // About one frame in a hundred brings a blow, from three units to the left or right. The
        // side is drawn only when a blow falls, so adding or removing a draw anywhere changes the
        // rest of a seed's run.
        if (pick(random) == 0) Hit(5, Feet() + glm::vec2(pick(random) < 50 ? -3 : 3, 1));
        Frames(1);

        const PlayerCharacterState& state = State();
        auto* physics = Current().CharacterPhysics();
        ASSERT_FALSE(InsideTerrain()) << "step " << step << " at " << Feet().x << ", " << Feet().y;
        ASSERT_GT(Feet().y, 1.5f) << "step " << step;
        ASSERT_TRUE(Feet().x > 2 && Feet().x < 138) << "step " << step;
        // The top of a jump also has almost no vertical speed, so a single such frame is no fault;
        // only 30 in a row fail. The two counters below work the same way, each falling back to 0
        // on the first good frame.
        const bool still = !state.IsGrounded() && std::abs(Velocity().y) < 0.01f && !state.IsStickingToWall();
        floating = still ? floating + 1 : 0;
        ASSERT_LT(floating, 30) << "floating at step " << step << " at " << Feet().x << ", " << Feet().y;
        weightless = physics->SimulateGravity() ? 0 : weightless + 1;
        ASSERT_LT(weightless, 60) << "gravity off at step " << step;
        held = state.WaitForBehaviour() || state.IsDashing() ? held + 1 : 0;
        ASSERT_LT(held, 120) << "held at step " << step;

        // True at steps 899, 1799 and so on to 5399, six times in all. StillMoves runs its own
        // frames outside the step count and leaves the keys up until the next roll.
        if (step % 900 == 899) {
            ASSERT_TRUE(StillMoves()) << "stuck after step " << step << " at " << Feet().x << ", " << Feet().y;
            Current().Heal(Current().MaxHealth());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomRun, ::testing::Values(1u, 2u, 12u));

}  // namespace
}  // namespace player_test
