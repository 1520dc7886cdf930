/*
 * Applies the requests around playing a stage to the account: entering, continuing, clearing,
 * reading a story, opening dropped boxes and refilling stamina. EnterStage leaves the run's id in
 * OpenRun, and ClearStage compares it with the cleared record and then removes it. ClearStage also
 * stores the drops in Boxes, from which OpenTreasure takes them one at a time. Much of the play
 * result comes from the request, so the rules merge it upwards, cap it or check it against the
 * account and the master data.
 */
#include "server/stage_rules.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "server/grants.h"
#include "server/refusal.h"
#include "server/stamina.h"

namespace server {
namespace {

// The order matches the boosts array in EnterStage, which pairs flag and item by index.
constexpr std::array<std::uint32_t, 3> kBoostItems = {201, 202, 203};  // hit points, attack, speed
constexpr std::uint32_t kStaminaPerOrb = 10;
constexpr std::uint32_t kOrbsPerContinue = 1;
constexpr std::size_t kMissionCount = 3;
constexpr std::size_t kMostDrops = 8;  // a stage drops at most four boxes

// An empty result means that the item restores no stamina, and RecoveryStamina refuses it.
std::optional<std::uint32_t> StaminaPerItem(std::uint32_t itemId) {
    switch (itemId) {
        case 101: return 50;
        case 102: return 100;
        case 103:
        case 104: return 200;
        default: return std::nullopt;
    }
}

// A stage record of either kind, seen through its three flags.
struct StageRecord {
    // This and the flags point into the account's own record, so writing through them changes the
    // account, and they hold only while that record stays in place.
    const std::string* id = nullptr;
    std::array<bool*, kMissionCount> flags{};
    bool isEvent = false;
};

template <class T>
StageRecord RecordOf(T& stage, bool isEvent) {
    return {&*stage.ID, {&stage.Mission01Flag, &stage.Mission02Flag, &stage.Mission03Flag}, isEvent};
}

// Main stages are searched first, so an id found in both lists counts as a main stage.
std::optional<StageRecord> FindStageRecord(Account& account, std::uint32_t masterId) {
    if (ServerShared::UserStage* stage = FindStageByMaster(account, masterId)) return RecordOf(*stage, false);
    if (ServerShared::UserEventStage* stage = FindEventStageByMaster(account, masterId)) return RecordOf(*stage, true);
    return std::nullopt;
}

bool IsStageRecordId(const Account& account, const std::string& id) {
    const auto matches = [&](const auto& stage) { return stage.ID == id; };
    return std::ranges::any_of(account.Stages, matches) || std::ranges::any_of(account.EventStages, matches);
}

// Recounts from the flags instead of adding to a running total, so clearing a stage again cannot
// count a medal twice. Records with flags (1,1,0) and (1,0,0) give 3.
std::int32_t CountMedals(const Account& account) {
    std::int32_t medals = 0;
    const auto add = [&](const auto& stage) {
        medals += int{stage.Mission01Flag} + int{stage.Mission02Flag} + int{stage.Mission03Flag};
    };
    std::ranges::for_each(account.Stages, add);
    std::ranges::for_each(account.EventStages, add);
    return medals;
}

// Level and experience only ever go up, compared as one (level, experience) pair.
template <class Level, class Exp>
void KeepHigher(Level& level, Exp& exp, Level sentLevel, Exp sentExp) {
    // From level 5 with 100 exp, a sent (6, 0) is taken whole, although its exp is lower, while
    // (5, 80) changes nothing.
    if (sentLevel > level || (sentLevel == level && sentExp > exp)) {
        level = sentLevel;
        exp = sentExp;
    }
}

}  // namespace

ServerShared::Outputs::EnterStageOutput EnterStage(const RuleContext& context, Account& account,
                                                   ServerShared::Text stageID, ServerShared::Text,
                                                   std::optional<std::int32_t> consumeStamina, bool useHpUp,
                                                   bool useAtkUp, bool useSpdUp,
                                                   ServerShared::Array<std::uint32_t> useCharacterMasterIDs) {
    // A request without a stage id counts as a restart: it skips the record and stamina checks,
    // and a missing boost item does not stop it.
    const bool restart = !stageID || stageID->empty();
    if (!restart && !IsStageRecordId(account, *stageID)) Refuse(RefusalCode::NotFound, "no such stage record");
    // A missing or negative cost becomes 0 before the cast, which would otherwise turn -1 into a
    // huge unsigned number.
    const auto cost = static_cast<std::uint32_t>(std::max(0, consumeStamina.value_or(0)));

    // Stamina is brought up to the present first, so that the check below sees the current amount.
    SettleStamina(account.Stamina, context.now);
    // One point short still passes: a cost of 10 is accepted with 9 held and refused with 8. The
    // sum is 64 bits wide so that adding 1 cannot wrap.
    if (!restart && std::uint64_t{account.Stamina.Current} + 1 < cost) {
        Refuse(RefusalCode::FailedPrecondition,
               fmt::format("{} stamina needed, {} held", cost, account.Stamina.Current));
    }
    const std::array<bool, 3> boosts = {useHpUp, useAtkUp, useSpdUp};
    for (std::size_t i = 0; i < boosts.size(); ++i) {
        if (!boosts[i]) continue;
        ServerShared::UserItem* stack = FindItemByMaster(account, kBoostItems[i]);
        if (stack && stack->Num > 0) {
            --stack->Num;
        } else if (!restart) {
            Refuse(RefusalCode::FailedPrecondition, fmt::format("no item {} to boost with", kBoostItems[i]));
        }
    }
    SpendStamina(account.Stamina, cost, context.now);

    for (const std::uint32_t character : useCharacterMasterIDs.value_or(std::vector<std::uint32_t>{})) {
        std::uint32_t& uses = account.Counters.CharacterUseCount[character];
        uses = SaturatingAdd(uses, 1);
    }
    // Kept until the clear, where ClearStage uses it to tell whether this run was entered.
    account.OpenRun = restart ? "" : *stageID;
    return {};
}

ServerShared::Outputs::ClearStageOutput ClearStage(
    const RuleContext& context, Account& account, std::uint32_t userRank, std::uint32_t userRankPoint,
    ServerShared::Array<std::shared_ptr<ServerShared::UserCharacter>> characters, std::uint32_t openStageMasterID,
    ServerShared::Array<bool> missionFlags, Appended<ServerShared::Array<std::uint32_t>> dropTreasureIDs) {
    if (!missionFlags || missionFlags->size() != kMissionCount) {
        Refuse(RefusalCode::InvalidArgument, "a clear carries three mission flags");
    }
    // Without this check the subtraction below would wrap to 4294967295.
    if (openStageMasterID == 0) Refuse(RefusalCode::NotFound, "no stage before stage 0");
    // The request names the stage that the clear opens, so the cleared one is its predecessor: 8
    // means that stage 7 was cleared.
    const std::uint32_t cleared = openStageMasterID - 1;
    const std::optional<StageRecord> record = FindStageRecord(account, cleared);
    if (!record) Refuse(RefusalCode::NotFound, fmt::format("stage {} is not open", cleared));

    // An open run with an empty id matches any stage; otherwise its id must equal that of the
    // cleared record.
    const bool runOpen = account.OpenRun && (account.OpenRun->empty() || *account.OpenRun == *record->id);
    const bool allDone = std::ranges::all_of(record->flags, [](const bool* flag) { return *flag; });
    // A clear without a matching run costs a skip ticket if all three missions were already done.
    // This must come before the flags are merged below, or a clear that completes the last mission
    // would be charged as well. The count stops at 0.
    if (!runOpen && allDone) account.SkipTicket = std::max(0, account.SkipTicket - 1);

    // Every character record must be the caller's before any is changed.
    std::vector<std::pair<ServerShared::UserCharacter*, const ServerShared::UserCharacter*>> updates;
    // value_or copies the list, but the raw pointers kept in updates stay valid because characters
    // still owns the same objects. Null entries are skipped.
    for (const auto& sent : characters.value_or(std::vector<std::shared_ptr<ServerShared::UserCharacter>>{})) {
        if (!sent) continue;
        ServerShared::UserCharacter* owned = FindCharacter(account, sent->ID);
        if (!owned) Refuse(RefusalCode::NotFound, "no such character record");
        updates.emplace_back(owned, sent.get());
    }
    // If a character was sent twice, both entries are applied in turn and the higher one remains.
    for (const auto& [owned, sent] : updates) KeepHigher(owned->Level, owned->Exp, sent->Level, sent->Exp);
    // The rank is capped while still unsigned, before it is cast to a signed level.
    KeepHigher(account.Level, account.CurrentExp,
               static_cast<std::int32_t>(std::min<std::uint32_t>(userRank, kMaxTotal)), userRankPoint);

    // Flags are only ever set: a mission done earlier stays done when this clear reports false.
    // The medal count follows because it reads these flags.
    for (std::size_t i = 0; i < kMissionCount; ++i) *record->flags[i] = *record->flags[i] || (*missionFlags)[i];
    account.Counters.MedalGetNum = CountMedals(account);
    // Event stages neither count as main story plays nor open a following stage.
    if (!record->isEvent) {
        account.Counters.MainStoryPlayNum =
            static_cast<std::int32_t>(SaturatingAdd(static_cast<std::uint32_t>(account.Counters.MainStoryPlayNum), 1));
        // The record points into the account's stage data, which this call may change, so nothing
        // reads it afterwards.
        OpenStageAfter(context, account, cleared);
    }
    account.OpenRun.reset();

    std::vector<std::uint32_t> drops;
    // A left-out argument and a null list both count as no drops. Ids without a Treasure row are
    // skipped silently, as are those after the first eight valid ones.
    for (const std::uint32_t id : dropTreasureIDs.value.value_or(std::nullopt).value_or(std::vector<std::uint32_t>{}))
        if (context.master.Treasure(id) && drops.size() < kMostDrops) drops.push_back(id);
    // New drops replace boxes still unopened from an earlier clear and restart the count; a clear
    // without drops leaves the earlier boxes alone.
    if (!drops.empty()) account.Boxes = DroppedBoxes{.Closed = std::move(drops), .Opened = 0};
    return {};
}

Nil Continue(const RuleContext&, Account& account) {
    SpendOrbs(account, kOrbsPerContinue);
    return {};
}

ServerShared::Outputs::ReadStoryOutput ReadStory(const RuleContext& context, Account& account,
                                                 std::uint32_t storyMasterID, ServerShared::Array<std::uint32_t>) {
    constexpr std::uint32_t kFirstStory = 1;  // read at the title before the account is first fetched
    // Event stories are accepted with no change to the account.
    if (context.master.EventStage(storyMasterID)) return {};
    const master::Stage* stage = context.master.Stage(storyMasterID);
    // Story 1 passes even without a master row; it then skips the open-stage check and the
    // character grants but still opens what follows.
    if (!stage && storyMasterID != kFirstStory)
        Refuse(RefusalCode::NotFound, fmt::format("no stage {}", storyMasterID));
    if (stage && !FindStageByMaster(account, storyMasterID)) {
        Refuse(RefusalCode::FailedPrecondition, fmt::format("stage {} is not open", storyMasterID));
    }
    OpenStageAfter(context, account, storyMasterID);
    if (stage) {
        for (const std::uint32_t character : stage->OpenCharacterIDs.value_or(std::vector<std::uint32_t>{})) {
            GrantCharacter(context, account, character);
        }
    }
    return {};
}

ServerShared::Outputs::OpenTreasureOutput OpenTreasure(
    const RuleContext& context, Account& account,
    ServerShared::Array<std::shared_ptr<ServerShared::Legacy::OpenTreasureContent::ItemData>> itemDatas,
    ServerShared::Array<std::shared_ptr<ServerShared::Legacy::OpenTreasureContent::EquipmentData>> equipmentDatas,
    std::uint32_t getGold, std::uint32_t useGold, Appended<std::uint32_t> treasureID,
    Appended<std::uint32_t> openedBefore) {
    // The balances are read when the lambda is called, so the same code serves the early returns
    // and the final reply.
    const auto balances = [&]() -> ServerShared::Outputs::OpenTreasureOutput {
        return {.Orb = account.Orb, .FreeOrb = account.FreeOrb, .AfterGold = account.Gold};
    };
    // With a treasure id, the box must be among the closed ones and openedBefore must equal the
    // number opened so far. If a request with openedBefore 0 is repeated after it succeeded,
    // Opened is already 1, so the repeat gets the balances and no second reward. Without an id,
    // the contents are granted with no box check.
    if (treasureID.value) {
        if (!account.Boxes || account.Boxes->Opened != openedBefore.value.value_or(0)) return balances();
        std::vector<std::uint32_t>& closed = account.Boxes->Closed;
        const auto box = std::ranges::find(closed, *treasureID.value);
        if (box == closed.end()) return balances();
        // Only one entry goes, so two boxes with the same id are opened one after the other.
        closed.erase(box);
        ++account.Boxes->Opened;
    }
    for (const auto& item : itemDatas.value_or(decltype(itemDatas)::value_type{})) {
        if (item) AddItems(context, account, item->MasterID, item->Num);
    }
    for (const auto& piece : equipmentDatas.value_or(decltype(equipmentDatas)::value_type{})) {
        if (piece) AddEquipment(context, account, piece->MasterID, piece->Level);
    }
    const std::uint64_t gained = std::uint64_t{account.Gold} + getGold;
    // Spending stops at zero instead of wrapping: 100 held, 50 gained and 200 used give 150 - 150
    // = 0. The cap applies to what is left after spending.
    account.Gold = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(gained - std::min<std::uint64_t>(gained, useGold), kMaxTotal));
    account.Counters.OpenTreasureNum =
        static_cast<std::int32_t>(SaturatingAdd(static_cast<std::uint32_t>(account.Counters.OpenTreasureNum), 1));
    return balances();
}

