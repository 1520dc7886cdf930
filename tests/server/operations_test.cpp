// Every operation over a real loopback channel, with the bodies the game's client sends.

#include <gtest/gtest.h>

#include <optional>

#include "masterdata/immutable_builder.h"
#include "server/account.h"
#include "server/refusal.h"
#include "server_fixture.h"
#include "service/protocol/legacy.h"
#include "test_master.h"
#include "wire/reader.h"

namespace server::testing {
namespace {

using ServerShared::Text;
using namespace ServerShared::Outputs;
using Bytes = wire::Bytes;

// A MessagePack map with no entries, the whole reply of operations that have nothing to tell.
const Bytes kEmptyMap = {0x80};

// Gives each test a fresh account and its first character. Tests change the account through calls
// and read it back with Snapshot, so what they check is the state the server holds and not what
// was sent. Stages, items, equipment and parties each have a master id, the same for every
// account, and a record id of this account's own; most requests take the record id, and the
// helpers below translate.
class OperationsTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        user = CreateUser();
        hero = Snapshot(user).Characters->front();
    }

    // The stage must already be open for the account, as the record found is used unchecked. Tests
    // therefore read story 1 before they ask for Stage(2).
    Text Stage(std::uint32_t masterId) { return ByMaster(Snapshot(user).Stages, masterId)->ID; }
    Text Stack(std::uint32_t itemId) { return ByMaster(Snapshot(user).Items, itemId)->ID; }
    // Unlike Stack, this also works for an item the account has no stack of, which counts as 0.
    std::uint32_t Held(std::uint32_t itemId) {
        const auto stack = ByMaster(Snapshot(user).Items, itemId);
        return stack ? stack->Num : 0;
    }
    // Builds the body of an EnterStage call and sends nothing. The party is the account's first,
    // and the closing list holds the master ids of the characters taken along, here just the hero.
    // With `hp` set the entry uses up one of item 201. An empty stage id is how a restart of the
    // battle is sent.
    Bytes Enter(const Text& stage, std::optional<std::int32_t> stamina, bool hp = false) {
        return Args(Text(user), stage, Snapshot(user).Parties->front()->ID, stamina, hp, false, false,
                    std::vector<std::uint32_t>{1});
    }
    // Builds the body of a ClearStage call. `openStage` is not the stage that was cleared but the
    // number after it: clearing stage 2 sends 3, and the flags then land on stage 2. `rank` and
    // `points` become the player's level and current experience, and the three flags are the
    // stage's missions.
    Bytes Clear(std::uint32_t openStage, std::vector<bool> flags, std::uint32_t rank = 1, std::uint32_t points = 0,
                std::vector<std::shared_ptr<ServerShared::UserCharacter>> characters = {}) {
        return Args(Text(user), rank, points, characters, openStage, flags);
    }

    // Unwraps the MessagePack bin that carries the master, and checks that no bytes follow it in
    // the reply.
    Bytes ServedBlob() {
        const RawReply reply = Ok("/IUserService/GetMasterData", kNilBody);
        wire::Reader in(reply.body);
        const auto blob = in.ReadBin();
        EXPECT_TRUE(in.AtEnd());
        return Bytes(blob.begin(), blob.end());
    }

    std::string user;
    // The hero as it was right after sign-up. Nothing refreshes it, so after a change of gear its
    // WeaponID still names the weapon it came with.
    std::shared_ptr<ServerShared::UserCharacter> hero;
};

// The key makes a sign-up repeatable: the same key gives the same account, and another key a new
// one.
TEST_F(OperationsTest, ASignUpAskedAgainWithItsKeyGetsTheAccountItMadeFirst) {
    const auto create = [&](const char* name, const char* key) {
        return *OkAs<CreateUserOutput>("/IUserService/CreateUser", Args(Text(name), Text(key))).UserID;
    };
    const std::string first = create("二人目", "device-key-1");
    // The device died before it kept the id, and asks again with the name it kept.
    EXPECT_EQ(create("二人目", "device-key-1"), first);
    EXPECT_EQ(Snapshot(first).Name, "二人目");
    const std::string other = create("三人目", "device-key-2");
    EXPECT_NE(other, first);
    EXPECT_NE(create("四人目", ""), create("四人目", "")) << "no key, no memory of it";
    // The link from key to account has to be stored with the account data, since the repeated
    // sign-up after the restart must still find the first account.
    Restart();
    EXPECT_EQ(create("二人目", "device-key-1"), first);
}

TEST_F(OperationsTest, ANewAccountHoldsWhatEveryScreenIndexes) {
    const RawReply created = Ok("/IUserService/CreateUser", Body(Text("二人目")));
    // A map of one key whose id is 32 characters, so a str 8.
    ASSERT_GE(created.body.size(), 10u);
    // 0x81 opens a map of one entry and 0xA6 a text of 6 bytes, the key. A short text header
    // reaches up to 31 bytes, so the id of 32 needs 0xD9 followed by its length. The size check
    // above keeps the ten-byte range inside the body.
    EXPECT_EQ(Bytes(created.body.begin(), created.body.begin() + 10),
              (Bytes{0x81, 0xA6, 'U', 's', 'e', 'r', 'I', 'D', 0xD9, 32}));

    const auto output = OkAs<GetUserOutput>("/IUserService/GetUser", Body(Text(user)), user);
    EXPECT_EQ(output.Orb, 0u);
    EXPECT_EQ(output.FreeOrb, 50u);
    const ServerShared::PlayerData& player = *output.PlayerData;
    EXPECT_EQ(player.ID, user);
    EXPECT_EQ(player.Name, "ヴェサ");
    EXPECT_EQ(player.Level, 1);
    EXPECT_EQ(player.CurrentExp, 0u);
    EXPECT_EQ(player.Gold, 1000u);
    EXPECT_EQ(player.FreeOrb, 50u);
    EXPECT_EQ(player.SkipTicket, 10);
    EXPECT_EQ(player.AccountConnectionToken->size(), 32u);
    EXPECT_EQ(player.Stamina->MaxStamina, 120u);
    EXPECT_EQ(player.Stamina->CurrentStamina, 120u);
    // An exact time can be expected because the manual clock stands at its start until a test
    // advances it.
    EXPECT_EQ(player.Stamina->UpdatedAt, "2021-02-01T03:04:05Z");

    ASSERT_EQ(player.Characters->size(), 1u);
    const ServerShared::UserCharacter& character = *player.Characters->front();
    EXPECT_EQ(character.MasterID, 1u);
    EXPECT_EQ(character.Level, 1u);
    EXPECT_EQ(character.EvolutionNum, 0u);
    EXPECT_EQ(character.Skill01Id, kHeroFirstSkill);
    EXPECT_EQ(character.Skill02Id, 0u);
    EXPECT_EQ(character.AccessoryID, "");
    // The character names its gear by record id, so the piece has to be looked up in the account's
    // equipment before its master id can be compared.
    EXPECT_EQ(ById(player.Equipments, character.WeaponID)->MasterID, kHeroWeapon);
    EXPECT_EQ(ById(player.Equipments, character.CostumeID)->MasterID, kHeroCostume);
    EXPECT_EQ(ById(player.Equipments, character.CostumeID)->UpgradeNum, 0u);

    ASSERT_EQ(player.Parties->size(), 5u);
    // Every party starts with the hero in front. An empty text is a free slot, so a party always
    // lists three entries here.
    for (const auto& party : *player.Parties) {
        EXPECT_EQ(party->CharacterIDs(), (std::vector<Text>{character.ID, "", ""}));
    }
    ASSERT_EQ(player.Stages->size(), 1u);
    EXPECT_EQ(player.Stages->front()->MasterID, 1u);
    // Both event stages are there from the start, while of the main stages only the first is.
    ASSERT_EQ(player.EventStages->size(), 2u);
    EXPECT_TRUE(ByMaster(player.EventStages, kEventStageA) && ByMaster(player.EventStages, kEventStageB));
    // Other tests count down from these three: the potions (101), the boost taken on entry (201)
    // and the upgrade books (301 and 302).
    for (const std::uint32_t item : {101u, 201u, 202u, 203u, 301u, 302u, 303u}) {
        EXPECT_EQ(ByMaster(player.Items, item)->Num, 3u) << item;
    }
    ASSERT_EQ(player.Mails->size(), 1u);
    EXPECT_EQ(player.Mails->front()->Items->size(), 2u);
    EXPECT_EQ(player.LoginBonuses->size(), 0u);
    EXPECT_EQ(player.LoginBonusCounts, "");
}

