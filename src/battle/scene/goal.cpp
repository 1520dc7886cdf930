/*
 * Turns the first touch by a player into the stage's goal: it lights the fire, plays the sound and
 * passes the event on through the player's own Goal().
 */
#include "battle/scene/goal.h"

#include "engine/world/actors/loot.h"
#include "engine/world/actors/player_link.h"
#include "engine/world/combat/collider_damage.h"
#include "engine/world/gameplay_system.h"
#include "platform/objects/game_object.h"
#include "platform/physics/collider_2d.h"

namespace battle {

void Goal::Describe(yk::Type<Goal>& type) {
    type.Field("_fireSprite", &Goal::_fireSprite).Field("_mapFire", &Goal::_mapFire);
}

void Goal::OnTriggerEnter2D(yk::Collider2D* other) {
    if (!other || other->Owner().GetComponent<TorvaneEngine::ColliderDamage>()) return;
    auto* player = other->Owner().GetComponentInParent<TorvaneEngine::IPlayerCharacter>(true);
    if (!player || TorvaneEngine::GameplaySystem::StageClearType != 0 || _isGoal) return;
    // Set before the calls below, so another collider of the player entering later, or during
    // them, cannot report the goal twice.
    _isGoal = true;
    if (_fireSprite) _fireSprite->SetActive(true);
    TorvaneEngine::PlaySe(_mapFire);
    player->Goal();
}

YK_COMPONENT(Goal)

}  // namespace battle
