// A player at the keys of a battle: it reads where the party, the enemies and the stage's traps stand and presses
// keys, as a player would; nothing is moved or hurt from outside.
#pragma once

#include <glm/vec2.hpp>
#include <string_view>
#include <vector>

#include "drive/driver.h"

namespace battle {
class BattleScene;
}
namespace TorvaneEngine {
class Enemy;
namespace GamePlay {
class Player;
}
}  // namespace TorvaneEngine

namespace yk::testing {

class BattlePilot {
public:
    explicit BattlePilot(drive::Driver& driver) : _driver(&driver) {}

    /// Plays until the stage is won or `frames` have gone. It heads for what the stage's clear asks (the goal, past
    /// the enemies in the way; every enemy; the boss), jumps the traps on its road and what stops it, springs a
    /// hanging rock from a step away and waits for it to land, strikes within reach (jumping at a foe above), rides
    /// a cannon it falls into towards its aim, uses its skill once, takes the continue when the whole party is down,
    /// and swaps in the second member once the boss's health is below `swapBelow`.
    void Play(int frames, float swapBelow = 0);

    /// One driver line, such as "key Space 10".
    void Keys(std::string_view line);
    /// Holds the run key towards `direction` (+1 right, -1 left, 0 none).
    void Hold(int direction);

    /// The continues taken so far.
    int Continues() const { return _continues; }
    /// Whether the second member came on.
    bool Swapped() const { return _swapped; }

    static battle::BattleScene& Scene();
    /// The member on the field, if any.
    static TorvaneEngine::GamePlay::Player* Current();
    static std::vector<TorvaneEngine::Enemy*> LivingEnemies();
    /// The health left to the stage's boss, as a fraction; 1 without one.
    static float BossHealth();

    /// A box that hurts whoever touches it, in world units.
    struct Danger {
        glm::vec2 min, max;
    };
    /// The traps, pits, hurting floors and flying shots of the stage as they stand now; a hanging rock counts as the
    /// column below it until it has fallen.
    static std::vector<Danger> Dangers();

private:
    /// Where the member should go now, and whether what stands there is a foe to strike.
    struct Aim {
        float x = 0;
        TorvaneEngine::Enemy* foe = nullptr;
    };
    Aim ChooseAim(glm::vec2 at) const;
    /// Runs towards `towardX`, jumping what is in the way; a member held by its own blow or skill is waited for.
    void Run(TorvaneEngine::GamePlay::Player& player, float towardX);
    void Strike(TorvaneEngine::GamePlay::Player& player, TorvaneEngine::Enemy& foe);
    void RideTheCannon();
    /// Keeps away from a flying boss while it swoops, and jumps at it while it hovers.
    void FightAFlyingBoss(TorvaneEngine::GamePlay::Player& player, TorvaneEngine::Enemy& boss);
    /// Springs the next hanging rock on the way from a step before it and backs away until it has landed; true
    /// while doing so.
    bool SpringRock(TorvaneEngine::GamePlay::Player& player, int toward);

    drive::Driver* _driver;
    int _held = 0;
    int _continues = 0;
    bool _swapped = false;
    bool _skillUsed = false;
    float _lastX = 0;
    int _stuck = 0;
    int _above = 0;
    int _upTries = 0;
    // A foe waited for at the edge of the pits below it, and since which frame.
    const TorvaneEngine::Enemy* _waitedFor = nullptr;
    std::int64_t _waitingSince = 0;
    glm::vec2 _bossWas{0, 0}, _bossFrom{0, 0};
    int _bossStill = 0;
    std::int64_t _lastTrace = 0;
};

}  // namespace yk::testing
