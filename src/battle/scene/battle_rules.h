// The rules of the battle scene that need no scene: judging the stage missions, the stats a member enters with,
// the party order on a swap, and which swap buttons show.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "masterdata/memory_database.h"
#include "service/userdata/user_entities.h"

namespace TorvaneEngine::GamePlay {
class Player;
}

namespace battle {

/// What happened in a stage, as the missions read it.
struct BattleRecord {
    std::int32_t PlayerDeathCount = 0;
    std::int32_t PlayerDamageCount = 0;
    std::int32_t PlayerSkillCount = 0;
    std::int32_t PlayerTrapHitCount = 0;
    std::int32_t PlayerStatusEffectCount = 0;
    int EnemyCount = 0;  // enemies still alive
    int BossKillCount = 0;

    /// The counters of the stage being played.
    static BattleRecord Current();
};

/// Whether a mission of the condition type is met: 1 nobody fell, 2 no enemy is left, 3 no damage taken, 4 a skill
/// was used, 5 no trap hit, 6 no poison suffered, 7 a boss was defeated. Other types never are.
bool CheckStageMission(std::uint8_t conditionType, const BattleRecord& record);

/// The stage's three missions: one cleared in an earlier play (`cleared`, from the user's stage record) stays
/// cleared, the others are judged from the record. A mission key missing from the master table throws.
std::array<bool, 3> CheckMissions(const master::MemoryDatabase& db, const master::Stage& stage,
                                  std::optional<std::array<bool, 3>> cleared, const BattleRecord& record);

/// The three flags of a user's stage record, or none without a record of the stage.
template <class StageList>
std::optional<std::array<bool, 3>> ClearedMissions(const StageList& stages, std::uint32_t stageID) {
    for (const auto& stage : stages)
        if (stage && stage->MasterID() == stageID)
            return std::array<bool, 3>{stage->Mission01Flag(), stage->Mission02Flag(), stage->Mission03Flag()};
    return std::nullopt;
}

/// The boost items used for a battle.
struct Boosts {
    bool Hp = false;
    bool Attack = false;
    bool Speed = false;
};

/// A member's attributes as it enters: its own attack; its health and speed with those of the pieces it wears; and
/// the pieces' attack, which goes to its weapon's physical damage.
struct MemberStats {
    int Strength = 0;
    int Vitality = 0;
    int Speed = 0;
    int WeaponDamage = 0;
};

/// Pieces that are none count 0. A boost raises the character's value and each piece's by a fifth, cut to whole
/// numbers one by one.
MemberStats ComputeMemberStats(const master::MemoryDatabase& db, const userdata::UserCharacterEntity& character,
                               const std::array<const userdata::UserEquipmentEntity*, 3>& pieces, Boosts boosts);

/// Brings the member at position `pos` (1 or 2) of the party order to the front, and the one in front to `pos`;
/// `current` becomes the new front.
void ExchangeOrder(std::vector<int>& order, int& current, int pos);

/// What decides whether the member on the field may be swapped out.
struct SwapCheck {
    bool IsAlive = true;
    bool IsParalysed = false;
    bool IsInBambooCannon = false;
    bool WaitForBehaviour = false;
    bool CanDoubleJump = false;
    bool CanHighJump = false;
    bool CanWallJump = false;
    bool IsWallJumping = false;
    bool IsGrounded = true;

    /// The flags of a member as it stands now.
    static SwapCheck Of(TorvaneEngine::GamePlay::Player& player);
};

/// A fallen member is always swapped out, unless it is in the cannon. A living one stays while paralysed, in the
/// cannon, busy, able to high-jump, wall-jumping or in the air; the double-jump and wall-jump flags, which landings
/// leave set, do not count.
bool SwapAllowed(const SwapCheck& check);

/// Which swap buttons (index 0 for position 1, index 1 for position 2) empty party slots hide: the first empty slot
/// hides index 1, a second one index 0.
std::array<bool, 2> HiddenSwapButtons(const std::vector<std::optional<std::string>>& slots);

/// Which swap buttons are greyed for a party of `members` loaded members.
std::array<bool, 2> GreyedSwapButtons(std::size_t members);

}  // namespace battle
