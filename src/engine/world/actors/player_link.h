// What the world and combat need of the playable character and its party manager, which are built on top of them.
#pragma once

#include <string>
#include <vector>

#include "framework/runtime/event_action.h"
#include "platform/objects/component.h"

namespace yk::anim {
class SkeletonAnimation;
}

namespace TorvaneEngine {

using OrvLib::Modules::EventSystem::EventAction;
using OrvLib::Modules::EventSystem::EventActionArgs;

class IsolatedPhysics2D;

/// Implemented by the playable character (a combat character). Hazards, knock-back, status effects, the enemy
/// manager and loot recognise the player by this interface.
class IPlayerCharacter {
public:
    virtual ~IPlayerCharacter() = default;
    /// The character has reached the goal: it receives no more statuses.
    virtual bool IsGoal() const = 0;
    /// Being struck throws it back (its state allows a flinch).
    virtual bool CanFlinch() const = 0;
    /// Set while a knock-back collider's cool-down runs; no knock-back collider throws it then.
    virtual bool IsKnockBack() const = 0;
    virtual void SetIsKnockBack(bool value) = 0;
    virtual bool IsInBambooCannon() const = 0;
    virtual int MaxHealth() const = 0;
    virtual IsolatedPhysics2D* Physics() = 0;
    /// The stage is cleared: by defeating every enemy, or every boss.
    virtual void Goal() = 0;
    virtual void BossGoal() = 0;
};

/// What the stage's gimmicks do with a member's body beyond fighting it: a cannon loads, hides and fires it, a pit
/// waits for its fall and puts whoever is on the field back at a checkpoint.
class IPlayerBody {
public:
    virtual ~IPlayerBody() = default;
    /// The player gave up the stage: no death routine and no pit catch any more.
    virtual bool IsGameEnd() const = 0;
    virtual void SetIsInBambooCannon(bool value) = 0;
    virtual void SetIsGrounded(bool value) = 0;
    virtual void SetModelVisible(bool visible) = 0;
    /// The skeleton that plays its death animation, or none.
    virtual yk::anim::SkeletonAnimation* Skeleton() const = 0;
    /// The character id as four digits ("0001"); its death animation is "sk" + id + "_die".
    virtual const std::string& CharacterID() const = 0;
    /// Raised when the main character comes back after the whole party fell.
    virtual EventAction<EventActionArgs>& ReviveEvent() = 0;
};

/// The party: which member is on the field, and the input that drives it.
class IPlayerManager {
public:
    virtual ~IPlayerManager() = default;
    /// The member on the field, or none.
    virtual IPlayerCharacter* Player() const = 0;
    /// Every member of the stage, in load order.
    virtual std::vector<IPlayerCharacter*> Players() const = 0;
    /// The component whose enabled flag switches the player's input, or none.
    virtual yk::Component* InputComponent() const = 0;
};

}  // namespace TorvaneEngine
