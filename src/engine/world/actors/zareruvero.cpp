/*
 * Runs one enemy as a body and a brain. Each frame the brain picks a pattern by the move type from
 * the master data, and the pattern rests, turns, walks, guards or attacks by calling the body. The
 * body plays its longer actions as routines and raises _waitForBehaviourEnd meanwhile, which keeps
 * the brain from giving new orders. After an attack the brain finds _isAttacking set and starts a
 * timed rest before it acts again. The body must have loaded its status row before the brain's
 * Start reads the attack chances and move type from it.
 */
#include "engine/world/actors/zareruvero.h"

#include <cmath>

#include "engine/world/actors/player_link.h"
#include "engine/world/combat/collider_damage.h"
#include "engine/world/combat/health.h"
#include "engine/world/physics/character_physics.h"
#include "engine/world/physics/ray_sensor.h"
#include "framework/util/mathf.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"

namespace TorvaneEngine {
namespace {

constexpr float kSameSpot = 1e-5f;
// Horizontal gap up to which a target counts as straight above or below.
constexpr float kStandingBelow = 0.3f;
constexpr float kQuarter = 0.25f, kHalf = 0.5f;

using Randoms = OrvLib::Modules::Randoms::ProbabilityCalclator;

// The factor loses its fraction before the multiplication: 40 with 2.5 gives 80, and a factor
// below 1 gives 0.
AttackDamage Physical(std::uint32_t atk, float mult) {
    return {AttackType::Physical, static_cast<std::int32_t>(atk) * static_cast<std::int32_t>(std::trunc(mult))};
}

// Compares each axis with a small tolerance, so rounding in the coordinates does not make one spot
// look like two.
bool Same(glm::vec2 a, glm::vec2 b) {
    return std::fabs(a.x - b.x) <= kSameSpot && std::fabs(a.y - b.y) <= kSameSpot;
}

}  // namespace

void ZareruveroAnimation::DoPoisonBreath() {
    SetAnimation(0, Attack02, false);
    // Queues the looping idle clip behind the attack, so the enemy does not freeze on the last
    // frame and IsIdle becomes true again.
    AddAnimation(0, Wait01, true, 0);
}

void ZareruveroAnimation::DoFlinch() {
    // FlinchRoutine waits for this clip by name, so the two must be changed together.
    SetAnimation(0, Wait02, false);
    AddAnimation(0, Wait01, true, 0);
}

void ZareruveroAnimation::DoFlinchNoRed() {
    SetAnimation(0, DamageNoRed, false);
    AddAnimation(0, Wait01, true, 0);
}

void Zareruvero::Describe(yk::Type<Zareruvero>& type) {
    type.Base<Minion>()
        .Field("_statusID", &Zareruvero::_statusID)
        .Field("_hostileMoveSpeedMult", &Zareruvero::_hostileMoveSpeedMult)
        .Field("_edgeSensor", &Zareruvero::_edgeSensor)
        .Field("_monsterID", &Zareruvero::_monsterID);
}

void Zareruvero::Awake() {
    Minion::Awake();
    if (auto* physics = Owner().GetComponent<IsolatedCharacterPhysics2D>())
        _movement = std::make_unique<PhysicsMovementHandler2D>(*physics, GetTransform());
    _animation = yk::Ref<ZareruveroAnimation>(Owner().GetComponent<ZareruveroAnimation>());
    _brainComponent = yk::Ref<ZareruveroBrain>(Owner().GetComponent<ZareruveroBrain>());
    auto db = EngineDatabase();
    if (!db) throw std::runtime_error("Zareruvero needs the master data");
    // The lookup result is used without a test, so _statusID must name an existing row; the same
    // holds for _monsterID below.
    _monsterStatusData = *db->Table<master::MonsterStatus>().FindByID(_statusID);
    _attack01Damage = Physical(_monsterStatusData.BaseATK, _monsterStatusData.Attack01Mult);
    _attack02Damage = Physical(_monsterStatusData.BaseATK, _monsterStatusData.Attack02Mult);
    _attack03Damage = Physical(_monsterStatusData.BaseATK, _monsterStatusData.Attack03Mult);
    _moveSpeed = static_cast<float>(_monsterStatusData.BaseSPD);
    _monsterData = *db->Table<master::Monster>().FindById(_monsterID);
    AttackMult = 1;
    ApplyAttackMult();
    _colliderDamages.clear();
    for (auto* collider : Owner().GetComponentsInChildren<ColliderDamage>(true))
        _colliderDamages.emplace_back(collider);
    if (_health) _health->SetMaxHealth(static_cast<std::int32_t>(_monsterStatusData.HP));
}

void Zareruvero::Update() {
    // The watch on the attack factor: every change sets all three attacks.
    if (!_watchedMult || *_watchedMult != AttackMult) ApplyAttackMult();
}

// Remembers the factor it applied, so Update calls it again only after a change. A base attack of
// 40 with a factor of 2 sets all three attacks to 80.
void Zareruvero::ApplyAttackMult() {
    _watchedMult = AttackMult;
    _attack01Damage = _attack02Damage = _attack03Damage = Physical(_monsterStatusData.BaseATK, AttackMult);
}

AttackDamage Zareruvero::StartDamage() const {
    return {AttackType::Physical, static_cast<std::int32_t>(_monsterStatusData.BaseATK)};
}

CombatCharacterAnimation* Zareruvero::Animation() const {
    return _animation.Get();
}

// Works on a copy, so the caller's attack stays unchanged. A guard halves whole numbers, so 7
// becomes 3. The brain is told after the base class has dealt with the hit.
void Zareruvero::TakeDamage(const AttackInfo& attackInfo) {
    AttackInfo hit = attackInfo;
    if (_isDefence) hit.Damage.damage /= 2;
    Enemy::TakeDamage(hit);
    if (_brainComponent) _brainComponent->OnTakeDamage();
}

void Zareruvero::Flinch(RelativeDirection, AttackType) {
    // A guarding enemy does not flinch, so a hit cannot cut GuardRoutine short.
    if (_isDefence) return;
    StopActiveBehaviour();
    SetActiveBehaviour(FlinchRoutine());
}

// Walking may start or go on when the walk clip is already playing, the track is empty or its clip
// has finished. A clip still under way blocks it.
bool Zareruvero::CanWalk() const {
    if (!_animation) return false;
    if (_animation->GetCurrentAnimation(0) == ZareruveroAnimation::Walk) return true;
    auto* state = _animation->AnimationState();
    auto current = state ? state->Current(0) : nullptr;
    return !current || current->IsComplete();
}

void Zareruvero::StopIfBusy() {
    if (WaitForBehaviourEnd()) StopActiveBehaviour();
}

void Zareruvero::Idle() {
    StopIfBusy();
    if (_animation) _animation->DoIdle();
    if (_movement) _movement->Stop();
}

void Zareruvero::Move() {
    StopIfBusy();
    if (CanWalk() && _animation) _animation->DoMove();
}

void Zareruvero::MovetoDestination(glm::vec2 point, bool aggro) {
    StopIfBusy();
    if (!CanWalk() || !_animation) return;
    const float factor = aggro ? _hostileMoveSpeedMult : 1.0f;
    // The clip and the movement share one factor, so the steps match the ground covered. With
    // speed 4 and a factor of 1.5 the enemy moves at 6 and the clip plays 1.5 times as fast.
    if (auto entry = _animation->SetAnimation(0, ZareruveroAnimation::Walk, true)) entry->SetTimeScale(factor);
    if (_movement) _movement->MoveOnGround(point, _moveSpeed * factor);
}

void Zareruvero::Turn() {
    StopActiveBehaviour();
    SetActiveBehaviour(TurnRoutine());
}

void Zareruvero::Patrol(glm::vec2 point) {
    StopIfBusy();
    if (_animation) _animation->DoMove();
    if (_movement) _movement->MoveOnGround(point, _moveSpeed);
}

void Zareruvero::MoveTo(glm::vec2 point) {
    StopIfBusy();
    // The sensor is cast right before it is read, so the answer fits the present position. If it
    // detects nothing the enemy stands still; without a sensor it walks unchecked.
    if (_edgeSensor) _edgeSensor->Cast();
    if (_edgeSensor && !_edgeSensor->IsDetecting()) {
        Idle();
        return;
    }
    if (_animation) _animation->DoMove();
    if (_movement) _movement->MoveOnGround(point, _hostileMoveSpeedMult * _moveSpeed);
}

// Common start of the attacks and the guard. The ignore lists are reset so that entries from an
// earlier attack do not carry over, and the damage is set before the routine becomes active.
void Zareruvero::StartAttack(const AttackDamage& damage, yk::Routine routine) {
    StopIfBusy();
    for (auto& collider : _colliderDamages)
        if (collider) collider->ResetIgnoreList();
    _currentDamage = damage;
    SetActiveBehaviour(std::move(routine));
}

void Zareruvero::Attack01() {
    StartAttack(_attack01Damage, AttackRoutine(ZareruveroAnimation::Attack01, 1));
}
void Zareruvero::Attack02() {
    StartAttack(_attack02Damage, AttackRoutine(ZareruveroAnimation::Attack02, 2));
}
void Zareruvero::Attack03() {
    StartAttack(_attack03Damage, AttackRoutine(ZareruveroAnimation::Attack03, 3));
}
void Zareruvero::Defence() {
    StartAttack(_attack01Damage, GuardRoutine());
}

// Unlike Idle, this leaves a running behaviour alone and does nothing while another clip is still
// playing.
void Zareruvero::StopMoving() {
    if (!CanWalk()) return;
    if (_animation) _animation->DoIdle();
    if (_movement) _movement->Stop();
}

bool Zareruvero::IsIdle() const {
    return _animation && _animation->GetCurrentAnimation(0) == ZareruveroAnimation::Wait01;
}

bool Zareruvero::IsMoving() const {
    return _animation && _animation->GetCurrentAnimation(0) == ZareruveroAnimation::Walk;
}

// The calls by name are not supported here and throw. Attacks start through Attack01 to Attack03,
// the guard through Defence and standing through Idle.
yk::anim::TrackEntry::Handle Zareruvero::DoBasicAttack(const std::string&) {
    throw OrvLib::NotImplementedError("Zareruvero.DoBasicAttack");
}
yk::anim::TrackEntry::Handle Zareruvero::DoBasicDefence(const std::string&) {
    throw OrvLib::NotImplementedError("Zareruvero.DoBasicDefence");
}
void Zareruvero::DoIdle() {
    throw OrvLib::NotImplementedError("Zareruvero.DoIdle");
}

// The clip name is taken by value because the routine needs it after each pause. It must name the
// clip that the chosen DoAttack call plays, or the loop takes the attack for replaced and leaves.
yk::Routine Zareruvero::AttackRoutine(std::string animation, int which) {
    _waitForBehaviourEnd = true;
    if (_movement) _movement->Stop();
    if (_animation) {
        if (which == 1) _animation->DoAttack1();
        if (which == 2) _animation->DoAttack2();
        if (which == 3) _animation->DoAttack3();
    }
    // Stopped on every frame of the attack, as an idle enemy is, so that a member running into it does not shove it.
    // A hit forgets the attack without stopping it; once its animation is replaced, what replaced it owns the enemy.
    WaitForAnimationComplete done(SkeletonAnimation(), animation);
    while (!done.IsDone()) {
        // Leaves _waitForBehaviourEnd untouched, since it now belongs to the behaviour that took
        // over; clearing it would let the brain act in the middle of that one.
        if (_animation && _animation->GetCurrentAnimation(0) != animation) co_return;
        if (_movement) _movement->Stop();
        co_await yk::NextFrame{};
    }
    _waitForBehaviourEnd = false;
    _behaviour->Forget();
}

yk::Routine Zareruvero::GuardRoutine() {
    // While this is set, TakeDamage halves hits and Flinch does nothing.
    _isDefence = true;
    _waitForBehaviourEnd = true;
    if (_movement) _movement->Stop();
    if (_animation) _animation->DoDefence();
    WaitForAnimationComplete done(SkeletonAnimation(), ZareruveroAnimation::Defence);
    co_await done;
    _waitForBehaviourEnd = false;
    _behaviour->Forget();
    _isDefence = false;
}

yk::Routine Zareruvero::FlinchRoutine() {
    _waitForBehaviourEnd = true;
    if (_movement) _movement->Stop();
    if (_animation) _animation->DoFlinch();
    WaitForAnimationComplete done(SkeletonAnimation(), ZareruveroAnimation::Wait02);
    co_await done;
    StopActiveBehaviour();
}

yk::Routine Zareruvero::TurnRoutine() {
    _waitForBehaviourEnd = true;
    if (_animation) _animation->DoIdle();
    // The enemy stands for one frame before it turns round, and the raised flag keeps the brain
    // waiting meanwhile.
    co_await yk::NextFrame{};
    TurnCharacter();
    StopActiveBehaviour();
}

void Zareruvero::OnAnimationComplete(const yk::anim::TrackEntry::Handle& entry) {
    // The object goes only when the death clip has finished, so the clip can be seen to its end.
    if (entry->Name() == ZareruveroAnimation::Die) yk::Destroy(&Owner());
}

// The described field _attackRest fills _attackRestDuration; the member called _attackRest is the
// countdown that Awake sets up with that duration.
void ZareruveroBrain::Describe(yk::Type<ZareruveroBrain>& type) {
    type.Field("_chaseRange", &ZareruveroBrain::_chaseRange)
        .Field("_attackRest", &ZareruveroBrain::_attackRestDuration)
        .Field("_castRange", &ZareruveroBrain::_castRange);
}

void ZareruveroBrain::Awake() {
    MinionAIBrain::Awake();
    _patrol = yk::Ref<WayPointPatroler>(Owner().GetComponent<WayPointPatroler>());
    _attackRest.SetStartTime(_attackRestDuration);
    _attackRest.CountdownEnd.Add([this](const void*, const EventActionArgs&) { _isResting = false; });
}

void ZareruveroBrain::Start() {
    if (!_enemy) return;
    const auto& status = _enemy->MonsterStatusData();
    _attackPerDict = {{AttackTypes::Attack01, static_cast<int>(status.Attack01Chance)},
                      {AttackTypes::Attack02, static_cast<int>(status.Attack02Chance)},
                      {AttackTypes::Attack03, static_cast<int>(status.Attack03Chance)}};
    _moveType = status.MoveType;
}

void ZareruveroBrain::Enable(bool enable) {
    if (!enable) _target = {};
    SetBrainEnabled(enable);
}

// Each call resets the patience, even for the target already held, while the held reference is
// rebuilt only for a new or null target.
void ZareruveroBrain::SetTarget(IEnemyTarget* target) {
    // The aggro sensor names the same target at every step.
    if (!target || _target.Get() != target) _target = Held<IEnemyTarget>(target);
    _currentPatience = 0;
}

// Without a target the result is 0, which must not be taken for a target close by.
float ZareruveroBrain::GetDistance() const {
    return _target ? glm::distance(_target->Position(), glm::vec2(GetTransform().Position())) : 0.0f;
}

float ZareruveroBrain::HealthFraction() const {
    auto* health = _enemy ? _enemy->Health() : nullptr;
    // Without health data the enemy counts as unhurt, so the low-health branches are not taken.
    return health ? health->PercentHealth() : 1.0f;
}

// Turns a finished attack into a rest. Update returns while the attack routine runs, so the rest
// begins on the first free frame after it and not at the first blow.
bool ZareruveroBrain::RestStart() {
    if (!_isAttacking) return false;
    _isAttacking = false;
    _attackRest.Reset();
    _isResting = true;
    return true;
}

void ZareruveroBrain::RestTick() {
    // Uses the enemy's own clock; without one the rest does not advance.
    if (auto* time = _enemy->Time()) _attackRest.Tick(time->DeltaTime());
}

bool ZareruveroBrain::ValidTarget() const {
    auto* target = _target.Get();
    if (!target) return false;
    auto* state = target->StatusEffectState();
    // A target in stealth counts as none but stays stored, so the pursuit can resume when the
    // effect ends.
    return !(state && state->IsInflictedWith(StatusEffectType::Stealth));
}

ZareruveroBrain::AttackTypes ZareruveroBrain::WeightedDraw() const {
    return Randoms::DetermineFromDict(_attackPerDict);
}

// Keeps a drawn attack until MoveAttackTarget has used it. Otherwise each frame of the approach
// would draw anew.
void ZareruveroBrain::Draw() {
    if (_currentAttackTypes == AttackTypes::None) _currentAttackTypes = WeightedDraw();
}

// A target beyond _chaseRange is forgotten. If the enemy faces away, this frame goes to the turn,
// and the approach waits for a later one.
void ZareruveroBrain::Chase() {
    if (!_target) return;
    if (glm::distance(_enemy->Position(), _target->Position()) > _chaseRange) {
        _target = {};
        return;
    }
    if (IsLookingAt(_target->Position()))
        MoveAttackTarget();
    else
        _enemy->Turn();
}

// Needs a target, which callers check beforehand. Out of cast range it approaches; within range it
// attacks, clears the draw and sets _isAttacking for RestStart.
void ZareruveroBrain::MoveAttackTarget() {
    const glm::vec2 target = _target->Position();
    const glm::vec2 self = _enemy->Position();
    if (glm::distance(self, target) > _castRange) {
        // Neither walking nor turning helps against a target straight above or below. With a cast
        // range of 2, a target at (0.2, 5) seen from (0, 0) is out of reach but only 0.2 aside, so
        // the enemy idles.
        if (std::fabs(target.x - self.x) <= kStandingBelow)
            _enemy->Idle();
        else if (IsLookingAt(target))
            MoveTowards(target);
        else
            _enemy->Turn();
        return;
    }
    switch (_currentAttackTypes) {
        case AttackTypes::Attack03: _enemy->Attack03(); break;
        case AttackTypes::Attack02: _enemy->Attack02(); break;
        default: _enemy->Attack01(); break;
    }
    _currentAttackTypes = AttackTypes::None;
    _isAttacking = true;
}

// A new spot is only stored; the order to walk follows on a later call that names the same spot.
void ZareruveroBrain::MoveTowards(glm::vec2 q) {
    if (Same(_currentDestination, q))
        _enemy->MoveTo(q);
    else
        _currentDestination = q;
}

void ZareruveroBrain::Patrol() {
    if (!_patrol || !_enemy) return;
    const auto info = _patrol->GetInfo(glm::vec2(GetTransform().Position()));
    if (!Same(info.Destination, _currentDestination)) {
        _currentDestination = info.Destination;
        return;
    }
    if (IsLookingAt(info.Destination))
        _enemy->Patrol(info.Destination);
    else
        _enemy->Turn();
}

// Answers true when this frame is already settled and the pattern must stop. The end of an attack
// is tested first, so the rest starts even if the target has gone by then.
bool ZareruveroBrain::RestsOrHasNoTarget(bool dropsGuard) {
    if (RestStart()) return true;
    if (_isResting) {
        RestTick();
        _enemy->Idle();
        return true;
    }
    if (ValidTarget()) return false;
    _enemy->Idle();
    if (dropsGuard) _isDefending = false;
    return true;
}

void ZareruveroBrain::PatternOne(bool needsAggro) {
    if (RestsOrHasNoTarget(false)) return;
    if (needsAggro && !_isAggro) return;
    Draw();
    Chase();
}

// Takes the player as target whatever SetTarget stored, and skips Chase, so _chaseRange does not
// limit the hunt. Stealth and rests still hold it back.
void ZareruveroBrain::PatternHunt() {
    auto* players = GameplaySystem::PlayerManager();
    auto* player = players ? dynamic_cast<IEnemyTarget*>(players->Player()) : nullptr;
    if (!player) return;
    _target = Held<IEnemyTarget>(player);
    if (RestsOrHasNoTarget(false)) return;
    Draw();
    if (IsLookingAt(player->Position()))
        MoveAttackTarget();
    else
        _enemy->Turn();
}

void ZareruveroBrain::PatternGuard(bool lowHealthOnly, int chance) {
    if (RestsOrHasNoTarget(true)) return;
    if (lowHealthOnly && HealthFraction() > kQuarter) {
        Draw();
        Chase();
        return;
    }
    if (Randoms::DetectFromPercent(chance)) {
        // The roll is repeated on each free frame. While it keeps succeeding the enemy holds its
        // stance without a new order; the first failure leads to a counterattack.
        if (_isDefending) return;
        _enemy->Defence();
        // Keeps RestStart from treating the guard as an attack and adding a rest.
        _isAttacking = false;
        _isDefending = true;
        return;
    }
    _isDefending = false;
    if (lowHealthOnly)
        _currentAttackTypes = AttackTypes::Attack02;
    else
        _currentAttackTypes = WeightedDraw();
    Chase();
}

void ZareruveroBrain::PatternEnrage(float threshold, bool forceThird) {
    if (RestsOrHasNoTarget(true)) return;
    if (HealthFraction() <= threshold) {
        // The body's Update notices the new factor and recalculates the attacks. Nothing here
        // lowers it again if health rises above the threshold.
        _enemy->AttackMult = 2;
        if (forceThird)
            _currentAttackTypes = Randoms::DetectFromPercent(80) ? AttackTypes::Attack03 : WeightedDraw();
        else
            Draw();
    } else {
        Draw();
    }
    Chase();
}

void ZareruveroBrain::Update() {
    if (!_enemy || _enemy->WaitForBehaviourEnd() || !_enemy->IsAlive()) return;
    // Types 3 and 4 guard, the first only at a quarter of health or less. Types 5 and 6 enrage, at
    // a half and at a quarter. An unlisted type falls back to the plain pattern, which does not
    // wait for aggro.
    switch (_moveType) {
        case 1: PatternOne(true); break;
        case 2: PatternHunt(); break;
        case 3: PatternGuard(true, 80); break;
        case 4: PatternGuard(false, 70); break;
        case 5: PatternEnrage(kHalf, true); break;
        case 6: PatternEnrage(kQuarter, false); break;
        default: PatternOne(false); break;
    }
}

YK_COMPONENT(ZareruveroAnimation)
YK_COMPONENT(Zareruvero)
YK_COMPONENT(ZareruveroBrain)

}  // namespace TorvaneEngine
