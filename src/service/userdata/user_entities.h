#pragma once

// The user's server-side data as the game holds it for the whole run: one entity per record of the snapshot. They
// are filled by the snapshot refresh and by the screens that apply a call's result; they never call the server.
// Texts may be absent (nil on the wire) and differ from empty ones.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/async/observable.h"
#include "service/protocol/outputs.h"
#include "service/userdata/user_structures.h"

namespace userdata {

using ServerShared::MailItemType;

/// The profile and currencies. FriendNum is always 1.
class UserEntity {
public:
    const Text& ID() const { return _id; }
    const Text& Name() const { return _name; }
    const Text& AccountConnectionToken() const { return _accountConnectionToken; }
    std::int32_t Level() const { return _level; }  // the user rank
    std::uint32_t CurrentExp() const { return _currentExp; }
    std::uint32_t Orb() const { return _orb; }
    std::uint32_t FreeOrb() const { return _freeOrb; }
    std::uint32_t Gold() const { return _gold; }
    std::uint32_t SkipTicket() const { return _skipTicket; }
    std::uint32_t FriendNum() const { return 1; }
    /// True once a snapshot has been applied in this run.
    bool Loaded() const { return _loaded; }

    /// Asks for a stamina recovery; the user use case serves it.
    void RecoveryStamina(RecoveryStaminaInput input) { _recoveryStamina.OnNext(input); }
    /// Takes the snapshot's profile, and the balances from the reply itself (not from its PlayerData). A reply
    /// without a snapshot throws before anything changes.
    void Update(const out::GetUserOutput& output);
    void Update(const ServerShared::PlayerData& data);
    void UpdateName(Text name) { _name = std::move(name); }
    void UpdateLevel(std::int32_t level) { _level = level; }
    void UpdateExp(std::uint32_t exp) { _currentExp = exp; }
    void UpdateOrb(std::uint32_t orb) { _orb = orb; }
    void UpdateFreeOrb(std::uint32_t freeOrb);
    void UpdateGold(std::uint32_t gold) { _gold = gold; }
    /// The profile as a PlayerData; the lists and the rest as a fresh one has them.
    ServerShared::PlayerData ToAPIData() const;

    yk::Observable<RecoveryStaminaInput> OnRecoveryStaminaAsObservable() const {
        return _recoveryStamina.AsObservable();
    }

private:
    Text _id, _name, _accountConnectionToken;
    std::int32_t _level = 0;
    std::uint32_t _currentExp = 0, _orb = 0, _freeOrb = 0, _gold = 0, _skipTicket = 0;
    bool _loaded = false;
    yk::Subject<RecoveryStaminaInput> _recoveryStamina;
};

class UserStaminaEntity {
public:
    const Text& ID() const { return _record.ID; }
    std::uint32_t MaxStamina() const { return _record.MaxStamina; }
    std::uint32_t CurrentStamina() const { return _record.CurrentStamina; }
    const Text& UpdatedAt() const { return _record.UpdatedAt; }
    void Update(const ServerShared::UserStamina& stamina) { _record = stamina; }

private:
    ServerShared::UserStamina _record;
};

class UserCharacterEntity {
public:
    using Record = ServerShared::UserCharacter;

    const Text& ID() const { return _record.ID; }
    std::uint32_t MasterID() const { return _record.MasterID; }
    std::uint32_t Level() const { return _record.Level; }
    std::uint32_t Exp() const { return _record.Exp; }
    std::uint32_t EvolutionNum() const { return _record.EvolutionNum; }
    std::uint32_t Skill01Id() const { return _record.Skill01Id; }
    std::uint32_t Skill02Id() const { return _record.Skill02Id; }
    std::uint32_t Skill03Id() const { return _record.Skill03Id; }
    const Text& WeaponID() const { return _record.WeaponID; }
    const Text& CostumeID() const { return _record.CostumeID; }
    const Text& AccessoryID() const { return _record.AccessoryID; }

    void Update(const Record& character) { _record = character; }
    void Update(const UserCharacterEntity& other) { _record = other._record; }
    void UpdateLevel(std::uint32_t level) { _record.Level = level; }
    void UpdateExp(std::uint32_t exp) { _record.Exp = exp; }
    void UpdateSkill01(std::uint32_t id) { _record.Skill01Id = id; }
    void UpdateSkill02(std::uint32_t id) { _record.Skill02Id = id; }
    void UpdateSkill03(std::uint32_t id) { _record.Skill03Id = id; }
    void UpdateWeapon(Text id) { _record.WeaponID = std::move(id); }
    void UpdateCostume(Text id) { _record.CostumeID = std::move(id); }
    void AddEvolutionNum(std::uint32_t count) { _record.EvolutionNum += count; }
    Record ToAPIData() const { return _record; }

private:
    Record _record;
};

class UserPartyEntity {
public:
    using Record = ServerShared::UserParty;

