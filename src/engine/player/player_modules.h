// How a playable character's modules meet it: the player as they see it, the two ways a module is wired (handed the
// player at creation, and connected to the controllers' events before the first frame), and the events a player
// raises for its modules.
#pragma once

#include <string>

#include "engine/player/attributes.h"
#include "engine/player/player_animation_state.h"
#include "engine/player/player_character_state.h"
#include "engine/world/combat/combat_records.h"
#include "framework/runtime/event_action.h"
#include "framework/runtime/timers.h"

namespace yk {
class GameObject;
class Transform;
}  // namespace yk

namespace TorvaneEngine {

class CharacterPhysics2D;
class CharacterColliders;
class IsolatedObject;
class IIsolatedTime;
class IStatusEffectState;
class StatusEffectState;
class PlayerAnimation;
class PlayerSensors;
class PlayerCharacterStats;
class Magic;
class BasicHealth;

namespace GamePlay {
class Player;
}

/// The side of the character a hit came from.
struct FlinchEventArgs : IEventActionArgs {
    explicit FlinchEventArgs(RelativeDirection damageSource) : DamageSource(damageSource) {}
    RelativeDirection DamageSource;
};

class IFlinchEvents {
public:
    virtual ~IFlinchEvents() = default;
    virtual EventAction<FlinchEventArgs>& OnFlinch() = 0;
};

/// A facing that modules may change.
class IFacingConfigurator {
public:
    virtual ~IFacingConfigurator() = default;
    virtual HorizontalDirection CurrentFacingDirection() const = 0;
    virtual void SetFacing(HorizontalDirection facing) = 0;
    virtual void TurnCharacter() = 0;
};

/// Which movement skills a character may use.
class IMovementSkills {
public:
    virtual ~IMovementSkills() = default;
    virtual bool IsEnabled(MovementSkill skill) const = 0;
};

/// The player as its modules see it. Everything returned lives as long as the player.
class IPlayerModules {
public:
    virtual ~IPlayerModules() = default;
    virtual GamePlay::Player& Self() = 0;
    virtual PlayerCharacterState& CharacterState() = 0;
    virtual PlayerAnimationState& AnimationState() = 0;
    virtual CharacterPhysics2D* CharacterPhysics() const = 0;
    virtual CharacterColliders* Colliders() const = 0;
    virtual PlayerSensors* Sensors() const = 0;
    virtual PlayerAnimation* Animation() const = 0;
    virtual TorvaneEngine::IsolatedObject* ObjectTime() const = 0;
    virtual IIsolatedTime* Time() const = 0;
    virtual TorvaneEngine::StatusEffectState& EffectState() = 0;
    virtual CharacterAttributes& Attributes() = 0;
    virtual PlayerModifiers& Modifiers() = 0;
    virtual PlayerCharacterStats& Stats() = 0;
    virtual const IMovementSkills& MovementSkills() const = 0;
    virtual IFacingConfigurator& Facing() = 0;
    virtual IFlinchEvents& FlinchEvents() = 0;
    /// "sk" + this string + a suffix names every per-character animation and asset.
    virtual const std::string& CharacterID() const = 0;
};

/// A component under the player that is handed the player when the player is created (inactive ones included).
class IPlayerExternalModule {
public:
    virtual ~IPlayerExternalModule() = default;
    virtual void Initialize(IPlayerModules& player) = 0;
};

/// A component that connects its handlers to the controllers' events once, before the first frame, after every
/// module has been initialised.
class IEventModule {
public:
    virtual ~IEventModule() = default;
    virtual void ConnectEvents() = 0;
};

/// What switches the player's control on and off.
class IController {
public:
    virtual ~IController() = default;
    virtual void Enable() = 0;
    virtual void Disable() = 0;
};

/// A combo skill object created under the player from a skill template: its slot, its set-up with the player, and
/// the cool-down whose fraction the HUD shows.
class IPlayerSkillObject {
public:
    virtual ~IPlayerSkillObject() = default;
    /// 0 primary, 1 secondary, 2 tertiary.
    virtual void SetSlotType(int slot) = 0;
    virtual void Initialize(IPlayerModules& player) = 0;
    virtual const OrvLib::Modules::CountdownTimer& CoolDownTimer() const = 0;
};

}  // namespace TorvaneEngine
