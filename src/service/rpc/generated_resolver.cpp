/*
 * Turns lists of record types into the rows of one formatter table, nearly all of it at compile
 * time. The hand-written lists are filtered down to the types that satisfy wire::Record and joined
 * with the master records into Records. The field list of each record is then walked for the
 * enums, vectors and maps its members hold, and those types followed by the records make up Rows.
 * At run time only two function-local statics remain: the table built from Rows and the resolver
 * instance.
 */
#include "service/rpc/generated_resolver.h"

#include <tuple>
#include <type_traits>
#include <utility>

#include "masterdata/records.h"
#include "resources/external_resources/external_resources.h"
#include "service/protocol/legacy.h"
#include "service/protocol/outputs.h"
#include "service/protocol/user_data.h"
#include "service/userdata/local_records.h"

namespace service {
namespace {

namespace out = ServerShared::Outputs;
namespace legacy = ServerShared::Legacy;
using Version = OrvLib::Modules::ExternalResources::ExternalResources::Version;

// Names types without holding any. Being distinct from std::tuple, it marks a list that RecordsOf
// still has to filter.
template <class... T>
struct TypeList {};

using Outputs =
    TypeList<out::AddCharacterLimitBreakOutput, out::ClearStageOutput, out::EnterStageOutput, out::ReadStoryOutput,
             out::UpdateCharacterCostumeOutput, out::UpdateCharacterSkillsOutput, out::UpdateCharacterWeaponOutput,
             out::UpdatePartyOutput, out::UpgradeEquipmentOutput, out::AddEventPointOutput, out::BuyEquipmentOutput,
             out::BuyGoldOutput, out::BuyItemOutput, out::CreateUserOutput, out::GetEventPointOutput,
             out::GetLoginBonusDataOutput, out::GetLoginBonusOutput, out::GetMailsOutput, out::GetMissionCountsOutput,
             out::GetUserDataFromUserIdAndAccountConnectionDataOutput, out::GetUserOutput, out::OpenTreasureOutput,
             out::ReceiveUserMailItemsOutput, out::RecoveryStaminaOutput, out::UpdatePlatformConnectionDataOutput,
             out::UpdateTwitterDataOutput>;

using UserData = TypeList<ServerShared::MailContent, ServerShared::MailItem, ServerShared::PlayerData,
                          ServerShared::UserCharacter, ServerShared::UserEquipment, ServerShared::UserEventStage,
                          ServerShared::UserItem, ServerShared::UserLoginBonus, ServerShared::UserMail,
                          ServerShared::UserParty, ServerShared::UserStage, ServerShared::UserStamina>;

using LocalRecords = TypeList<userdata::Account, userdata::SystemData>;

// The earlier interface's records; those without a wire form drop out below.
using Earlier = TypeList<
    legacy::AddCharacterContent, legacy::AddCharacterLimitBreakContent, legacy::AddCharacterResult,
    legacy::AddEquipmentContent, legacy::AddGoldContent, legacy::AddGoldResult, legacy::AddItemContent,
    legacy::AddItemResult, legacy::AddOrbContent, legacy::AddOrbResult, legacy::BuyItemCntent, legacy::BuyItemResult,
    legacy::ClearStageContent, legacy::ClearStageResult, legacy::ContinueContent, legacy::ContinueResult,
    legacy::CreateMemberContent, legacy::CreateMemberResult, legacy::EnterStageContent, legacy::EnterStageResult,
    legacy::GetEquipmentsResult, legacy::GetMailPresentsContent, legacy::GetOpenStagesResult, legacy::GetUserDataResult,
    legacy::LoginResult, legacy::OpenTreasureContent, legacy::OpenTreasureContent::ItemData,
    legacy::OpenTreasureContent::EquipmentData, legacy::OpenTreasureResult, legacy::ReadStoryContent,
    legacy::ReadStoryResult, legacy::RecoveryStaminaContent, legacy::RecoveryStaminaResult,
    legacy::UpdateCharacterCostumeContent, legacy::UpdateCharacterSkillsContent, legacy::UpdateCharacterSkillsResult,
    legacy::UpdateCharacterWeaponContent, legacy::UpgradeEquipmentContent, legacy::BuyEquipmentContent,
    legacy::BuyEquipmentResult, legacy::GetCharactersContent, legacy::GetCharactersResult, legacy::GetEquipmentsContent,
    legacy::GetItemsContent, legacy::GetItemsResult, legacy::GetMailContent, legacy::GetMailResult,
    legacy::GetNewsResult, legacy::GetOpenStagesContent, legacy::GetPartiesContent, legacy::GetPartiesResult,
    legacy::LoginContent, legacy::UpdateCharacterEquipmentsContent, legacy::UpdateCharacterEquipmentsResult,
    legacy::UpdatePartyContent, legacy::UpdatePartyResult, legacy::VersionCheckResult>;

using AssetVersion = TypeList<Version, Version::Info>;

// One type or none, as a tuple, so that joining the tuples drops the rest: if only A of A and B is
// a record, the result is std::tuple<A>. A listed type that fails wire::Record vanishes here
// without a compile error.
template <class T>
using KeepIfRecord = std::conditional_t<wire::Record<T>, std::tuple<T>, std::tuple<>>;

// Left undefined, so a list of any other kind fails to compile.
template <class List>
struct RecordsOf;
// The tuples are joined only inside decltype, so no record is ever constructed; the listed order
// is kept.
template <class... T>
struct RecordsOf<TypeList<T...>> {
    using type = decltype(std::tuple_cat(std::declval<KeepIfRecord<T>>()...));
};
// Master records skip the filter, so each of them must have the Describe() that MemberRowsOf asks
// for.
template <class... T>
struct RecordsOf<master::RecordList<T...>> {
    using type = std::tuple<T...>;
};

using Records = decltype(std::tuple_cat(
    std::declval<RecordsOf<master::AllRecords>::type>(), std::declval<RecordsOf<Outputs>::type>(),
    std::declval<RecordsOf<UserData>::type>(), std::declval<RecordsOf<LocalRecords>::type>(),
    std::declval<RecordsOf<Earlier>::type>(), std::declval<RecordsOf<AssetVersion>::type>()));

// The value a member holds under its nil wrappers.
template <class M>
struct Unwrapped {
    using type = M;
};
// Recurses, so nested wrappers come off too: an optional shared_ptr to const X ends as X.
template <class M>
struct Unwrapped<std::optional<M>> : Unwrapped<M> {};
// Const is dropped so that the row is keyed by the plain type. Wrappers inside a collection stay:
// an optional vector of shared_ptr<X> ends as the vector of shared_ptr<X>.
template <class M>
struct Unwrapped<std::shared_ptr<M>> : Unwrapped<std::remove_const_t<M>> {};

// A member's enum or collection gets a row of its own; its records have theirs already.
template <class M, class V = typename Unwrapped<M>::type>
using MemberRow =
    std::conditional_t<std::is_enum_v<V> || wire::detail::IsVector<V>::value || wire::detail::IsMap<V>::value,
                       std::tuple<V>, std::tuple<>>;

template <class F>
struct FieldValue;
template <class R, class M>
struct FieldValue<wire::Field<R, M>> {
    using type = M;
};
// A computed entry counts like a stored one, so a collection that is only written still gets its
// row.
template <class R, class V>
struct FieldValue<wire::ComputedField<R, V>> {
    using type = V;
};

template <class Fields>
struct MemberRowsOfFields;
// Repeats are not removed: two fields of the same enum E yield E twice.
template <class... F>
struct MemberRowsOfFields<std::tuple<F...>> {
    using type = decltype(std::tuple_cat(std::declval<MemberRow<typename FieldValue<F>::type>>()...));
};

// Describe() is only named inside decltype and never runs. The cv-qualifiers must go because the
// specialization above matches a plain std::tuple.
template <class R>
using MemberRowsOf = typename MemberRowsOfFields<std::remove_cv_t<decltype(R::Describe().fields)>>::type;

template <class List>
struct AllMemberRows;
// Goes one level deep: a vector of vectors adds only the outer vector, and a record held as a
// member adds nothing, so it has to stand in a list of its own.
template <class... R>
struct AllMemberRows<std::tuple<R...>> {
    using type = decltype(std::tuple_cat(std::declval<MemberRowsOf<R>>()...));
};

using Rows = decltype(std::tuple_cat(std::declval<AllMemberRows<Records>::type>(), std::declval<Records>()));

}  // namespace

// The constructor is private, so this is the way to the one instance; C++ makes the first call's
// initialization thread-safe.
const GeneratedResolver& GeneratedResolver::Instance() {
    static const GeneratedResolver instance;
    return instance;
}

// Built on the first call and then shared, so the returned reference stays valid until static
// destruction.
const wire::FormatterTable& GeneratedResolverGetFormatterHelper::lookup() {
    static const wire::FormatterTable table = wire::FormatterTableOf<Rows>::Make();
    return table;
}

}  // namespace service
