/*
 * Implements the steps and questions of a boss's behaviour tree. Animation tasks ask the enemy to
 * play a clip in OnStart, keep the returned entry in _entry and poll it in OnUpdate; the dive
 * instead takes its result from the dive handler. The questions keep no state and answer with
 * Success or Failure at once. Enemy, target and handlers come through shared variables that may be
 * empty, so tasks test them before use.
 */
#include "battle/enemies/boss_tasks.h"

#include <glm/geometric.hpp>

#include "engine/world/actors/projectile.h"
#include "engine/world/combat/health.h"
#include "framework/debug.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"

using namespace TorvaneEngine;
using yk::ai::TaskStatus;

namespace {

constexpr float kAttackDistanceX = 10;
constexpr float kAttackDistanceY = 2;
// Bounds the loop in BtTeleport, which could otherwise draw for ever when none of the four
// candidate places lies within the limits.
constexpr int kTeleportDraws = 100;
// The limits of a teleport are compared with the destination shifted by these.
constexpr float kTeleportOffsetX = 40;
constexpr float kTeleportOffsetY = 3;
constexpr float kMillisecond = 0.001f;

float FrameTime() {
    return yk::Runtime::Current().Time().deltaTime;
}

// Steps at most maxDistance along the straight line and lands exactly on the target instead of
// passing it. From (0, 0, 0) towards (3, 4, 0) with a step of 1 it returns (0.6, 0.8, 0). The zero
// test keeps the division below from dividing by zero.
glm::vec3 MoveTowards(glm::vec3 current, glm::vec3 target, float maxDistance) {
    const glm::vec3 d = target - current;
    const float distance = glm::length(d);
    if (distance <= maxDistance || distance == 0) return target;
    return current + d / distance * maxDistance;
}

// Bound to the tree's object: it never fires into a scene that has gone.
yk::Routine DelayedShot(yk::TemplateRef shot, yk::Ref<yk::GameObject> owner, glm::vec2 spawn,
                        yk::Ref<yk::GameObject> target, float speed, float seconds) {
    // Parameters are taken by value because the routine outlives the call that started it. Owner
    // and target may vanish during the wait, so they are tested after it. The shot leaves from the
    // point fixed at the start but aims at where the target is now.
    co_await yk::WaitForSecondsRealtime{seconds};
    if (!owner || !target) co_return;
    ProjectileLauncher::FireProjectileTo(shot, owner->GetScene(), spawn, glm::vec2(target->GetTransform().Position()),
                                         speed, &target->GetTransform());
}

}  // namespace

bool BtAnimationTask::AnimationCompleted() const {
    return !_entry || _entry->IsComplete() || _entry->HasEnded();
}

// With no entry this succeeds on the first update, so a missing enemy or animation does not hold
// up the tree.
TaskStatus BtAnimationTask::OnUpdate() {
    return AnimationCompleted() ? TaskStatus::Success : TaskStatus::Running;
}

void BtBasicAttack::Describe(yk::Type<BtBasicAttack>& type) {
    // AnimName belongs to BtAnimationTask, which has no Describe of its own, so each derived task
    // registers the field itself.
    type.Field("AnimName", &BtBasicAttack::AnimName).Field("target", &BtBasicAttack::target);
}

void BtBasicAttack::OnStart() {
    Debug::Log("OnStart");
    _entry = target ? target->DoBasicAttack(AnimName) : nullptr;
}

void BtBasicTechnique::Describe(yk::Type<BtBasicTechnique>& type) {
    type.Field("AnimName", &BtBasicTechnique::AnimName).Field("target", &BtBasicTechnique::target);
}

void BtBasicTechnique::OnStart() {
    Debug::Log("OnStart");
    _entry = target ? target->DoBasicAttack(AnimName) : nullptr;
}

void BtBasicDefence::Describe(yk::Type<BtBasicDefence>& type) {
    type.Field("AnimName", &BtBasicDefence::AnimName).Field("target", &BtBasicDefence::target);
}

void BtBasicDefence::OnStart() {
    // Assigning null when there is no enemy also drops the entry of an earlier run, which would
    // otherwise be polled again.
    _entry = target ? target->DoBasicDefence(AnimName) : nullptr;
}

void BtProjectileAttack::Describe(yk::Type<BtProjectileAttack>& type) {
    type.Field("AnimName", &BtProjectileAttack::AnimName)
        .Field("SpawnBoneName", &BtProjectileAttack::SpawnBoneName)
        .Field("ProjectileObj", &BtProjectileAttack::ProjectileObj)
        .Field("Speed", &BtProjectileAttack::Speed)
        .Field("ProjectileDelayTime", &BtProjectileAttack::ProjectileDelayTime)
        .Field("Enemy", &BtProjectileAttack::Enemy)
        .Field("Target", &BtProjectileAttack::Target);
}

