// The operations that the request fuzzer sends to, by the index that the first byte of an input picks: every
// operation of the service but the two that change the master data and maintenance for everyone.
#pragma once

#include <string_view>

namespace fuzz {

// Gives the request fuzzer and the seed writer one shared numbering of operations, so that a
// seed's first byte means the same call to both. RequestSeed stores an operation's position here
// as that byte, and the fuzzer takes the byte modulo the table's size: with 40 entries, 1 and 41
// both pick IUserService/Login. Inserting, removing or reordering entries therefore makes seeds
// already saved call other operations. The position must fit in one byte, so the table can hold
// 256 names at most. Names carry no leading slash because both users add it before they compare or
// send a path.
inline constexpr std::string_view kOperations[] = {"IUserService/CreateUser",
                                                   "IUserService/Login",
                                                   "IUserService/GetUser",
                                                   "IUserService/GetUserDataFromUserIdAndAccountConnectionData",
                                                   "IUserService/GetMissionCounts",
                                                   "IUserService/GetLoginBonusData",
                                                   "IUserService/GetLoginBonus",
                                                   "IUserService/EnterStage",
                                                   "IUserService/ClearStage",
                                                   "IUserService/Continue",
                                                   "IUserService/UpgradeEquipment",
                                                   "IUserService/UpdateCharacterSkills",
                                                   "IUserService/UpdateCharacterWeapon",
                                                   "IUserService/UpdateCharacterCostume",
                                                   "IUserService/AddCharacterLimitBreak",
                                                   "IUserService/UpdateParty",
                                                   "IUserService/ReadStory",
                                                   "IUserService/OpenTreasure",
                                                   "IUserService/RecoveryStamina",
                                                   "IUserService/BuyEquipmentByOrb",
                                                   "IUserService/BuyEquipmentByGold",
                                                   "IUserService/BuyItemByOrb",
                                                   "IUserService/BuyItemByGold",
                                                   "IUserService/BuyGold",
                                                   "IUserService/GetMails",
                                                   "IUserService/ReceiveUserMailItems",
                                                   "IUserService/OpenUserMail",
                                                   "IUserService/UpdateTwitterData",
                                                   "IUserService/UpdatePlatformConnectionData",
                                                   "IUserService/GetMasterUpdateDate",
                                                   "IUserService/GetMasterData",
                                                   "IUserService/SellEquipment",
                                                   "IUserService/GetEventPoint",
                                                   "IUserService/AddEventPoint",
                                                   "IDebugService/AddItem",
                                                   "IDebugService/AddEquipment",
                                                   "IDebugService/AddCharacter",
                                                   "IDebugService/AddOrb",
                                                   "IDebugService/AddGold",
                                                   "IAdminService/SendMail"};

}  // namespace fuzz
