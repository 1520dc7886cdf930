// A small stage for the world's tests: the game's layers, a hub built from a template, master rows for the sample
// enemy, a stand-in party member and party, and helpers that place ground and templates.
#pragma once

#include <memory>
#include <string>

#include "engine/world/actors/combat_character.h"
#include "engine/world/actors/player_link.h"
#include "engine/world/combat/health.h"
#include "engine/world/combat/status_effect.h"
#include "engine/world/gameplay_system.h"
#include "engine/world/physics/character_physics.h"
#include "engine/world/world.h"
#include "platform/assets/data.h"
#include "platform/assets/template.h"
#include "platform/physics/collider_2d.h"
#include "support/stage_fixture.h"
#include "support/stand_in_member.h"

namespace TorvaneEngine::testing {

/// A party member as far as the world sees one: health, a hit box, a body, a state, and counters of what was asked
/// of it.
class TestPlayer final : public yk::testing::StandInMember, public IPlayerBody {
public:
    static void Describe(yk::Type<TestPlayer>& type) { type.Base<StandInMember>(); }

    IAttackResistance* AttackResistance() override;
    IStatusResistance* StatusResistance() override;
    void TakeDamage(const AttackInfo& attackInfo) override;
    void DisableController() override { controllerOn = false; }
    void EnableController() override { controllerOn = true; }

    bool IsGoal() const override { return atGoal; }
    bool CanFlinch() const override { return canFlinch; }
    bool IsKnockBack() const override { return knockBack; }
    void SetIsKnockBack(bool value) override { knockBack = value; }
    bool IsInBambooCannon() const override { return inCannon; }

    bool IsGameEnd() const override { return gameEnd; }
    void SetIsInBambooCannon(bool value) override { inCannon = value; }
    void SetIsGrounded(bool value) override { grounded = value; }
    void SetModelVisible(bool visible) override { modelVisible = visible; }
    yk::anim::SkeletonAnimation* Skeleton() const override;
    const std::string& CharacterID() const override { return characterID; }
    EventAction<EventActionArgs>& ReviveEvent() override { return revived; }

    std::int32_t Defense() const override { return defense; }
    std::int32_t MagicDefense() const override { return magicDefense; }
    void Displace(glm::vec2 force) override {
        ++displaced;
        lastForce = force;
    }
    void BecomeInvulnerable(bool value) override;
    void Flinch(RelativeDirection direction, AttackType) override {
        ++flinches;
        lastFlinch = direction;
    }

    bool atGoal = false, canFlinch = true, knockBack = false, inCannon = false, controllerOn = true;
    bool gameEnd = false, grounded = true, modelVisible = true;
    EventAction<EventActionArgs> revived;
    std::string characterID = "0001";
    int displaced = 0, flinches = 0;
    glm::vec2 lastForce{0.0f};
    RelativeDirection lastFlinch = RelativeDirection::Front;
    std::int32_t defense = 0, magicDefense = 0;
};

/// The party: one member on the field, the others standing by, and an input switch.
class TestPlayerManager final : public yk::Component, public IPlayerManager {
public:
    IPlayerCharacter* Player() const override { return player.Get(); }
    std::vector<IPlayerCharacter*> Players() const override;
    yk::Component* InputComponent() const override { return input.Get(); }
    yk::Ref<TestPlayer> player;
    std::vector<yk::Ref<TestPlayer>> members;  // the whole party in load order; none: `player` alone
    yk::Ref<yk::Component> input;
};

/// The stage: layers as the game names them, the hub, and templates written in YAML.
class WorldTest : public yk::testing::StageTest {
protected:
    WorldTest();

    template <class T>
    T& SpawnWith(const std::string& address, glm::vec2 at) {
        auto* found = Spawn(address, at).GetComponentInChildren<T>(true);
        if (!found) throw std::logic_error("template without the component");
        return *found;
    }
    /// A party member at its feet position, made current; its hit box takes `reduction` of every blow off.
    TestPlayer& Player(glm::vec2 at, float reduction = 0);

    yk::GameObject* hub = nullptr;
    TestPlayerManager* party = nullptr;
};

}  // namespace TorvaneEngine::testing
