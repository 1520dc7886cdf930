/*
 * Replaces the contact damage of the two mushrooms with a status effect, both going through one
 * helper; the other hazards are only registered here.
 */
#include "battle/gimmicks/hazards.h"

#include "engine/world/actors/player_link.h"
#include "engine/world/combat/combat_manager.h"
#include "engine/world/combat/status_effect.h"
#include "engine/world/gameplay_system.h"

namespace battle {
namespace {

using TorvaneEngine::GameplaySystem;
using TorvaneEngine::StatusEffectType;

// The target must be a player and able to receive a status, and a combat manager must exist. The
// trap hit is counted last, so a contact turned away by these checks does not count.
void Afflict(ITarget& target, StatusEffectType type) {
    if (!dynamic_cast<TorvaneEngine::IPlayerCharacter*>(&target)) return;
    auto* receiver = dynamic_cast<TorvaneEngine::IStatusReciever*>(&target);
    auto* combat = GameplaySystem::CombatManager();
    if (!receiver || !combat) return;
    combat->InflictStatusTo(*receiver, type);
    ++GameplaySystem::PlayerTrapHitCount;
}

}  // namespace

void ParalysisShroom::Damage(ITarget& target, BodyDefense targetDefense) {
    if (targetDefense.IsInvulnerable) return;
    Afflict(target, StatusEffectType::Paralysis);
}

void PoisonShroom::Damage(ITarget& target, BodyDefense) {
    Afflict(target, StatusEffectType::Poison);
}

YK_COMPONENT(Stump)
YK_COMPONENT(SimpleDPSObstacle)
YK_COMPONENT(ParalysisShroom)
YK_COMPONENT(PoisonShroom)

}  // namespace battle
