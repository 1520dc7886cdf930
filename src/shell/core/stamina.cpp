/*
 * Works out stamina that grows with time. The free functions turn a stored timestamp and count
 * into the stamina at a given moment. StaminaManager keeps a running count for the screen: Init
 * gives it the start values, and each Update then adds the points due and redraws the labels and
 * the bar. Until Init has run, Update does nothing.
 */
#include "shell/core/stamina.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <chrono>

namespace shell {

namespace {

// Reads exactly `digits` decimal digits at `pos`.
std::optional<int> Digits(std::string_view text, std::size_t& pos, int digits) {
    if (pos + digits > text.size()) return std::nullopt;
    int value = 0;
    for (int i = 0; i < digits; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // Moves on only after success; a failed read leaves `pos` where it was.
    pos += digits;
    return value;
}

// The text is raised to upper case before comparing, so `c` must be a capital or a sign; 't' and
// 'z' in the text match too. A mismatch leaves `pos` alone, which lets the caller try another
// character.
bool Expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || std::toupper(static_cast<unsigned char>(text[pos])) != c) return false;
    ++pos;
    return true;
}

double Seconds(yk::Instant instant) {
    return static_cast<double>(instant.seconds) + instant.nanos * 1e-9;
}

}  // namespace

std::optional<yk::Instant> ParseIsoInstant(std::string_view text) {
    std::size_t pos = 0;
    const auto year = Digits(text, pos, 4);
    if (!year || !Expect(text, pos, '-')) return std::nullopt;
    const auto month = Digits(text, pos, 2);
    if (!month || !Expect(text, pos, '-')) return std::nullopt;
    const auto day = Digits(text, pos, 2);
    if (!day || !(Expect(text, pos, 'T') || Expect(text, pos, ' '))) return std::nullopt;
    const auto hour = Digits(text, pos, 2);
    if (!hour || !Expect(text, pos, ':')) return std::nullopt;
    const auto minute = Digits(text, pos, 2);
    if (!minute || !Expect(text, pos, ':')) return std::nullopt;
    const auto second = Digits(text, pos, 2);
    if (!second) return std::nullopt;

    std::int32_t nanos = 0;
    if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
        ++pos;
        // The first digit is worth 100,000,000 ns, so ".25" gives 250,000,000. After nine digits
        // the scale is 0 and further ones add nothing.
        int scale = 100'000'000;
        const std::size_t first = pos;
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
            nanos += (text[pos] - '0') * scale;
            scale /= 10;
            ++pos;
        }
        if (pos == first) return std::nullopt;
    }

    std::int64_t offset = 0;
    if (Expect(text, pos, 'Z')) {
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        const int sign = text[pos] == '-' ? -1 : 1;
        ++pos;
        const auto offsetHours = Digits(text, pos, 2);
        if (!offsetHours) return std::nullopt;
        if (pos < text.size() && text[pos] == ':') ++pos;
        const auto offsetMinutes = Digits(text, pos, 2);
        if (!offsetMinutes) return std::nullopt;
        // Subtracted at the end to reach UTC: 09:30:00+09:00 becomes 00:30:00.
        offset = sign * (*offsetHours * 3600 + *offsetMinutes * 60);
    } else {
        // A time without a zone is refused, since its instant would be ambiguous.
        return std::nullopt;
    }
    if (pos != text.size()) return std::nullopt;

    const std::chrono::year_month_day date{std::chrono::year(*year), std::chrono::month(*month),
                                           std::chrono::day(*day)};
    // Rejects days such as 30 February. Second 60 is let through for leap seconds and counts as
    // the start of the next minute.
    if (!date.ok() || *hour > 23 || *minute > 59 || *second > 60) return std::nullopt;
    const auto days = std::chrono::sys_days(date).time_since_epoch().count();
    return yk::Instant{days * 86400 + *hour * 3600 + *minute * 60 + *second - offset, nanos};
}

