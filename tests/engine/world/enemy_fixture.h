// The sample enemy in the small stage: its rig, its template, and a switch that shows its claw only while an attack
// plays.
#pragma once

#include "engine/world/actors/zareruvero.h"
#include "world_fixture.h"

namespace TorvaneEngine::testing {

/// The claw collider exists only while an attack animation is set.
class AttackWindow final : public yk::Component {
public:
    void Start() override;

private:
    yk::Ref<yk::GameObject> _claw;
};

class EnemyTest : public WorldTest {
protected:
    EnemyTest();
    /// A Zareruvero standing on the ground at `at`, with the master row `statusID`.
    Zareruvero& Enemy(glm::vec2 at, std::uint32_t statusID = 1001001);
    static ZareruveroBrain& BrainOf(Zareruvero& enemy) { return *enemy.Owner().GetComponent<ZareruveroBrain>(); }
};

}  // namespace TorvaneEngine::testing