TEST_F(OperationsTest, LoginSucceedsForAnyoneAndCountsOneDayAtATime) {
    // 0xA0 is an empty text in MessagePack. A login without a caller and one by an unknown user
    // are both answered normally, and neither counts as a day for this account.
    EXPECT_EQ(client->Call("/IUserService/Login", kNilBody).body, Bytes{0xA0});
    EXPECT_EQ(Ok("/IUserService/Login", kNilBody, "nobody").body, Bytes{0xA0});
    const auto days = [&] {
        return OkAs<GetMissionCountsOutput>("/IUserService/GetMissionCounts", Body(Text(user)), user).TotalLoginDays;
    };
    EXPECT_EQ(days(), 0);
    Ok("/IUserService/Login", kNilBody, user);
    Ok("/IUserService/Login", kNilBody, user);
    EXPECT_EQ(days(), 1);
    clock.Advance(std::chrono::hours(11) + std::chrono::minutes(55));  // 14:59 UTC, still the same day in Tokyo
    Ok("/IUserService/Login", kNilBody, user);
    EXPECT_EQ(days(), 1);
    // From 03:04:05 UTC the clock has now moved 11 hours 57 minutes, to 15:01:05 UTC. That is
    // 00:01:05 of the next day in Tokyo although the UTC date is unchanged, so the day turns at
    // Tokyo's midnight.
    clock.Advance(std::chrono::minutes(2));
    Ok("/IUserService/Login", kNilBody, user);
    EXPECT_EQ(days(), 2);
}

// The lists in braces are the user id entries sent along with a call. Empty ones are passed over,
// and of the others the last one decides who is calling.
TEST_F(OperationsTest, TheCallerIsTheLastNonEmptyUserIdEntry) {
    const std::string other = CreateUser("other");
    const Bytes body = Body(Text(user));
    EXPECT_EQ(client->Call("/IUserService/GetUser", body, {"", user, ""}).status, 0);
    EXPECT_EQ(client->Call("/IUserService/GetUser", body, {other, user}).status, 0);
    // The same two entries as before in the other order: now the caller is the other account,
    // which may not read this one.
    EXPECT_EQ(client->Call("/IUserService/GetUser", body, {user, other}).status,
              static_cast<int>(RefusalCode::PermissionDenied));
    EXPECT_EQ(client->Call("/IUserService/GetUser", body, {}).status, 0);  // no caller: the argument names the user
    // This call names a character and no user, so its body does not say who is asking. The caller
    // must still be found although the last entry is empty.
    EXPECT_EQ(client
                  ->Call("/IUserService/UpdateCharacterSkills", Args(hero->ID, std::vector<std::uint32_t>{0, 0, 0}),
                         {user, ""})
                  .status,
              0);
}

TEST_F(OperationsTest, TakeOverLookUpAnswersTheUserOnlyForTheRightToken) {
    const Text token = Snapshot(user).AccountConnectionToken;
    const auto found = OkAs<GetUserDataFromUserIdAndAccountConnectionDataOutput>(
        "/IUserService/GetUserDataFromUserIdAndAccountConnectionData", Args(Text(user), token));
    EXPECT_EQ(found.UserId, user);

    // The whole reply when nothing matches: a map of one entry, UserId, with an empty text. A
    // wrong token, an empty request and an unknown user all get these same bytes as a normal
    // answer, so the reply does not tell which part was wrong.
    const Bytes none = {0x81, 0xA6, 'U', 's', 'e', 'r', 'I', 'd', 0xA0};
    EXPECT_EQ(Ok("/IUserService/GetUserDataFromUserIdAndAccountConnectionData", Args(Text(user), Text("wrong"))).body,
              none);
    // The body is an array of two empty texts, written out by hand.
    EXPECT_EQ(Ok("/IUserService/GetUserDataFromUserIdAndAccountConnectionData", Bytes{0x92, 0xA0, 0xA0}).body, none);
    EXPECT_EQ(Ok("/IUserService/GetUserDataFromUserIdAndAccountConnectionData", Args(Text("nobody"), token)).body,
              none);
}

