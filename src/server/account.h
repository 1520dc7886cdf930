#pragma once

// The stored state of one user. Each account is one record, read and written whole inside the request's
// transaction; its keys are listed once, like every record on the wire, so a key added later reads as its zero value
// from an older account and an unknown key is skipped.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "service/protocol/user_data.h"
#include "wire/fields.h"

namespace server {

/// Bytes kept as a MessagePack bin value.
struct Blob {
    wire::Bytes bytes;
    friend bool operator==(const Blob&, const Blob&) = default;
};

}  // namespace server

template <>
struct wire::Codec<server::Blob> {
    static void Write(Writer& out, const server::Blob& blob) { out.WriteBin(blob.bytes); }
    static server::Blob Read(Reader& in) {
        const std::span<const std::uint8_t> bytes = in.ReadBin();
        return {wire::Bytes(bytes.begin(), bytes.end())};
    }
};

namespace server {

struct StoredStamina {
    std::string ID;
    std::uint32_t Max = 0;
    std::uint32_t Current = 0;   // as of UpdatedAt
    std::int64_t UpdatedAt = 0;  // Unix seconds; meaningless while Current is at or above Max

    static constexpr auto Describe() {
        return wire::Fields(wire::Field("ID", &StoredStamina::ID), wire::Field("Max", &StoredStamina::Max),
                            wire::Field("Current", &StoredStamina::Current),
                            wire::Field("UpdatedAt", &StoredStamina::UpdatedAt));
    }
};

/// One login-bonus campaign of the user: days claimed and the last claim.
struct LoginBonusState {
    std::uint32_t Count = 0;
    wire::Timestamp LastClaim;

    static constexpr auto Describe() {
        return wire::Fields(wire::Field("Count", &LoginBonusState::Count),
                            wire::Field("LastClaim", &LoginBonusState::LastClaim));
    }
};

struct EventPoint {
    std::string Id;
    std::uint32_t EventMasterId = 0;
    std::uint32_t Point = 0;

    static constexpr auto Describe() {
        return wire::Fields(wire::Field("Id", &EventPoint::Id),
                            wire::Field("EventMasterId", &EventPoint::EventMasterId),
                            wire::Field("Point", &EventPoint::Point));
    }
};

/// The lifetime mission counters; nothing resets them.
struct Counters {
    std::string Id;
    std::int32_t TotalLoginDays = 0;
    std::int64_t LastLoginDay = 0;  // the UTC+9 day number of the last counted login
    std::map<std::uint32_t, std::uint32_t> CharacterUseCount;
    std::int32_t MainStoryPlayNum = 0;
    std::int32_t WeaponGetNum = 0;
    std::int32_t CostumeGetNum = 0;
    std::int32_t WeaponUpgradeNum = 0;
    std::int32_t CharacterEvolveNum = 0;
    std::int32_t OpenTreasureNum = 0;
    std::int32_t MedalGetNum = 0;

    static constexpr auto Describe() {
        using R = Counters;
        return wire::Fields(
            wire::Field("Id", &R::Id), wire::Field("TotalLoginDays", &R::TotalLoginDays),
            wire::Field("LastLoginDay", &R::LastLoginDay), wire::Field("CharacterUseCount", &R::CharacterUseCount),
            wire::Field("MainStoryPlayNum", &R::MainStoryPlayNum), wire::Field("WeaponGetNum", &R::WeaponGetNum),
            wire::Field("CostumeGetNum", &R::CostumeGetNum), wire::Field("WeaponUpgradeNum", &R::WeaponUpgradeNum),
            wire::Field("CharacterEvolveNum", &R::CharacterEvolveNum),
            wire::Field("OpenTreasureNum", &R::OpenTreasureNum), wire::Field("MedalGetNum", &R::MedalGetNum));
    }
};

/// The treasure boxes of the latest clear that dropped any: those still closed, and how many have been opened. The
/// first opening is the one the device keeps pending until it is answered, so an opening counts only when it names
/// a closed box and the number opened before it; a repeat of one already counted changes nothing.
struct DroppedBoxes {
    std::vector<std::uint32_t> Closed;  // treasure master ids, in drop order
    std::uint32_t Opened = 0;

