/*
 * Turns battle state into plain values and decides on those values, so that most of the rules can
 * run without a live scene. BattleRecord::Current and SwapCheck::Of are the two places that read
 * the running game; CheckMissions and SwapAllowed then work on the copies they return. The stat
 * calculation reads master and user data, and the swap helpers work on the party order and slot
 * list handed to them. No state is kept between calls.
 */
#include "battle/scene/battle_rules.h"

#include "battle/formulas/battle_utility.h"
#include "engine/player/player.h"
#include "engine/world/combat/status_effect.h"
#include "engine/world/gameplay_system.h"
#include "engine/world/world.h"

namespace battle {
namespace {

constexpr float kBoostRate = 0.2f;

// The bonus is cut before it is added: 57 gains 11 (from 11.4) and becomes 68, while 4 gains
// nothing, since 0.8 is cut to 0.
int Boosted(int value, bool boost) {
    return boost ? value + static_cast<int>(static_cast<float>(value) * kBoostRate) : value;
}

}  // namespace

BattleRecord BattleRecord::Current() {
    using TorvaneEngine::GameplaySystem;
    BattleRecord record;
    record.PlayerDeathCount = GameplaySystem::PlayerDeathCount;
    record.PlayerDamageCount = GameplaySystem::PlayerDamageCount;
    record.PlayerSkillCount = GameplaySystem::PlayerSkillCount;
    record.PlayerTrapHitCount = GameplaySystem::PlayerTrapHitCount;
    record.PlayerStatusEffectCount = GameplaySystem::PlayerStatusEffectCount;
    // Without a world both counts stay 0, which condition type 2 reads as met and type 7 as not
    // met.
    if (auto* world = GameplaySystem::World()) {
        record.EnemyCount = world->EnemyCount();
        record.BossKillCount = world->BossKillCount();
    }
    return record;
}

bool CheckStageMission(std::uint8_t conditionType, const BattleRecord& record) {
    switch (conditionType) {
        case 1: return record.PlayerDeathCount == 0;
        case 2: return record.EnemyCount == 0;
        case 3: return record.PlayerDamageCount == 0;
        case 4: return record.PlayerSkillCount > 0;
        case 5: return record.PlayerTrapHitCount == 0;
        case 6: return record.PlayerStatusEffectCount == 0;
        case 7: return record.BossKillCount > 0;
        default: return false;
    }
}

std::array<bool, 3> CheckMissions(const master::MemoryDatabase& db, const master::Stage& stage,
                                  std::optional<std::array<bool, 3>> cleared, const BattleRecord& record) {
    std::array<bool, 3> flags{};
    // The const reference keeps the temporary from value_or alive to the end of the function.
    const auto& ids = stage.MissionIDs.value_or(std::vector<std::uint32_t>{});
    for (std::size_t i = 0; i < flags.size(); ++i) {
        // The lookup comes before the cleared flag is asked, so a stage needs three mission IDs
        // with rows even when all were cleared earlier; a shorter or absent list makes at() throw.
        const auto mission = db.StageMissionTable().FindByID(ids.at(i));
        flags[i] = (cleared && (*cleared)[i]) || CheckStageMission(mission->ConditionType, record);
    }
    return flags;
}

MemberStats ComputeMemberStats(const master::MemoryDatabase& db, const userdata::UserCharacterEntity& character,
                               const std::array<const userdata::UserEquipmentEntity*, 3>& pieces, Boosts boosts) {
    const auto row = db.CharacterTable().FindByID(character.MasterID());
    MemberStats stats;
    stats.Strength =
        Boosted(BattleUtility::CalculateCharacterAtk(*row, character.Level(), character.EvolutionNum()), boosts.Attack);
    stats.Vitality =
        Boosted(BattleUtility::CalculateCharacterHp(*row, character.Level(), character.EvolutionNum()), boosts.Hp);
    stats.Speed =
        Boosted(BattleUtility::CalculateCharacterSpd(*row, character.Level(), character.EvolutionNum()), boosts.Speed);
    // Boosting piece by piece differs from boosting the sum: attacks of 7 and 8 become 8 and 9, 17
    // together, where a boosted 15 would be 18.
    for (const auto* piece : pieces) {
        stats.WeaponDamage += Boosted(BattleUtility::CalculateUserEquipmentAtk(db, piece), boosts.Attack);
        stats.Vitality += Boosted(BattleUtility::CalculateUserEquipmentHp(db, piece), boosts.Hp);
        stats.Speed += Boosted(BattleUtility::CalculateUserEquipmentSpd(db, piece), boosts.Speed);
    }
    return stats;
}

// On entry `current` must equal the front of the order, or the entry in front is lost. With order
// {0, 1, 2}, current 0 and pos 2, the result is {2, 1, 0} and current 2. A position outside the
// order throws before anything is written.
void ExchangeOrder(std::vector<int>& order, int& current, int pos) {
    const auto at = static_cast<std::size_t>(pos);
    order.at(0) = order.at(at);
    order.at(at) = current;
    current = order.at(0);
}

SwapCheck SwapCheck::Of(TorvaneEngine::GamePlay::Player& player) {
    const auto& state = player.CharacterState();
    SwapCheck check;
    check.IsAlive = player.IsAlive();
    check.IsParalysed = player.EffectState().IsInflictedWith(TorvaneEngine::StatusEffectType::Paralysis);
    check.IsInBambooCannon = state.IsInBambooCannon();
    check.WaitForBehaviour = state.WaitForBehaviour();
    check.CanDoubleJump = state.CanDoubleJump();
    check.CanHighJump = state.CanHighJump();
    check.CanWallJump = state.CanWallJump();
    check.IsWallJumping = state.IsWallJumping();
    check.IsGrounded = state.IsGrounded();
    return check;
}

bool SwapAllowed(const SwapCheck& check) {
    // The cannon is tested before life, so it holds a fallen member too; life is tested before the
    // rest, so paralysis or being in the air does not hold a fallen one.
    if (check.IsInBambooCannon) return false;
    if (!check.IsAlive) return true;
    return !(check.IsParalysed || check.WaitForBehaviour || check.CanHighJump || check.IsWallJumping ||
             !check.IsGrounded);
}

std::array<bool, 2> HiddenSwapButtons(const std::vector<std::optional<std::string>>& slots) {
    std::array<bool, 2> hidden{};
    int empty = 0;
    for (const auto& slot : slots) {
        if (slot && !slot->empty()) continue;
        // Only the number of empty slots matters, not where they are: {"a", none, "c"} and {"a",
        // "b", none} both hide index 1 alone. A third empty slot has no button left to hide.
        if (empty < 2) hidden[empty == 0 ? 1 : 0] = true;
        ++empty;
    }
    return hidden;
}

std::array<bool, 2> GreyedSwapButtons(std::size_t members) {
    if (members >= 3) return {false, false};
    if (members == 2) return {false, true};
    return {true, true};
}

}  // namespace battle