TEST_F(OperationsTest, StoriesAndBattlesOpenTheNextStageAndKeepTheBestResults) {
    // Reading a story finishes its stage: story 1 opens stage 2, which the battles below need.
    EXPECT_EQ(Ok("/IUserService/ReadStory", Args(Text(user), 1u, std::vector<std::uint32_t>{}), user).body, kEmptyMap);
    const Text stage2 = Stage(2);
    ASSERT_TRUE(stage2);

    // The entry costs 10 of the full 120 stamina and, with the flag set, one of the three boosts
    // (item 201).
    EXPECT_EQ(Ok("/IUserService/EnterStage", Enter(stage2, 10, true), user).body, kEmptyMap);
    ServerShared::PlayerData player = Snapshot(user);
    EXPECT_EQ(player.Stamina->CurrentStamina, 110u);
    EXPECT_EQ(player.Stamina->UpdatedAt, "2021-02-01T03:04:05Z");  // the count starts when it drops from full
    EXPECT_EQ(ByMaster(player.Items, 201)->Num, 2u);

    // A copy, so that `hero` keeps its values from sign-up while the fields sent to the server are
    // changed.
    auto sent = std::make_shared<ServerShared::UserCharacter>(*hero);
    sent->Level = 3;
    sent->Exp = 7;
    sent->Skill01Id = 999;  // only level and experience are taken
    // The 3 means that stage 2 was cleared. Rank 2 and 5 points become level 2 with 5 experience,
    // and the first and third missions are marked as done.
    EXPECT_EQ(Ok("/IUserService/ClearStage", Clear(3, {true, false, true}, 2, 5, {sent}), user).body, kEmptyMap);
    player = Snapshot(user);
    EXPECT_EQ(player.Level, 2);
    EXPECT_EQ(player.CurrentExp, 5u);
    EXPECT_EQ(player.Characters->front()->Level, 3u);
    EXPECT_EQ(player.Characters->front()->Exp, 7u);
    EXPECT_EQ(player.Characters->front()->Skill01Id, kHeroFirstSkill);
    const auto cleared = ByMaster(player.Stages, 2);
    EXPECT_TRUE(cleared->Mission01Flag && !cleared->Mission02Flag && cleared->Mission03Flag);
    ASSERT_TRUE(ByMaster(player.Stages, 3));

    // Lower results never lower what is stored; flags only add up.
    sent->Level = 2;
    // Each clear is preceded by its own entry. A clear without one counts as a skip and costs a
    // ticket, as ASkipTakesATicketOnlyWithoutARun shows.
    Ok("/IUserService/EnterStage", Enter(stage2, 10), user);
    Ok("/IUserService/ClearStage", Clear(3, {false, true, false}, 1, 99, {sent}), user);
    player = Snapshot(user);
    // Rank goes before points: rank 1 with 99 points is still worse than the stored rank 2 with 5,
    // so both stored values stay.
    EXPECT_EQ(player.Level, 2);
    EXPECT_EQ(player.CurrentExp, 5u);
    EXPECT_EQ(player.Characters->front()->Level, 3u);
    EXPECT_TRUE(ByMaster(player.Stages, 2)->Mission02Flag);
    const auto counts = OkAs<GetMissionCountsOutput>("/IUserService/GetMissionCounts", Body(Text(user)), user);
    // Missions 1 and 3 came with the first clear and mission 2 with the second, which makes three
    // medals on one stage.
    EXPECT_EQ(counts.MedalGetNum, 3);
    EXPECT_EQ(counts.MainStoryPlayNum, 2);
    EXPECT_EQ(counts.CharacterUseCount->at(1), 2u);  // one per master id sent at each entry
    EXPECT_TRUE(counts.HeguiBeatNum->empty());

    // Stage 3 grants the second character with its kit; ids have a gap, so the next stage is 5.
    Ok("/IUserService/ReadStory", Args(Text(user), 3u, std::vector<std::uint32_t>{}), user);
    player = Snapshot(user);
    // Stage 3's story hands out the character together with its weapon and costume, so the new
    // record must already point to pieces that the account owns.
    const auto friendRecord = ByMaster(player.Characters, 2);
    ASSERT_TRUE(friendRecord);
    EXPECT_EQ(ById(player.Equipments, friendRecord->WeaponID)->MasterID, kFriendWeapon);
    EXPECT_EQ(ById(player.Equipments, friendRecord->CostumeID)->MasterID, kFriendCostume);
    EXPECT_TRUE(ByMaster(player.Stages, 5));
    EXPECT_FALSE(ByMaster(player.Stages, 4));
    // Re-reading is fine and grants nothing twice; the last stage opens nothing.
    Ok("/IUserService/ReadStory", Args(Text(user), 3u, std::vector<std::uint32_t>{}), user);
    Ok("/IUserService/ReadStory", Args(Text(user), 5u, std::vector<std::uint32_t>{}), user);
    EXPECT_EQ(Snapshot(user).Characters->size(), 2u);
    // Stages 1, 2, 3 and 5. Reading story 3 twice must not open 5 a second time, and story 5 has
    // no stage after it.
    EXPECT_EQ(Snapshot(user).Stages->size(), 4u);
}

TEST_F(OperationsTest, ARestartPaysWhatItCanAndIsNeverRefused) {
    Ok("/IUserService/ReadStory", Args(Text(user), 1u, std::vector<std::uint32_t>{}), user);
    // Three entries at 40 use up the 120 stamina exactly, so the restarts below begin with nothing
    // left to pay.
    for (int i = 0; i < 3; ++i) Ok("/IUserService/EnterStage", Enter(Stage(2), 40), user);
    EXPECT_EQ(Snapshot(user).Stamina->CurrentStamina, 0u);
    // The stale pre-battle check let the restart through: it floors at 0 and needs no boost in hand.
    Ok("/IUserService/EnterStage", Enter(Text(""), 40, true), user);
    Ok("/IUserService/EnterStage", Enter(Text(""), 40, true), user);
    Ok("/IUserService/EnterStage", Enter(Text(""), 40, true), user);
    // The account started with three of item 201 and the three restarts before this one used them.
    // This fourth finds no boost and no stamina, and goes through all the same.
    Ok("/IUserService/EnterStage", Enter(Text(""), 40, true), user);
    EXPECT_EQ(Held(201), 0u);
    EXPECT_EQ(Snapshot(user).Stamina->CurrentStamina, 0u);
    // The stage is named here, so this is a normal entry and not a restart. It asks for no
    // stamina, which leaves the missing boost as the reason for the refusal.
    EXPECT_EQ(client->Call("/IUserService/EnterStage", Enter(Stage(2), 0, true), {user}).status,
              static_cast<int>(RefusalCode::FailedPrecondition));  // a boost not held
    // A normal entry short by more than one point is refused; short by one passes.
    EXPECT_NE(client->Call("/IUserService/EnterStage", Enter(Stage(2), 2), {user}).status, 0);
    // The stamina stands at 0, so a price of 1 is one point short. A price of 2 was refused just
    // before.
    EXPECT_EQ(client->Call("/IUserService/EnterStage", Enter(Stage(2), 1), {user}).status, 0);
}

TEST_F(OperationsTest, StaminaComesBackOnePointPerThreeMinutes) {
    Ok("/IUserService/ReadStory", Args(Text(user), 1u, std::vector<std::uint32_t>{}), user);
    Ok("/IUserService/EnterStage", Enter(Stage(2), 10), user);
    // 640 seconds pass. Three full periods of 180 give 3 points, 110 to 113, and the stored time
    // moves on by those 540 seconds, from 03:04:05 to 03:13:05. The other 100 seconds count
    // towards the next point.
    clock.Advance(std::chrono::seconds(3 * 180 + 100));
    auto stamina = Snapshot(user).Stamina;
    EXPECT_EQ(stamina->CurrentStamina, 113u);
    EXPECT_EQ(stamina->UpdatedAt, "2021-02-01T03:13:05Z");  // the part-period of 100 s is kept
    // 7200 seconds and the 100 left over hold 40 full periods. 113 + 40 would be 153, but recovery
    // over time stops at the maximum of 120.
    clock.Advance(std::chrono::hours(2));
    stamina = Snapshot(user).Stamina;
    EXPECT_EQ(stamina->CurrentStamina, 120u);
    EXPECT_EQ(stamina->UpdatedAt, "2021-02-01T05:14:45Z");  // full: now
}

