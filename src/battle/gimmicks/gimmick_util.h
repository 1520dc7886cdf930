// How the stage's gimmicks recognise the player and reach the member on the field.
#pragma once

namespace yk {
class Collider2D;
}

namespace TorvaneEngine {
class IPlayerCharacter;
class IPlayerBody;
class CombatCharacter;
}  // namespace TorvaneEngine

namespace battle {

/// A collider tagged "Hitbox" whose own object is on the player's layer.
bool IsPlayerHitbox(yk::Collider2D& collider);
/// The same, judged by the layer of the collider's root object.
bool IsPlayerHitboxOfRoot(yk::Collider2D& collider);

/// The member on the field, or none.
TorvaneEngine::IPlayerCharacter* CurrentPlayer();
TorvaneEngine::IPlayerBody* CurrentPlayerBody();
TorvaneEngine::CombatCharacter* CurrentPlayerCharacter();

}  // namespace battle
