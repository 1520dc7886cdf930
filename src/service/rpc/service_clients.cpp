/*
 * Maps each remote operation to one typed method that forwards to RpcClient::Call. The operation's
 * name becomes the last part of the method path, the arguments form the request body in the order
 * they are passed, and the template argument picks the formatter that decodes the reply. None of
 * the methods is a coroutine: the arguments are encoded before the method returns, so its by-value
 * parameters may end while the call is still in flight. Retries, headers and error handling belong
 * to the filters of the client inside, so the same code serves clients with and without them.
 */
#include "service/rpc/service_clients.h"

namespace service {

// Two arguments travel as one tuple, name first. Both are texts, so swapping them would still
// compile and encode.
yk::Task<out::CreateUserOutput> UserServiceClient::CreateUser(Text userName, Text signUpKey) const {
    return _client.Call<out::CreateUserOutput>("CreateUser", userName, signUpKey);
}

// The body names no account. With the user client that RpcContext builds, the user id travels in
// the metadata that the header filter adds.
yk::Task<Text> UserServiceClient::Login() const {
    return _client.Call<Text>("Login");
}

// A single argument is written as the bare value, not as a tuple of one. Adding a second parameter
// would therefore change the shape of the whole body, not just append to it.
yk::Task<out::GetUserOutput> UserServiceClient::GetUser(Text userID) const {
    return _client.Call<out::GetUserOutput>("GetUser", userID);
}

yk::Task<out::GetUserDataFromUserIdAndAccountConnectionDataOutput>
UserServiceClient::GetUserDataFromUserIdAndAccountConnectionData(Text userId, Text token) const {
    // The name is part of the method path and must be kept letter for letter; the compiler does
    // not check it against the method's own name.
    return _client.Call<out::GetUserDataFromUserIdAndAccountConnectionDataOutput>(
        "GetUserDataFromUserIdAndAccountConnectionData", userId, token);
}

yk::Task<out::GetMissionCountsOutput> UserServiceClient::GetMissionCounts(Text userID) const {
    return _client.Call<out::GetMissionCountsOutput>("GetMissionCounts", userID);
}

yk::Task<out::GetLoginBonusDataOutput> UserServiceClient::GetLoginBonusData(Text userId) const {
    return _client.Call<out::GetLoginBonusDataOutput>("GetLoginBonusData", userId);
}

// An empty itemID still takes its place as the fourth of five elements, so num stays the fifth.
// The optional number has a formatter row of its own in RpcResolver.
yk::Task<out::GetLoginBonusOutput> UserServiceClient::GetLoginBonus(Text userId, std::uint32_t loginBonusMasterID,
                                                                    std::uint8_t type,
                                                                    std::optional<std::uint32_t> itemID,
                                                                    std::uint32_t num) const {
    return _client.Call<out::GetLoginBonusOutput>("GetLoginBonus", userId, loginBonusMasterID, type, itemID, num);
}

// The body has eight elements. The three flags in the middle share a type and are told apart by
// position alone: HP, attack, speed. An empty ConsumeStamina keeps the fourth place, as in
// GetLoginBonus.
yk::Task<out::EnterStageOutput> UserServiceClient::EnterStage(Text userID, Text stageID, Text partyID,
                                                              std::optional<std::int32_t> ConsumeStamina, bool useHpUp,
                                                              bool useAtkUp, bool useSpdUp,
                                                              std::vector<std::uint32_t> useCharacterMasterIDs) const {
    return _client.Call<out::EnterStageOutput>("EnterStage", userID, stageID, partyID, ConsumeStamina, useHpUp,
                                               useAtkUp, useSpdUp, useCharacterMasterIDs);
}

// The seven elements include an array of records, which needs its own formatter row besides the
// row of the whole tuple. The rank, the rank points and the stage id are all plain 32-bit numbers,
// so only their order separates them.
yk::Task<out::ClearStageOutput> UserServiceClient::ClearStage(Text userID, std::uint32_t userRank,
                                                              std::uint32_t userRankPoint,
                                                              std::vector<ServerShared::UserCharacter> characters,
                                                              std::uint32_t openStageMasterID,
                                                              std::vector<bool> missionFlags,
                                                              std::vector<std::uint32_t> dropTreasureIDs) const {
    return _client.Call<out::ClearStageOutput>("ClearStage", userID, userRank, userRankPoint, characters,
                                               openStageMasterID, missionFlags, dropTreasureIDs);
}

// NoReply does not mean fire and forget: the task completes only after a reply has arrived and
// decoded, and a refused call still fails it.
yk::Task<NoReply> UserServiceClient::Continue(Text userID) const {
    return _client.Call<NoReply>("Continue", userID);
}

// The two ids before the number and the item id after it are all texts; an exchange among them
// passes the compiler. The category is a single byte and comes last.
yk::Task<out::UpgradeEquipmentOutput> UserServiceClient::UpgradeEquipment(Text userID, Text equipmentID,
                                                                          std::uint32_t afterUpgradeNum, Text useItemID,
                                                                          bool useProtectDevice,
                                                                          std::uint8_t equipmentCategory) const {
    return _client.Call<out::UpgradeEquipmentOutput>("UpgradeEquipment", userID, equipmentID, afterUpgradeNum,
                                                     useItemID, useProtectDevice, equipmentCategory);
}

// The character id is the only id of an owner in the body; no user id is passed, unlike in the
// stage and shop operations.
yk::Task<out::UpdateCharacterSkillsOutput> UserServiceClient::UpdateCharacterSkills(
    Text characterId, std::vector<std::uint32_t> skills) const {
    return _client.Call<out::UpdateCharacterSkillsOutput>("UpdateCharacterSkills", characterId, skills);
}

yk::Task<out::UpdateCharacterWeaponOutput> UserServiceClient::UpdateCharacterWeapon(Text characterId,
                                                                                    Text weaponID) const {
    return _client.Call<out::UpdateCharacterWeaponOutput>("UpdateCharacterWeapon", characterId, weaponID);
}

yk::Task<out::UpdateCharacterCostumeOutput> UserServiceClient::UpdateCharacterCostume(Text characterId,
                                                                                      Text costumeID) const {
    return _client.Call<out::UpdateCharacterCostumeOutput>("UpdateCharacterCostume", characterId, costumeID);
}

yk::Task<out::AddCharacterLimitBreakOutput> UserServiceClient::AddCharacterLimitBreak(Text characterId,
                                                                                      Text useItemID) const {
    return _client.Call<out::AddCharacterLimitBreakOutput>("AddCharacterLimitBreak", characterId, useItemID);
}

// The ids travel as a nested array in the order of the vector, as the second element after the
// party id.
yk::Task<out::UpdatePartyOutput> UserServiceClient::UpdateParty(Text partyID, std::vector<Text> characterIDs) const {
    return _client.Call<out::UpdatePartyOutput>("UpdateParty", partyID, characterIDs);
}

yk::Task<out::ReadStoryOutput> UserServiceClient::ReadStory(Text userID, std::uint32_t storyMasterID,
                                                            std::vector<std::uint32_t> openCharacterMasterIDs) const {
    return _client.Call<out::ReadStoryOutput>("ReadStory", userID, storyMasterID, openCharacterMasterIDs);
}

// The last four of the seven elements are 32-bit numbers in a row: gold received, gold used,
// treasure id, opened before. A caller that mixes them up gets no compile error.
yk::Task<out::OpenTreasureOutput> UserServiceClient::OpenTreasure(Text userID, TreasureItems itemDatas,
                                                                  TreasureEquipments equipmentDatas,
                                                                  std::uint32_t getGold, std::uint32_t useGold,
                                                                  std::uint32_t treasureID,
                                                                  std::uint32_t openedBefore) const {
    return _client.Call<out::OpenTreasureOutput>("OpenTreasure", userID, itemDatas, equipmentDatas, getGold, useGold,
                                                 treasureID, openedBefore);
}

yk::Task<out::RecoveryStaminaOutput> UserServiceClient::RecoveryStamina(Text UserID, std::uint32_t consumeOrb,
                                                                        ItemCounts useItems) const {
    return _client.Call<out::RecoveryStaminaOutput>("RecoveryStamina", UserID, consumeOrb, useItems);
}

// Has the same parameters and reply type as BuyEquipmentByGold. The operation name alone tells the
// two requests apart, so a copied line with the wrong name would compile and buy with the other
// currency.
yk::Task<out::BuyEquipmentOutput> UserServiceClient::BuyEquipmentByOrb(Text userId,
                                                                       std::uint32_t fashionShopMasterId) const {
    return _client.Call<out::BuyEquipmentOutput>("BuyEquipmentByOrb", userId, fashionShopMasterId);
}

yk::Task<out::BuyEquipmentOutput> UserServiceClient::BuyEquipmentByGold(Text userId,
                                                                        std::uint32_t fashionShopMasterId) const {
    return _client.Call<out::BuyEquipmentOutput>("BuyEquipmentByGold", userId, fashionShopMasterId);
}

// Pairs with BuyItemByGold in the same way, with an item shop id where the equipment pair takes a
// fashion shop id.
yk::Task<out::BuyItemOutput> UserServiceClient::BuyItemByOrb(Text userId, std::uint32_t itemShopMasterId) const {
    return _client.Call<out::BuyItemOutput>("BuyItemByOrb", userId, itemShopMasterId);
}

yk::Task<out::BuyItemOutput> UserServiceClient::BuyItemByGold(Text userId, std::uint32_t itemShopMasterId) const {
    return _client.Call<out::BuyItemOutput>("BuyItemByGold", userId, itemShopMasterId);
}

yk::Task<out::BuyGoldOutput> UserServiceClient::BuyGold(Text userId, std::uint32_t goldShopMasterId) const {
    return _client.Call<out::BuyGoldOutput>("BuyGold", userId, goldShopMasterId);
}

yk::Task<out::GetMailsOutput> UserServiceClient::GetMails(Text userId) const {
    return _client.Call<out::GetMailsOutput>("GetMails", userId);
}

// Takes the id of one mail, not of the user as GetMails does; both are bare texts on the wire.
yk::Task<out::ReceiveUserMailItemsOutput> UserServiceClient::ReceiveUserMailItems(Text userMailId) const {
    return _client.Call<out::ReceiveUserMailItemsOutput>("ReceiveUserMailItems", userMailId);
}

yk::Task<NoReply> UserServiceClient::OpenUserMail(Text userMailId) const {
    return _client.Call<NoReply>("OpenUserMail", userMailId);
}

// Three texts in a row: user id, token, secret. Only the position gives each its meaning.
yk::Task<out::UpdateTwitterDataOutput> UserServiceClient::UpdateTwitterData(Text userId, Text token,
                                                                            Text secret) const {
    return _client.Call<out::UpdateTwitterDataOutput>("UpdateTwitterData", userId, token, secret);
}

yk::Task<out::UpdatePlatformConnectionDataOutput> UserServiceClient::UpdatePlatformConnectionData(Text userId,
                                                                                                  Text token) const {
    return _client.Call<out::UpdatePlatformConnectionDataOutput>("UpdatePlatformConnectionData", userId, token);
}

yk::Task<ServerShared::DateTime> UserServiceClient::GetMasterUpdateDate() const {
    return _client.Call<ServerShared::DateTime>("GetMasterUpdateDate");
}

// The optional lets the reply be nil, which completes the task with an empty value instead of
// failing it. Callers must test it before reading the bytes.
yk::Task<std::optional<Binary>> UserServiceClient::GetMasterData() const {
    return _client.Call<std::optional<Binary>>("GetMasterData");
}

// The reply is a bare number, not a record with a field, so it decodes straight into the integer.
yk::Task<std::uint32_t> UserServiceClient::SellEquipment(Text equipmentID) const {
    return _client.Call<std::uint32_t>("SellEquipment", equipmentID);
}

yk::Task<out::GetEventPointOutput> UserServiceClient::GetEventPoint(Text userId, std::uint32_t eventMasterId) const {
    return _client.Call<out::GetEventPointOutput>("GetEventPoint", userId, eventMasterId);
}

// Keyed by an event point id, where GetEventPoint takes a user id and an event master id.
yk::Task<out::AddEventPointOutput> UserServiceClient::AddEventPoint(Text eventPointId, std::uint32_t addPoint) const {
    return _client.Call<out::AddEventPointOutput>("AddEventPoint", eventPointId, addPoint);
}

// RpcContext gives the debug client no filters, so there a failure reaches the caller as it left
// the channel or the decoder, without a retry or a time limit from the error filter.
yk::Task<ServerShared::UserItem> DebugServiceClient::AddItem(Text userID, std::uint32_t itemID,
                                                             std::uint32_t num) const {
    return _client.Call<ServerShared::UserItem>("AddItem", userID, itemID, num);
}

yk::Task<ServerShared::UserEquipment> DebugServiceClient::AddEquipment(Text userID,
                                                                       std::uint32_t equipmentMasterID) const {
    return _client.Call<ServerShared::UserEquipment>("AddEquipment", userID, equipmentMasterID);
}

yk::Task<ServerShared::UserCharacter> DebugServiceClient::AddCharacter(Text userID,
                                                                       std::uint32_t characterMasterId) const {
    return _client.Call<ServerShared::UserCharacter>("AddCharacter", userID, characterMasterId);
}

// The request matches that of AddGold, but the replies differ: item counts here, a bare number
// there. Declaring the wrong one would fail the call while decoding.
yk::Task<ItemCounts> DebugServiceClient::AddOrb(Text userID, std::uint32_t value) const {
    return _client.Call<ItemCounts>("AddOrb", userID, value);
}

yk::Task<std::uint32_t> DebugServiceClient::AddGold(Text userID, std::uint32_t value) const {
    return _client.Call<std::uint32_t>("AddGold", userID, value);
}

// The record is the only argument and therefore forms the whole body itself.
yk::Task<ServerShared::UserItem> AdminServiceClient::SendMail(ServerShared::MailContent content) const {
    return _client.Call<ServerShared::UserItem>("SendMail", content);
}

yk::Task<NoReply> AdminServiceClient::SetMaintenanceMode(bool value) const {
    return _client.Call<NoReply>("SetMaintenanceMode", value);
}

yk::Task<NoReply> AdminServiceClient::UpdateMaster(wire::Bytes masterData) const {
    // Binary selects the formatter for the payload, the same wrapper that GetMasterData receives.
    // The bytes are moved into it to spare a copy, and the temporary lives until Call has
    // returned, by which time the body is encoded.
    return _client.Call<NoReply>("UpdateMaster", Binary{std::move(masterData)});
}

}  // namespace service
