/*
 * Turns the explosion moment of a bomb's animation into a short-lived effect and a trap hit, and
 * tells the animator when the player is near. The two components hold no reference to each other:
 * one only sets "isBomb", the other waits to be called by its registered name.
 */
#include "battle/gimmicks/bomb.h"

#include "battle/gimmicks/gimmick_util.h"
#include "engine/world/actors/player_link.h"
#include "engine/world/combat/collider_damage.h"
#include "engine/world/gameplay_system.h"
#include "platform/animation/animator.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/physics/collider_2d.h"

namespace battle {
namespace {

constexpr float kEffectScale = 20;
constexpr float kEffectLifetime = 0.5f;

}  // namespace

void BombAction::Describe(yk::Type<BombAction>& type) {
    type.Base<TorvaneEngine::SimpleObstacle>()
        .Field("_bombEffect", &BombAction::_bombEffect)
        .Field("_knockBackPower", &BombAction::_knockBackPower)
        .Method("ExplodeAnimation", &BombAction::ExplodeAnimation);
}

void BombAction::ExplodeAnimation() {
    auto* player = CurrentPlayer();
    // Checked once, at the start; an explosion already running finishes even if the player reaches
    // the goal meanwhile.
    if (!player || player->IsGoal()) return;
    StartRoutine(BombAnimation());
}

yk::Routine BombAction::BombAnimation() {
    // Counted before the effect is made, so the count rises even when no effect comes out of the
    // template.
    ++TorvaneEngine::GameplaySystem::PlayerTrapHitCount;
    yk::GameObject* effect = _bombEffect.Instantiate(&Owner());
    if (!effect) co_return;
    // The effect can vanish during the wait, so it is held by a reference that is tested again
    // before the destroy.
    yk::Ref<yk::GameObject> live(effect);
    // A power of 0 leaves the knock-back the effect's template came with.
    if (_knockBackPower != 0)
        if (auto* knockBack = effect->GetComponentInChildren<TorvaneEngine::KnockBackColliderDamage>(true))
            knockBack->SetKnockBackPower(_knockBackPower);
    effect->GetTransform().SetLocalScale(glm::vec3(kEffectScale));
    co_await yk::WaitForSeconds{kEffectLifetime};
    if (live) yk::Runtime::Current().Destroy(*live);
}

void UnexplodeBomb::Describe(yk::Type<UnexplodeBomb>& type) {
    type.Field("_pushAnimation", &UnexplodeBomb::_pushAnimation);
}

void UnexplodeBomb::OnTriggerEnter2D(yk::Collider2D* other) {
    if (other && IsPlayerHitbox(*other) && _pushAnimation) _pushAnimation->SetBool("isBomb", true);
}

void UnexplodeBomb::OnTriggerExit2D(yk::Collider2D* other) {
    if (other && IsPlayerHitbox(*other) && _pushAnimation) _pushAnimation->SetBool("isBomb", false);
}

YK_COMPONENT(BombAction)
YK_COMPONENT(UnexplodeBomb)

}  // namespace battle