// An unreadable time counts as `now`, so no recovery time has passed.
yk::Instant StaminaUpdateTime(std::string_view updatedAt, yk::Instant now) {
    return ParseIsoInstant(updatedAt).value_or(now);
}

std::uint32_t CountStamina(std::uint32_t current, std::uint32_t max, yk::Instant updatedAt, yk::Instant now) {
    // Stamina above the maximum is kept, not cut down to it.
    if (current >= max) return current;
    // A clock behind the stored time counts as no time passed, so stamina never drops.
    const double elapsed = std::max(0.0, Seconds(now) - Seconds(updatedAt));
    const double value = std::min(elapsed / kStaminaRecoverySeconds + current, static_cast<double>(max));
    // Part points are cut off: 10 stamina and two and a half periods give 12.5, so 12, if the
    // maximum allows it.
    return static_cast<std::uint32_t>(value);
}

}  // namespace shell

YK_COMPONENT(StaminaManager)

void StaminaManager::Describe(yk::Type<StaminaManager>& type) {
    type.Field("_recoveryTimeLabel", &StaminaManager::_recoveryTimeLabel)
        .Field("_apStatusLabel", &StaminaManager::_apStatusLabel)
        .Field("_hpBar", &StaminaManager::_hpBar);
}

void StaminaManager::Init(std::int32_t now, std::int32_t max, yk::Instant recoveryStartTime) {
    _nowStaminaNum = now;
    _maxStaminaNum = max;
    _recoveryStartTime = recoveryStartTime;
    _isInitializeFinished = true;
}

// Not capped: 90 of 100 plus 50 shows as 140 / 100, and timed recovery then rests.
void StaminaManager::Recovery(std::int32_t orbAmount, std::int32_t itemAmount) {
    _nowStaminaNum += orbAmount + itemAmount;
}

void StaminaManager::Update() {
    if (!_isInitializeFinished) return;
    // Goes first, so the bar shows the count of this same frame.
    UpdateStamina();
    UpdateStaminaBar();
}

void StaminaManager::ShowStatus() {
    if (_apStatusLabel) _apStatusLabel->SetText(fmt::format("{} / {}", _nowStaminaNum, _maxStaminaNum));
}

void StaminaManager::UpdateStamina() {
    if (_nowStaminaNum >= _maxStaminaNum) {
        ShowStatus();
        if (_recoveryTimeLabel) _recoveryTimeLabel->SetText("MAX");
        return;
    }
    const yk::Instant now = yk::Clock::Current().Now();
    double elapsed = (now.seconds - _recoveryStartTime.seconds) + (now.nanos - _recoveryStartTime.nanos) * 1e-9;
    // Exactly one period does not count a point yet.
    while (elapsed > RecoveryUnitSeconds && _nowStaminaNum < _maxStaminaNum) {
        elapsed -= RecoveryUnitSeconds;
        // The start moves by whole periods only, so the rest carries over: after two and a half
        // periods, two points are added and half a period remains counted.
        _recoveryStartTime.seconds += RecoveryUnitSeconds;
        ++_nowStaminaNum;
    }
    ShowStatus();
    if (!_recoveryTimeLabel) return;
    if (_nowStaminaNum >= _maxStaminaNum) {
        _recoveryTimeLabel->SetText("MAX");
        return;
    }
    // Adding 1 before the cut rounds part seconds up: 89.4 seconds left shows 01:30. The loop
    // leaves at most one period elapsed here, so the label does not reach 00:00.
    const auto remaining = static_cast<std::int64_t>(RecoveryUnitSeconds - elapsed + 1);
    _recoveryTimeLabel->SetText(fmt::format("{:02}:{:02}", remaining / 60, remaining % 60));
}

void StaminaManager::UpdateStaminaBar() {
    if (!_hpBar) return;
    const float ratio = static_cast<float>(_nowStaminaNum) / static_cast<float>(_maxStaminaNum);
    // Stamina above the maximum still gives just a full bar.
    _hpBar->SetFillAmount(std::min(ratio, 1.0f));
}
