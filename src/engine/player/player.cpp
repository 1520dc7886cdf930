/*
 * Runs one party member on the field: it gathers its parts, hands itself to its modules, loads its
 * skills, and then deals and takes damage, dies, revives and finishes stages. Awake must come
 * before the rest, since it builds the stats and references that later calls use. Longer sequences
 * are coroutines that raise wait, die or goal flags in the shared character state, and damage,
 * flinching and invulnerability check those flags. Input, swapping and the skill display go
 * through the party manager, which is looked up at each use and may be absent.
 */
#include "engine/player/player.h"

#include <fmt/format.h>

#include <cstdio>
#include <stdexcept>

#include "engine/player/movement/movement.h"
#include "engine/player/movement/placement.h"
#include "engine/player/player_animation.h"
#include "engine/player/player_manager.h"
#include "engine/world/combat/combat_manager.h"
#include "engine/world/combat/health.h"
#include "engine/world/gameplay_system.h"
#include "engine/world/physics/character_physics.h"
#include "engine/world/physics/isolated_object.h"
#include "engine/world/rig_animation.h"
#include "framework/popups/window.h"
#include "framework/sound/novel_sound_manager.h"
#include "masterdata/master_db_entity.h"
#include "masterdata/memory_database.h"
#include "platform/animation/attachment_collider.h"
#include "platform/assets/template.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/objects/transform.h"
#include "platform/os/log.h"
#include "platform/os/random.h"
#include "shell/core/app_popups.h"
#include "shell/core/game_manager.h"

