/*
 * Turns a master data blob into a read-only catalogue that the rules can query without meeting
 * broken references. Load decodes and validates the tables, checks links between them, works out
 * each character's starting kit, and hands the catalogue out only when all of that succeeded.
 * Decode errors, validation failures and failed checks all surface as MasterRejected. The lookups
 * at the end rely on what was established while loading, such as a stage table that is not empty.
 */
#include "server/master_catalog.h"

#include <algorithm>
#include <set>

#include "wire/decode_error.h"

namespace server {
namespace {

constexpr std::uint32_t kHeroId = 1;
constexpr std::uint8_t kWeapon = 1;
constexpr std::uint8_t kCostume = 2;
constexpr std::string_view kDefaultSkin = "original_costume";
constexpr std::uint8_t kLoginBonusItem = 3;
constexpr std::uint8_t kLoginBonusEquipment = 4;

[[noreturn]] void Reject(const std::string& reason) {
    throw MasterRejected("master data: " + reason);
}

}  // namespace

std::shared_ptr<const MasterCatalog> MasterCatalog::Load(wire::Bytes blob, wire::Timestamp installedAt) {
    if (blob.empty()) Reject("no bytes");
    std::optional<master::MemoryDatabase> db;
    try {
        db.emplace(blob, true);
    } catch (const wire::DecodeError& error) {
        Reject(error.what());
    }
    // Only the first failure goes into the message, though the report may hold more.
    if (const master::ValidationReport report = db->Validate(); report.IsValidationFailed()) {
        Reject(report.Failures().front().type + ": " + report.Failures().front().message);
    }
    auto catalog = std::shared_ptr<MasterCatalog>(new MasterCatalog(std::move(blob), std::move(*db), installedAt));
    catalog->Check();
    catalog->BuildKits();
    return catalog;
}

MasterCatalog::MasterCatalog(wire::Bytes blob, master::MemoryDatabase db, wire::Timestamp installedAt)
    : _blob(std::move(blob)), _db(std::move(db)), _installedAt(installedAt) {
    // Days are grouped by their bonus once, so LoginBonusDays can answer with a lookup instead of
    // a scan.
    for (const master::LoginBonusDetail& day : _db.LoginBonusDetailTable().Rows()) {
        _loginBonusDays[day.LoginBonusMasterID].push_back(day);  // the table is in key order already
    }
}

void MasterCatalog::Check() const {
    if (!Character(kHeroId)) Reject("no character 1, the hero of every new account");
    // FirstStageId takes the front row without a test of its own, so an empty table must be
    // stopped here.
    if (_db.StageTable().Count() == 0) Reject("no stage to open for a new account");

    std::set<std::uint32_t> stageIds;
    for (const master::Stage& stage : _db.StageTable().Rows()) {
        stageIds.insert(stage.ID);
        // A stage without a list opens nobody, so null is read as an empty list.
        for (const std::uint32_t character : stage.OpenCharacterIDs.value_or(std::vector<std::uint32_t>{})) {
            if (!Character(character)) {
                Reject("stage " + std::to_string(stage.ID) + " opens the unknown character " +
                       std::to_string(character));
            }
        }
    }
    // An event's battle reports its id + 1 as the stage to open, and its story its own id; neither may be
    // mistaken for a stage.
    for (const master::ValentineStage& event : _db.ValentineStageTable().Rows()) {
        // With a stage 100, events 100 and 101 are rejected and 102 passes. The test for 0 keeps
        // the subtraction from wrapping to the largest id.
        if (stageIds.contains(event.ID) || (event.ID > 0 && stageIds.contains(event.ID - 1))) {
            Reject("event stage " + std::to_string(event.ID) + " collides with a stage id or a stage id + 1");
        }
    }
    for (const master::FashionShop& offer : _db.FashionShopTable().Rows()) {
        if (!Equipment(offer.EquipmentID)) {
            Reject("FashionShop " + std::to_string(offer.ID) + " sells the unknown equipment " +
                   std::to_string(offer.EquipmentID));
        }
    }
    for (const master::OtherShop& offer : _db.OtherShopTable().Rows()) {
        if (!Item(offer.ItemID)) {
            Reject("OtherShop " + std::to_string(offer.ID) + " sells the unknown item " + std::to_string(offer.ItemID));
        }
    }
    for (const master::LoginBonusDetail& day : _db.LoginBonusDetailTable().Rows()) {
        const std::string row = "LoginBonusDetail " + std::to_string(day.ID);
        if (!LoginBonus(day.LoginBonusMasterID)) Reject(row + " belongs to no login bonus");
        // ItemID holds an item id or an equipment id, depending on Type, and a null counts as 0.
        // Days of other types get no target check.
        const std::uint32_t target = day.ItemID.value_or(0);
        if (day.Type == kLoginBonusItem && !Item(target))
            Reject(row + " gives the unknown item " + std::to_string(target));
        if (day.Type == kLoginBonusEquipment && !Equipment(target)) {
            Reject(row + " gives the unknown equipment " + std::to_string(target));
        }
    }
}

void MasterCatalog::BuildKits() {
    for (const master::Character& character : _db.CharacterTable().Rows()) {
        // Zero in a kit field means that nothing was found yet.
        StartingKit kit;
        for (const master::Equipment& piece : _db.EquipmentTable().Rows()) {  // ascending ids
            if (piece.CharacterID != character.ID) continue;
            if (piece.Category == kWeapon && kit.weaponMasterId == 0) kit.weaponMasterId = piece.ID;
            if (piece.Category == kCostume) {
                // The first costume is taken, then replaced at most once, by the first one with
                // the default skin. If 20 has another skin while 21 and 22 have the default, the
                // kit goes from 20 to 21 and stays there. The lookup needs no null check, since
                // the id came from this same table.
                if (kit.costumeMasterId == 0 || (piece.SkinName.View() == kDefaultSkin &&
                                                 Equipment(kit.costumeMasterId)->SkinName.View() != kDefaultSkin)) {
                    kit.costumeMasterId = piece.ID;
                }
            }
        }
        const std::string name = "character " + std::to_string(character.ID);
        // GrantCharacter equips both pieces, so a character lacking either one must fail at load,
        // not at the first grant.
        if (kit.weaponMasterId == 0) Reject(name + " has no weapon row");
        if (kit.costumeMasterId == 0) Reject(name + " has no costume row");

        // Owned at level 1: conditions on the character's level, and on its new gear at grade 0.
        std::optional<std::uint32_t> lowest;
        for (const master::CharacterSkillOpenCondition& condition : _db.CharacterSkillOpenConditionTable().Rows()) {
            // Arg1 is compared with a character id here and with equipment ids below, and Arg2
            // with a level or a grade accordingly.
            const bool byLevel = condition.Arg1 == character.ID && condition.Arg2 <= 1;
            const bool byGear =
                (condition.Arg1 == kit.weaponMasterId || condition.Arg1 == kit.costumeMasterId) && condition.Arg2 == 0;
            // Conditions for skills that have no row are passed over. If skills 12 and 9 both
            // qualify, the kit gets 9, whatever the order of the rows.
            if ((byLevel || byGear) && Skill(condition.SkillID)) {
                lowest = std::min(lowest.value_or(condition.SkillID), condition.SkillID);
            }
        }
        // Zero leaves the first skill slot empty when no skill is open at the start.
        kit.skillId = lowest.value_or(0);
        _kits.emplace(character.ID, kit);
    }
}

std::uint32_t MasterCatalog::FirstStageId() const {
    return _db.StageTable().Rows().front().ID;
}

// Finds the first id greater than `id` by binary search, which needs the rows in ascending order.
// With stages 10, 20 and 30, both 10 and 15 lead to 20, and 30 leads to nothing.
std::optional<std::uint32_t> MasterCatalog::NextStageAfter(std::uint32_t id) const {
    const auto& rows = _db.StageTable().Rows();
    const auto next =
        std::ranges::upper_bound(rows, id, std::ranges::less{}, [](const master::Stage& stage) { return stage.ID; });
    if (next == rows.end()) return std::nullopt;
    return next->ID;
}

const std::vector<master::LoginBonusDetail>& MasterCatalog::LoginBonusDays(std::uint32_t loginBonusId) const {
    // Static, so that the reference returned for an unknown bonus stays valid after the call.
    static const std::vector<master::LoginBonusDetail> kNone;
    const auto found = _loginBonusDays.find(loginBonusId);
    return found == _loginBonusDays.end() ? kNone : found->second;
}

}  // namespace server
