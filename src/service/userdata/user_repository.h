#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "service/rpc/rpc_context.h"

namespace userdata {

using ServerShared::Text;
namespace out = ServerShared::Outputs;

/// The client's gateway to the user operations of the game service: each operation is one call, whose result goes
/// back to the caller; the caller applies it to the entities. Arguments go unchanged. Every failure, including the
/// error filter's maintenance notice and "Retry failed", arrives through the task, never at once.
class IUserRepository {
public:
    virtual ~IUserRepository() = default;

    /// Asked again with the same `signUpKey`, the service answers the account it made for the first request.
    virtual yk::Task<out::CreateUserOutput> CreateUser(Text userName, Text signUpKey) = 0;
    /// The server's reply text is dropped.
    virtual yk::Task<> Login() = 0;
    virtual yk::Task<out::GetUserOutput> GetAsync(Text userID) = 0;
    virtual yk::Task<out::GetUserDataFromUserIdAndAccountConnectionDataOutput>
    GetUserDataFromUserIdAndAccountConnectionDatasync(Text userId, Text accountConnectionToken) = 0;
    virtual yk::Task<> EnterStageAsync(Text userID, Text stageID, Text partyID,
                                       std::optional<std::int32_t> ConsumeStamina, bool useHpUp, bool useAtkUp,
                                       bool useSpdUp, std::vector<std::uint32_t> useCharacterMasterIDs) = 0;
    /// `dropTreasureIDs` are the boxes the enemies dropped, which the server then keeps until they are opened.
    virtual yk::Task<> ClearStageAsync(Text userID, std::uint32_t userRank, std::uint32_t userRankPoint,
                                       std::vector<ServerShared::UserCharacter> characters,
                                       std::uint32_t openStageMasterID, std::vector<bool> missionFlags,
                                       std::vector<std::uint32_t> dropTreasureIDs) = 0;
    virtual yk::Task<> Continue(Text userID) = 0;
    virtual yk::Task<out::UpgradeEquipmentOutput> UpgradeEquipmentAsync(Text userID, Text equipmentID,
                                                                        std::uint32_t afterUpgradeNum, Text useItemID,
                                                                        bool useProtectDevice,
                                                                        std::uint8_t equipmentCategory) = 0;
    virtual yk::Task<out::UpdateCharacterSkillsOutput> UpdateCharacterSkillsAsync(
        Text characterId, std::vector<std::uint32_t> skills) = 0;
    virtual yk::Task<out::UpdateCharacterWeaponOutput> UpdateCharacterWeaponAsync(Text characterId, Text weaponID) = 0;
    virtual yk::Task<out::UpdateCharacterCostumeOutput> UpdateCharacterCostumeAsync(Text characterId,
                                                                                    Text costumeID) = 0;
    virtual yk::Task<out::AddCharacterLimitBreakOutput> AddCharacterLimitBreakAsync(Text characterId,
                                                                                    Text useItemID) = 0;
    virtual yk::Task<out::UpdatePartyOutput> UpdatePartyAsync(Text partyID, std::vector<Text> characterIDs) = 0;
    virtual yk::Task<out::ReadStoryOutput> ReadStoryAsync(Text userID, std::uint32_t storyMasterID,
                                                          std::vector<std::uint32_t> openCharacterMasterIDs) = 0;
    /// Opens the box `treasureID` of the last clear, of which `openedBefore` boxes were opened before it; the server
    /// applies an opening once, so a repeat (the title's after the game died before it saved the answer) gets the
    /// balances as they stand.
    virtual yk::Task<out::OpenTreasureOutput> OpenTreasureAsync(Text userID, service::TreasureItems itemDatas,
                                                                service::TreasureEquipments equipmentDatas,
                                                                std::uint32_t getGold, std::uint32_t useGold,
                                                                std::uint32_t treasureID,
                                                                std::uint32_t openedBefore) = 0;
    /// Fails, before anything is applied, when the reply lacks the stamina record.
    virtual yk::Task<out::RecoveryStaminaOutput> RecoveryStaminaAsync(Text UserID, std::uint32_t consumeOrb,
                                                                      service::ItemCounts useItems) = 0;
    virtual yk::Task<out::BuyGoldOutput> BuyGold(Text userId, std::uint32_t goldShopMasterId) = 0;
    /// Fails, before anything is applied, when the reply lacks the bought piece.
    virtual yk::Task<out::BuyEquipmentOutput> BuyEquipmentByGoldAsync(Text userId,
                                                                      std::uint32_t fashionShopMasterId) = 0;
    virtual yk::Task<out::BuyEquipmentOutput> BuyEquipmentByOrbAsync(Text userId,
                                                                     std::uint32_t fashionShopMasterId) = 0;
    /// Fails, before anything is applied, when the reply lacks the bought stack.
    virtual yk::Task<out::BuyItemOutput> BuyItemByGoldAsync(Text userId, std::uint32_t shopMasterId) = 0;
    virtual yk::Task<out::BuyItemOutput> BuyItemByOrbAsync(Text userId, std::uint32_t shopMasterId) = 0;
    virtual yk::Task<out::UpdateTwitterDataOutput> UpdateTwitterDataAsync(Text userId, Text token, Text secret) = 0;
    virtual yk::Task<out::UpdatePlatformConnectionDataOutput> UpdatePlatformConnectionDataAsync(Text userId,
                                                                                                Text token) = 0;
};

/// The one user repository, over the connection's user client, which it takes at every operation.
class UserRepository final : public IUserRepository {
public:
    explicit UserRepository(std::shared_ptr<const service::IRpcContext> context);