// A clear that follows an entry belongs to that run and is free. A clear with no entry since the
// last one is a skip, paid with a ticket.
TEST_F(OperationsTest, ASkipTakesATicketOnlyWithoutARun) {
    Ok("/IUserService/ReadStory", Args(Text(user), 1u, std::vector<std::uint32_t>{}), user);
    Ok("/IUserService/EnterStage", Enter(Stage(2), 10), user);
    Ok("/IUserService/ClearStage", Clear(3, {true, true, true}), user);
    EXPECT_EQ(Snapshot(user).SkipTicket, 10);
    // The clear before this one used up the entry, so this one has no run to belong to: 10 tickets
    // become 9.
    Ok("/IUserService/ClearStage", Clear(3, {true, true, true}, 1, 1), user);
    EXPECT_EQ(Snapshot(user).SkipTicket, 9);
    // After a restart the run is noted as "", which matches the stage.
    Ok("/IUserService/EnterStage", Enter(Text(""), 10), user);
    Ok("/IUserService/ClearStage", Clear(3, {true, true, true}, 1, 2), user);
    EXPECT_EQ(Snapshot(user).SkipTicket, 9);
}

TEST_F(OperationsTest, EventStagesTakeBattlesAndStoriesAndOpenNothing) {
    const Text event = ByMaster(Snapshot(user).EventStages, kEventStageA)->ID;
    Ok("/IUserService/EnterStage", Enter(event, 5), user);
    // As with the main stages, the number sent is one above the stage that was cleared, so the
    // missions belong to kEventStageA.
    Ok("/IUserService/ClearStage", Clear(kEventStageA + 1, {false, true, false}), user);
    Ok("/IUserService/ReadStory", Args(Text(user), kEventStageB, std::vector<std::uint32_t>{}), user);
    const ServerShared::PlayerData player = Snapshot(user);
    EXPECT_TRUE(ByMaster(player.EventStages, kEventStageA)->Mission02Flag);
    // Still just stage 1: neither the event battle nor the event story opened a main stage. They
    // do not count as plays of the main story either.
    EXPECT_EQ(player.Stages->size(), 1u);
    EXPECT_EQ(OkAs<GetMissionCountsOutput>("/IUserService/GetMissionCounts", Body(Text(user)), user).MainStoryPlayNum,
              0);
}

TEST_F(OperationsTest, ContinueTakesAnOrbAndAnswersNil) {
    // 0xC0 is nil in MessagePack. The reply carries no balance, so the orbs are read back
    // separately.
    EXPECT_EQ(Ok("/IUserService/Continue", Body(Text(user)), user).body, Bytes{0xC0});
    EXPECT_EQ(Snapshot(user).FreeOrb, 49u);
    // The two packs bring the 49 orbs down to 9, which is exactly enough for the nine continues
    // that follow. The one after those must be refused.
    Ok("/IUserService/BuyGold", Args(Text(user), kGoldOffer), user);  // 20 orbs each
    Ok("/IUserService/BuyGold", Args(Text(user), kGoldOffer), user);
    for (int i = 0; i < 9; ++i) {
        Ok("/IUserService/GetUser", Body(Text(user)), user);  // a battle refreshes the user between two continues
        Ok("/IUserService/Continue", Body(Text(user)), user);
    }
    EXPECT_EQ(Snapshot(user).FreeOrb, 0u);
    EXPECT_EQ(client->Call("/IUserService/Continue", Body(Text(user)), {user}).status,
              static_cast<int>(RefusalCode::FailedPrecondition));
}

TEST_F(OperationsTest, ABoxThatAClearDroppedIsOpenedOnceAndInItsTurn) {
    using ServerShared::Legacy::OpenTreasureContent;
    // Sends one opening, with one of item 102 drawn, and returns the gold afterwards.
    // `openedBefore` is how many boxes of the latest drop the title believes are already opened;
    // the server applies the opening only when that agrees with its own count. Otherwise it
    // answers with the gold unchanged, and not with a refusal.
    const auto open = [&](std::uint32_t box, std::uint32_t openedBefore, std::uint32_t gold, std::uint32_t cost) {
        return OkAs<OpenTreasureOutput>(
                   "/IUserService/OpenTreasure",
                   Args(Text(user), std::vector<OpenTreasureContent::ItemData>{{.MasterID = 102, .Num = 1}},
                        std::vector<OpenTreasureContent::EquipmentData>{}, gold, cost, box, openedBefore),
                   user)
            .AfterGold;
    };
    const auto opened = [&] {
        return OkAs<GetMissionCountsOutput>("/IUserService/GetMissionCounts", Body(Text(user)), user).OpenTreasureNum;
    };
    const std::uint32_t start = Snapshot(user).Gold;
    EXPECT_EQ(open(kWoodenBox, 0, 15, 0), start) << "no clear has dropped a box yet";
    Ok("/IUserService/ReadStory", Args(Text(user), 1u, std::vector<std::uint32_t>{}), user);

    // Written out because Clear sends no list of drops. Two of the boxes exist in the master and
    // 999999 does not.
    Ok("/IUserService/ClearStage",
       Args(Text(user), 1u, 0u, std::vector<std::shared_ptr<ServerShared::UserCharacter>>{}, 3u,
            std::vector<bool>{false, false, false}, std::vector<std::uint32_t>{kWoodenBox, kSilverBox, 999999u}),
       user);
    EXPECT_EQ(open(kWoodenBox, 0, 15, 0), start + 15);
    // The title opening the box it still has pending, after the game died before it saved the answer.
    EXPECT_EQ(open(kWoodenBox, 0, 12, 10), start + 15);
    EXPECT_EQ(open(kSilverBox, 0, 35, 10), start + 15) << "the first opening of this clear is done";
    // The second box in its turn, with one opened before it: 35 gold found less the price of 10
    // adds 25, from start + 15 to start + 40.
    EXPECT_EQ(open(kSilverBox, 1, 35, 10), start + 40);
    EXPECT_EQ(open(kSilverBox, 2, 35, 20), start + 40) << "no box is left";
    EXPECT_EQ(open(999999u, 2, 35, 20), start + 40) << "no such treasure";
    // Of the seven openings tried, two were applied. The count and the drawn items agree on that:
    // each of the two added one of item 102.
    EXPECT_EQ(opened(), 2);
    EXPECT_EQ(ByMaster(Snapshot(user).Items, 102)->Num, 2u);

    // A clear without drops keeps the boxes of the one before; the next clear with drops replaces them.
    Ok("/IUserService/ClearStage",
       Args(Text(user), 1u, 0u, std::vector<std::shared_ptr<ServerShared::UserCharacter>>{}, 3u,
            std::vector<bool>{false, false, false}, std::vector<std::uint32_t>{kWoodenBox}),
       user);
    Ok("/IUserService/ClearStage", Clear(3, {false, false, false}), user);
    // The new drop starts the count again at 0, and the clear without drops in between has not
    // taken the box away. 20 gold less the price of 10 brings start + 40 to start + 50.
    EXPECT_EQ(open(kWoodenBox, 0, 20, 10), start + 50);
    EXPECT_EQ(opened(), 3);
}