    static constexpr auto Describe() {
        return wire::Fields(wire::Field("Closed", &DroppedBoxes::Closed), wire::Field("Opened", &DroppedBoxes::Opened));
    }
};

/// The user's last request that changed the account, with its reply, so that a resent copy is answered again
/// instead of applied twice.
struct LastRequest {
    std::string Method;
    Blob Body;
    Blob Reply;

    static constexpr auto Describe() {
        return wire::Fields(wire::Field("Method", &LastRequest::Method), wire::Field("Body", &LastRequest::Body),
                            wire::Field("Reply", &LastRequest::Reply));
    }
};

/// Everything the server keeps of one user. Lists are in creation order and never lose an element, except that
/// a sold equipment piece is removed; a used-up item stack stays with Num 0.
struct Account {
    std::string ID;
    std::string Name;
    std::string Token;  // the take-over code
    std::int32_t Level = 1;
    std::uint32_t CurrentExp = 0;
    std::uint32_t Gold = 0;
    std::uint32_t Orb = 0;  // every orb granted is free, so this stays 0 unless set by hand
    std::uint32_t FreeOrb = 0;
    std::int32_t SkipTicket = 0;
    StoredStamina Stamina;
    std::vector<ServerShared::UserCharacter> Characters;
    std::vector<ServerShared::UserParty> Parties;
    std::vector<ServerShared::UserEquipment> Equipments;
    std::vector<ServerShared::UserStage> Stages;
    std::vector<ServerShared::UserEventStage> EventStages;
    std::vector<ServerShared::UserMail> Mails;
    std::vector<ServerShared::UserItem> Items;
    std::map<std::uint32_t, LoginBonusState> LoginBonuses;
    std::vector<EventPoint> EventPoints;
    server::Counters Counters;
    std::optional<std::string> OpenRun;  // the stage record of the battle under way; "" after a restart
    std::optional<LastRequest> Last;
    std::optional<DroppedBoxes> Boxes;

    static constexpr auto Describe() {
        using R = Account;
        return wire::Fields(wire::Field("ID", &R::ID), wire::Field("Name", &R::Name), wire::Field("Token", &R::Token),
                            wire::Field("Level", &R::Level), wire::Field("CurrentExp", &R::CurrentExp),
                            wire::Field("Gold", &R::Gold), wire::Field("Orb", &R::Orb),
                            wire::Field("FreeOrb", &R::FreeOrb), wire::Field("SkipTicket", &R::SkipTicket),
                            wire::Field("Stamina", &R::Stamina), wire::Field("Characters", &R::Characters),
                            wire::Field("Parties", &R::Parties), wire::Field("Equipments", &R::Equipments),
                            wire::Field("Stages", &R::Stages), wire::Field("EventStages", &R::EventStages),
                            wire::Field("Mails", &R::Mails), wire::Field("Items", &R::Items),
                            wire::Field("LoginBonuses", &R::LoginBonuses), wire::Field("EventPoints", &R::EventPoints),
                            wire::Field("Counters", &R::Counters), wire::Field("OpenRun", &R::OpenRun),
                            wire::Field("Last", &R::Last), wire::Field("Boxes", &R::Boxes));
    }
};

/// The account as stored. Two accounts with the same state give the same bytes, which is how a request finds out
/// whether it changed anything.
wire::Bytes EncodeAccount(const Account& account);
/// Throws wire::DecodeError for bytes that are not an account.
Account DecodeAccount(std::span<const std::uint8_t> bytes);

/// The record with that id, or null. Ids are compared exactly; a nil id matches nothing.
ServerShared::UserCharacter* FindCharacter(Account& account, const ServerShared::Text& id);
ServerShared::UserCharacter* FindCharacterByMaster(Account& account, std::uint32_t masterId);
ServerShared::UserEquipment* FindEquipment(Account& account, const ServerShared::Text& id);
ServerShared::UserItem* FindItem(Account& account, const ServerShared::Text& id);
ServerShared::UserItem* FindItemByMaster(Account& account, std::uint32_t masterId);
ServerShared::UserParty* FindParty(Account& account, const ServerShared::Text& id);
ServerShared::UserMail* FindMail(Account& account, const ServerShared::Text& id);
ServerShared::UserStage* FindStageByMaster(Account& account, std::uint32_t masterId);
ServerShared::UserEventStage* FindEventStageByMaster(Account& account, std::uint32_t masterId);
EventPoint* FindEventPoint(Account& account, const ServerShared::Text& id);

}  // namespace server
