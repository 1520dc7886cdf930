// Three minion kinds that exist by name only: the icicle, the sunflower fox and the sticky one. They are never
// placed in a stage; everything they would do throws, so one placed by mistake fails at its first frame.
#pragma once

#include <string>

#include "engine/world/actors/ai_brain.h"
#include "engine/world/actors/enemy.h"
#include "engine/world/actors/zareruvero.h"
#include "framework/util/mathf.h"

/// The members that a kind without behaviour has, each throwing the not-implemented error named after the kind.
template <class Self>
class UnbuiltMinion : public TorvaneEngine::Minion, public TorvaneEngine::IFlinch {
public:
    const master::MonsterStatus& MonsterStatusData() const override { Missing("MonsterStatusData"); }
    /// A row that nothing fills.
    const master::Monster& MonsterData() const override { return _monsterData; }
    TorvaneEngine::AttackDamage StartDamage() const override { Missing("StartDamage"); }
    TorvaneEngine::CombatCharacterAnimation* Animation() const override { Missing("Animation"); }
    std::uint32_t StatusID() const override { Missing("StatusID"); }
    yk::anim::TrackEntry::Handle DoBasicAttack(const std::string&) override { Missing("DoBasicAttack"); }
    yk::anim::TrackEntry::Handle DoBasicDefence(const std::string&) override { Missing("DoBasicDefence"); }
    void DoIdle() override { Missing("DoIdle"); }
    void Flinch(TorvaneEngine::RelativeDirection, TorvaneEngine::AttackType) override { Missing("Flinch"); }

protected:
    [[noreturn]] static void Missing(const char* member) {
        throw OrvLib::NotImplementedError(std::string(Self::kName) + "." + member);
    }

private:
    master::Monster _monsterData;
};

/// The brain of a kind without behaviour.
template <class T>
class UnbuiltMinionBrain : public TorvaneEngine::MinionAIBrain<T>, public TorvaneEngine::IAITargetingBrain {
public:
    void Enable(bool) override { Missing("Enable"); }
    void ResetBrain() override { Missing("ResetBrain"); }
    void SetTarget(TorvaneEngine::IEnemyTarget*) override { Missing("SetTarget"); }

private:
    [[noreturn]] static void Missing(const char* member) {
        throw OrvLib::NotImplementedError(std::string(T::kName) + "Brain." + member);
    }
};

class TsuraraAnimation final : public TorvaneEngine::CombatCharacterAnimation {};

/// Monster 1004.
class Tsurara final : public UnbuiltMinion<Tsurara>, public TorvaneEngine::ITerrainPatroller {
public:
    static constexpr const char* kName = "Tsurara";
    static constexpr std::uint32_t kMonsterID = 1004;
    bool WaitForBehaviourEnd() const override { return Minion::WaitForBehaviourEnd(); }
    void Turn() override { Missing("Turn"); }
    void Move() override { Missing("Move"); }
    void TakeDamage(const TorvaneEngine::AttackInfo&) override { Missing("TakeDamage"); }
};

class TsuraraBrain final : public UnbuiltMinionBrain<Tsurara> {};

class HigurumagitsuneAnimation final : public TorvaneEngine::CombatCharacterAnimation {};

/// Monster 1005.
class Higurumagitsune final : public UnbuiltMinion<Higurumagitsune>, public TorvaneEngine::ITerrainPatroller {
public:
    static constexpr const char* kName = "Higurumagitsune";
    static constexpr std::uint32_t kMonsterID = 1005;
    bool WaitForBehaviourEnd() const override { return Minion::WaitForBehaviourEnd(); }
    void Turn() override { Missing("Turn"); }
    void Move() override { Missing("Move"); }
};

class HigurumagitsuneBrain final : public UnbuiltMinionBrain<Higurumagitsune> {};

class NebanebasanAnimation final : public TorvaneEngine::CombatCharacterAnimation {};

/// Monster 1007.
class Nebanebasan final : public UnbuiltMinion<Nebanebasan> {
public:
    static constexpr const char* kName = "Nebanebasan";
    static constexpr std::uint32_t kMonsterID = 1007;
};

class NebanebasanBrain final : public UnbuiltMinionBrain<Nebanebasan> {};
