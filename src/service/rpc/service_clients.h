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
#include <tuple>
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

    yk::Task<out::CreateUserOutput> CreateUser(Text userName, Text signUpKey) const;
    yk::Task<Text> Login() const;
    yk::Task<out::GetUserOutput> GetUser(Text userID) const;
    yk::Task<out::GetUserDataFromUserIdAndAccountConnectionDataOutput> GetUserDataFromUserIdAndAccountConnectionData(
        Text userId, Text token) const;
    yk::Task<out::GetMissionCountsOutput> GetMissionCounts(Text userID) const;
    yk::Task<out::GetLoginBonusDataOutput> GetLoginBonusData(Text userId) const;
    yk::Task<out::GetLoginBonusOutput> GetLoginBonus(Text userId, std::uint32_t loginBonusMasterID, std::uint8_t type,
                                                     std::optional<std::uint32_t> itemID, std::uint32_t num) const;
    yk::Task<out::EnterStageOutput> EnterStage(Text userID, Text stageID, Text partyID,
                                               std::optional<std::int32_t> ConsumeStamina, bool useHpUp, bool useAtkUp,
                                               bool useSpdUp, std::vector<std::uint32_t> useCharacterMasterIDs) const;
    yk::Task<out::ClearStageOutput> ClearStage(Text userID, std::uint32_t userRank, std::uint32_t userRankPoint,
                                               std::vector<ServerShared::UserCharacter> characters,
                                               std::uint32_t openStageMasterID, std::vector<bool> missionFlags,
                                               std::vector<std::uint32_t> dropTreasureIDs) const;
    yk::Task<NoReply> Continue(Text userID) const;
    yk::Task<out::UpgradeEquipmentOutput> UpgradeEquipment(Text userID, Text equipmentID, std::uint32_t afterUpgradeNum,
                                                           Text useItemID, bool useProtectDevice,
                                                           std::uint8_t equipmentCategory) const;
    yk::Task<out::UpdateCharacterSkillsOutput> UpdateCharacterSkills(Text characterId,
                                                                     std::vector<std::uint32_t> skills) const;
    yk::Task<out::UpdateCharacterWeaponOutput> UpdateCharacterWeapon(Text characterId, Text weaponID) const;
    yk::Task<out::UpdateCharacterCostumeOutput> UpdateCharacterCostume(Text characterId, Text costumeID) const;
    yk::Task<out::AddCharacterLimitBreakOutput> AddCharacterLimitBreak(Text characterId, Text useItemID) const;
    yk::Task<out::UpdatePartyOutput> UpdateParty(Text partyID, std::vector<Text> characterIDs) const;
    yk::Task<out::ReadStoryOutput> ReadStory(Text userID, std::uint32_t storyMasterID,
                                             std::vector<std::uint32_t> openCharacterMasterIDs) const;
    yk::Task<out::OpenTreasureOutput> OpenTreasure(Text userID, TreasureItems itemDatas,
                                                   TreasureEquipments equipmentDatas, std::uint32_t getGold,
                                                   std::uint32_t useGold, std::uint32_t treasureID,
                                                   std::uint32_t openedBefore) const;
    yk::Task<out::RecoveryStaminaOutput> RecoveryStamina(Text UserID, std::uint32_t consumeOrb,
                                                         ItemCounts useItems) const;
    yk::Task<out::BuyEquipmentOutput> BuyEquipmentByOrb(Text userId, std::uint32_t fashionShopMasterId) const;
    yk::Task<out::BuyEquipmentOutput> BuyEquipmentByGold(Text userId, std::uint32_t fashionShopMasterId) const;
    yk::Task<out::BuyItemOutput> BuyItemByOrb(Text userId, std::uint32_t itemShopMasterId) const;
    yk::Task<out::BuyItemOutput> BuyItemByGold(Text userId, std::uint32_t itemShopMasterId) const;
    yk::Task<out::BuyGoldOutput> BuyGold(Text userId, std::uint32_t goldShopMasterId) const;
    yk::Task<out::GetMailsOutput> GetMails(Text userId) const;
    yk::Task<out::ReceiveUserMailItemsOutput> ReceiveUserMailItems(Text userMailId) const;
    yk::Task<NoReply> OpenUserMail(Text userMailId) const;
    yk::Task<out::UpdateTwitterDataOutput> UpdateTwitterData(Text userId, Text token, Text secret) const;
    yk::Task<out::UpdatePlatformConnectionDataOutput> UpdatePlatformConnectionData(Text userId, Text token) const;
    yk::Task<ServerShared::DateTime> GetMasterUpdateDate() const;
    /// The master blob; nil when the server has none.
    yk::Task<std::optional<Binary>> GetMasterData() const;
    yk::Task<std::uint32_t> SellEquipment(Text equipmentID) const;
    yk::Task<out::GetEventPointOutput> GetEventPoint(Text userId, std::uint32_t eventMasterId) const;
    yk::Task<out::AddEventPointOutput> AddEventPoint(Text eventPointId, std::uint32_t addPoint) const;

