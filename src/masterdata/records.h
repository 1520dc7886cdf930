#pragma once

// The 36 master records and the one list of them, in database order. That order is the order of the database's
// tables, of the tables in a blob written from a database, and of validation.

#include "masterdata/character_records.h"
#include "masterdata/item_records.h"
#include "masterdata/record.h"
#include "masterdata/stage_records.h"

// X(Record) for every master record; the table's name in the blob is the record's name.
#define YOIAKARI_MASTER_TABLES(X)  \
    X(CharacterStandingImage)      \
    X(MonsterStatus)               \
    X(LoginBonus)                  \
    X(LoginBonusDetail)            \
    X(CharacterLevel)              \
    X(ShopVoice)                   \
    X(RewardList)                  \
    X(GoldShop)                    \
    X(Equipment)                   \
    X(Chapter)                     \
    X(Event)                       \
    X(CharacterHomeVoice)          \
    X(CharacterSkillOpenCondition) \
    X(Tutorial)                    \
    X(EquipmentStatus)             \
    X(CharacterSkill)              \
    X(Stage)                       \
    X(StageMission)                \
    X(MonsterDrop)                 \
    X(Help)                        \
    X(Treasure)                    \
    X(VisualDictionary)            \
    X(FashionShop)                 \
    X(News)                        \
    X(EquipmentUpgrade)            \
    X(Item)                        \
    X(Tips)                        \
    X(OtherShop)                   \
    X(OrbShop)                     \
    X(MissionDetails)              \
    X(StageNode)                   \
    X(ValentineStage)              \
    X(Monster)                     \
    X(Mission)                     \
    X(Character)                   \
    X(UserRank)

namespace master {

#define YOIAKARI_MASTER_TABLE_NAME(Record) \
    template <>                            \
    inline constexpr std::string_view kTableNameOf<Record> = #Record;
YOIAKARI_MASTER_TABLES(YOIAKARI_MASTER_TABLE_NAME)
#undef YOIAKARI_MASTER_TABLE_NAME

template <class... T>
struct RecordList {
    static constexpr std::size_t size = sizeof...(T);
};

namespace detail {
template <class List>
struct DropFirst;
template <class First, class... Rest>
struct DropFirst<RecordList<First, Rest...>> {
    using type = RecordList<Rest...>;
};
}  // namespace detail

#define YOIAKARI_MASTER_RECORD_ENTRY(Record) , Record
/// The 36 record types in database order.
using AllRecords = detail::DropFirst<RecordList<void YOIAKARI_MASTER_TABLES(YOIAKARI_MASTER_RECORD_ENTRY)>>::type;
#undef YOIAKARI_MASTER_RECORD_ENTRY

static_assert(AllRecords::size == 36);

}  // namespace master