namespace TorvaneEngine::GamePlay {
namespace {

// The entry walk is counted in frames while each step is scaled by frame time. At a steady 60
// frames a second it covers 30 * 15 / 60 = 7.5 units in half a second.
constexpr int kAppearanceFrames = 30;
constexpr float kAppearanceSpeed = 15;
constexpr float kReviveIdleTime = 0.3f;
constexpr float kBossGoalTimeScale = 0.1f;
constexpr float kBossGoalMusicFade = 1.2f;
constexpr float kBossGoalSlowSeconds = 0.35f;
constexpr float kBossGoalWaitSeconds = 2;
constexpr int kCriticalPercent = 10;
constexpr const char* kSkillFolder = "Prefab/Battle/Skills/";
constexpr const char* kContinuePopup = "Prefab/Battle/Popup/ContinuePopup";

// Yields null when there is no manager or it is of another type, so callers test the result before
// use.
PlayerManager* Party() {
    return dynamic_cast<PlayerManager*>(GameplaySystem::PlayerManager());
}

}  // namespace

YK_COMPONENT(Player)

void Player::Describe(yk::Type<Player>& type) {
    type.Base<CombatCharacter>()
        .Field("_health", &Player::_health)
        .Field("_magic", &Player::_magic)
        .Field("_extendedAttackResistance", &Player::_extendedAttackResistance)
        .Field("_statusResistance", &Player::_statusResistance)
        .Field("_invulnerabilityDuration", &Player::_invulnerabilityDuration)
        .Field("_skills", &Player::_movementSkills)
        .Field("_attributes", &Player::_attributes)
        .Field("_equipment", &Player::_equipment)
        .Field("_preprocessEffects", &Player::_preprocessEffects)
        .Field("_primarySkillName", &Player::_primarySkillName)
        .Field("_secondarySkillName", &Player::_secondarySkillName)
        .Field("_tertiarySkillName", &Player::_tertiarySkillName)
        .Field("_skillParent", &Player::_skillParent)
        .Field("_characterID", &Player::_characterID);
}

Player::Player() = default;
Player::~Player() = default;

// ---- Creation

void Player::Awake() {
    _facing = HorizontalDirection::Right;
    yk::GameObject& self = Owner();
    _hitboxes.clear();
    for (auto* hitbox : self.GetComponentsInChildren<Hitbox>(true)) _hitboxes.emplace_back(hitbox);
    // Controllers are recognised by interface, so all components are walked and the first match
    // wins. It is kept as a plain component reference and cast back to IController at each use.
    for (auto* component : self.GetComponentsInChildren<yk::Component>(true))
        if (dynamic_cast<IController*>(component)) {
            _controller = yk::Ref<yk::Component>(component);
            break;
        }
    _sensors = yk::Ref<PlayerSensors>(self.GetComponentInChildren<PlayerSensors>(true));
    _physics = yk::Ref<CharacterPhysics2D>(self.GetComponent<CharacterPhysics2D>());
    _animation = yk::Ref<PlayerAnimation>(self.GetComponent<PlayerAnimation>());
    _objectTime = yk::Ref<TorvaneEngine::IsolatedObject>(self.GetComponent<TorvaneEngine::IsolatedObject>());
    _colliders = yk::Ref<CharacterColliders>(self.GetComponentInChildren<CharacterColliders>(true));
    // A part already assigned through the described fields wins; the search only fills the gaps.
    if (!_health) _health = yk::Ref<BasicHealth>(self.GetComponentInChildren<BasicHealth>(true));
    if (!_magic) _magic = yk::Ref<Magic>(self.GetComponentInChildren<Magic>(true));
    if (!_extendedAttackResistance)
        _extendedAttackResistance =
            yk::Ref<ExtendedAttackResistance>(self.GetComponentInChildren<ExtendedAttackResistance>(true));
    if (!_statusResistance)
        _statusResistance = yk::Ref<TorvaneEngine::StatusResistance>(
            self.GetComponentInChildren<TorvaneEngine::StatusResistance>(true));
    _skills.Enable(MovementSkill::DoubleJump, _movementSkills.DoubleJump);
    _skills.Enable(MovementSkill::WallJump, _movementSkills.WallJump);
    _skills.Enable(MovementSkill::Dash, _movementSkills.Dash);
    char id[16];
    // Pads the ID to four digits, so 7 becomes "0007". A 32-bit int needs at most 11 characters
    // and the terminator, so it fits in 16 bytes.
    std::snprintf(id, sizeof id, "%04d", _characterID);
    _characterIdText = id;

    _characterState = PlayerCharacterState{};
    _animationState = PlayerAnimationState{};
    // Bonuses are calculated before the stats are built from the attributes. The stats also take
    // the health and magic found above, so this block cannot move ahead of those searches.
    _attributes.CalculateBonuses();
    _stats = std::make_unique<PlayerCharacterStats>(_attributes, _equipment, _health.Get(), _magic.Get());
    _statusEffectState = TorvaneEngine::StatusEffectState{};
    btnPause = yk::Ref<yk::GameObject>(yk::Runtime::Current().Find("BtnPause"));
    _hitboxDisableWait = std::make_unique<WaitForWorldSeconds>(_invulnerabilityDuration);
    // Modules come after the lookups because they pull their references out of this object.
    // WallStick::Initialize, for example, stores the physics, colliders and sensor as they are at
    // that moment, and would keep nulls if it ran earlier.
    InitializeModules();
    yk::Log::Info("Player Initialized");
}

void Player::InitializeModules() {
    for (auto* component : Owner().GetComponentsInChildren<yk::Component>(true))
        if (auto* module = dynamic_cast<IPlayerExternalModule*>(component)) module->Initialize(*this);
}

void Player::Start() {
    _boundingBoxFollowers.clear();
    if (_model)
        for (auto* follower : _model->Owner().GetComponentsInChildren<yk::anim::AttachmentCollider>(true))
            _boundingBoxFollowers.emplace_back(follower);
    if (_health) _health->Reset();
    if (_magic) _magic->Reset();
    LoadSkills();
}

void Player::OnDisable() {
    _characterState.ResetState();
    _animationState.ResetAnimations();
}

void Player::OnDestroy() {
    // The watches run on another component when a party manager exists, so they do not end along
    // with this one and have to be stopped by hand. The host may already be gone at this point,
    // hence the test.
    if (_coolDownHost)
        for (auto& watch : _coolDownWatches) _coolDownHost->StopRoutine(watch);
    CombatCharacter::OnDestroy();
}

void Player::LoadData(const PlayerCharacterData& data) {
    // Listeners are detached while the attributes are replaced, so they do not react to a
    // half-loaded set. The new values are applied in one go, the listeners return, and the ground
    // speed is set last from the finished stats.
    _stats->UnsubscribeListeners();
    _attributes.LoadData(data.AttributeData);
    _stats->ApplyAttributes();
    _stats->SubscribeListeners();
    if (auto* ground = Owner().GetComponentInChildren<GroundMovement>(true)) ground->SpeedSet(*this);
}

void Player::LoadSkills() {
    _comboSkills.clear();
    const std::uint32_t ids[] = {_owndCharacterData.Skill01Id, _owndCharacterData.Skill02Id,
                                 _owndCharacterData.Skill03Id};
    const char* names[] = {"PrimarySkillName:", "SecondarySkillName:", "TertiarySkillName:"};
    auto* manager = ::GameManager::Instance();
    for (int slot = 0; slot < 3; ++slot) {
        // An ID of 0 marks an empty slot and adds no entry, so a position in _comboSkills is not a
        // slot number. With IDs 5, 0 and 7, slot 2 lands at position 1. The slot itself is passed
        // on through SetSlotType and WatchCoolDown.
        if (ids[slot] == 0) continue;
        auto db = manager ? manager->DB() : nullptr;
        if (!db)  // without a game manager (a stage on its own), the run's master data
            if (auto entity = yk::Runtime::Current().Services().TryResolve<master::IMasterDbEntity>())
                db = entity->DB();
        if (!db) continue;
        auto record = db->CharacterSkillTable().FindByID(ids[slot]);
        const std::string prefab = record->PrefabName.Str();
        yk::GameObject* object = nullptr;
        // A prefab missing from the library leaves the object null. The slot then gets a null
        // entry and a warning, and loading goes on with the next slot.
        if (yk::TemplateLibrary::Instance().Exists(kSkillFolder + prefab)) {
            yk::InstantiateOptions options;
            options.parent = _skillParent ? &_skillParent->Owner() : &Owner();
            object = yk::Instantiate(*yk::TemplateLibrary::Instance().Get(kSkillFolder + prefab), options);
        }
        yk::Component* skill = nullptr;
        if (object)
            for (auto* component : object->GetComponentsInChildren<yk::Component>(true))
                if (dynamic_cast<IPlayerSkillObject*>(component)) {
                    skill = component;
                    break;
                }
        _comboSkills.emplace_back(skill);
        if (!skill) {
            yk::Log::Warning("{}{} は存在しません", names[slot], prefab);
            continue;
        }
        auto* skillObject = dynamic_cast<IPlayerSkillObject*>(skill);
        // The skill knows its slot before Initialize runs, and its cooldown is watched only once
        // it is initialised.
        skillObject->SetSlotType(slot);
        skillObject->Initialize(*this);
        WatchCoolDown(*skill, slot);
    }
}

void Player::WatchCoolDown(yk::Component& skill, int hudIndex) {
    yk::Ref<yk::Component> watched(&skill);
    // The lambda captures nothing and takes its data as parameters, because a coroutine copies its
    // parameters into its own frame. Captures would belong to the lambda object, which is gone
    // when this method returns while the routine still runs.
    auto watch = [](yk::Ref<yk::Component> target, int index) -> yk::Routine {
        // Differs from both 0 and 1, so a first reading of either still reaches the display. After
        // that only changes are sent.
        float last = -2;
        while (target) {
            auto* object = dynamic_cast<IPlayerSkillObject*>(target.Get());
            const float fraction = object->CoolDownTimer().PercentTime();
            if (fraction != last) {
                last = fraction;
                if (auto* party = Party())
                    if (auto* hud = party->SkillUiHandler()) hud->SetSkillCoolDown(index, fraction);
            }
            co_await yk::NextFrame{};
        }
    };
    // The watch lives on the party manager, which stays active, so that it outlasts this member's turns off the field
    // and ends only with the skill or the member.
    yk::Component* host = Party();
    _coolDownHost = yk::Ref<yk::Component>(host ? host : this);
    _coolDownWatches.push_back(_coolDownHost->StartRoutine(watch(watched, hudIndex)));
}

// ---- Basic operations

bool Player::IsAlive() const {
    // A member without a health component counts as alive and so cannot die from damage.
    return !_health || _health->CurrentHealth() > 0;
}

IAttackResistance* Player::AttackResistance() {
    return _extendedAttackResistance.Get();
}

IStatusResistance* Player::StatusResistance() {
    return _statusResistance.Get();
}

void Player::Heal(std::int32_t health) {
    if (_health) _health->Heal(health);
}

int Player::MaxHealth() const {
    return _health ? _health->MaxHealth() : 0;
}

IsolatedPhysics2D* Player::Physics() {
    return _physics.Get();
}

CharacterPhysics2D* Player::CharacterPhysics() const {
    return _physics.Get();
}
CharacterColliders* Player::Colliders() const {
    return _colliders.Get();
}
PlayerSensors* Player::Sensors() const {
    return _sensors.Get();
}
PlayerAnimation* Player::Animation() const {
    return _animation.Get();
}
TorvaneEngine::IsolatedObject* Player::ObjectTime() const {
    return _objectTime.Get();
}

void Player::SetModelVisible(bool visible) {
    // When the model sits on the member's own object it is left alone, since switching it off
    // would deactivate the whole member, scripts included.
    if (_model && &_model->Owner() != &Owner()) _model->Owner().SetActive(visible);
}

yk::anim::SkeletonAnimation* Player::Skeleton() const {
    return _animation ? _animation->SkeletonAnimation() : nullptr;
}

void Player::SetMagicReference() {
    throw std::logic_error("SetMagicReference is not implemented");
}

void Player::Displace(glm::vec2 force) {
    // The value is set as the velocity, so it replaces the current motion instead of adding to it.
    if (_physics) _physics->SetVelocity(force);
}

void Player::BecomeInvulnerable(bool value) {
    for (auto& hitbox : _hitboxes)
        if (hitbox) hitbox->SetInvulnerability(value);
}

void Player::SetFacing(HorizontalDirection facing) {
    _facing = facing;
    if (_sensors) _sensors->SetDirection(facing);
    // Facing left is a mirrored x scale, which flips the children as well. Any other scale on this
    // transform is overwritten.
    GetTransform().SetLocalScale(facing == HorizontalDirection::Left ? glm::vec3(-1, 1, 1) : glm::vec3(1, 1, 1));
}

void Player::DisableController() {
    if (auto* controller = dynamic_cast<IController*>(_controller.Get())) controller->Disable();
}

void Player::EnableController() {
    if (auto* controller = dynamic_cast<IController*>(_controller.Get())) controller->Enable();
    if (_animation) _animation->DoStandIdle(HorizontalDirection::Left);
}

void Player::SetBodiesEnabled(bool enabled) {
    if (enabled) {
        if (_colliders) _colliders->Enable();
        if (_physics) _physics->Enable();
        EnableHitboxes();
    } else {
        if (_colliders) _colliders->Disable();
        if (_physics) _physics->Disable();
        DisableHitboxes();
    }
}

void Player::DisableCurrentInput() {
    if (auto* party = Party()) party->DisableInput();
}

void Player::EnableCurrentInput() {
    if (auto* party = Party()) party->EnableInput();
}

void Player::ShowPauseButton(bool show) {
    if (btnPause) btnPause->SetActive(show);
}

// ---- Damage

void Player::Damage(ITarget& target, BodyDefense targetDefense) {
    if (!target.IsAlive()) return;
    std::vector<AttackDamage> entries = AttackDamage::Add(_stats->Damages(), _modifiers.DamageModifier);
    const bool weak = _statusEffectState.IsInflictedWith(StatusEffectType::Weakness);
    const bool builtUp = _statusEffectState.IsInflictedWith(StatusEffectType::BuildUp);
    // Weakness takes precedence over build-up, and integer halving drops the fraction. A damage of
    // 7 becomes 3 when weak, 14 when built up, and 3 when both apply.
    auto shape = [&](std::int32_t damage) { return weak ? damage / 2 : builtUp ? damage * 2 : damage; };
    // Interactable objects take the shaped damage directly: no random spread, critical, status or
    // attack event. This branch also works without a combat manager.
    if (target.CompareTag("Interactable")) {
        for (AttackDamage entry : entries) {
            entry.damage = shape(entry.damage);
            AttackInfo info;
            info.Position = glm::vec2(GetTransform().Position());
            info.CritChance = 0;
            info.CritDamageModifier = 0;
            info.Damage = entry;
            target.TakeDamage(info);
        }
        return;
    }
    auto* combat = GameplaySystem::CombatManager();
    if (!combat) return;
    auto& random = yk::Random::Shared();
    for (AttackDamage entry : entries) {
        const float factor = random.Range(0.95f, 1.05f);
        // Spread comes first, then the status factor, then the critical. An entry of 50 with a
        // factor of 1.03 gives 51.5, cut to 51; weakness makes that 25, and a critical 50.
        entry.damage = shape(static_cast<std::int32_t>(static_cast<float>(entry.damage) * factor));
        float critChance = 0;
        // The roll is made for each entry, so one blow can mix critical and normal hits. The
        // doubling is done here, and critChance passes on the outcome as 100 or 0.
        if (random.Range(0, 100) < kCriticalPercent) {
            entry.damage *= 2;
            critChance = 100;
        }
        AttackInfo info;
        info.Position = Position();
        info.CritChance = critChance;
        info.CritDamageModifier = _modifiers.CritDamageModifier;
        info.Damage = entry;
        TargetInfo targetInfo;
        targetInfo.Target = &target;
        targetInfo.DamageReduction = targetDefense.DamageReduction;
        DamageInfo result = combat->ResolveConflict(info, targetInfo);
        if (_equipment.Weapon().CanInflictStatusEffects())
            if (auto* receiver = dynamic_cast<IStatusReciever*>(&target)) {
                const auto inflictions = _equipment.Weapon().StatusToInflict();
                combat->InflictStatusTo(*receiver, inflictions);
            }
        CallAttackerAttacked(CombatConclusionEventArgs(info, &target, result));
    }
}

// A member off the field (a status still ticking after a swap) and a member already dead (a second entry of one
// blow) take nothing: either would start a second death.
void Player::TakeDamage(const AttackInfo& attackInfo) {
    if (_characterState.IsGoal()) return;
    if (!Owner().ActiveInHierarchy() || _characterState.IsDie() || !IsAlive()) return;
    if (_health) _health->Damage(attackInfo.Damage.damage);
    // Counts the full amount of the attack, even beyond the health that was left: a hit of 30 on 5
    // health adds 30.
    GameplaySystem::PlayerDamageCount += attackInfo.Damage.damage;
    CallDamaged();
    if (auto* combat = GameplaySystem::CombatManager()) {
        // The damage number appears at the first hitbox, or at the member's own position if it has
        // none.
        glm::vec3 at = GetTransform().Position();
        if (Hitbox* first = FirstHitbox()) at = first->GetTransform().Position();
        combat->ShowDamageValue(at, attackInfo.Damage, false, *this);
    }
    if (IsAlive()) return;
    _characterState.SetIsDie(true);
    _animationState.SetIsDie(true);
    // Once the game has ended the member is still marked dead, but there is no death routine,
    // count or event.
    if (_characterState.IsGameEnd()) return;
    Die();
}

// Hides the pause button and cuts off input and hitboxes; Revive later restores all three.
// TakeDamage raises the die flag before calling this and turns away hits while it is up, so one
// death does not run twice.
void Player::Die() {
    ShowPauseButton(false);
    DisableCurrentInput();
    yk::Component* host = Party();
    (host ? host : this)->StartRoutine(DeathRoutine());
    DisableHitboxes();
    ++GameplaySystem::PlayerDeathCount;
    _onDeath.Invoke(this, EventActionArgs::Empty());
}

void Player::Flinch(RelativeDirection direction, AttackType damageTypeRecieved) {
    // The wait flag is raised during the entrance, the death and goal sequences and just after a
    // wall jump, so a hit cannot break into them.
    if (_characterState.IsGoal() || _characterState.WaitForBehaviour()) return;
    // Reflected damage costs health through TakeDamage but does not interrupt what the member is
    // doing.
    if (damageTypeRecieved == AttackType::Reflection) return;
    _animationState.ResetAnimations();
    // Followers are forced on and effects off, whatever state the interrupted animation left them
    // in.
    for (auto& follower : _boundingBoxFollowers)
        if (follower) follower->SetEnabled(true);
    for (auto& effect : _preprocessEffects)
        if (effect) effect->SetActive(false);
    // A flinch ends a wall cling whole: the hit throws the character with gravity on.
    if (_characterState.IsStickingToWall() || _characterState.IsSlidingToWall()) {
        _characterState.SetIsStickingToWall(false);
        _characterState.SetIsSlidingToWall(false);
        if (_physics) _physics->SetSimulateGravity(true);
    }
    // A hit during a flinch still performs the resets above, but the event is not raised a second
    // time.
    if (!_characterState.IsFlinching()) _onFlinch.Invoke(this, FlinchEventArgs(direction));
}

// ---- Sequences

void Player::Appearance() {
    // Input and bodies go off before the walk starts, so neither the player nor a collision can
    // disturb it. AppearanceRoutine turns them on again as its last steps.
    DisableCurrentInput();
    SetBodiesEnabled(false);
    StartRoutine(AppearanceRoutine());
}

yk::Routine Player::AppearanceRoutine() {
    _characterState.SetWaitForBehaviour(true);
    for (int frame = 0; frame < kAppearanceFrames; ++frame) {
        if (_animation) _animation->DoMove(HorizontalDirection::Right);
        glm::vec3 position = GetTransform().Position();
        position.x += kAppearanceSpeed * yk::Runtime::Current().Time().deltaTime;
        GetTransform().SetPosition(position);
        co_await yk::NextFrame{};
    }
    if (_animation) {
        const std::string attack = _animation->Named(PlayerAnimation::ANIMATION_ATTACK_FORWARD);
        _animation->SetCurrentAttackAnimation(attack);
        _animation->SetAnimation(0, attack, false);
        // The event goes out as the attack animation starts, not when it ends. The other branch
        // raises it as well, so listeners hear it even when the member has no animation.
        _onAppearance.Invoke(this, EventActionArgs::Empty());
        WaitForAnimationComplete done(_animation->SkeletonAnimation(), attack);
        co_await done;
    } else {
        _onAppearance.Invoke(this, EventActionArgs::Empty());
    }
    EnableCurrentInput();
    SetBodiesEnabled(true);
    EnableController();
}

// The routine runs on, to its last step, even though the swap in its second step deactivates this member:
// it is started on the party manager, which stays active.
yk::Routine Player::DeathRoutine() {
    // The party manager can keep this routine running after the member is destroyed. The reference
    // is therefore taken up front and tested after the wait, before any field is touched again.
    const yk::Ref<Player> alive(this);
    if (auto* party = Party()) party->SetCanSwap(false);
    _characterState.SetWaitForBehaviour(true);
    if (_animation) {
        const std::string die = _animation->Named(PlayerAnimation::ANIMATION_DEATH_SUFFIX);
        _animation->SetAnimation(0, die, false);
        WaitForAnimationComplete done(_animation->SkeletonAnimation(), die);
        co_await done;
    }
    // The stage may have been left meanwhile.
    if (!alive) co_return;
    _characterState.SetWaitForBehaviour(false);
    // Copied to a local before the swap, so the step after it needs nothing from this member.
    yk::Ref<yk::GameObject> pause = btnPause;
    // A successful swap puts a living member on the field and ends the routine here; the continue
    // dialog is reached only when that fails.
    if (auto* party = Party(); party && party->SwapAlivePlayer()) {
        if (pause) pause->SetActive(true);
        co_return;
    }
    // The pause stays hidden under the continue dialog: a revive shows it again, and giving up leaves the stage.
    if (yk::TemplateLibrary::Instance().Exists(kContinuePopup)) {
        yk::GameObject* popup = yk::Instantiate(*yk::TemplateLibrary::Instance().Get(kContinuePopup));
        if (auto* window = popup ? popup->GetComponent<OrvLib::UI::Window>() : nullptr)
            // The stream is cold: nothing opens until it is subscribed.
            ::PopupManager::Open(window, false, true).Subscribe();
    } else {
        yk::Log::Warning("{} is missing", kContinuePopup);
    }
}

// Undoes the death sequence in flags, input, bodies and controller, but does not itself restore
// health. While health is still 0, IsAlive stays false and TakeDamage keeps returning early, so
// the healing has to come from elsewhere.
void Player::Revive() {
    ShowPauseButton(true);
    _characterState.SetIsDie(false);
    _animationState.SetIsDie(false);
    // A member that died mid-attack never saw the attack end.
    _characterState.SetIsAttacking(false);
    _animationState.SetHasAttacked(false);
    _characterState.SetCanAttack(true);
    if (_physics) _physics->SetSimulateGravity(true);
    // Only the main character announces the revive; other members come back without the event.
    if (_isMainCharacter) _onRevive.Invoke(this, EventActionArgs::Empty());
    if (auto* party = Party()) {
        party->SetDeathCount(0);
        party->SetIconBright();
        party->EnableInput();
    }
    SetBodiesEnabled(true);
    EnableController();
    if (_animation) {
        auto entry = _animation->SetAnimation(0, _animation->Named(_animation->ANIMATION_STAND_IDLE), true, 0);
        // Starts the idle loop 0.3 seconds into its track instead of at its first pose.
        if (entry) entry->SetTrackTime(kReviveIdleTime);
    }
    // A member that is off the field comes back without the invulnerable period.
    if (Owner().ActiveInHierarchy()) StartRoutine(TemporaryInvulnerability());
}

yk::Routine Player::TemporaryInvulnerability() {
    BecomeInvulnerable(true);
    // The wait object is built once in Awake and shared by all calls, so it is reset before each
    // use.
    _hitboxDisableWait->Reset();
    co_await *_hitboxDisableWait;
    // A member that died or reached the goal during the wait stays invulnerable.
    if (!_characterState.IsDie() && !_characterState.IsGoal()) BecomeInvulnerable(false);
}

void Player::TemporaryInvulnerability(float time) {
    StartRoutine(InvulnerabilityFor(time));
}

yk::Routine Player::InvulnerabilityFor(float time) {
    BecomeInvulnerable(true);
    // This wait belongs to the one routine, so calls with different times do not disturb each
    // other's countdown.
    WaitForWorldSeconds wait(time);
    co_await wait;
    if (!_characterState.IsDie() && !_characterState.IsGoal()) BecomeInvulnerable(false);
}

void Player::Goal() {
    // Raised first because TakeDamage and Flinch return early on it, which protects the member
    // through the rest of the sequence.
    _characterState.SetIsGoal(true);
    DisableCurrentInput();
    DisableHitboxes();
    // Two events frame the sequence: this one at the moment of contact, and _onGoal from
    // GoalRoutine once the victory animation is over, or at once if there is no animation.
    _onTouchGoal.Invoke(this, EventActionArgs::Empty());
    StartRoutine(GoalRoutine());
    if (auto* combat = GameplaySystem::CombatManager()) combat->CureStatusOf(*this, StatusEffectType::Poison);
}

yk::Routine Player::GoalRoutine() {
    _characterState.SetWaitForBehaviour(true);
    if (_animation) {
        const std::string victory = _animation->Named("_victory");
        _animation->SetAnimation(0, victory, false);
        WaitForAnimationComplete done(_animation->SkeletonAnimation(), victory);
        co_await done;
    }
    _onGoal.Invoke(this, EventActionArgs::Empty());
}

void Player::BossGoal() {
    DisableHitboxes();
    _onBossGoal.Invoke(this, EventActionArgs::Empty());
    DisableCurrentInput();
    // Unlike in Goal, the goal flag is not up yet; BossGoalRoutine raises it later. Until then the
    // disabled hitboxes, this wait flag and the poison cure below keep the member from being hurt
    // or interrupted.
    _characterState.SetWaitForBehaviour(true);
    if (auto* combat = GameplaySystem::CombatManager()) combat->CureStatusOf(*this, StatusEffectType::Poison);
    // The time scale belongs to the whole run, not to this member, and BossGoalRoutine sets it
    // back to 1. The slowdown and that routine have to stay paired.
    yk::Runtime::Current().SetTimeScale(kBossGoalTimeScale);
    if (auto* manager = ::GameManager::Instance())
        if (auto* sound = manager->SoundManager()) sound->StopBgm(kBossGoalMusicFade);
    StartRoutine(BossGoalRoutine());
}

yk::Routine Player::BossGoalRoutine() {
    co_await yk::WaitForSeconds{kBossGoalSlowSeconds};
    yk::Runtime::Current().SetTimeScale(1);
    if (_animation) _animation->SetAnimation(0, _animation->Named("_wait01"), true);
    co_await yk::WaitForSeconds{kBossGoalWaitSeconds};
    // From here the order matches Goal: flag, touch event, victory animation, then the final
    // event.
    _characterState.SetIsGoal(true);
    _onTouchGoal.Invoke(this, EventActionArgs::Empty());
    if (_animation) {
        const std::string victory = _animation->Named("_victory");
        _animation->SetAnimation(0, victory, false);
        WaitForAnimationComplete done(_animation->SkeletonAnimation(), victory);
        co_await done;
    }
    _onGoal.Invoke(this, EventActionArgs::Empty());
}

}  // namespace TorvaneEngine::GamePlay
