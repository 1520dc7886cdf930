/*
 * Forwards each user operation to the RPC service and hands back its reply. The methods hold no
 * user state and change no entity; applying a reply is left to the caller, such as UserUseCase.
 * Service() is asked anew for every operation. Replies whose record the caller dereferences pass
 * through a Checked overload first, while the others are returned as they came. Errors from a call
 * are not caught here and reach the awaiting caller.
 */
#include "service/userdata/user_repository.h"

#include <stdexcept>

namespace userdata {

namespace {

// Records that the caller goes on to dereference: a reply without one fails the operation before any entity changes.
const out::RecoveryStaminaOutput& Checked(const out::RecoveryStaminaOutput& reply) {
    // UserUseCase::RecoveryStamina dereferences this record without a test of its own, so the
    // check has to stay in step with it.
    if (!reply.AfterUserStamina) throw std::runtime_error("the stamina recovery reply holds no stamina");
    return reply;
}
// Returns a reference to its own argument, which is the temporary that the awaited call produced.
// That is valid only within the same full expression, so the callers put it straight into
// co_return, where the reply is copied out.
const out::BuyEquipmentOutput& Checked(const out::BuyEquipmentOutput& reply) {
    if (!reply.BoughtEquipment) throw std::runtime_error("the purchase reply holds no equipment");
    return reply;
}
// Chosen by the reply's type, so a purchase of items cannot end up in the equipment check.
const out::BuyItemOutput& Checked(const out::BuyItemOutput& reply) {
    if (!reply.BoughtItem) throw std::runtime_error("the purchase reply holds no item");
    return reply;
}

}  // namespace

// Only stores the context; no call is made until an operation runs.
UserRepository::UserRepository(std::shared_ptr<const service::IRpcContext> context) : _context(std::move(context)) {}

// The parameters are taken by value here and in the other operations. They live in the coroutine,
// so they stay valid while the call is awaited even if the caller's own values are gone.
yk::Task<out::CreateUserOutput> UserRepository::CreateUser(Text userName, Text signUpKey) {
    co_return co_await Service().CreateUser(userName, signUpKey);
}

// Yields no value: the login has either completed or thrown.
yk::Task<> UserRepository::Login() {
    co_await Service().Login();
}

// Not checked here, so the reply may lack its snapshot or stamina. UserUseCase::Apply tests both
// before it changes anything.
yk::Task<out::GetUserOutput> UserRepository::GetAsync(Text userID) {
    co_return co_await Service().GetUser(userID);
}

yk::Task<out::GetUserDataFromUserIdAndAccountConnectionDataOutput>
UserRepository::GetUserDataFromUserIdAndAccountConnectionDatasync(Text userId, Text accountConnectionToken) {
    co_return co_await Service().GetUserDataFromUserIdAndAccountConnectionData(userId, accountConnectionToken);
}

yk::Task<> UserRepository::EnterStageAsync(Text userID, Text stageID, Text partyID,
                                           std::optional<std::int32_t> ConsumeStamina, bool useHpUp, bool useAtkUp,
                                           bool useSpdUp, std::vector<std::uint32_t> useCharacterMasterIDs) {
    // The optional stamina is passed on as it is, so an absent value stays distinct from 0.
    co_await Service().EnterStage(userID, stageID, partyID, ConsumeStamina, useHpUp, useAtkUp, useSpdUp,
                                  useCharacterMasterIDs);
}

yk::Task<> UserRepository::ClearStageAsync(Text userID, std::uint32_t userRank, std::uint32_t userRankPoint,
                                           std::vector<ServerShared::UserCharacter> characters,
                                           std::uint32_t openStageMasterID, std::vector<bool> missionFlags,
                                           std::vector<std::uint32_t> dropTreasureIDs) {
    // Nothing comes back but success or an exception, so a caller that shows the new rank or
    // characters has to take them from its own values or from a later snapshot.
    co_await Service().ClearStage(userID, userRank, userRankPoint, characters, openStageMasterID, missionFlags,
                                  dropTreasureIDs);
}

yk::Task<> UserRepository::Continue(Text userID) {
    co_await Service().Continue(userID);
}

yk::Task<out::UpgradeEquipmentOutput> UserRepository::UpgradeEquipmentAsync(Text userID, Text equipmentID,
                                                                            std::uint32_t afterUpgradeNum,
                                                                            Text useItemID, bool useProtectDevice,
                                                                            std::uint8_t equipmentCategory) {
    // The reply goes back unchecked. A caller that dereferences a record in it has to test for
    // null itself, which also holds for the character, party, story and treasure operations below.
    co_return co_await Service().UpgradeEquipment(userID, equipmentID, afterUpgradeNum, useItemID, useProtectDevice,
                                                  equipmentCategory);
}

yk::Task<out::UpdateCharacterSkillsOutput> UserRepository::UpdateCharacterSkillsAsync(
    Text characterId, std::vector<std::uint32_t> skills) {
    co_return co_await Service().UpdateCharacterSkills(characterId, skills);
}

// The weapon and costume operations take the same two text parameters, character first. Swapped
// ids would compile, so the order matters at each call.
yk::Task<out::UpdateCharacterWeaponOutput> UserRepository::UpdateCharacterWeaponAsync(Text characterId, Text weaponID) {
    co_return co_await Service().UpdateCharacterWeapon(characterId, weaponID);
}

yk::Task<out::UpdateCharacterCostumeOutput> UserRepository::UpdateCharacterCostumeAsync(Text characterId,
                                                                                        Text costumeID) {
    co_return co_await Service().UpdateCharacterCostume(characterId, costumeID);
}

yk::Task<out::AddCharacterLimitBreakOutput> UserRepository::AddCharacterLimitBreakAsync(Text characterId,
                                                                                        Text useItemID) {
    co_return co_await Service().AddCharacterLimitBreak(characterId, useItemID);
}

yk::Task<out::UpdatePartyOutput> UserRepository::UpdatePartyAsync(Text partyID, std::vector<Text> characterIDs) {
    // The ids are sent in the order given. UserPartyEntity::CharacterIDs lists the main character
    // first and then the two subs.
    co_return co_await Service().UpdateParty(partyID, characterIDs);
}

yk::Task<out::ReadStoryOutput> UserRepository::ReadStoryAsync(Text userID, std::uint32_t storyMasterID,
                                                              std::vector<std::uint32_t> openCharacterMasterIDs) {
    co_return co_await Service().ReadStory(userID, storyMasterID, openCharacterMasterIDs);
}

yk::Task<out::OpenTreasureOutput> UserRepository::OpenTreasureAsync(Text userID, service::TreasureItems itemDatas,
                                                                    service::TreasureEquipments equipmentDatas,
                                                                    std::uint32_t getGold, std::uint32_t useGold,
                                                                    std::uint32_t treasureID,
                                                                    std::uint32_t openedBefore) {
    // Gold gained and gold spent travel as two numbers and are not netted. A gain of 500 at a cost
    // of 200 is sent as 500 and 200, not as 300.
    co_return co_await Service().OpenTreasure(userID, itemDatas, equipmentDatas, getGold, useGold, treasureID,
                                              openedBefore);
}

yk::Task<out::RecoveryStaminaOutput> UserRepository::RecoveryStaminaAsync(Text UserID, std::uint32_t consumeOrb,
                                                                          service::ItemCounts useItems) {
    // The check runs on the answer, after the server has handled the call. A failure here
    // therefore does not prove that nothing was consumed.
    co_return Checked(co_await Service().RecoveryStamina(UserID, consumeOrb, useItems));
}

yk::Task<out::BuyGoldOutput> UserRepository::BuyGold(Text userId, std::uint32_t goldShopMasterId) {
    co_return co_await Service().BuyGold(userId, goldShopMasterId);
}

yk::Task<out::BuyEquipmentOutput> UserRepository::BuyEquipmentByGoldAsync(Text userId,
                                                                          std::uint32_t fashionShopMasterId) {
    // Buying with gold and with orbs shares the reply type and the check, and differs only in the
    // service call.
    co_return Checked(co_await Service().BuyEquipmentByGold(userId, fashionShopMasterId));
}

yk::Task<out::BuyEquipmentOutput> UserRepository::BuyEquipmentByOrbAsync(Text userId,
                                                                         std::uint32_t fashionShopMasterId) {
    co_return Checked(co_await Service().BuyEquipmentByOrb(userId, fashionShopMasterId));
}

// Takes the same parameter types as the equipment purchases but expects an item shop id. The
// compiler does not tell the two kinds of id apart.
yk::Task<out::BuyItemOutput> UserRepository::BuyItemByGoldAsync(Text userId, std::uint32_t shopMasterId) {
    co_return Checked(co_await Service().BuyItemByGold(userId, shopMasterId));
}

yk::Task<out::BuyItemOutput> UserRepository::BuyItemByOrbAsync(Text userId, std::uint32_t shopMasterId) {
    co_return Checked(co_await Service().BuyItemByOrb(userId, shopMasterId));
}

yk::Task<out::UpdateTwitterDataOutput> UserRepository::UpdateTwitterDataAsync(Text userId, Text token, Text secret) {
    // Three texts in a row, so a swapped token and secret would compile. They are handed straight
    // to the call and not kept here.
    co_return co_await Service().UpdateTwitterData(userId, token, secret);
}

yk::Task<out::UpdatePlatformConnectionDataOutput> UserRepository::UpdatePlatformConnectionDataAsync(Text userId,
                                                                                                    Text token) {
    co_return co_await Service().UpdatePlatformConnectionData(userId, token);
}

}  // namespace userdata
