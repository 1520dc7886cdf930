/*
 * Rolls the contents of a treasure box from the ten slots of its master row. Each slot in order
 * first passes its own percent roll; plain items and equipment then go straight into the result,
 * while the two party types hand over to an overload that picks among what the party has. Both
 * overloads append at most one entry to the list they are given, which the loop relies on to keep
 * its limit. The player's data and the master data are only read, so granting the result is left
 * to the caller.
 */
#include "shell/core/treasure_lottery.h"

#include <algorithm>
#include <array>

#include "framework/runtime/probability_calclator.h"
#include "platform/os/random.h"

namespace shell {

namespace {

using OrvLib::Modules::Randoms::ProbabilityCalclator;

constexpr std::size_t kMostDrawn = 3;
constexpr std::uint32_t kPartyEquipmentSlot = 999;
constexpr std::uint32_t kRuneOffset = 400;

struct Slot {
    std::uint8_t type;
    std::uint32_t id, chance, num;
};

std::array<Slot, 10> SlotsOf(const master::Treasure& t) {
    return {{{t.Item01Type, t.Item01ID, t.Item01Chance, t.Item01Num},
             {t.Item02Type, t.Item02ID, t.Item02Chance, t.Item02Num},
             {t.Item03Type, t.Item03ID, t.Item03Chance, t.Item03Num},
             {t.Item04Type, t.Item04ID, t.Item04Chance, t.Item04Num},
             {t.Item05Type, t.Item05ID, t.Item05Chance, t.Item05Num},
             {t.Item06Type, t.Item06ID, t.Item06Chance, t.Item06Num},
             {t.Item07Type, t.Item07ID, t.Item07Chance, t.Item07Num},
             {t.Item08Type, t.Item08ID, t.Item08Chance, t.Item08Num},
             {t.Item09Type, t.Item09ID, t.Item09Chance, t.Item09Num},
             {t.Item10Type, t.Item10ID, t.Item10Chance, t.Item10Num}}};
}

// A master chance above 100 is cut to 100, which also keeps the cast to int in range.
bool Detect(std::uint32_t percent) {
    return ProbabilityCalclator::DetectFromPercent(static_cast<int>(std::min<std::uint32_t>(percent, 100)));
}

/// A uniform integer from `low` to `high`, both included.
std::uint32_t Between(std::uint32_t low, std::uint32_t high) {
    // An inverted or single-value range gives `low` without a draw. The test also keeps `high -
    // low` from wrapping below zero.
    if (high <= low) return low;
    // Range leaves out its upper bound, hence the + 1: for 1 to 5 it draws 0 to 4, and `low` is
    // added.
    return low + static_cast<std::uint32_t>(yk::Random::Shared().Range(0, static_cast<int>(high - low + 1)));
}

template <class List>
std::shared_ptr<typename List::value_type::element_type> FindById(const List* list, const ServerShared::Text& id) {
    if (!list) return nullptr;
    auto found = std::ranges::find_if(*list, [&](const auto& element) { return element->ID() == id; });
    return found == list->end() ? nullptr : *found;
}

bool Empty(const ServerShared::Text& id) {
    return !id || id->empty();
}

}  // namespace

TreasureContents LotteryTreasure(const master::Treasure& treasure, const master::MemoryDatabase& db,
                                 const TreasureOwner& owner) {
    TreasureContents contents;
    for (const Slot& slot : SlotsOf(treasure)) {
        if (slot.type >= 1 && slot.type <= 4 && Detect(slot.chance)) {
            switch (slot.type) {
                case 1: contents.items.push_back({slot.id, slot.num}); break;
                case 2: contents.equipments.push_back({slot.id, slot.num}); break;
                case 3: LotteryByCharacterID(slot.id, contents.equipments, db, owner); break;
                case 4: LotteryByCharacterID(slot.id, contents.items, slot.num, db, owner); break;
            }
        }
        // A slot adds at most one entry, so the total cannot jump past three; with three drawn by
        // slot 5, slots 6 to 10 are never rolled.
        if (contents.items.size() + contents.equipments.size() >= kMostDrawn) break;
    }
    return contents;
}

void LotteryByCharacterID(std::uint32_t characterId, service::TreasureEquipments& equipments,
                          const master::MemoryDatabase& db, const TreasureOwner& owner) {
    if (characterId != kPartyEquipmentSlot) return;
    // Only gear that the player holds and the master data knows can be drawn; an empty slot or a stale id is left
    // out before the chance is shared, so that it takes no share of it.
    std::vector<std::pair<std::shared_ptr<userdata::UserEquipmentEntity>, master::Row<master::Equipment>>> candidates;
    for (const auto& id : owner.partyCharacterIds) {
        if (Empty(id)) continue;
        auto character = FindById(owner.characters.get(), id);
        if (!character) continue;
        for (const auto& pieceId : {character->WeaponID(), character->CostumeID()}) {
            if (Empty(pieceId)) continue;
            auto piece = FindById(owner.equipments.get(), pieceId);
            if (!piece) continue;
            if (auto record = db.EquipmentTable().TryFindByID(piece->MasterID()))
                candidates.emplace_back(piece, record);
        }
    }
    if (candidates.empty()) return;
    // The integer share is rounded down: three candidates get 33 each, and a lone one gets 100.
    // The list is not empty here, so the division is defined.
    const auto chance = static_cast<std::uint32_t>(100 / candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // Candidates roll in turn and the first hit wins. The last one is taken even when its roll
        // fails, so a non-empty list always yields one piece.
        if (!Detect(chance) && i + 1 != candidates.size()) continue;
        const auto& [piece, record] = candidates[i];
        // The level is drawn up to its owner's; a piece whose owner the player does not hold is drawn at level 1.
        std::uint32_t ownerLevel = 1;
        if (owner.characters) {
            // The owner is the character the master record names, which need not be the party
            // member wearing the piece.
            auto holder = std::ranges::find_if(
                *owner.characters, [&](const auto& character) { return character->MasterID() == record->CharacterID; });
            if (holder != owner.characters->end()) ownerLevel = std::max<std::uint32_t>(1, (*holder)->Level());
        }
        equipments.push_back({piece->MasterID(), Between(1, ownerLevel)});
        return;
    }
}

// The slot's id and number are unnamed because the draw does not use them: a type 4 slot gives a
// single rune whatever they hold.
void LotteryByCharacterID(std::uint32_t, service::TreasureItems& items, std::uint32_t, const master::MemoryDatabase& db,
                          const TreasureOwner& owner) {
    std::vector<std::shared_ptr<userdata::UserCharacterEntity>> members;
    for (const auto& id : owner.partyCharacterIds)
        if (auto character = FindById(owner.characters.get(), id)) members.push_back(character);
    if (members.empty()) return;
    const auto chance = static_cast<std::uint32_t>(100 / members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (!Detect(chance) && i + 1 != members.size()) continue;
        // A character with master id 3 gives item 403.
        auto rune = db.ItemTable().FindByID(members[i]->MasterID() + kRuneOffset);
        items.push_back({rune->ID, 1});
        return;
    }
}

}  // namespace shell
