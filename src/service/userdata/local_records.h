#pragma once

// The two records the client keeps on the device: which user it plays as, and the player's settings and marks of
// what has been seen. A stored map lacking a key reads that member as its zero value (volume 0, a null list), not
// the value a fresh record has; "FileName" is written and dropped on reading.

#include <cstdint>
#include <string>
#include <string_view>

#include "resources/local_data_repository.h"
#include "service/protocol/nullable.h"

namespace userdata {

using ServerShared::Array;
using ServerShared::DateTime;
using ServerShared::Text;

struct Account final : OrvCA::LocalData::LocalData {
    static constexpr std::string_view kFileName = "Account";

    Text UserID = "";       // issued by the service; empty means no account on this device
    DateTime EULADateTime;  // local time of agreeing to the terms; year 1 until then
    // The key and name of an account asked for and not yet answered: asked again with the same key, the service
    // answers the account it made then instead of making a second.
    Text SignUpKey;
    Text SignUpName;

    std::string FileName() const override { return std::string(kFileName); }

    static constexpr auto Describe() {
        return wire::Fields(
            wire::Field("UserID", &Account::UserID), wire::Field("EULADateTime", &Account::EULADateTime),
            wire::Field("SignUpKey", &Account::SignUpKey), wire::Field("SignUpName", &Account::SignUpName),
            wire::Computed("FileName", &Account::FileName));
    }
};

struct SystemData final : OrvCA::LocalData::LocalData {
    static constexpr std::string_view kFileName = "SystemData";

    float VolumeBGM = 1.0f;  // the "Bgm" group
    float VolumeSE = 1.0f;   // the "Se" and "Ambience" groups
    float VolumeVoice = 1.0f;
    Array<std::uint32_t> AlreadySeenSkillIDs = std::vector<std::uint32_t>{};
    Array<std::uint32_t> AlreadySeenCharacterIDs = std::vector<std::uint32_t>{};
    Array<std::uint32_t> AlreadySeenGetCharacterIDs = std::vector<std::uint32_t>{};
    Array<std::uint32_t> AlreadySeenStageNode = std::vector<std::uint32_t>{};
    bool IsNewUser = false;
    Array<std::uint32_t> AlreadySeenEquipSkillIDs = std::vector<std::uint32_t>{};
    Array<std::uint32_t> AlreadySeenTutorial = std::vector<std::uint32_t>{};
    std::uint32_t AlreadySelectedChapterID = 0;
    std::int32_t MyStageNodeSaveIndex = 0;
    std::int32_t ResultTempTreasureID = 0;  // a won treasure box not yet opened; 0 for none

    std::string FileName() const override { return std::string(kFileName); }

    static constexpr auto Describe() {
        using R = SystemData;
        return wire::Fields(
            wire::Field("VolumeBGM", &R::VolumeBGM), wire::Field("VolumeSE", &R::VolumeSE),
            wire::Field("VolumeVoice", &R::VolumeVoice), wire::Field("AlreadySeenSkillIDs", &R::AlreadySeenSkillIDs),
            wire::Field("AlreadySeenCharacterIDs", &R::AlreadySeenCharacterIDs),
            wire::Field("AlreadySeenGetCharacterIDs", &R::AlreadySeenGetCharacterIDs),
            wire::Field("AlreadySeenStageNode", &R::AlreadySeenStageNode), wire::Field("IsNewUser", &R::IsNewUser),
            wire::Field("AlreadySeenEquipSkillIDs", &R::AlreadySeenEquipSkillIDs),
            wire::Field("AlreadySeenTutorial", &R::AlreadySeenTutorial),
            wire::Field("AlreadySelectedChapterID", &R::AlreadySelectedChapterID),
            wire::Field("MyStageNodeSaveIndex", &R::MyStageNodeSaveIndex),
            wire::Field("ResultTempTreasureID", &R::ResultTempTreasureID), wire::Computed("FileName", &R::FileName));
    }
};

}  // namespace userdata
