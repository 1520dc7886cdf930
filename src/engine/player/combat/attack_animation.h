// The attack motions of a player's skeleton, as the basic-attack module asks for them.
#pragma once

#include <string>

#include "engine/world/combat/combat_records.h"
#include "platform/animation/animation_state.h"

namespace yk::anim {
class SkeletonAnimation;
}

namespace TorvaneEngine {

/// Each operation names the attack it starts as the current attack animation, which the combat controller watches.
class IBasicAttackAnimation {
public:
    virtual ~IBasicAttackAnimation() = default;
    virtual yk::anim::SkeletonAnimation* SkeletonAnimation() const = 0;
    virtual const std::string& CurrentAttackAnimation() const = 0;
    /// The chain step `comboIndex` (from 1), or the first attack when the character has no chain.
    virtual yk::anim::TrackEntry::Handle DoBasicAttack(int comboIndex, HorizontalDirection direction) = 0;
    virtual yk::anim::TrackEntry::Handle DoCrouchAttack(int comboIndex, HorizontalDirection direction) = 0;
    virtual yk::anim::TrackEntry::Handle DoJumpAttack(int comboIndex, HorizontalDirection direction) = 0;
    virtual yk::anim::TrackEntry::Handle DoUpwardAttack(int comboIndex, HorizontalDirection direction) = 0;
};

}  // namespace TorvaneEngine
