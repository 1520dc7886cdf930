/*
 * Handles a fall from the first contact to the return. Checkpoints overwrite the pit's place of
 * return as the player passes them. A fall deals the damage, waits out the death animation, then
 * either moves the member on the field at once or leaves that to the revive event.
 */
#include "battle/gimmicks/pit_fall.h"

#include <algorithm>
#include <string>

#include "battle/gimmicks/gimmick_util.h"
#include "engine/world/actors/combat_character.h"
#include "engine/world/actors/player_link.h"
#include "engine/world/gameplay_system.h"
#include "engine/world/rig_animation.h"
#include "platform/objects/game_object.h"
#include "platform/physics/collider_2d.h"

namespace battle {
namespace {

using TorvaneEngine::GameplaySystem;

// Compares the hit box's target with the member on the field, so another character's hit box does
// not match. The cast turns the character into its ITarget part, the type being compared.
bool IsCurrentPlayersHitbox(yk::Collider2D& collider) {
    auto* hitbox = collider.Owner().GetComponent<TorvaneEngine::Hitbox>();
    auto* current = CurrentPlayerCharacter();
    return hitbox && current && hitbox->Damageable() == static_cast<TorvaneEngine::ITarget*>(current);
}

}  // namespace

void PitFallEnterPoint::Describe(yk::Type<PitFallEnterPoint>& type) {
    type.Field("pitFall", &PitFallEnterPoint::pitFall);
}

void PitFallEnterPoint::OnTriggerEnter2D(yk::Collider2D* other) {
    if (other && pitFall && IsPlayerHitboxOfRoot(*other)) pitFall->SetEnterPoint(Owner());
}

void PitFall::Describe(yk::Type<PitFall>& type) {
    type.Base<TorvaneEngine::ColliderDamage>()
        .Field("_enterPoint", &PitFall::_enterPoint)
        .Field("_defaultEnterPoint", &PitFall::_defaultEnterPoint);
}

// The default serves until a checkpoint is passed, and again if the remembered one no longer
// exists.
yk::GameObject* PitFall::EnterPoint() const {
    return _enterPoint ? _enterPoint.Get() : _defaultEnterPoint.Get();
}

void PitFall::OnTriggerEnter2D(yk::Collider2D* other) {
    if (!other) return;
    auto* body = CurrentPlayerBody();
    if (!body || body->IsGameEnd()) return;
    const bool falling = IsCurrentPlayersHitbox(*other);
    // Invulnerability is ended before the base class deals the damage; the order matters, as the
    // hit follows at once.
    if (falling)
        if (auto* combat = dynamic_cast<TorvaneEngine::IPlayerCombat*>(CurrentPlayer()))
            combat->BecomeInvulnerable(false);
    ColliderDamage::OnTriggerEnter2D(other);
    if (falling) StartRoutine(DeathAndAlive());
}

yk::Routine PitFall::DeathAndAlive() {
    auto* body = CurrentPlayerBody();
    if (!body) co_return;
    // The animation's name is built from the character's ID: "01" would give "sk01_die".
    TorvaneEngine::WaitForAnimationComplete death(body->Skeleton(), "sk" + body->CharacterID() + "_die");
    co_await death;

    // Asked again after the wait, because another member may have taken the field during the
    // animation.
    auto* current = CurrentPlayerCharacter();
    if (!current) co_return;
    if (!current->IsAlive())
        if (auto* revived = dynamic_cast<TorvaneEngine::IPlayerBody*>(current)) {
            // The event can fire when the pit is already gone, so the handler holds a reference
            // and tests it instead of capturing the bare pointer.
            yk::Ref<PitFall> self(this);
            revived->ReviveEvent().Add([self](const void* sender, const TorvaneEngine::EventActionArgs& args) {
                if (self) self->OnRevive(sender, args);
            });
        }

    auto* party = GameplaySystem::PlayerManager();
    if (!party) co_return;
    const auto members = party->Players();
    // A member that is no combat character counts as dead, and an empty party as all dead. With
    // one of three still alive the move happens now; with none, it waits for OnRevive.
    const bool allDead = std::ranges::all_of(members, [](TorvaneEngine::IPlayerCharacter* member) {
        auto* character = dynamic_cast<TorvaneEngine::CombatCharacter*>(member);
        return !character || !character->IsAlive();
    });
    if (!allDead) MoveCurrentPlayerToEnterPoint();
}

void PitFall::OnRevive(const void*, const TorvaneEngine::EventActionArgs&) {
    MoveCurrentPlayerToEnterPoint();
}

// Without a member on the field or a place of return, nobody is moved.
void PitFall::MoveCurrentPlayerToEnterPoint() {
    auto* current = CurrentPlayerCharacter();
    auto* point = EnterPoint();
    if (current && point) current->GetTransform().SetPosition(point->GetTransform().Position());
}

YK_COMPONENT(PitFallEnterPoint)
YK_COMPONENT(PitFall)

}  // namespace battle
