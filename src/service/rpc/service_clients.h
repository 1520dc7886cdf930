#pragma once

// The clients of the game server's three services. Each operation is one unary call of "<service>/<operation>";
// it encodes its arguments as given (an absent text or number goes as nil, an empty list as an empty array) and
// returns at once. The user client runs every call through its filters; the debug and admin clients have none, so
// their calls carry no "userid", have no time limit and open no popup.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "service/protocol/legacy.h"
#include "service/protocol/outputs.h"
#include "service/protocol/user_data.h"
#include "service/rpc/rpc_client.h"

namespace service {

using ServerShared::Text;
namespace out = ServerShared::Outputs;
using TreasureItems = std::vector<ServerShared::Legacy::OpenTreasureContent::ItemData>;
using TreasureEquipments = std::vector<ServerShared::Legacy::OpenTreasureContent::EquipmentData>;
using ItemCounts = std::map<std::string, std::uint32_t>;

/// The client of "IUserService", the service for everything the player owns.
class UserServiceClient {
public:
    explicit UserServiceClient(RpcClient client) : _client(std::move(client)) {}

    yk::Task<out::CreateUserOutput> CreateUser(Text userName) const {
        return _client.Call<out::CreateUserOutput>("CreateUser", userName);
    }
    yk::Task<Text> Login() const { return _client.Call<Text>("Login"); }
    yk::Task<out::GetUserOutput> GetUser(Text userID) const {
        return _client.Call<out::GetUserOutput>("GetUser", userID);
    }
    yk::Task<out::GetUserDataFromUserIdAndAccountConnectionDataOutput> GetUserDataFromUserIdAndAccountConnectionData(
        Text userId, Text token) const {
        return _client.Call<out::GetUserDataFromUserIdAndAccountConnectionDataOutput>(
            "GetUserDataFromUserIdAndAccountConnectionData", userId, token);
    }
    yk::Task<out::GetMissionCountsOutput> GetMissionCounts(Text userID) const {
        return _client.Call<out::GetMissionCountsOutput>("GetMissionCounts", userID);
    }
    yk::Task<out::GetLoginBonusDataOutput> GetLoginBonusData(Text userId) const {
        return _client.Call<out::GetLoginBonusDataOutput>("GetLoginBonusData", userId);
    }
    yk::Task<out::GetLoginBonusOutput> GetLoginBonus(Text userId, std::uint32_t loginBonusMasterID, std::uint8_t type,
                                                     std::optional<std::uint32_t> itemID, std::uint32_t num) const {
        return _client.Call<out::GetLoginBonusOutput>("GetLoginBonus", userId, loginBonusMasterID, type, itemID, num);
    }
    yk::Task<out::EnterStageOutput> EnterStage(Text userID, Text stageID, Text partyID,
                                               std::optional<std::int32_t> ConsumeStamina, bool useHpUp, bool useAtkUp,
                                               bool useSpdUp, std::vector<std::uint32_t> useCharacterMasterIDs) const {
        return _client.Call<out::EnterStageOutput>("EnterStage", userID, stageID, partyID, ConsumeStamina, useHpUp,
                                                   useAtkUp, useSpdUp, useCharacterMasterIDs);
    }
    yk::Task<out::ClearStageOutput> ClearStage(Text userID, std::uint32_t userRank, std::uint32_t userRankPoint,
                                               std::vector<ServerShared::UserCharacter> characters,
                                               std::uint32_t openStageMasterID, std::vector<bool> missionFlags) const {
        return _client.Call<out::ClearStageOutput>("ClearStage", userID, userRank, userRankPoint, characters,
                                                   openStageMasterID, missionFlags);
    }
    yk::Task<NoReply> Continue(Text userID) const { return _client.Call<NoReply>("Continue", userID); }
    yk::Task<out::UpgradeEquipmentOutput> UpgradeEquipment(Text userID, Text equipmentID, std::uint32_t afterUpgradeNum,
                                                           Text useItemID, bool useProtectDevice,
                                                           std::uint8_t equipmentCategory) const {
        return _client.Call<out::UpgradeEquipmentOutput>("UpgradeEquipment", userID, equipmentID, afterUpgradeNum,
                                                         useItemID, useProtectDevice, equipmentCategory);
    }
    yk::Task<out::UpdateCharacterSkillsOutput> UpdateCharacterSkills(Text characterId,
                                                                     std::vector<std::uint32_t> skills) const {
        return _client.Call<out::UpdateCharacterSkillsOutput>("UpdateCharacterSkills", characterId, skills);
    }
    yk::Task<out::UpdateCharacterWeaponOutput> UpdateCharacterWeapon(Text characterId, Text weaponID) const {
        return _client.Call<out::UpdateCharacterWeaponOutput>("UpdateCharacterWeapon", characterId, weaponID);
    }
    yk::Task<out::UpdateCharacterCostumeOutput> UpdateCharacterCostume(Text characterId, Text costumeID) const {
        return _client.Call<out::UpdateCharacterCostumeOutput>("UpdateCharacterCostume", characterId, costumeID);
    }
    yk::Task<out::AddCharacterLimitBreakOutput> AddCharacterLimitBreak(Text characterId, Text useItemID) const {
        return _client.Call<out::AddCharacterLimitBreakOutput>("AddCharacterLimitBreak", characterId, useItemID);
    }
    yk::Task<out::UpdatePartyOutput> UpdateParty(Text partyID, std::vector<Text> characterIDs) const {
        return _client.Call<out::UpdatePartyOutput>("UpdateParty", partyID, characterIDs);
    }
    yk::Task<out::ReadStoryOutput> ReadStory(Text userID, std::uint32_t storyMasterID,
                                             std::vector<std::uint32_t> openCharacterMasterIDs) const {
        return _client.Call<out::ReadStoryOutput>("ReadStory", userID, storyMasterID, openCharacterMasterIDs);
    }
    yk::Task<out::OpenTreasureOutput> OpenTreasure(Text userID, TreasureItems itemDatas,
                                                   TreasureEquipments equipmentDatas, std::uint32_t getGold,
                                                   std::uint32_t useGold) const {
        return _client.Call<out::OpenTreasureOutput>("OpenTreasure", userID, itemDatas, equipmentDatas, getGold,
                                                     useGold);
    }
    yk::Task<out::RecoveryStaminaOutput> RecoveryStamina(Text UserID, std::uint32_t consumeOrb,
                                                         ItemCounts useItems) const {
        return _client.Call<out::RecoveryStaminaOutput>("RecoveryStamina", UserID, consumeOrb, useItems);
    }
    yk::Task<out::BuyEquipmentOutput> BuyEquipmentByOrb(Text userId, std::uint32_t fashionShopMasterId) const {
        return _client.Call<out::BuyEquipmentOutput>("BuyEquipmentByOrb", userId, fashionShopMasterId);
    }
    yk::Task<out::BuyEquipmentOutput> BuyEquipmentByGold(Text userId, std::uint32_t fashionShopMasterId) const {
        return _client.Call<out::BuyEquipmentOutput>("BuyEquipmentByGold", userId, fashionShopMasterId);
    }
    yk::Task<out::BuyItemOutput> BuyItemByOrb(Text userId, std::uint32_t itemShopMasterId) const {
        return _client.Call<out::BuyItemOutput>("BuyItemByOrb", userId, itemShopMasterId);
    }
    yk::Task<out::BuyItemOutput> BuyItemByGold(Text userId, std::uint32_t itemShopMasterId) const {
        return _client.Call<out::BuyItemOutput>("BuyItemByGold", userId, itemShopMasterId);
    }
    yk::Task<out::BuyGoldOutput> BuyGold(Text userId, std::uint32_t goldShopMasterId) const {
        return _client.Call<out::BuyGoldOutput>("BuyGold", userId, goldShopMasterId);
    }
    yk::Task<out::GetMailsOutput> GetMails(Text userId) const {
        return _client.Call<out::GetMailsOutput>("GetMails", userId);
    }
    yk::Task<out::ReceiveUserMailItemsOutput> ReceiveUserMailItems(Text userMailId) const {
        return _client.Call<out::ReceiveUserMailItemsOutput>("ReceiveUserMailItems", userMailId);
    }
    yk::Task<NoReply> OpenUserMail(Text userMailId) const { return _client.Call<NoReply>("OpenUserMail", userMailId); }
    yk::Task<out::UpdateTwitterDataOutput> UpdateTwitterData(Text userId, Text token, Text secret) const {
        return _client.Call<out::UpdateTwitterDataOutput>("UpdateTwitterData", userId, token, secret);
    }
    yk::Task<out::UpdatePlatformConnectionDataOutput> UpdatePlatformConnectionData(Text userId, Text token) const {
        return _client.Call<out::UpdatePlatformConnectionDataOutput>("UpdatePlatformConnectionData", userId, token);
    }
    yk::Task<ServerShared::DateTime> GetMasterUpdateDate() const {
        return _client.Call<ServerShared::DateTime>("GetMasterUpdateDate");
    }
    /// The master blob; nil when the server has none.
    yk::Task<std::optional<Binary>> GetMasterData() const {
        return _client.Call<std::optional<Binary>>("GetMasterData");
    }
    yk::Task<std::uint32_t> SellEquipment(Text equipmentID) const {
        return _client.Call<std::uint32_t>("SellEquipment", equipmentID);
    }
    yk::Task<out::GetEventPointOutput> GetEventPoint(Text userId, std::uint32_t eventMasterId) const {
        return _client.Call<out::GetEventPointOutput>("GetEventPoint", userId, eventMasterId);
    }
    yk::Task<out::AddEventPointOutput> AddEventPoint(Text eventPointId, std::uint32_t addPoint) const {
        return _client.Call<out::AddEventPointOutput>("AddEventPoint", eventPointId, addPoint);
    }

private:
    RpcClient _client;
};

/// The client of "IDebugService", which grants the player things directly. The user id travels as an argument.
class DebugServiceClient {
public:
    explicit DebugServiceClient(RpcClient client) : _client(std::move(client)) {}

