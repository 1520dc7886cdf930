/*
 * Raises requests for mission counters and login bonuses, and answers questions about the
 * login-bonus data held. Each awaited request first checks that its stream has an observer, then
 * publishes an object carrying a task source and returns that source's task, so the serving side
 * decides when and how the wait ends. Whether a bonus can be claimed is judged by Tokyo day
 * numbers, not by elapsed time.
 */
#include "service/userdata/progress_entities.h"

#include "platform/os/clock.h"

namespace userdata {

namespace {
constexpr std::int64_t kTokyoOffsetSeconds = 9 * 3600;
constexpr std::int64_t kSecondsPerDay = 86400;

/// An awaited request that nobody serves would never end.
template <class T>
void RequireServer(const yk::Subject<T>& stream, const char* what) {
    if (!stream.HasObservers()) throw std::logic_error(std::string("nothing serves ") + what);
}
}  // namespace

std::int64_t TokyoDay(std::int64_t unixSeconds) {
    // For example, 54000 (15:00 UTC) becomes 86400, which is day 1; -32401 becomes -1, which
    // divides to 0 with a negative remainder and so gives day -1.
    const std::int64_t local = unixSeconds + kTokyoOffsetSeconds;
    // Floor, so that instants before 1970 (the year-1 default included) fall on the right day.
    return local / kSecondsPerDay - (local % kSecondsPerDay < 0 ? 1 : 0);
}

yk::Task<> MissionCountEntity::GetAsync() {
    RequireServer(_get, "the mission counters");
    ServeRequest request;
    _get.OnNext(request);
    return request.done.GetTask();
}

yk::Task<> LoginBonusDataEntity::UpdateFromServer() {
    try {
        // No observer check is made here: the task fails only if raising the request throws.
        _updateFromServer.OnNext({});
    } catch (...) {
        return yk::Task<>::FromError(std::current_exception());
    }
    return yk::Task<>::FromResult();
}

yk::Task<> LoginBonusDataEntity::UpdateFromServerAsync() {
    RequireServer(_updateFromServer, "the login-bonus data");
    ServeRequest request;
    _updateFromServer.OnNext(request);
    return request.done.GetTask();
}

yk::Task<> LoginBonusDataEntity::GetBonusAsync(std::uint32_t loginBonusMasterID) {
    RequireServer(_getBonus, "the login-bonus claims");
    BonusClaim claim{loginBonusMasterID, {}};
    _getBonus.OnNext(claim);
    return claim.done.GetTask();
}

bool LoginBonusDataEntity::CheckCanGet(std::uint32_t loginBonusMasterID) const {
    if (!_data) return true;
    auto claimed = _data->LoginBonusGetTime.find(loginBonusMasterID);
    if (claimed == _data->LoginBonusGetTime.end()) return true;
    // A claim at 23:59 in Japan can be followed by another at 00:00, and a claim time dated after
    // today gives false.
    return TokyoDay(claimed->second.seconds) < TokyoDay(yk::Clock::Current().Now().seconds);
}

std::uint32_t LoginBonusDataEntity::GetCount(std::uint32_t loginBonusMasterID) const {
    if (!_data) return 0;
    auto count = _data->LoginBonusCounts.find(loginBonusMasterID);
    return count == _data->LoginBonusCounts.end() ? 0 : count->second;
}

}  // namespace userdata
