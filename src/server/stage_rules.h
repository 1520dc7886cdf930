#pragma once

// Play: entering and clearing stages, continuing after a defeat, reading stories, opening treasure boxes and
// recovering stamina.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/account.h"
#include "server/rule_context.h"
#include "service/protocol/legacy.h"
#include "service/protocol/outputs.h"

namespace server {

/// Pays for a battle and notes the run. An empty `stageID` is a restart of the last battle: it pays what it can
/// and is never refused, since the client checks a stale balance there.
ServerShared::Outputs::EnterStageOutput EnterStage(const RuleContext& context, Account& account,
                                                   ServerShared::Text stageID, ServerShared::Text partyID,
                                                   std::optional<std::int32_t> consumeStamina, bool useHpUp,
                                                   bool useAtkUp, bool useSpdUp,
                                                   ServerShared::Array<std::uint32_t> useCharacterMasterIDs);

/// Records a cleared stage, `openStageMasterID` - 1, normal or event. Without an open run for it, on a stage whose
/// three missions are all done, it is a skip and takes a ticket. The treasure boxes the enemies dropped, when there
/// are any, become the account's closed boxes in place of an earlier clear's.
ServerShared::Outputs::ClearStageOutput ClearStage(
    const RuleContext& context, Account& account, std::uint32_t userRank, std::uint32_t userRankPoint,
    ServerShared::Array<std::shared_ptr<ServerShared::UserCharacter>> characters, std::uint32_t openStageMasterID,
    ServerShared::Array<bool> missionFlags, Appended<ServerShared::Array<std::uint32_t>> dropTreasureIDs);

/// Revives the party for one orb; the run stays open.
Nil Continue(const RuleContext& context, Account& account);

/// Opens the stage after a read story and grants the characters its row lists.
ServerShared::Outputs::ReadStoryOutput ReadStory(const RuleContext& context, Account& account,
                                                 std::uint32_t storyMasterID,
                                                 ServerShared::Array<std::uint32_t> openCharacterMasterIDs);

/// Adds what the client drew from a box and settles its gold; never refused for gold or a missing run. An opening
/// that names its box (`treasureID`, with the number of the clear's boxes opened before it) counts only for a closed
/// box of the latest clear and in its turn: any other is a repeat, or a box that no stored clear dropped, and is
/// answered with the balances as they stand.
ServerShared::Outputs::OpenTreasureOutput OpenTreasure(
    const RuleContext& context, Account& account,
    ServerShared::Array<std::shared_ptr<ServerShared::Legacy::OpenTreasureContent::ItemData>> itemDatas,
    ServerShared::Array<std::shared_ptr<ServerShared::Legacy::OpenTreasureContent::EquipmentData>> equipmentDatas,
    std::uint32_t getGold, std::uint32_t useGold, Appended<std::uint32_t> treasureID,
    Appended<std::uint32_t> openedBefore);

/// Turns orbs and stamina items (by stack id) into stamina.
ServerShared::Outputs::RecoveryStaminaOutput RecoveryStamina(
    const RuleContext& context, Account& account, std::uint32_t consumeOrb,
    std::optional<std::map<std::string, std::uint32_t>> useItems);

}  // namespace server