    yk::Task<ServerShared::UserItem> AddItem(Text userID, std::uint32_t itemID, std::uint32_t num) const {
        return _client.Call<ServerShared::UserItem>("AddItem", userID, itemID, num);
    }
    yk::Task<ServerShared::UserEquipment> AddEquipment(Text userID, std::uint32_t equipmentMasterID) const {
        return _client.Call<ServerShared::UserEquipment>("AddEquipment", userID, equipmentMasterID);
    }
    yk::Task<ServerShared::UserCharacter> AddCharacter(Text userID, std::uint32_t characterMasterId) const {
        return _client.Call<ServerShared::UserCharacter>("AddCharacter", userID, characterMasterId);
    }
    /// The balances afterwards, under "Orb" and "FreeOrb".
    yk::Task<ItemCounts> AddOrb(Text userID, std::uint32_t value) const {
        return _client.Call<ItemCounts>("AddOrb", userID, value);
    }
    yk::Task<std::uint32_t> AddGold(Text userID, std::uint32_t value) const {
        return _client.Call<std::uint32_t>("AddGold", userID, value);
    }

private:
    RpcClient _client;
};

/// The client of "IAdminService". The game makes none; tools and tests do.
class AdminServiceClient {
public:
    explicit AdminServiceClient(std::shared_ptr<RpcChannel> channel) : _client(std::move(channel), "IAdminService") {}

    yk::Task<ServerShared::UserItem> SendMail(ServerShared::MailContent content) const {
        return _client.Call<ServerShared::UserItem>("SendMail", content);
    }
    yk::Task<NoReply> SetMaintenanceMode(bool value) const {
        return _client.Call<NoReply>("SetMaintenanceMode", value);
    }
    yk::Task<NoReply> UpdateMaster(wire::Bytes masterData) const {
        return _client.Call<NoReply>("UpdateMaster", Binary{std::move(masterData)});
    }

private:
    RpcClient _client;
};

}  // namespace service