private:
    RpcClient _client;
};

/// The client of "IDebugService", which grants the player things directly. The user id travels as an argument.
class DebugServiceClient {
public:
    explicit DebugServiceClient(RpcClient client) : _client(std::move(client)) {}

    yk::Task<ServerShared::UserItem> AddItem(Text userID, std::uint32_t itemID, std::uint32_t num) const;
    yk::Task<ServerShared::UserEquipment> AddEquipment(Text userID, std::uint32_t equipmentMasterID) const;
    yk::Task<ServerShared::UserCharacter> AddCharacter(Text userID, std::uint32_t characterMasterId) const;
    /// The balances afterwards, under "Orb" and "FreeOrb".
    yk::Task<ItemCounts> AddOrb(Text userID, std::uint32_t value) const;
    yk::Task<std::uint32_t> AddGold(Text userID, std::uint32_t value) const;

private:
    RpcClient _client;
};

/// The client of "IAdminService". The game makes none; tools and tests do, with the default options of the moment.
class AdminServiceClient {
public:
    explicit AdminServiceClient(std::shared_ptr<RpcChannel> channel)
        : _client(std::move(channel), "IAdminService", wire::SerializerOptions::Default()) {}

    yk::Task<ServerShared::UserItem> SendMail(ServerShared::MailContent content) const;
    yk::Task<NoReply> SetMaintenanceMode(bool value) const;
    yk::Task<NoReply> UpdateMaster(wire::Bytes masterData) const;

private:
    RpcClient _client;
};

/// Every operation of the game's two clients, in the order of their services. The formatters of the request bodies
/// follow from their parameter lists (rpc_resolver.h), so an operation added here brings its own.
inline constexpr auto kClientOperations = std::make_tuple(
    &UserServiceClient::CreateUser, &UserServiceClient::Login, &UserServiceClient::GetUser,
    &UserServiceClient::GetUserDataFromUserIdAndAccountConnectionData, &UserServiceClient::GetMissionCounts,
    &UserServiceClient::GetLoginBonusData, &UserServiceClient::GetLoginBonus, &UserServiceClient::EnterStage,
    &UserServiceClient::ClearStage, &UserServiceClient::Continue, &UserServiceClient::UpgradeEquipment,
    &UserServiceClient::UpdateCharacterSkills, &UserServiceClient::UpdateCharacterWeapon,
    &UserServiceClient::UpdateCharacterCostume, &UserServiceClient::AddCharacterLimitBreak,
    &UserServiceClient::UpdateParty, &UserServiceClient::ReadStory, &UserServiceClient::OpenTreasure,
    &UserServiceClient::RecoveryStamina, &UserServiceClient::BuyEquipmentByOrb, &UserServiceClient::BuyEquipmentByGold,
    &UserServiceClient::BuyItemByOrb, &UserServiceClient::BuyItemByGold, &UserServiceClient::BuyGold,
    &UserServiceClient::GetMails, &UserServiceClient::ReceiveUserMailItems, &UserServiceClient::OpenUserMail,
    &UserServiceClient::UpdateTwitterData, &UserServiceClient::UpdatePlatformConnectionData,
    &UserServiceClient::GetMasterUpdateDate, &UserServiceClient::GetMasterData, &UserServiceClient::SellEquipment,
    &UserServiceClient::GetEventPoint, &UserServiceClient::AddEventPoint, &DebugServiceClient::AddItem,
    &DebugServiceClient::AddEquipment, &DebugServiceClient::AddCharacter, &DebugServiceClient::AddOrb,
    &DebugServiceClient::AddGold);

}  // namespace service