void BtProjectileAttack::OnStart() {
    TorvaneEngine::Enemy* enemy = Enemy.Get();
    if (!enemy) {
        _entry = nullptr;
        return;
    }
    // The enemy's own position is the fallback when it has no skeleton or the skeleton does not
    // know the bone.
    glm::vec3 spawn = enemy->GetTransform().Position();
    if (auto* skeleton = enemy->SkeletonAnimation())
        if (auto bone = skeleton->BoneWorldPosition(SpawnBoneName)) spawn = *bone;
    if (yk::GameObject* target = Target.Get()) {
        auto* tree = Owner().GetComponent<yk::ai::BehaviourTree>();
        // The shot runs apart from the task: the task ends with its animation, and a longer delay
        // can still fire afterwards. ProjectileDelayTime is converted from milliseconds, so 250
        // waits 0.25 s.
        yk::Runtime::Current().Routines().Start(
            DelayedShot(yk::TemplateRef{ProjectileObj}, yk::Ref<yk::GameObject>(&Owner()), glm::vec2(spawn),
                        yk::Ref<yk::GameObject>(target), Speed, static_cast<float>(ProjectileDelayTime) * kMillisecond),
            tree);
    }
    _entry = enemy->DoBasicAttack(AnimName);
}

void BtMove::Describe(yk::Type<BtMove>& type) {
    type.Field("CenterPos", &BtMove::CenterPos)
        .Field("Enemy", &BtMove::Enemy)
        .Field("Speed", &BtMove::Speed)
        .Field("AnimName", &BtMove::AnimName);
}

void BtMove::OnStart() {
    _entry = Enemy ? Enemy->DoBasicAttack(AnimName) : nullptr;
}

TaskStatus BtMove::OnUpdate() {
    // The animation, not the arrival, ends the move. A clip that is too short leaves the object
    // short of CenterPos, while an early arrival holds it there. Each step is scaled by frame
    // time: a Speed of 2 and a frame of 0.02 s move it 0.04 units.
    if (AnimationCompleted()) {
        Debug::Log("finish");
        return TaskStatus::Success;
    }
    if (Enemy)
        Owner().GetTransform().SetPosition(
            MoveTowards(Enemy->GetTransform().Position(), CenterPos, Speed * FrameTime()));
    return TaskStatus::Running;
}

void BtDive::Describe(yk::Type<BtDive>& type) {
    type.Field("Diver", &BtDive::Diver)
        .Field("Enemy", &BtDive::Enemy)
        .Field("AnimName", &BtDive::AnimName)
        .Field("Left", &BtDive::Left)
        .Field("Center", &BtDive::Center)
        .Field("Right", &BtDive::Right);
}

void BtDive::OnStart() {
    // Cleared before the early return so that a run without a handler or enemy does not keep the
    // previous run's entry.
    _entry = nullptr;
    if (!Diver) return;
    Diver->SetMovePos(Left, Center, Right);
    if (Enemy) _entry = Enemy->DoBasicAttack(AnimName);
}

TaskStatus BtDive::OnUpdate() {
    if (!Diver) return TaskStatus::Failure;
    // Idling is requested again on each update from the end of the clip to the end of the dive.
    // The dive alone decides the result, so a clip longer than the dive does not delay Success.
    if (AnimationCompleted() && Enemy) Enemy->DoIdle();
    return Diver->CallUpdate();
}

void BtTeleport::Describe(yk::Type<BtTeleport>& type) {
    type.Field("Teleporter", &BtTeleport::Teleporter)
        .Field("Target", &BtTeleport::Target)
        .Field("Enemy", &BtTeleport::Enemy)
        .Field("MaxValueX", &BtTeleport::MaxValueX)
        .Field("MinValueX", &BtTeleport::MinValueX)
        .Field("MaxValueY", &BtTeleport::MaxValueY);
}

TaskStatus BtTeleport::OnUpdate() {
    if (!Teleporter || !Target || !Enemy) return TaskStatus::Failure;
    const glm::vec3 from = Enemy->GetTransform().Position();
    const glm::vec3 beside = Target->GetTransform().Position();
    glm::vec3 destination{0.0f};
    // Both positions are read once, so the draws choose among the same four places and may repeat
    // one. The limits are strict and y has no lower one: a destination of (50, 5) is tested as x =
    // 10 and y = 2. If the hundredth draw is rejected too, an error is logged and that last place
    // is still used.
    for (int draw = 1; draw <= kTeleportDraws; ++draw) {
        destination = Teleporter->SetDestination(from, beside, kAttackDistanceX, kAttackDistanceY);
        const float x = destination.x - kTeleportOffsetX;
        const float y = destination.y - kTeleportOffsetY;
        if (MinValueX < x && x < MaxValueX && y < MaxValueY) break;
        Debug::LogFormat("teleport destination ({}, {}) rejected", destination.x, destination.y);
        if (draw == kTeleportDraws) Debug::LogError("TeleportAway");
    }
    Enemy->Teleport(destination);
    // Success means that the teleport was requested. Zidorirer carries it out in a routine that
    // takes a second, so the tree moves on while the boss is still hidden.
    return TaskStatus::Success;
}

void BtTurnCharacter::Describe(yk::Type<BtTurnCharacter>& type) {
    type.Field("Enemy", &BtTurnCharacter::Enemy);
}

