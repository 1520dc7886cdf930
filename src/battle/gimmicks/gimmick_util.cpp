/*
 * Answers two questions for the gimmicks: does this collider belong to a player's hit box, and who
 * is on the field now. Nothing is cached, so each call reflects the current member.
 */
#include "battle/gimmicks/gimmick_util.h"

#include "engine/world/actors/combat_character.h"
#include "engine/world/actors/player_link.h"
#include "engine/world/gameplay_system.h"
#include "platform/objects/game_object.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/layers.h"

namespace battle {
namespace {

int PlayerLayer() {
    return yk::Layers::NameToLayer("Player");
}

}  // namespace

bool IsPlayerHitbox(yk::Collider2D& collider) {
    return collider.Owner().CompareTag("Hitbox") && collider.Owner().Layer() == PlayerLayer();
}

// Accepts a hit box that sits on a layer of its own, as long as the top of its hierarchy is on the
// player's layer.
bool IsPlayerHitboxOfRoot(yk::Collider2D& collider) {
    return collider.Owner().CompareTag("Hitbox") && collider.Owner().Root().Layer() == PlayerLayer();
}

TorvaneEngine::IPlayerCharacter* CurrentPlayer() {
    auto* party = TorvaneEngine::GameplaySystem::PlayerManager();
    return party ? party->Player() : nullptr;
}

// A null player passes through the cast as null, so callers need one check for both an empty field
// and a member without this interface.
TorvaneEngine::IPlayerBody* CurrentPlayerBody() {
    return dynamic_cast<TorvaneEngine::IPlayerBody*>(CurrentPlayer());
}

TorvaneEngine::CombatCharacter* CurrentPlayerCharacter() {
    return dynamic_cast<TorvaneEngine::CombatCharacter*>(CurrentPlayer());
}

}  // namespace battle