ServerShared::Outputs::RecoveryStaminaOutput RecoveryStamina(
    const RuleContext& context, Account& account, std::uint32_t consumeOrb,
    std::optional<std::map<std::string, std::uint32_t>> useItems) {
    const std::map<std::string, std::uint32_t> asked = useItems.value_or(std::map<std::string, std::uint32_t>{});
    if (consumeOrb == 0 && asked.empty()) {
        // The debug buttons send nothing at all and expect a full bar.
        if (context.debugEnabled) {
            SettleStamina(account.Stamina, context.now);
            // A bar already above its maximum keeps its surplus.
            account.Stamina.Current = std::max(account.Stamina.Current, account.Stamina.Max);
        }
    } else {
        // The total is 64 bits wide so that large counts do not overflow: 2 orbs and 3 of item 101
        // give 20 + 150 = 170.
        std::uint64_t recovered = std::uint64_t{consumeOrb} * kStaminaPerOrb;
        std::vector<std::pair<ServerShared::UserItem*, std::uint32_t>> spends;
        // This pass only looks up and adds; stacks are reduced after every one has been found and
        // accepted and the orbs are paid.
        for (const auto& [stackId, count] : asked) {
            ServerShared::UserItem* stack = FindItem(account, stackId);
            if (!stack) Refuse(RefusalCode::NotFound, "no such item stack");
            const std::optional<std::uint32_t> perItem = StaminaPerItem(stack->MasterID);
            if (!perItem)
                Refuse(RefusalCode::InvalidArgument, fmt::format("item {} restores no stamina", stack->MasterID));
            // The bag sends counts from before its last refresh: use what is there.
            const std::uint32_t used = std::min(count, stack->Num);
            spends.emplace_back(stack, used);
            recovered += std::uint64_t{used} * *perItem;
        }
        SpendOrbs(account, consumeOrb);
        for (const auto& [stack, used] : spends) stack->Num -= used;
        AddStamina(account.Stamina, recovered, context.now);
    }
    // Settled on every path, so the reply shows current stamina even when nothing was recovered.
    SettleStamina(account.Stamina, context.now);
    std::vector<std::shared_ptr<ServerShared::UserItem>> items;
    // The reply lists the whole bag, including stacks that this call brought down to 0.
    for (const ServerShared::UserItem& item : account.Items)
        items.push_back(std::make_shared<ServerShared::UserItem>(item));
    return {.AfterFreeOrb = account.FreeOrb,
            .AfterUserStamina = std::make_shared<ServerShared::UserStamina>(StaminaOnWire(account.Stamina)),
            .AfterUserItems = std::move(items)};
}

}  // namespace server