    const Text& ID() const { return _record.ID; }
    const Text& Name() const { return _record.Name; }
    const Text& MainCharacterID() const { return _record.MainCharacterID; }
    const Text& SubCharacter1ID() const { return _record.SubCharacter1ID; }
    const Text& SubCharacter2ID() const { return _record.SubCharacter2ID; }
    /// The three slots, main first; a new array on every call.
    std::vector<Text> CharacterIDs() const { return _record.CharacterIDs(); }

    void Update(const Record& party) { _record = party; }
    void UpdateMainCharacter(Text id) { _record.MainCharacterID = std::move(id); }
    void UpdateSubCharacter1(Text id) { _record.SubCharacter1ID = std::move(id); }
    void UpdateSubCharacter2(Text id) { _record.SubCharacter2ID = std::move(id); }

private:
    Record _record;
};

class UserEquipmentEntity {
public:
    using Record = ServerShared::UserEquipment;

    const Text& ID() const { return _record.ID; }
    std::uint32_t MasterID() const { return _record.MasterID; }
    std::uint32_t Level() const { return _record.Level; }
    std::uint32_t Exp() const { return _record.Exp; }
    std::uint32_t UpgradeNum() const { return _record.UpgradeNum; }

    void Update(const Record& equipment) { _record = equipment; }
    void AddUpgradeNum(std::uint32_t count) { _record.UpgradeNum += count; }
    /// Wraps below 0; callers take at most what there is.
    void TakeUpgradeNum(std::uint32_t count) { _record.UpgradeNum -= count; }

private:
    Record _record;
};

/// An opened stage or event stage and its three mission results.
template <class StageRecord>
class BasicStageEntity {
public:
    using Record = StageRecord;

    const Text& ID() const { return _record.ID; }
    std::uint32_t MasterID() const { return _record.MasterID; }
    bool Mission01Flag() const { return _record.Mission01Flag; }
    bool Mission02Flag() const { return _record.Mission02Flag; }
    bool Mission03Flag() const { return _record.Mission03Flag; }
    void Update(const Record& stage) { _record = stage; }

private:
    Record _record;
};

using UserStageEntity = BasicStageEntity<ServerShared::UserStage>;
using UserEventStageEntity = BasicStageEntity<ServerShared::UserEventStage>;

class UserItemEntity {
public:
    using Record = ServerShared::UserItem;

    const Text& ID() const { return _record.ID; }
    std::uint32_t MasterID() const { return _record.MasterID; }
    std::uint32_t Num() const { return _record.Num; }

    void Update(const Record& item) { _record = item; }
    void Add(std::uint32_t count) { _record.Num += count; }
    /// Wraps below 0; callers use at most what there is.
    void Use(std::uint32_t count) { _record.Num -= count; }

private:
    Record _record;
};

/// A mail without its expiry. Opening it marks it read and says so on its stream.
class UserMailEntity {
public:
    using Record = ServerShared::UserMail;

    /// One attachment.
    struct Item {
        ServerShared::MailItemType MailItemType = ServerShared::MailItemType::Item;
        std::uint32_t ItemID = 0;
        std::uint32_t Num = 0;

        explicit Item(const ServerShared::MailItem& item)
            : MailItemType(item.MailItemType), ItemID(item.ItemID), Num(item.Num) {}
    };

    const Text& Id() const { return _id; }
    const Text& Title() const { return _title; }
    const Text& Content() const { return _content; }
    const std::vector<Item>& Items() const { return _items; }
    bool IsReceivedItems() const { return _isReceivedItems; }
    bool IsRead() const { return _isRead; }

    /// Nil attachments, or a nil list of them, count as none.
    void Update(const Record& mail);
    void Open() {
        _isRead = true;
        _open.OnNext({});
    }
    yk::Observable<yk::Unit> OnOpenAsObservable() const { return _open.AsObservable(); }

private:
    Text _id, _title, _content;
    std::vector<Item> _items;
    bool _isReceivedItems = false;
    bool _isRead = false;
    yk::Subject<yk::Unit> _open;
};

using IUserEntity = UserEntity;
using IUserStaminaEntity = UserStaminaEntity;
using IUserCharacterEntity = UserCharacterEntity;
using IUserPartyEntity = UserPartyEntity;
using IUserEquipmentEntity = UserEquipmentEntity;
using IUserStageEntity = UserStageEntity;
using IUserEventStageEntity = UserEventStageEntity;
using IUserItemEntity = UserItemEntity;
using IUserMailEntity = UserMailEntity;

}  // namespace userdata
