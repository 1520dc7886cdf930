#pragma once

// Small records of the user-data layer: what the login-bonus, mission and event-point calls come down to, and the
// inputs that entities hand to the use cases.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "service/protocol/outputs.h"

namespace userdata {

using ServerShared::DateTime;
using ServerShared::Text;
namespace out = ServerShared::Outputs;

/// The user's login-bonus state: claims so far and the last claim's time (UTC), per login-bonus master id. A map
/// the server leaves out counts as empty.
struct LoginBonusData {
    std::map<std::uint32_t, std::uint32_t> LoginBonusCounts;
    std::map<std::uint32_t, DateTime> LoginBonusGetTime;

    LoginBonusData() = default;
    explicit LoginBonusData(const out::GetLoginBonusDataOutput& output)
        : LoginBonusCounts(output.LoginBonusCounts.value_or(std::map<std::uint32_t, std::uint32_t>{})),
          LoginBonusGetTime(output.LoginBonusGetTime.value_or(std::map<std::uint32_t, DateTime>{})) {}
    explicit LoginBonusData(const out::GetLoginBonusOutput& output)
        : LoginBonusCounts(output.LoginBonusCounts.value_or(std::map<std::uint32_t, std::uint32_t>{})),
          LoginBonusGetTime(output.LoginBonusGetTime.value_or(std::map<std::uint32_t, DateTime>{})) {}
};

/// The user's mission counters; the two maps count per id, the rest are totals.
struct MissionCounts {
    std::int32_t TotalLoginDays = 0;
    std::map<std::uint32_t, std::uint32_t> CharacterUseCount;
    std::map<std::uint32_t, std::uint32_t> HeguiBeatNum;
    std::int32_t MainStoryPlayNum = 0;
    std::int32_t WeaponGetNum = 0;
    std::int32_t CostumeGetNum = 0;
    std::int32_t WeaponUpgradeNum = 0;
    std::int32_t CharacterEvolveNum = 0;
    std::int32_t OpenTreasureNum = 0;
    std::int32_t MedalGetNum = 0;

    MissionCounts() = default;
    explicit MissionCounts(const out::GetMissionCountsOutput& output)
        : TotalLoginDays(output.TotalLoginDays),
          CharacterUseCount(output.CharacterUseCount.value_or(std::map<std::uint32_t, std::uint32_t>{})),
          HeguiBeatNum(output.HeguiBeatNum.value_or(std::map<std::uint32_t, std::uint32_t>{})),
          MainStoryPlayNum(output.MainStoryPlayNum),
          WeaponGetNum(output.WeaponGetNum),
          CostumeGetNum(output.CostumeGetNum),
          WeaponUpgradeNum(output.WeaponUpgradeNum),
          CharacterEvolveNum(output.CharacterEvolveNum),
          OpenTreasureNum(output.OpenTreasureNum),
          MedalGetNum(output.MedalGetNum) {}
};

/// The user's points in one event.
struct EventPoint {
    Text Id;
    std::uint32_t EventMasterId = 0;
    std::uint32_t Point = 0;

    EventPoint() = default;
    explicit EventPoint(const out::GetEventPointOutput& output)
        : Id(output.Id), EventMasterId(output.EventMasterId), Point(output.Point) {}
    /// After adding points the server names no event, so EventMasterId stays 0.
    explicit EventPoint(const out::AddEventPointOutput& output) : Id(output.Id), Point(output.AfterPoint) {}
};

/// A request to recover stamina for orbs and items (user item id to count).
struct RecoveryStaminaInput {
    std::uint32_t UseOrb = 0;
    std::map<std::string, std::uint32_t> UseItem;
};

/// What a stage entry sends besides the user.
struct EnterStageInput {
    Text StageID;
    Text PartyID;
    std::optional<std::int32_t> ConsumeStamina;
    bool UseHpUp = false;
    bool UseAtkUp = false;
    bool UseSpdUp = false;
};

/// A mail reduced to its texts. Nothing makes one: the translator into it is not provided.
struct UserMail {
    Text Id;
    Text Title;
    Text Content;
};

/// Would turn the mail reply into UserMail records; throws NotImplemented.
class UserMailTranslator {
public:
    UserMail Translate(const out::GetMailsOutput& output) const;
};

using ILoginBonusData = LoginBonusData;
using IMissionCounts = MissionCounts;

}  // namespace userdata