TaskStatus BtTurnCharacter::OnUpdate() {
    // A missing enemy still gives Success, so this step cannot fail a sequence.
    if (Enemy) Enemy->TurnCharacter();
    return TaskStatus::Success;
}

void BtWait::Describe(yk::Type<BtWait>& type) {
    type.Field("Enemy", &BtWait::Enemy).Field("waitSec", &BtWait::waitSec);
}

TaskStatus BtWait::OnUpdate() {
    // Zero marks that no wait is running. With waitSec = 1 and frames of 0.25 s the counter goes
    // 0.75, 0.5, 0.25, 0, and the fourth update succeeds.
    if (_counter == 0) _counter = waitSec;
    _counter -= FrameTime();
    if (Enemy) Enemy->DoIdle();
    if (_counter > 0) return TaskStatus::Running;
    // The last step usually overshoots below zero. Left negative, the counter would not be
    // reloaded above and the next wait would end on its first update.
    _counter = 0;
    return TaskStatus::Success;
}

void BtCheckDistance::Describe(yk::Type<BtCheckDistance>& type) {
    type.Field("SuccessDistance", &BtCheckDistance::SuccessDistance)
        .Field("Enemy", &BtCheckDistance::Enemy)
        .Field("Target", &BtCheckDistance::Target);
}

TaskStatus BtCheckDistance::OnUpdate() {
    if (!Target || !Enemy) return TaskStatus::Failure;
    // Measured in x and y only, with the limit included: an enemy at (0, 0) and a target at (3, 4)
    // are 5 apart, which passes for a SuccessDistance of 5.
    const float distance = glm::distance(Enemy->Position(), glm::vec2(Target->GetTransform().Position()));
    return distance <= static_cast<float>(SuccessDistance) ? TaskStatus::Success : TaskStatus::Failure;
}

void BtCheckHealth::Describe(yk::Type<BtCheckHealth>& type) {
    type.Field("SuccessPercentHealth", &BtCheckHealth::SuccessPercentHealth).Field("Enemy", &BtCheckHealth::Enemy);
}

TaskStatus BtCheckHealth::OnUpdate() {
    auto* health = Enemy ? Enemy->Health() : nullptr;
    if (!health) return TaskStatus::Failure;
    // PercentHealth is compared as a fraction, so a setting of 30 becomes 0.3, and a boss at
    // exactly that value succeeds.
    return health->PercentHealth() <= static_cast<float>(SuccessPercentHealth) / 100.0f ? TaskStatus::Success
                                                                                        : TaskStatus::Failure;
}

void BtIsLookingAt::Describe(yk::Type<BtIsLookingAt>& type) {
    type.Field("Target", &BtIsLookingAt::Target).Field("Enemy", &BtIsLookingAt::Enemy);
}

TaskStatus BtIsLookingAt::OnUpdate() {
    if (!Target || !Enemy) return TaskStatus::Failure;
    // A target at the same x counts as being on the left, so a boss facing left then faces it and
    // the task fails.
    const bool targetOnRight = Enemy->Position().x < Target->GetTransform().Position().x;
    const HorizontalDirection facing = Enemy->CurrentFacingDirection();
    // A boss that was never turned faces neither way, so it counts as facing away.
    const bool faces = (facing == HorizontalDirection::Right && targetOnRight) ||
                       (facing == HorizontalDirection::Left && !targetOnRight);
    return faces ? TaskStatus::Failure : TaskStatus::Success;
}

void BtIsNotRangePosition::Describe(yk::Type<BtIsNotRangePosition>& type) {
    type.Field("Enemy", &BtIsNotRangePosition::Enemy)
        .Field("MaxX", &BtIsNotRangePosition::MaxX)
        .Field("MaxY", &BtIsNotRangePosition::MaxY)
        .Field("MinX", &BtIsNotRangePosition::MinX)
        .Field("MinY", &BtIsNotRangePosition::MinY);
}

TaskStatus BtIsNotRangePosition::OnUpdate() {
    if (!Enemy) return TaskStatus::Failure;
    const glm::vec2 at = Enemy->Position();
    // One coordinate beyond its limit is enough, and the edges belong to the box: with MaxX = 5, x
    // = 5 is inside and 5.1 is outside.
    return at.x > MaxX || at.x < MinX || at.y > MaxY || at.y < MinY ? TaskStatus::Success : TaskStatus::Failure;
}

YK_TREE_TASK(BtBasicAttack)
YK_TREE_TASK(BtBasicTechnique)
YK_TREE_TASK(BtBasicDefence)
YK_TREE_TASK(BtProjectileAttack)
YK_TREE_TASK(BtMove)
YK_TREE_TASK(BtDive)
YK_TREE_TASK(BtTeleport)
YK_TREE_TASK(BtTurnCharacter)
YK_TREE_TASK(BtWait)
YK_TREE_TASK(BtCheckDistance)
YK_TREE_TASK(BtCheckHealth)
YK_TREE_TASK(BtIsLookingAt)
YK_TREE_TASK(BtIsNotRangePosition)