TEST_F(OperationsTest, TreasureSettlesGoldAtZeroAndAddsWhatWasDrawn) {
    using ServerShared::Legacy::OpenTreasureContent;
    const std::vector<OpenTreasureContent::ItemData> items = {{.MasterID = 102, .Num = 2}};
    const std::vector<OpenTreasureContent::EquipmentData> pieces = {{.MasterID = kHeroSecondWeapon, .Level = 4}};
    // These arguments end at the price and name no box. Such an opening is applied without a clear
    // that dropped one, and no turn is checked.
    const RawReply reply = Ok("/IUserService/OpenTreasure", Args(Text(user), items, pieces, 0u, 5000u), user);
    // A map of three entries: Orb 0, FreeOrb 0x32, which is 50, and AfterGold 0. The price of 5000
    // is more than the 1000 gold held, so the balance stops at 0 instead of wrapping round.
    EXPECT_EQ(reply.body, (Bytes{0x83, 0xA3, 'O',  'r', 'b', 0x00, 0xA7, 'F', 'r', 'e', 'e', 'O', 'r',
                                 'b',  0x32, 0xA9, 'A', 'f', 't',  'e',  'r', 'G', 'o', 'l', 'd', 0x00}));
    const ServerShared::PlayerData player = Snapshot(user);
    EXPECT_EQ(ByMaster(player.Items, 102)->Num, 2u);
    EXPECT_EQ(ByMaster(player.Equipments, kHeroSecondWeapon)->Level, 4u);
    // Goes on from the 0 gold left by the first opening: 0 + 700 - 10 = 690.
    EXPECT_EQ(OkAs<OpenTreasureOutput>("/IUserService/OpenTreasure",
                                       Args(Text(user), std::vector<OpenTreasureContent::ItemData>{},
                                            std::vector<OpenTreasureContent::EquipmentData>{}, 700u, 10u),
                                       user)
                  .AfterGold,
              690u);
    const auto counts = OkAs<GetMissionCountsOutput>("/IUserService/GetMissionCounts", Body(Text(user)), user);
    // The second opening counts as well, although nothing but gold was drawn.
    EXPECT_EQ(counts.OpenTreasureNum, 2);
    EXPECT_EQ(counts.WeaponGetNum, 1);  // the starting kit does not count
}

TEST_F(OperationsTest, RecoveryUsesStackIdsAndWhatIsHeld) {
    Ok("/IUserService/ReadStory", Args(Text(user), 1u, std::vector<std::uint32_t>{}), user);
    for (int i = 0; i < 3; ++i) Ok("/IUserService/EnterStage", Enter(Stage(2), 40), user);
    const Text potion = Stack(101);
    // Adding none still makes a stack with an id of its own, which the request below needs for its
    // entry with a count of 0.
    const auto empty = OkAs<ServerShared::UserItem>("/IDebugService/AddItem", Args(Text(user), 103u, 0u));
    // Five asked, three held: three are used. An empty count is fine.
    const auto output = OkAs<RecoveryStaminaOutput>(
        "/IUserService/RecoveryStamina",
        Args(Text(user), 2u, std::map<std::string, std::uint32_t>{{*potion, 5}, {*empty.ID, 0}}), user);
    // Two of the 50 free orbs are paid.
    EXPECT_EQ(output.AfterFreeOrb, 48u);
    EXPECT_EQ(output.AfterUserStamina->CurrentStamina, 170u);  // 20 + 150, past the maximum
    // The seven kinds of item from sign-up and the empty stack of item 103 made above. The reply
    // lists stacks that hold nothing, so the used-up potions are still found in it.
    ASSERT_EQ(output.AfterUserItems->size(), 8u);
    EXPECT_EQ(ById(output.AfterUserItems, potion)->Num, 0u);
    // Item 301 is held but is an upgrade book, which restores no stamina. The request itself is
    // wrong, so the refusal differs from the one for orbs that the account lacks.
    EXPECT_EQ(client
                  ->Call("/IUserService/RecoveryStamina",
                         Args(Text(user), 0u, std::map<std::string, std::uint32_t>{{*Stack(301), 1}}), {user})
                  .status,
              static_cast<int>(RefusalCode::InvalidArgument));
    // Nothing asked at all is the debug menu's refill, with the debug services on.
    const auto refill = OkAs<RecoveryStaminaOutput>("/IUserService/RecoveryStamina",
                                                    Args(Text(user), 0u, std::map<std::string, std::uint32_t>{}), user);
    EXPECT_EQ(refill.AfterUserStamina->CurrentStamina, 170u);  // already above the maximum: kept
    // 99 orbs are asked for and 48 are left. Unlike potions, which are used as far as they last,
    // orbs must be there in full.
    EXPECT_EQ(client
                  ->Call("/IUserService/RecoveryStamina", Args(Text(user), 99u, std::map<std::string, std::uint32_t>{}),
                         {user})
                  .status,
              static_cast<int>(RefusalCode::FailedPrecondition));
}

TEST_F(OperationsTest, ShopsChargeTheRowsPriceAndAnswerEveryTotal) {
    // The potion costs 100 of the 1000 gold. The same row also has a price in orbs, 5, used by the
    // next purchase.
    const auto item = OkAs<BuyItemOutput>("/IUserService/BuyItemByGold", Args(Text(user), kPotionOffer), user);
    EXPECT_EQ(item.Gold, 900u);
    EXPECT_EQ(item.FreeOrb, 50u);
    EXPECT_EQ(item.BoughtItem->ID, Stack(101));  // the whole stack, under its id
    EXPECT_EQ(item.BoughtItem->Num, 4u);
    const auto byOrb = OkAs<BuyItemOutput>("/IUserService/BuyItemByOrb", Args(Text(user), kPotionOffer), user);
    EXPECT_EQ(byOrb.FreeOrb, 45u);
    EXPECT_EQ(byOrb.BoughtItem->Num, 5u);

    // The same costume is bought twice, once for 30 orbs (45 to 15) and once for 500 gold (900 to
    // 400). Equipment does not stack: each purchase is a record with its own id.
    const auto first =
        OkAs<BuyEquipmentOutput>("/IUserService/BuyEquipmentByOrb", Args(Text(user), kCostumeOffer), user);
    const auto second =
        OkAs<BuyEquipmentOutput>("/IUserService/BuyEquipmentByGold", Args(Text(user), kCostumeOffer), user);
    EXPECT_EQ(first.FreeOrb, 15u);
    EXPECT_EQ(second.Gold, 400u);
    EXPECT_EQ(first.BoughtEquipment->MasterID, kHeroOtherCostume);
    EXPECT_NE(first.BoughtEquipment->ID, second.BoughtEquipment->ID);
    EXPECT_EQ(second.BoughtEquipment->Level, 1u);

    // 400 gold left: the next costume (500) is refused, an equal balance is enough.
    EXPECT_EQ(client->Call("/IUserService/BuyEquipmentByGold", Args(Text(user), kCostumeOffer), {user}).status,
              static_cast<int>(RefusalCode::FailedPrecondition));
    // Four potions at 100 take the remaining 400 gold to exactly 0.
    for (int i = 0; i < 4; ++i) Ok("/IUserService/BuyItemByGold", Args(Text(user), kPotionOffer), user);
    EXPECT_EQ(Snapshot(user).Gold, 0u);
    Ok("/IDebugService/AddOrb", Args(Text(user), 5u));  // 15 + 5: exactly the price
    const auto gold = OkAs<BuyGoldOutput>("/IUserService/BuyGold", Args(Text(user), kGoldOffer), user);
    EXPECT_EQ(gold.Gold, 10000u);
    EXPECT_EQ(gold.FreeOrb, 0u);
    EXPECT_NE(client->Call("/IUserService/BuyGold", Args(Text(user), kGoldOffer), {user}).status, 0);
}

