// The draw of a treasure box's contents, shared by the stage result and the title's pending box.
#pragma once

#include <vector>

#include "masterdata/memory_database.h"
#include "service/userdata/list_entities.h"
#include "service/userdata/user_repository.h"

namespace shell {

/// What the draw reads of the player: the selected party's character ids and the owned characters and gear.
struct TreasureOwner {
    std::vector<ServerShared::Text> partyCharacterIds;
    std::shared_ptr<const userdata::UserCharacterListEntity::Elements> characters;
    std::shared_ptr<const userdata::UserEquipmentListEntity::Elements> equipments;
};

struct TreasureContents {
    service::TreasureItems items;
    service::TreasureEquipments equipments;
};

/// Draws slot by slot (type 1 item, 2 equipment, 3 equipment of the party, 4 item of a party character), each with
/// its chance in percent, and stops once three things are drawn.
TreasureContents LotteryTreasure(const master::Treasure& treasure, const master::MemoryDatabase& db,
                                 const TreasureOwner& owner);

/// One piece of the party's gear that the player holds and the master data knows, only for the slot id 999, at a
/// level up to its owner's (1 when the player does not hold the owner). Nothing without such a piece.
void LotteryByCharacterID(std::uint32_t characterId, service::TreasureEquipments& equipments,
                          const master::MemoryDatabase& db, const TreasureOwner& owner);
/// One rune (item 400 + the character's master id) of a party character. Nothing without one.
void LotteryByCharacterID(std::uint32_t characterId, service::TreasureItems& items, std::uint32_t num,
                          const master::MemoryDatabase& db, const TreasureOwner& owner);

}  // namespace shell
