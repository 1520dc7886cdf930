// A player at the keys of a battle: it reads where the party and the enemies stand and presses keys, as a player
// would; nothing is moved or hurt from outside.
#pragma once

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

    /// Plays until the stage is won or `frames` have gone: runs at the nearest living enemy, jumps what stops it,
    /// strikes within reach (jumping twice at a foe above), fires itself out of a cannon, uses its skill once, takes
    /// the continue when the whole party is down, and swaps in the second member once the boss's health is below
    /// `swapBelow`.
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

private:
    drive::Driver* _driver;
    int _held = 0;
    int _continues = 0;
    bool _swapped = false;
};

}  // namespace yk::testing
