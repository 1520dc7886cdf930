// Stamina between server updates: one point per 180 s since the record's update time, up to the maximum. The
// server's record is the truth; these only count on from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/objects/component.h"
#include "platform/objects/type.h"
#include "platform/os/clock.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace shell {

/// Seconds for one point of stamina.
inline constexpr std::int32_t kStaminaRecoverySeconds = 180;

/// An ISO 8601 date-time with "Z" or an offset ("2021-02-01T03:04:05+09:00", fractions allowed). None when the
/// text is not one.
std::optional<yk::Instant> ParseIsoInstant(std::string_view text);

/// The update time of a stamina record; a text that does not parse counts as `now`.
yk::Instant StaminaUpdateTime(std::string_view updatedAt, yk::Instant now);

/// The stamina now: unchanged at or above the maximum (it may exceed it), otherwise whole periods since the update
/// time added and capped at the maximum. A device clock behind the update time counts as no time elapsed.
std::uint32_t CountStamina(std::uint32_t current, std::uint32_t max, yk::Instant updatedAt, yk::Instant now);

}  // namespace shell

/// Shows the stamina between server updates: it counts points up locally from the values it was given, shows
/// "current / max", a countdown to the next point (or "MAX") and a bar. Nothing is shown or counted before `Init`;
/// points counted here are never written back.
class StaminaManager : public yk::Component {
public:
    static constexpr std::int32_t RecoveryUnitSeconds = shell::kStaminaRecoverySeconds;

    static void Describe(yk::Type<StaminaManager>& type);

    void Init(std::int32_t now, std::int32_t max, yk::Instant recoveryStartTime);
    std::int32_t Point() const { return _nowStaminaNum; }
    std::int32_t MaxPoint() const { return _maxStaminaNum; }
    bool IsStaminaFull() const { return _nowStaminaNum >= _maxStaminaNum; }
    /// Adds both amounts, without a cap and without moving the recovery interval.
    void Recovery(std::int32_t orbAmount, std::int32_t itemAmount);

    void Update() override;
    void UpdateStamina();
    void UpdateStaminaBar();

private:
    void ShowStatus();

    yk::Ref<yk::ui::Text> _recoveryTimeLabel;
    yk::Ref<yk::ui::Text> _apStatusLabel;
    yk::Ref<yk::ui::Image> _hpBar;
    std::int32_t _nowStaminaNum = 0;
    std::int32_t _maxStaminaNum = 0;
    yk::Instant _recoveryStartTime;
    bool _isInitializeFinished = false;
};
