// The game's two bosses, both driven by behaviour trees: Zidorirer, the masked sorcerer who guards with a reflecting
// mirror and steps through time beside the player, and BossKurokiri, the great sparrow that dives between zones of
// its arena; and the brains that wire each boss into its tree and feed it the player.
#pragma once

#include <cstdint>
#include <string>

#include "battle/enemies/boss_movement.h"
#include "battle/enemies/kurokirisuzume.h"
#include "engine/world/actors/ai_brain.h"
#include "engine/world/actors/enemy.h"
#include "engine/world/actors/player_link.h"
#include "engine/world/gameplay_system.h"
#include "platform/ai/behaviour_tree.h"
#include "platform/assets/template.h"

/// A brain whose decisions are a behaviour tree.
class IBehaviourTreeBrain {
public:
    virtual ~IBehaviourTreeBrain() = default;
    virtual void EnableBT() = 0;
    virtual void DisableBT() = 0;
};

/// What both bosses share: master rows read when they wake, a physical blow of 300 whatever the master data says
/// (the blow is taken when the boss starts, at full health; one starting below 5 % of health would strike for 600),
/// no flinch, and a tree switched off at death. Their shots carry the blow of their own templates.
class TreeBoss : public TorvaneEngine::Boss, public TorvaneEngine::IFlinch {
public:
    static void Describe(yk::Type<TreeBoss>& type);

    std::uint32_t StatusID() const override { return _statusID; }
    TorvaneEngine::AttackDamage startDamage() const override;
    const master::MonsterStatus& MonsterStatusData() const override { return _monsterStatusData; }
    const master::Monster& MonsterData() const override { return _monsterData; }

    /// Plays the animation once on track 0.
    yk::anim::TrackEntry::Handle DoBasicAttack(const std::string& animName) override;
    /// Ends a running behaviour and plays the idle loop.
    void DoIdle() override;
    /// Bosses never flinch.
    void Flinch(TorvaneEngine::RelativeDirection, TorvaneEngine::AttackType) override {}

    void Awake() override;

protected:
    TreeBoss(std::string name, std::uint32_t monsterID) : _name(std::move(name)), _monsterID(monsterID) {}
    void OnDeath() override;

    std::uint32_t _statusID = 1006001;
    master::MonsterStatus _monsterStatusData;
    master::Monster _monsterData;

private:
    std::string _name;
    const std::uint32_t _monsterID;
};

/// Its animations, all on track 0.
class ZidorirerAnimation final : public TorvaneEngine::CombatCharacterAnimation {
public:
    static constexpr const char* ANIMATION_IDLE = "sm2005_wait01";
    static constexpr const char* ANIMATION_ATTACK1 = "sm2005_attack01";
    static constexpr const char* ANIMATION_ATTACK2 = "sm2005_attack02";
    static constexpr const char* ANIMATION_TECHNIQUE1 = "sm2005_technique01";
    static constexpr const char* ANIMATION_TECHNIQUE2 = "sm2005_technique02";
    static constexpr const char* ANIMATION_DEFENCE = "sm2002_defence";
    static constexpr const char* ANIMATION_DEATH = "sm2005_die";
    static constexpr const char* ANIMATION_FLINCH = "sm2005_wait02";

    static void Describe(yk::Type<ZidorirerAnimation>& type) { type.Base<CombatCharacterAnimation>(); }

    void DoIdle() override { SetAnimation(0, ANIMATION_IDLE, true); }
    void DoAttack1() { SetAnimation(0, ANIMATION_ATTACK1, false); }
    void DoAttack2() { SetAnimation(0, ANIMATION_ATTACK2, false); }
    void DoTechnique1() { SetAnimation(0, ANIMATION_TECHNIQUE1, false); }
    void DoTechnique2() { SetAnimation(0, ANIMATION_TECHNIQUE2, false); }
    void DoDefence() { SetAnimation(0, ANIMATION_DEFENCE, false); }
    void DoDeath() override { SetAnimation(0, ANIMATION_DEATH, false); }
    void DoFlinch() { SetAnimation(0, ANIMATION_FLINCH, false); }
};

/// Monster 2005. Its guard opens a reflecting window 1.3 s into the defence for 1.4 s of engine time: a blow then
/// leaves its health alone and sends half its damage back at the player on the field. Its teleport vanishes and
/// shows up at the destination a second later. Once fallen it slumps and stays so.
class Zidorirer final : public TreeBoss {
public:
    static void Describe(yk::Type<Zidorirer>& type);
    Zidorirer() : TreeBoss("Zidorirer", 2005) {}

