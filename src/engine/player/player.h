// The playable character: the root component of one party member's object.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/player/player_modules.h"
#include "engine/player/player_stats.h"
#include "engine/world/actors/combat_character.h"
#include "engine/world/actors/player_link.h"
#include "engine/world/combat/combat_manager.h"
#include "engine/world/combat/health.h"
#include "engine/world/combat/status_effect.h"
#include "engine/world/rig_animation.h"
#include "platform/async/routine.h"

namespace yk {
class GameObject;
}

namespace master {
struct IUserCharacterEntity;
}

namespace TorvaneEngine {

class BasicHealth;
class Magic;
class ExtendedAttackResistance;
class StatusResistance;
class WaitForWorldSeconds;

namespace GamePlay {

/// The movement skills a template switches on.
struct MovementSkillSwitches {
    bool DoubleJump = false, WallJump = false, Dash = false;
    static void Describe(yk::Type<MovementSkillSwitches>& type) {
        type.Field("DoubleJump", &MovementSkillSwitches::DoubleJump)
            .Field("WallJump", &MovementSkillSwitches::WallJump)
            .Field("Dash", &MovementSkillSwitches::Dash);
    }
};

/// The user's character record as the player needs it: the ids of its three combo skills (0 for none).
struct OwnedCharacterSkills {
    std::uint32_t Skill01Id = 0, Skill02Id = 0, Skill03Id = 0;
};

/// One party member. It owns the member's health, magic, resistances, attributes, equipment, modifiers, stats and
/// state records; hands itself to the modules under it when it is created; deals and takes damage; and runs the
/// member's scripted sequences (appearance, death, revive, invulnerability, goal, boss goal). A member that is
/// switched off (swapped out or hidden) starts its next turn with clean state records, but stays dead or finished.
class Player final : public CombatCharacter,
                     public IPlayerCharacter,
                     public IPlayerBody,
                     public IPlayerCombat,
                     public IFlinch,
                     public IDamageDealer,
                     public IPlayerModules,
                     public IFacingConfigurator,
                     public IFlinchEvents,
                     public IMovementSkills {
public:
    static void Describe(yk::Type<Player>& type);

    Player();
    ~Player() override;

    // ---- Creation and loading
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Loads the member's attribute values; ground movement takes its speed from them again.
    void LoadData(const PlayerCharacterData& data);
    /// Creates the member's combo skills under the skill parent from the owned character's skill ids.
    void LoadSkills();

    // ---- Scripted sequences
    void Appearance();
    void Revive();
    void Goal() override;
    void BossGoal() override;
    /// All hit boxes invulnerable for the template's span of world time.
    yk::Routine TemporaryInvulnerability();
    /// The same for `time` seconds of world time.
    void TemporaryInvulnerability(float time);

    // ---- Combat
    bool IsAlive() const override;
    IAttackResistance* AttackResistance() override;
    IStatusEffectState* StatusEffectState() override { return &_statusEffectState; }
    IStatusResistance* StatusResistance() override;
    void TakeDamage(const AttackInfo& attackInfo) override;
    void Heal(std::int32_t health) override;
    void Damage(ITarget& target, BodyDefense targetDefense) override;
    void Flinch(RelativeDirection direction, AttackType damageTypeRecieved) override;
    RelativeDirection DamageSourceFacing(RelativeDirection direction) const { return direction; }
    float CritDamageModifier() const override { return _modifiers.CritDamageModifier; }
    std::int32_t Defense() const override { return _stats ? _stats->StatsInfo().Defense() : 0; }
    std::int32_t MagicDefense() const override { return _stats ? _stats->StatsInfo().MagicDefense() : 0; }
    void Displace(glm::vec2 force) override;
    void EnableHitboxes() override { CombatCharacter::EnableHitboxes(); }
    void DisableHitboxes() override { CombatCharacter::DisableHitboxes(); }
    void BecomeInvulnerable(bool value) override;
    void DisableController() override;
    void EnableController() override;

    // ---- The world's view
    bool IsGoal() const override { return _characterState.IsGoal(); }
    bool CanFlinch() const override { return _characterState.CanFlinch(); }
    bool IsKnockBack() const override { return _characterState.IsKnockBack(); }
    void SetIsKnockBack(bool value) override { _characterState.SetIsKnockBack(value); }
    bool IsInBambooCannon() const override { return _characterState.IsInBambooCannon(); }
    int MaxHealth() const override;
    IsolatedPhysics2D* Physics() override;

    // ---- Facing
    HorizontalDirection CurrentFacingDirection() const override { return _facing; }
    void SetFacing(HorizontalDirection facing) override;
    void TurnCharacter() override { CombatCharacter::TurnCharacter(); }

    // ---- The modules' view
    Player& Self() override { return *this; }
    PlayerCharacterState& CharacterState() override { return _characterState; }
    PlayerAnimationState& AnimationState() override { return _animationState; }
    CharacterPhysics2D* CharacterPhysics() const override;
    CharacterColliders* Colliders() const override;
    PlayerSensors* Sensors() const override;
    PlayerAnimation* Animation() const override;
    TorvaneEngine::IsolatedObject* ObjectTime() const override;
    IIsolatedTime* Time() const override { return CombatCharacter::Time(); }
    TorvaneEngine::StatusEffectState& EffectState() override { return _statusEffectState; }
    CharacterAttributes& Attributes() override { return _attributes; }
    PlayerModifiers& Modifiers() override { return _modifiers; }
    PlayerCharacterStats& Stats() override { return *_stats; }
    const IMovementSkills& MovementSkills() const override { return *this; }
    bool IsEnabled(MovementSkill skill) const override { return _skills.IsEnabled(skill); }
    TorvaneEngine::Skills& Skills() { return _skills; }
    IFacingConfigurator& Facing() override { return *this; }
    IFlinchEvents& FlinchEvents() override { return *this; }
    const std::string& CharacterID() const override { return _characterIdText; }

    // ---- The stage gimmicks' view
    bool IsGameEnd() const override { return _characterState.IsGameEnd(); }
    void SetIsInBambooCannon(bool value) override { _characterState.SetIsInBambooCannon(value); }
    void SetIsGrounded(bool value) override { _characterState.SetIsGrounded(value); }
    void SetModelVisible(bool visible) override;
    yk::anim::SkeletonAnimation* Skeleton() const override;
    int CharacterNumber() const { return _characterID; }
    Equipment& Equipment() { return _equipment; }
    BasicHealth* Health() const { return _health.Get(); }
    Magic* GetMagic() const { return _magic.Get(); }
    /// Not offered: the magic is always the template's.
    [[noreturn]] void SetMagicReference();
    const std::vector<yk::Ref<yk::GameObject>>& PreprocessEffects() const { return _preprocessEffects; }
    /// The colliders that follow the skeleton's attachments, collected before the first frame.
    const std::vector<yk::Ref<yk::Component>>& BoundingBoxFollowers() const { return _boundingBoxFollowers; }
    yk::Transform* SkillParent() const { return _skillParent.Get(); }
    const std::string& PrimarySkillName() const { return _primarySkillName; }
    const std::string& SecondarySkillName() const { return _secondarySkillName; }
    const std::string& TertiarySkillName() const { return _tertiarySkillName; }
    const std::vector<yk::Ref<yk::Component>>& ComboSkills() const { return _comboSkills; }

    bool IsMainCharacter() const { return _isMainCharacter; }
    void SetIsMainCharacter(bool value) { _isMainCharacter = value; }
    const OwnedCharacterSkills& OwndCharacterData() const { return _owndCharacterData; }
    void SetOwndCharacterData(const OwnedCharacterSkills& data) { _owndCharacterData = data; }

    // ---- Events, raised with the player as sender
    EventAction<FlinchEventArgs>& OnFlinch() override { return _onFlinch; }
    EventAction<EventActionArgs>& OnDeath() { return _onDeath; }
    EventAction<EventActionArgs>& OnGoal() { return _onGoal; }
    EventAction<EventActionArgs>& OnBossGoal() { return _onBossGoal; }
    EventAction<EventActionArgs>& OnTouchGoal() { return _onTouchGoal; }
    EventAction<EventActionArgs>& OnRevive() { return _onRevive; }
    EventAction<EventActionArgs>& ReviveEvent() override { return _onRevive; }
    EventAction<EventActionArgs>& OnAppearance() { return _onAppearance; }
    EventAction<CombatStateEventArgs>& CombatModeChanged() { return _characterState.CombatModeChanged(); }

private:
    void InitializeModules();
    void SetBodiesEnabled(bool enabled);
    void DisableCurrentInput();
    void EnableCurrentInput();
    void ShowPauseButton(bool show);
    void Die();
    yk::Routine AppearanceRoutine();
    yk::Routine DeathRoutine();
    yk::Routine GoalRoutine();
    yk::Routine BossGoalRoutine();
    yk::Routine InvulnerabilityFor(float time);
    void WatchCoolDown(yk::Component& skill, int hudIndex);

    yk::Ref<BasicHealth> _health;
    yk::Ref<Magic> _magic;
    yk::Ref<ExtendedAttackResistance> _extendedAttackResistance;
    yk::Ref<TorvaneEngine::StatusResistance> _statusResistance;
    float _invulnerabilityDuration = 1;
    TorvaneEngine::Skills _skills;
    MovementSkillSwitches _movementSkills;
    CharacterAttributes _attributes;
    TorvaneEngine::Equipment _equipment;
    PlayerModifiers _modifiers;
    std::vector<yk::Ref<yk::GameObject>> _preprocessEffects;
    std::string _primarySkillName, _secondarySkillName, _tertiarySkillName;
    yk::Ref<yk::Transform> _skillParent;
    int _characterID = 0;
    std::string _characterIdText = "0000";

    std::unique_ptr<PlayerCharacterStats> _stats;
    std::vector<yk::Ref<yk::Component>> _comboSkills;
    yk::Ref<yk::Component> _controller;
    std::unique_ptr<WaitForWorldSeconds> _hitboxDisableWait;
    yk::Ref<yk::GameObject> btnPause;
    std::vector<yk::Ref<yk::Component>> _boundingBoxFollowers;
    TorvaneEngine::StatusEffectState _statusEffectState;
    PlayerCharacterState _characterState;
    PlayerAnimationState _animationState;
    yk::Ref<PlayerSensors> _sensors;
    yk::Ref<CharacterPhysics2D> _physics;
    yk::Ref<PlayerAnimation> _animation;
    yk::Ref<CharacterColliders> _colliders;
    OwnedCharacterSkills _owndCharacterData;
    bool _isMainCharacter = false;
    bool _skillsLoaded = false;
    EventAction<FlinchEventArgs> _onFlinch;
    EventAction<EventActionArgs> _onDeath, _onGoal, _onBossGoal, _onTouchGoal, _onRevive, _onAppearance;
    yk::Ref<yk::Component> _coolDownHost;
    std::vector<yk::RoutineHandle> _coolDownWatches;
};

}  // namespace GamePlay

using GamePlay::Player;

}  // namespace TorvaneEngine