    yk::Task<out::CreateUserOutput> CreateUser(Text userName, Text signUpKey) override;
    yk::Task<> Login() override;
    yk::Task<out::GetUserOutput> GetAsync(Text userID) override;
    yk::Task<out::GetUserDataFromUserIdAndAccountConnectionDataOutput>
    GetUserDataFromUserIdAndAccountConnectionDatasync(Text userId, Text accountConnectionToken) override;
    yk::Task<> EnterStageAsync(Text userID, Text stageID, Text partyID, std::optional<std::int32_t> ConsumeStamina,
                               bool useHpUp, bool useAtkUp, bool useSpdUp,
                               std::vector<std::uint32_t> useCharacterMasterIDs) override;
    yk::Task<> ClearStageAsync(Text userID, std::uint32_t userRank, std::uint32_t userRankPoint,
                               std::vector<ServerShared::UserCharacter> characters, std::uint32_t openStageMasterID,
                               std::vector<bool> missionFlags, std::vector<std::uint32_t> dropTreasureIDs) override;
    yk::Task<> Continue(Text userID) override;
    yk::Task<out::UpgradeEquipmentOutput> UpgradeEquipmentAsync(Text userID, Text equipmentID,
                                                                std::uint32_t afterUpgradeNum, Text useItemID,
                                                                bool useProtectDevice,
                                                                std::uint8_t equipmentCategory) override;
    yk::Task<out::UpdateCharacterSkillsOutput> UpdateCharacterSkillsAsync(Text characterId,
                                                                          std::vector<std::uint32_t> skills) override;
    yk::Task<out::UpdateCharacterWeaponOutput> UpdateCharacterWeaponAsync(Text characterId, Text weaponID) override;
    yk::Task<out::UpdateCharacterCostumeOutput> UpdateCharacterCostumeAsync(Text characterId, Text costumeID) override;
    yk::Task<out::AddCharacterLimitBreakOutput> AddCharacterLimitBreakAsync(Text characterId, Text useItemID) override;
    yk::Task<out::UpdatePartyOutput> UpdatePartyAsync(Text partyID, std::vector<Text> characterIDs) override;
    yk::Task<out::ReadStoryOutput> ReadStoryAsync(Text userID, std::uint32_t storyMasterID,
                                                  std::vector<std::uint32_t> openCharacterMasterIDs) override;
    yk::Task<out::OpenTreasureOutput> OpenTreasureAsync(Text userID, service::TreasureItems itemDatas,
                                                        service::TreasureEquipments equipmentDatas,
                                                        std::uint32_t getGold, std::uint32_t useGold,
                                                        std::uint32_t treasureID, std::uint32_t openedBefore) override;
    yk::Task<out::RecoveryStaminaOutput> RecoveryStaminaAsync(Text UserID, std::uint32_t consumeOrb,
                                                              service::ItemCounts useItems) override;
    yk::Task<out::BuyGoldOutput> BuyGold(Text userId, std::uint32_t goldShopMasterId) override;
    yk::Task<out::BuyEquipmentOutput> BuyEquipmentByGoldAsync(Text userId, std::uint32_t fashionShopMasterId) override;
    yk::Task<out::BuyEquipmentOutput> BuyEquipmentByOrbAsync(Text userId, std::uint32_t fashionShopMasterId) override;
    yk::Task<out::BuyItemOutput> BuyItemByGoldAsync(Text userId, std::uint32_t shopMasterId) override;
    yk::Task<out::BuyItemOutput> BuyItemByOrbAsync(Text userId, std::uint32_t shopMasterId) override;
    yk::Task<out::UpdateTwitterDataOutput> UpdateTwitterDataAsync(Text userId, Text token, Text secret) override;
    yk::Task<out::UpdatePlatformConnectionDataOutput> UpdatePlatformConnectionDataAsync(Text userId,
                                                                                        Text token) override;

private:
    const service::UserServiceClient& Service() const { return _context->UserService(); }

    std::shared_ptr<const service::IRpcContext> _context;
};

}  // namespace userdata