TEST_F(OperationsTest, MailPaysOnceAndIsListedNewestFirst) {
    // The mail names no recipient, yet it must show up in this account's list.
    Ok("/IAdminService/SendMail",
       Body(ServerShared::MailContent{
           .Title = "お詫び",
           .Content = "",
           .MailItems = std::vector{std::make_shared<ServerShared::MailItem>(
               ServerShared::MailItem{.MailItemType = ServerShared::MailItemType::Orb, .Num = 10})}}));
    // The clock has not moved since sign-up, so the order of the two mails cannot rest on their
    // times alone.
    const auto mails = *OkAs<GetMailsOutput>("/IUserService/GetMails", Body(Text(user)), user).Mails;
    ASSERT_EQ(mails.size(), 2u);
    EXPECT_EQ(mails[0]->Title, "お詫び");
    EXPECT_EQ(mails[1]->Title, "ようこそ");
    EXPECT_EQ(mails[0]->ExpiredTime.seconds, 4102358400);  // 2099-12-31: nothing expires

    const Text welcome = mails[1]->Id;
    // The welcome mail holds 3000 gold and two of item 102, so 1000 gold becomes 4000.
    const auto received = OkAs<ReceiveUserMailItemsOutput>("/IUserService/ReceiveUserMailItems", Body(welcome), user);
    EXPECT_EQ(received.AfterGold, 4000u);
    EXPECT_EQ(Held(102), 2u);
    // Asking again is not an error: the reply gives the balance as it stands, and nothing is paid
    // a second time.
    const auto again = OkAs<ReceiveUserMailItemsOutput>("/IUserService/ReceiveUserMailItems", Body(welcome), user);
    EXPECT_EQ(again.AfterGold, 4000u);
    EXPECT_EQ(Held(102), 2u);
    EXPECT_EQ(
        OkAs<ReceiveUserMailItemsOutput>("/IUserService/ReceiveUserMailItems", Body(mails[0]->Id), user).AfterFreeOrb,
        60u);

    EXPECT_EQ(Ok("/IUserService/OpenUserMail", Body(welcome), user).body, Bytes{0xC0});
    const auto after = *OkAs<GetMailsOutput>("/IUserService/GetMails", Body(Text(user)), user).Mails;
    // Reading and receiving are marked separately. The welcome mail was received and opened; the
    // other one was received just now and still counts as unread.
    EXPECT_TRUE(after[1]->IsRead && after[1]->IsReceivedItems);
    EXPECT_FALSE(after[0]->IsRead);
}

TEST_F(OperationsTest, LoginBonusesGiveOneDayPerTokyoDayFromTheServersTable) {
    // Claims a campaign's reward for today. The count of 99999 sent here would show at once in the
    // balances if the server used it, but the first day pays 100 gold.
    const auto claim = [&](std::uint32_t campaign) {
        // The client's own idea of the reward (type, item, count) is ignored.
        return OkAs<GetLoginBonusOutput>(
            "/IUserService/GetLoginBonus",
            Args(Text(user), campaign, std::uint8_t{9}, std::optional<std::uint32_t>{}, 99999u), user);
    };
    const auto empty = OkAs<GetLoginBonusDataOutput>("/IUserService/GetLoginBonusData", Body(Text(user)), user);
    EXPECT_TRUE(empty.LoginBonusCounts->empty() && empty.LoginBonusGetTime->empty());

    // Day one of the repeating campaign: 100 gold, a count of 1 and the claim's time. The same
    // campaign pays 5 orbs on its second day and two of item 102 on its third.
    auto output = claim(kLoopBonus);
    EXPECT_EQ(output.LoginBonusCounts->at(kLoopBonus), 1u);
    EXPECT_EQ(output.LoginBonusGetTime->at(kLoopBonus).seconds, ManualClock::kStart);
    EXPECT_EQ(Snapshot(user).Gold, 1100u);
    claim(kLoopBonus);  // the same day: nothing
    EXPECT_EQ(Snapshot(user).Gold, 1100u);

    clock.Advance(std::chrono::hours(24));
    claim(kLoopBonus);
    EXPECT_EQ(Snapshot(user).FreeOrb, 55u);
    clock.Advance(std::chrono::hours(24));
    // The third of the campaign's three days. Its reward is paid before the count goes back to 0.
    output = claim(kLoopBonus);
    EXPECT_EQ(Held(102), 2u);
    EXPECT_EQ(output.LoginBonusCounts->at(kLoopBonus), 0u);  // a repeating campaign starts over

    // Claimed on the same day as the other campaign's third reward: each campaign keeps its own
    // count and its own last day.
    output = claim(kOnceBonus);
    EXPECT_EQ(output.LoginBonusCounts->size(), 2u);
    EXPECT_TRUE(ByMaster(Snapshot(user).Equipments, kHeroOtherCostume));
    clock.Advance(std::chrono::hours(24));
    claim(kOnceBonus);
    clock.Advance(std::chrono::hours(24));
    // Read after the second and last day has been paid, so the comparison below covers the claim
    // on the finished campaign alone.
    const std::uint32_t gold = Snapshot(user).Gold;
    output = claim(kOnceBonus);  // finished: stays at its last day
    EXPECT_EQ(output.LoginBonusCounts->at(kOnceBonus), 2u);
    EXPECT_EQ(Snapshot(user).Gold, gold);
    // A campaign that is not in the master is refused as not found, while a claim that merely has
    // nothing to give is answered normally.
    EXPECT_EQ(client
                  ->Call("/IUserService/GetLoginBonus",
                         Args(Text(user), 77u, std::uint8_t{1}, std::optional<std::uint32_t>{}, 1u), {user})
                  .status,
              static_cast<int>(RefusalCode::NotFound));
}

TEST_F(OperationsTest, EventPointsAreMadeOnFirstAskAndAddUp) {
    // Asking creates the record. Its id matters, because AddEventPoint takes that id and neither
    // the user nor the event.
    const auto point = OkAs<GetEventPointOutput>("/IUserService/GetEventPoint", Args(Text(user), kEventId), user);
    EXPECT_EQ(point.Point, 0u);
    EXPECT_EQ(point.EventMasterId, kEventId);
    // A second ask must find the same record. A new one would lose the points collected under the
    // first id.
    EXPECT_EQ(OkAs<GetEventPointOutput>("/IUserService/GetEventPoint", Args(Text(user), kEventId), user).Id, point.Id);
    const auto added = OkAs<AddEventPointOutput>("/IUserService/AddEventPoint", Args(point.Id, 30u), user);
    EXPECT_EQ(added.Id, point.Id);
    EXPECT_EQ(added.AfterPoint, 30u);
    EXPECT_EQ(OkAs<AddEventPointOutput>("/IUserService/AddEventPoint", Args(point.Id, 30u), user).AfterPoint, 60u);
    // Event 8 is not in the master, so no record is made for it.
    EXPECT_EQ(client->Call("/IUserService/GetEventPoint", Args(Text(user), 8u), {user}).status,
              static_cast<int>(RefusalCode::NotFound));
}