    TorvaneEngine::CombatCharacterAnimation* Animation() const override { return _animation.Get(); }
    bool IsDefence() const { return _isDefence; }
    bool IsDefenceMotion() const { return _isDefenceMotion; }

    void TakeDamage(const TorvaneEngine::AttackInfo& attackInfo) override;
    void Teleport(glm::vec3 position) override;
    yk::anim::TrackEntry::Handle DoBasicDefence(const std::string& animName) override;
    void ReflectDamage(TorvaneEngine::ITarget& target, TorvaneEngine::BodyDefense defense, std::int32_t damage,
                       TorvaneEngine::AttackType type);

    void Awake() override;

protected:
    void OnAnimationComplete(const yk::anim::TrackEntry::Handle& entry) override;

private:
    yk::Routine DefenceRoutine();
    yk::Routine GuardWindow();
    yk::Routine TeleportRoutine(glm::vec3 destination);
    void ShowModel(bool shown);
    void ShowTeleportEffect(glm::vec3 at);

    yk::TemplateRef _effTeleport;
    yk::Ref<ZidorirerAnimation> _animation;
    bool _isDefence = false;
    bool _isDefenceMotion = false;
};

/// Monster 2006: the great sparrow. It plays the small sparrows' animations, has no guard and dives through its
/// dive handler.
class BossKurokiri final : public TreeBoss {
public:
    static void Describe(yk::Type<BossKurokiri>& type) { type.Base<TreeBoss>(); }
    BossKurokiri() : TreeBoss("BossKurokiri", 2006) {}

    TorvaneEngine::CombatCharacterAnimation* Animation() const override { return _animation.Get(); }
    DiveHandler* Diver() const { return _diveHandler.Get(); }
    /// It has no guard: nothing plays.
    yk::anim::TrackEntry::Handle DoBasicDefence(const std::string&) override { return nullptr; }

    void Awake() override;

protected:
    /// Nothing follows the end of any of its animations.
    void OnAnimationComplete(const yk::anim::TrackEntry::Handle&) override {}

private:
    yk::Ref<KurokirisuzumeAnimation> _animation;
    yk::Ref<DiveHandler> _diveHandler;
};

/// Wires a boss into the behaviour tree on its object: the variable "Enemy" holds the boss, and each frame "Target"
/// holds the object of the player on the field. Disabled, it forgets its target and stops feeding the tree.
template <class T>
class BossTreeBrain : public TorvaneEngine::BossAIBrain<T>,
                      public TorvaneEngine::IAITargetingBrain,
                      public IBehaviourTreeBrain {
public:
    void Enable(bool enable) override {
        if (!enable) this->_target = {};
        this->SetBrainEnabled(enable);
    }
    void ResetBrain() override { this->_target = {}; }
    /// Keeps the current target when given none.
    void SetTarget(TorvaneEngine::IEnemyTarget* target) override {
        if (target) this->_target = TorvaneEngine::Held<TorvaneEngine::IEnemyTarget>(target);
    }
    void EnableBT() override {
        if (_behaviorTree) _behaviorTree->SetEnabled(true);
    }
    void DisableBT() override {
        if (_behaviorTree) _behaviorTree->SetEnabled(false);
    }
    yk::ai::BehaviourTree* Tree() const { return _behaviorTree.Get(); }

    void Awake() override {
        TorvaneEngine::BossAIBrain<T>::Awake();
        _behaviorTree = yk::Ref<yk::ai::BehaviourTree>(this->Owner().template GetComponent<yk::ai::BehaviourTree>());
    }
    void Start() override {
        if (_behaviorTree) _behaviorTree->Variables().Set("Enemy", this->_enemy.Get());
    }
    void Update() override {
        auto* party = TorvaneEngine::GameplaySystem::PlayerManager();
        auto* player = party ? dynamic_cast<yk::Component*>(party->Player()) : nullptr;
        if (player && _behaviorTree) _behaviorTree->Variables().Set("Target", &player->Owner());
    }

protected:
    yk::Ref<yk::ai::BehaviourTree> _behaviorTree;
};

/// Also hands the tree its teleporter as "Teleporter".
class ZidorirerBrain final : public BossTreeBrain<Zidorirer> {
public:
    void Awake() override;
    void Start() override;

private:
    yk::Ref<TeleportationHandler> _teleporter;
};

class BossKurokiriBrain final : public BossTreeBrain<BossKurokiri> {
public:
    DiveHandler* Diver() const { return _diveHandler.Get(); }
    void Awake() override;

private:
    yk::Ref<DiveHandler> _diveHandler;
};
