/*
 * Runs an enemy's life in the stage: Awake gathers its health, brain, hitboxes, colliders and
 * sensors, TakeDamage applies a blow, and the outcome leads to OnTakeDamage or OnDeath. Minions
 * and bosses override OnDeath to roll a drop, hide the health bar, raise the death events and play
 * the death animation. The end of that animation comes back through the skeleton's completion
 * listener, which Start registers and OnDestroy removes. Awake must run before the rest, since it
 * creates the behaviour handler and the invulnerability wait. InitializeAs revives the enemy or
 * takes it off the field.
 */
#include "engine/world/actors/enemy.h"

#include "engine/world/actors/loot.h"
#include "engine/world/actors/player_link.h"
#include "engine/world/combat/combat_manager.h"
#include "engine/world/combat/combat_ui.h"
#include "engine/world/combat/health.h"
#include "engine/world/gameplay_system.h"
#include "engine/world/physics/character_physics.h"
#include "engine/world/physics/isolated_object.h"
#include "engine/world/physics/ray_sensor.h"
#include "engine/world/rig_animation.h"
#include "engine/world/world.h"
#include "framework/runtime/probability_calclator.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/os/random.h"
#include "shell/core/game_manager.h"

namespace TorvaneEngine {
namespace {

constexpr float kInvulnerabilitySeconds = 1;
constexpr float kVanishSeconds = 1;
// The lowest crit chance at which a damage number is shown as critical: 50 counts, 49 does not.
constexpr float kCriticalNumber = 50;
constexpr std::size_t kRecordedDrops = 4;

HealthUI* EnemyBar() {
    auto* bar = GameplaySystem::EnemyHealthUI();
    return bar ? bar->GetComponentInChildren<HealthUI>(true) : nullptr;
}

yk::Routine DisableLater(yk::Ref<yk::GameObject> object) {
    co_await yk::WaitForSeconds{kVanishSeconds};
    // A minion's death animation may end during the wait and destroy the object, so the reference
    // is checked again here.
    if (object) object->SetActive(false);
}

}  // namespace

std::shared_ptr<const master::MemoryDatabase> EngineDatabase() {
    if (auto* manager = GameManager::Instance())
        if (auto db = manager->DB()) return db;
    // Without a running runtime there are no services to ask; callers must be ready for a null
    // result, as CurcurateDrop is.
    if (!yk::Runtime::Exists()) return nullptr;
    auto entity = yk::Runtime::Current().Services().TryResolve<master::IMasterDbEntity>();
    return entity ? entity->DB() : nullptr;
}

void BehaviourHandler::StopActiveBehaviour(bool& waitForBehaviourEnd) {
    if (!_activeBehaviour) return;
    waitForBehaviourEnd = false;
    if (_character) _character->StopRoutine(_activeBehaviour);
    _activeBehaviour = {};
}

void Enemy::Describe(yk::Type<Enemy>& type) {
    type.Base<CombatCharacter>()
        .Field("_health", &Enemy::_health)
        .Field("_initializeDirection", &Enemy::_initializeDirection);
}

void Enemy::Awake() {
    _objectTime = yk::Ref<IsolatedObject>(Owner().GetComponent<IsolatedObject>());
    _brain = yk::Ref<IAIBrain>(Owner().GetComponent<IAIBrain>());
    _behaviour = std::make_unique<BehaviourHandler>(*this);
    if (!_health) _health = yk::Ref<BasicHealth>(Owner().GetComponentInChildren<BasicHealth>(true));
    if (_health) _health->Reset();
    // The lists are emptied before they are filled, so a repeated Awake does not enter a hitbox or
    // sensor twice.
    _hitboxes.clear();
    for (auto* hitbox : Owner().GetComponentsInChildren<Hitbox>(true)) _hitboxes.emplace_back(hitbox);
    _colliders = yk::Ref<CharacterColliders>(Owner().GetComponentInChildren<CharacterColliders>(true));
    _rotatableSensors.clear();
    for (auto* sensor : Owner().GetComponentsInChildren<ISensorFaceRotation>(true))
        _rotatableSensors.emplace_back(sensor);
    if (auto* world = GameplaySystem::World()) world->Register(*this);
    _hitboxDisableWait = std::make_unique<WaitForWorldSeconds>(kInvulnerabilitySeconds);
    // InitializeAs puts a revived enemy back at this point.
    _initialPosition = glm::vec2(GetTransform().Position());
}

void Enemy::OnDestroy() {
    // The listener is removed before the base class raises ReceiverDestroyed; an id of 0 means
    // that none is registered.
    if (auto* skeleton = SkeletonAnimation(); skeleton && _completeListener)
        skeleton->State().complete.RemoveListener(_completeListener);
    _completeListener = 0;
    CombatCharacter::OnDestroy();
}

void Enemy::ListenForCompletions() {
    auto* skeleton = SkeletonAnimation();
    if (!skeleton || !skeleton->Valid() || _completeListener) return;
    // The listener holds a reference rather than a bare pointer, so a completion arriving after
    // the enemy is gone is ignored.
    yk::Ref<Enemy> self(this);
    _completeListener = skeleton->State().complete.AddListener([self](const yk::anim::TrackEntry::Handle& entry) {
        if (self) self->OnAnimationComplete(entry);
    });
}

yk::anim::SkeletonAnimation* Enemy::SkeletonAnimation() const {
    auto* animation = Animation();
    return animation ? animation->SkeletonAnimation() : nullptr;
}

bool Enemy::IsAlive() const {
    // An enemy without a health component counts as alive, so its hits take the OnTakeDamage path
    // and never lead to OnDeath from TakeDamage.
    return !_health || _health->CurrentHealth() > 0;
}

void Enemy::DisableController() {
    if (auto* brain = _brain.Get()) brain->Enable(false);
}

void Enemy::EnableController() {
    if (auto* brain = _brain.Get()) brain->Enable(true);
}

void Enemy::Heal(std::int32_t health) {
    if (_health) _health->Heal(health);
}

void Enemy::SetFacing(HorizontalDirection direction) {
    glm::vec3 scale = GetTransform().LocalScale();
    // A positive x scale faces right. The sign flips only when it disagrees with the direction:
    // -1.2 asked to face right becomes 1.2, while asked to face left it stays. The size is kept,
    // so repeated calls do no harm.
    if ((direction == HorizontalDirection::Right && scale.x < 0) ||
        (direction == HorizontalDirection::Left && scale.x > 0)) {
        scale.x = -scale.x;
        GetTransform().SetLocalScale(scale);
    }
    _facing = direction;
    // Sensors are aligned even when the scale did not change, so the first call also sets them up
    // for the starting side.
    for (auto& sensor : _rotatableSensors)
        if (sensor) sensor->AlignRotationToFacing(direction);
}

void Enemy::Damage(ITarget& target, BodyDefense targetDefense) {
    if (targetDefense.IsInvulnerable) return;
    auto* combat = GameplaySystem::CombatManager();
    if (!combat) return;
    const float factor = yk::Random::Shared().Range(0.95f, 1.05f);
    // The cast cuts the fraction off, so the roll leans downwards: a base of 10 times 0.95 to 1.05
    // gives 9 or 10, never 11.
    const AttackDamage rolled{_currentDamage.type,
                              static_cast<std::int32_t>(static_cast<float>(_currentDamage.damage) * factor)};
    const AttackInfo attack{Position(), 0, 1, rolled};
    const DamageInfo result = combat->ResolveConflict(attack, {&target, targetDefense.DamageReduction});
    // Listeners are told only when a blow was resolved; an invulnerable target or an absent combat
    // manager returns earlier without an event.
    CallAttackerAttacked(CombatConclusionEventArgs(attack, &target, result));
}

void Enemy::TakeDamage(const AttackInfo& attackInfo) {
    if (!IsAlive()) return;
    if (auto* bar = EnemyBar()) {
        bar->SetName(MonsterData().Name.Str());
        bar->SetLv(MonsterStatusData().Level);
    }
    if (_health) _health->Damage(attackInfo.Damage.damage);
    // Asked again after the health has dropped, to tell a wound from the killing blow. As dead
    // enemies return at the top, OnDeath is reached from here only on the blow that takes the
    // health to zero.
    if (IsAlive()) {
        OnTakeDamage();
    } else {
        DisableHitboxes();
        _behaviour->Forget();
        OnDeath();
    }
    // The number is shown for the killing blow too. Only settings that exist and turn it off
    // suppress it; with no settings it is shown.
    if (auto* settings = GameSystem::Settings(); settings && !settings->Gameplay.ShowDamageValues) return;
    auto* combat = GameplaySystem::CombatManager();
    const Hitbox* hitbox = FirstHitbox();
    if (!combat || !hitbox) return;
    combat->ShowDamageValue(hitbox->GetTransform().Position(), attackInfo.Damage,
                            attackInfo.CritChance >= kCriticalNumber, *this);
}

void Enemy::OnTakeDamage() {
    if (auto* bar = GameplaySystem::EnemyHealthUI()) {
        bar->SetActive(true);
        if (auto* ui = bar->GetComponentInChildren<HealthUI>(true)) ui->MonitorInfoOf(_health.Get());
    }
    _behaviour->Forget();
    if (auto* animation = Animation()) animation->DoDamage();
}

void Enemy::Teleport(glm::vec3 position) {
    GetTransform().SetPosition(position);
}

void Enemy::StopActiveBehaviour() {
    _behaviour->StopActiveBehaviour(_waitForBehaviourEnd);
}

void Enemy::SetActiveBehaviour(yk::Routine routine) {
    _behaviour->SetActiveBehaviour(StartRoutine(std::move(routine)));
}

void Enemy::CallDeathEvent() {
    // Sound and effect listeners are called before Death, so they run ahead of whatever the Death
    // listeners do to the enemy.
    if (OnDeathSE.HasHandlers()) OnDeathSE.Invoke(this, EventActionArgs::Empty());
    if (OnDeathFX.HasHandlers()) OnDeathFX.Invoke(this, EventActionArgs::Empty());
    if (Death.HasHandlers()) {
        EnemyInfoEventArgs args;
        args.InstanceID = InstanceId();
        args.Position = {Position(), 0.0f};
        args.IsBoss = EnemyType() == EnemyType::Boss;
        Death.Invoke(this, args);
    }
}

yk::Routine Enemy::TemporaryInvulnerability() {
    DisableHitboxes();
    // The hitboxes stay off for one second as WaitForWorldSeconds counts it, and come back only if
    // the routine is allowed to finish.
    co_await *_hitboxDisableWait;
    EnableHitboxes();
}

void Enemy::OnDeath() {
    CallDeathEvent();
}

std::int32_t Enemy::CurcurateDrop() const {
    auto db = EngineDatabase();
    if (!db) return -1;
    const auto& status = db->Table<master::MonsterStatus>().FindByID(StatusID());
    const auto& drop = db->Table<master::MonsterDrop>().FindByID(status->DropMasterID);
    const std::pair<std::uint32_t, std::uint32_t> boxes[] = {{drop->Box01Chance, drop->Box01TreasureID},
                                                             {drop->Box02Chance, drop->Box02TreasureID},
                                                             {drop->Box03Chance, drop->Box03TreasureID}};
    // Boxes are tried in order and the first win ends the search, so a later box is rolled only
    // after the earlier ones lost. With chances 0, 30 and 50, box 1 is skipped without a roll, box
    // 2 is rolled at 30, and box 3 at 50 only if box 2 fails.
    for (const auto& [chance, treasure] : boxes)
        if (chance != 0 && OrvLib::Modules::Randoms::ProbabilityCalclator::DetectFromPercent(static_cast<int>(chance)))
            return static_cast<std::int32_t>(treasure);
    return -1;
}

void Enemy::RollDrop() {
    if (GameplaySystem::DropTreasureIDs.size() >= kRecordedDrops || !TrustDorpFlag) return;
    // Cleared before the roll, so a roll that wins nothing uses up the enemy's chance as well. The
    // early return above leaves the flag set.
    TrustDorpFlag = false;
    const std::int32_t treasure = CurcurateDrop();
    if (treasure == -1) return;
    const Hitbox* hitbox = FirstHitbox();
    if (auto* loot = GameplaySystem::LootHandler())
        loot->Drop(TreasureDropInfo(treasure), hitbox ? glm::vec2(hitbox->GetTransform().Position()) : Position());
}

void Enemy::HideHealthBar() {
    if (auto* bar = GameplaySystem::EnemyHealthUI()) bar->SetActive(false);
}

void Enemy::InitializeAs(bool alive) {
    if (alive) {
        if (_health) _health->Reset();
        EnableHitboxes();
        if (_colliders) _colliders->Enable();
        // Only x and y go back to the start; the current depth is kept.
        GetTransform().SetPosition({_initialPosition, GetTransform().Position().z});
        if (auto* brain = _brain.Get()) brain->ResetBrain();
        _behaviour->Forget();
        // The object is made active before the idle animation is asked for, since the other branch
        // may have switched it off.
        Owner().SetActive(true);
        if (auto* animation = Animation()) animation->DoIdle();
        ResetValues();
        return;
    }
    // Taking the enemy off the field calls neither OnDeath nor CallDeathEvent, so this path rolls
    // no treasure.
    if (_health) _health->Empty();
    DisableHitboxes();
    if (_colliders) _colliders->Disable();
    Owner().SetActive(false);
}

void Minion::Start() {
    ListenForCompletions();
    SetFacing(_initializeDirection);
}

void Minion::OnAnimationComplete(const yk::anim::TrackEntry::Handle& entry) {
    // Completions of every animation arrive here, so the name check keeps an attack or idle loop
    // from destroying the minion.
    if (entry->Name() == CombatCharacterAnimation::ANIMATION_DEATH) yk::Destroy(&Owner());
}

void Minion::OnDeath() {
    // The drop is rolled first, while the hitbox that gives its position is still in place.
    RollDrop();
    HideHealthBar();
    if (auto* animation = Animation()) animation->DoDeath();
    CallDeathEvent();
    yk::Runtime::Current().Routines().Start(DisableLater(yk::Ref<yk::GameObject>(&Owner())), nullptr);
}

void Boss::Awake() {
    Enemy::Awake();
    // Until Start asks for the real value, a boss deals a rolled damage of 0.
    _currentDamage = {AttackType{}, 0};
}

void Boss::Start() {
    _currentDamage = startDamage();
    ListenForCompletions();
}

void Boss::OnAnimationComplete(const yk::anim::TrackEntry::Handle& entry) {
    if (entry->Name() == CombatCharacterAnimation::ANIMATION_DEATH && _colliders) _colliders->Disable();
}

void Boss::OnDeath() {
    RollDrop();
    HideHealthBar();
    // This replaces Enemy::OnDeath without calling it, so the events must be raised here; a
    // further override has to do the same.
    CallDeathEvent();
    if (auto* animation = Animation()) animation->DoDeath();
}

}  // namespace TorvaneEngine