TEST_F(OperationsTest, EquipmentSkillsAndPartiesStoreWhatIsSent) {
    // The list replaces all three skill slots at once, and 0 leaves a slot empty. Sending {0,
    // later skill, 0} therefore also takes away the first skill that the hero started with.
    EXPECT_EQ(Ok("/IUserService/UpdateCharacterSkills",
                 Args(hero->ID, std::vector<std::uint32_t>{0, kHeroLaterSkill, 0}), user)
                  .body,
              kEmptyMap);
    EXPECT_EQ(Snapshot(user).Characters->front()->Skill02Id, kHeroLaterSkill);
    EXPECT_EQ(Snapshot(user).Characters->front()->Skill01Id, 0u);

    const auto weapon =
        OkAs<ServerShared::UserEquipment>("/IDebugService/AddEquipment", Args(Text(user), kHeroSecondWeapon));
    // Putting on a piece needs its record id, so the weapon is first added to the account through
    // the debug service.
    Ok("/IUserService/UpdateCharacterWeapon", Args(hero->ID, weapon.ID), user);
    Ok("/IUserService/UpdateCharacterWeapon", Args(hero->ID, weapon.ID), user);  // the same again is fine
    const auto costume =
        OkAs<ServerShared::UserEquipment>("/IDebugService/AddEquipment", Args(Text(user), kHeroOtherCostume));
    Ok("/IUserService/UpdateCharacterCostume", Args(hero->ID, costume.ID), user);
    ServerShared::PlayerData player = Snapshot(user);
    EXPECT_EQ(player.Characters->front()->WeaponID, weapon.ID);
    EXPECT_EQ(player.Characters->front()->CostumeID, costume.ID);

    // The old weapon is no longer worn, so it sells; the worn one does not.
    const std::uint32_t gold = player.Gold;
    // `hero` still holds the id of the weapon from sign-up. The reply is the new balance as a bare
    // number, and the piece brings 10 gold.
    const RawReply sold = Ok("/IUserService/SellEquipment", Body(hero->WeaponID), user);
    EXPECT_EQ(wire::Deserialize<std::uint32_t>(sold.body), gold + 10);
    EXPECT_FALSE(ById(Snapshot(user).Equipments, hero->WeaponID));
    EXPECT_EQ(client->Call("/IUserService/SellEquipment", Body(weapon.ID), {user}).status,
              static_cast<int>(RefusalCode::FailedPrecondition));

    Ok("/IDebugService/AddCharacter", Args(Text(user), 2u));
    const Text second = ByMaster(Snapshot(user).Characters, 2)->ID;
    const Text party = Snapshot(user).Parties->at(1)->ID;
    // The order and the gap in the middle must come back as sent: the slots are not sorted or
    // closed up.
    Ok("/IUserService/UpdateParty", Args(party, std::vector<Text>{second, Text(""), hero->ID}), user);
    EXPECT_EQ(ById(Snapshot(user).Parties, party)->CharacterIDs(), (std::vector<Text>{second, "", hero->ID}));
}

TEST_F(OperationsTest, UpgradesStoreTheRolledGradeAndTakeTheirItems) {
    const Text weapon = hero->WeaponID;
    const Text weaponBook = Stack(301);
    // `grade` is the grade after the roll, which the client has already made, so the server
    // compares it with the stored grade. `protect` uses up one of item 303 as well as the book.
    const auto upgrade = [&](std::uint32_t grade, const Text& book, bool protect) {
        return client->Call("/IUserService/UpgradeEquipment",
                            Args(Text(user), weapon, grade, book, protect, std::uint8_t{1}), {user});
    };
    EXPECT_EQ(upgrade(1, weaponBook, true).body, kEmptyMap);
    EXPECT_EQ(upgrade(1, weaponBook, false).status, 0);  // a failed roll keeps the grade
    // Both accepted rolls took a book, the failed one too, so three became one. Only the first was
    // protected, so item 303 went from three to two.
    EXPECT_EQ(Held(301), 1u);
    EXPECT_EQ(Held(303), 2u);
    EXPECT_EQ(ById(Snapshot(user).Equipments, weapon)->UpgradeNum, 1u);
    EXPECT_EQ(upgrade(3, weaponBook, false).status, static_cast<int>(RefusalCode::InvalidArgument));  // a jump of two
    EXPECT_EQ(upgrade(2, Stack(302), false).status, static_cast<int>(RefusalCode::InvalidArgument));  // the wrong book
    EXPECT_EQ(upgrade(0, weaponBook, false).status, 0);                                               // down one
    // The roll that went down used the last book. The two refused calls before it took none, or it
    // would have been refused as well.
    EXPECT_EQ(upgrade(1, weaponBook, false).status, static_cast<int>(RefusalCode::FailedPrecondition));  // none left
    // Counts accepted rolls and not gains: one up, one without effect and one down.
    EXPECT_EQ(OkAs<GetMissionCountsOutput>("/IUserService/GetMissionCounts", Body(Text(user)), user).WeaponUpgradeNum,
              3);

    // A costume takes the other book.
    EXPECT_EQ(client
                  ->Call("/IUserService/UpgradeEquipment",
                         Args(Text(user), hero->CostumeID, 1u, Stack(302), false, std::uint8_t{2}), {user})
                  .status,
              0);
}

TEST_F(OperationsTest, TheNthLimitBreakTakesNRunes) {
    const auto runes = OkAs<ServerShared::UserItem>("/IDebugService/AddItem", Args(Text(user), 401u, 4u));
    EXPECT_EQ(runes.Num, 4u);  // the amount added
    // The hero's record and the rune stack are both named by record id, and how many runes are
    // taken is left to the server.
    const auto limitBreak = [&](const Text& stack) {
        return client->Call("/IUserService/AddCharacterLimitBreak", Args(hero->ID, stack), {user}).status;
    };
    EXPECT_EQ(limitBreak(runes.ID), 0);
    EXPECT_EQ(limitBreak(runes.ID), 0);
    // The first break took one rune and the second took two, which leaves one of the four.
    EXPECT_EQ(Held(401), 1u);
    EXPECT_EQ(limitBreak(runes.ID), static_cast<int>(RefusalCode::FailedPrecondition));  // three needed
    const auto other = OkAs<ServerShared::UserItem>("/IDebugService/AddItem", Args(Text(user), 402u, 10u));
    EXPECT_EQ(limitBreak(other.ID), static_cast<int>(RefusalCode::InvalidArgument));  // another character's runes
    // The two refused breaks left the grade as it was.
    EXPECT_EQ(Snapshot(user).Characters->front()->EvolutionNum, 2u);
    EXPECT_EQ(OkAs<GetMissionCountsOutput>("/IUserService/GetMissionCounts", Body(Text(user)), user).CharacterEvolveNum,
              2);
}

