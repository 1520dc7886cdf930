#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "masterdata/memory_database.h"
#include "wire/timestamp.h"
#include "wire/writer.h"

namespace server {

/// Master data that the server will not use: a blob that does not load, or rows that cannot supply a new account
/// or that the rules would follow into nothing.
class MasterRejected : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// What a character comes with when it is granted.
struct StartingKit {
    std::uint32_t weaponMasterId = 0;   // its lowest weapon row
    std::uint32_t costumeMasterId = 0;  // its "original_costume" row, else its lowest costume row
    std::uint32_t skillId = 0;          // the lowest skill it owns at level 1 with that gear, or 0
};

/// The master blob that the server serves and the database that its rules read, made from the same bytes, with
/// the few lookups the rules need built once. Immutable; a new master replaces the whole catalog, and a request
/// keeps the catalog it started with.
class MasterCatalog {
public:
    /// Loads and checks the blob. Throws MasterRejected with the reason.
    static std::shared_ptr<const MasterCatalog> Load(wire::Bytes blob, wire::Timestamp installedAt);

    const master::MemoryDatabase& Db() const { return _db; }
    const wire::Bytes& Blob() const { return _blob; }
    wire::Timestamp InstalledAt() const { return _installedAt; }

    std::uint32_t FirstStageId() const;
    /// The lowest stage id above `id`, or none after the last stage.
    std::optional<std::uint32_t> NextStageAfter(std::uint32_t id) const;
    /// A campaign's days in key order; empty for a campaign without rows.
    const std::vector<master::LoginBonusDetail>& LoginBonusDays(std::uint32_t loginBonusId) const;
    const StartingKit& KitOf(std::uint32_t characterId) const { return _kits.at(characterId); }

    // Rows by key, or null.
    const master::Item* Item(std::uint32_t id) const { return Find(_db.ItemTable(), id); }
    const master::Equipment* Equipment(std::uint32_t id) const { return Find(_db.EquipmentTable(), id); }
    const master::Character* Character(std::uint32_t id) const { return Find(_db.CharacterTable(), id); }
    const master::CharacterSkill* Skill(std::uint32_t id) const { return Find(_db.CharacterSkillTable(), id); }
    const master::Stage* Stage(std::uint32_t id) const { return Find(_db.StageTable(), id); }
    const master::Treasure* Treasure(std::uint32_t id) const { return Find(_db.TreasureTable(), id); }
    const master::ValentineStage* EventStage(std::uint32_t id) const { return Find(_db.ValentineStageTable(), id); }
    const master::Event* Event(std::uint32_t id) const { return Find(_db.EventTable(), id); }
    const master::LoginBonus* LoginBonus(std::uint32_t id) const { return Find(_db.LoginBonusTable(), id); }
    const master::FashionShop* FashionShop(std::uint32_t id) const { return Find(_db.FashionShopTable(), id); }
    const master::OtherShop* OtherShop(std::uint32_t id) const { return Find(_db.OtherShopTable(), id); }
    const master::GoldShop* GoldShop(std::uint32_t id) const { return Find(_db.GoldShopTable(), id); }

private:
    MasterCatalog(wire::Bytes blob, master::MemoryDatabase db, wire::Timestamp installedAt);

    template <class T>
    static const T* Find(const master::MasterTable<T>& table, std::uint32_t key) {
        const std::int32_t index = table.IndexOfKey(key);
        return index < 0 ? nullptr : &table.Rows()[static_cast<std::size_t>(index)];
    }

    void Check() const;
    void BuildKits();

    wire::Bytes _blob;
    master::MemoryDatabase _db;
    wire::Timestamp _installedAt;
    std::map<std::uint32_t, std::vector<master::LoginBonusDetail>> _loginBonusDays;
    std::map<std::uint32_t, StartingKit> _kits;
};

}  // namespace server
