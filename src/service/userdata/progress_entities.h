#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/async/observable.h"
#include "platform/async/task.h"
#include "service/userdata/user_structures.h"

namespace userdata {

/// A request that an entity raises for a use case to serve. Whoever raised it may await `done`; a failure nobody
/// awaits goes to the error log.
struct ServeRequest {
    yk::TaskSource<> done;
};

/// A claim of the next day of one login bonus.
struct BonusClaim {
    std::uint32_t loginBonusMasterID = 0;
    yk::TaskSource<> done;
};

/// The user's mission counters, as the mission screen shows them; filled on request.
class MissionCountEntity {
public:
    std::int32_t TotalLoginDays() const { return _counts.TotalLoginDays; }
    const std::map<std::uint32_t, std::uint32_t>& CharacterUseCount() const { return _counts.CharacterUseCount; }
    const std::map<std::uint32_t, std::uint32_t>& HeguiBeatNum() const { return _counts.HeguiBeatNum; }
    std::int32_t MainStoryPlayNum() const { return _counts.MainStoryPlayNum; }
    std::int32_t WeaponGetNum() const { return _counts.WeaponGetNum; }
    std::int32_t CostumeGetNum() const { return _counts.CostumeGetNum; }
    std::int32_t WeaponUpgradeNum() const { return _counts.WeaponUpgradeNum; }
    std::int32_t CharacterEvolveNum() const { return _counts.CharacterEvolveNum; }
    std::int32_t OpenTreasureNum() const { return _counts.OpenTreasureNum; }
    std::int32_t MedalGetNum() const { return _counts.MedalGetNum; }

    /// Takes over all ten counters.
    void UpdateCounts(const MissionCounts& counts) { _counts = counts; }
    /// Back to the counters of a fresh entity.
    void Reset() { _counts = {}; }

    /// Asks for the counters and goes on at once.
    void Get() { _get.OnNext({}); }
    /// Asks for the counters; completes once they have been taken over, or fails with the call.
    yk::Task<> GetAsync();
    yk::Observable<ServeRequest> OnGetAsObservable() const { return _get.AsObservable(); }

private:
    MissionCounts _counts;
    yk::Subject<ServeRequest> _get;
};

/// The user's login-bonus state: null until fetched. A day may be claimed once per calendar day in Japan.
class LoginBonusDataEntity {
public:
    const std::shared_ptr<const LoginBonusData>& Data() const { return _data; }
    void UpdateData(LoginBonusData data) { _data = std::make_shared<const LoginBonusData>(std::move(data)); }
    /// Back to no data, as for a user never fetched.
    void Reset() { _data = nullptr; }

    /// Asks for a fetch; the task completes once the request has been raised, not when the data has come.
    yk::Task<> UpdateFromServer();
    /// Asks for a fetch; completes once the data has been stored, or fails with the call.
    yk::Task<> UpdateFromServerAsync();
    /// Asks to claim the next day of the bonus and goes on at once.
    void GetBonus(std::uint32_t loginBonusMasterID) { _getBonus.OnNext({loginBonusMasterID, {}}); }
    /// Asks to claim; completes once the claim is stored, or fails with its refusal.
    yk::Task<> GetBonusAsync(std::uint32_t loginBonusMasterID);

    /// True unless the bonus was last claimed on today's date, both dates taken in Japan (UTC+9).
    bool CheckCanGet(std::uint32_t loginBonusMasterID) const;
    /// Days claimed so far; 0 without data.
    std::uint32_t GetCount(std::uint32_t loginBonusMasterID) const;

    yk::Observable<ServeRequest> OnUpdateFromServerAsObservable() const { return _updateFromServer.AsObservable(); }
    yk::Observable<BonusClaim> OnGetBonusAsObservable() const { return _getBonus.AsObservable(); }

private:
    std::shared_ptr<const LoginBonusData> _data;
    yk::Subject<ServeRequest> _updateFromServer;
    yk::Subject<BonusClaim> _getBonus;
};

/// The user's event points. Nothing fills it.
class EventPointEntity {
public:
    const std::optional<std::vector<EventPoint>>& List() const { return _list; }

private:
    std::optional<std::vector<EventPoint>> _list;
};

/// The calendar day in Japan (UTC+9, no daylight saving) of an instant, counted from 1970-01-01.
std::int64_t TokyoDay(std::int64_t unixSeconds);

using IMissionCountEntity = MissionCountEntity;
using ILoginBonusDataEntity = LoginBonusDataEntity;
using IEventPointEntity = EventPointEntity;

}  // namespace userdata