TEST_F(OperationsTest, SignInLinksAnswerEmptyTexts) {
    // The token and secret that were sent do not come back: the reply has both keys, each with an
    // empty text.
    EXPECT_EQ(Ok("/IUserService/UpdateTwitterData", Args(Text(user), Text("t"), Text("s")), user).body,
              (Bytes{0x82, 0xA5, 'T', 'o', 'k', 'e', 'n', 0xA0, 0xA6, 'S', 'e', 'c', 'r', 'e', 't', 0xA0}));
    EXPECT_EQ(Ok("/IUserService/UpdatePlatformConnectionData", Args(Text(user), Text("t")), user).body,
              (Bytes{0x81, 0xA5, 'T', 'o', 'k', 'e', 'n', 0xA0}));
}

TEST_F(OperationsTest, TheMasterBlobIsServedAsBinWithItsInstallTime) {
    // The comparison is byte for byte: the server hands out the blob as it was installed and does
    // not build it anew.
    EXPECT_EQ(ServedBlob(), TestMasterBlob());
    const RawReply date = Ok("/IUserService/GetMasterUpdateDate", kNilBody);
    EXPECT_EQ(wire::Deserialize<wire::Timestamp>(date.body).seconds, ManualClock::kStart);
    // Two bytes of extension header and four of seconds, the shortest form of a MessagePack
    // timestamp. It applies because the time has no fraction of a second.
    EXPECT_EQ(date.body.size(), 6u);  // the 4-byte timestamp
}

TEST_F(OperationsTest, DebugGrantsAnswerWhatTheMenuAdds) {
    const RawReply orbs = Ok("/IDebugService/AddOrb", Args(Text(user), 25u));
    // 50 + 25 = 75 free orbs, which fits in a single byte. The reply gives the new balance and not
    // the amount added.
    EXPECT_EQ(orbs.body, (Bytes{0x82, 0xA7, 'F', 'r', 'e', 'e', 'O', 'r', 'b', 75, 0xA3, 'O', 'r', 'b', 0x00}));
    EXPECT_EQ(wire::Deserialize<std::uint32_t>(Ok("/IDebugService/AddGold", Args(Text(user), 5u)).body), 1005u);
    // An account holds each character once, so adding it again answers with the record that is
    // already there.
    const auto first = OkAs<ServerShared::UserCharacter>("/IDebugService/AddCharacter", Args(Text(user), 2u));
    const auto again = OkAs<ServerShared::UserCharacter>("/IDebugService/AddCharacter", Args(Text(user), 2u));
    EXPECT_EQ(first.ID, again.ID);
    const auto none = OkAs<ServerShared::UserItem>("/IDebugService/AddItem", Args(Text(user), 104u, 0u));
    EXPECT_EQ(none.Num, 0u);
    EXPECT_EQ(Held(104), 0u);
    // An item the master does not know is refused, while adding none of a known one is fine.
    EXPECT_EQ(client->Call("/IDebugService/AddItem", Args(Text(user), 999u, 1u)).status,
              static_cast<int>(RefusalCode::NotFound));
}

TEST_F(OperationsTest, MaintenanceAnswers99ToTheUserServiceOnly) {
    EXPECT_EQ(Ok("/IAdminService/SetMaintenanceMode", Body(true)).body, Bytes{0xC0});
    EXPECT_EQ(client->Call("/IUserService/GetUser", Body(Text(user)), {user}).status, 99);
    EXPECT_EQ(client->Call("/IUserService/Login", kNilBody).status, 99);
    EXPECT_EQ(client->Call("/IUserService/GetMasterData", kNilBody).status, 99);
    // The debug service still works during maintenance, and the gold it grants is checked at the
    // end.
    Ok("/IDebugService/AddGold", Args(Text(user), 1u));
    Restart();  // the flag is kept
    EXPECT_EQ(client->Call("/IUserService/GetUser", Body(Text(user)), {user}).status, 99);
    // The admin service must stay reachable during maintenance, or the mode could not be switched
    // off again.
    Ok("/IAdminService/SetMaintenanceMode", Body(false));
    EXPECT_EQ(Snapshot(user).Gold, 1001u);
}

TEST_F(OperationsTest, AnUploadedMasterIsCheckedThenServedAndUsed) {
    master::DatabaseBuilder builder = TestMasterBuilder();
    wire::Bytes next = builder.Build();
    // Three bytes that do not form a master at all.
    EXPECT_EQ(client->Call("/IAdminService/UpdateMaster", Body(Blob{{1, 2, 3}})).status,
              static_cast<int>(RefusalCode::InvalidArgument));
    // A master that can be read but has a single stage and no characters. It is refused as well,
    // so an upload is checked for its content and not just its format.
    master::DatabaseBuilder noHero;
    noHero.Append(std::vector<master::Stage>{{.ID = 1}});
    EXPECT_EQ(client->Call("/IAdminService/UpdateMaster", Body(Blob{noHero.Build()})).status,
              static_cast<int>(RefusalCode::InvalidArgument));

    // A price change shows at once in the rules and in the blob served.
    master::MemoryDatabase db(next);
    // The patch starts from the test master, so the upload differs in two rows: a potion for 1
    // gold and a new event stage, 300.
    master::ImmutableBuilder patch = db.ToImmutableBuilder();
    patch.Diff(std::vector<master::OtherShop>{{.ID = kPotionOffer, .ItemID = 101, .PriceGold = 1}});
    patch.Diff(std::vector<master::ValentineStage>{{.ID = 300}});
    next = patch.Build().ToDatabaseBuilder().Build();
    // Moves the clock off the start, so that the time of the upload can be told from that of the
    // first install.
    clock.Advance(std::chrono::seconds(60));
    EXPECT_EQ(Ok("/IAdminService/UpdateMaster", Body(Blob{next})).body, Bytes{0xC0});
    // The new price applies without a restart: 1000 - 1 = 999, where the old price would leave
    // 900.
    EXPECT_EQ(OkAs<BuyItemOutput>("/IUserService/BuyItemByGold", Args(Text(user), kPotionOffer), user).Gold, 999u);
    EXPECT_TRUE(ByMaster(Snapshot(user).EventStages, 300));  // an event added later opens at the next fetch
    // Neither refused upload nor the game's own copy may show up here, just the bytes of the last
    // accepted upload.
    EXPECT_EQ(ServedBlob(), next);
    EXPECT_EQ(wire::Deserialize<wire::Timestamp>(Ok("/IUserService/GetMasterUpdateDate", kNilBody).body).seconds,
              ManualClock::kStart + 60);
    Restart();  // the upload outlives a restart on the same content
    EXPECT_EQ(ServedBlob(), next);
}

}  // namespace
}  // namespace server::testing
