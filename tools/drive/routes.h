// Scripted routes through the game, for the tests and the benchmarks that start where a player gets to: each is a
// few driver commands, one a line, and a longer route is written as the shorter ones it goes through.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace yk::drive::routes {

namespace detail {
template <const std::string_view&... Parts>
struct Joined {
    static constexpr auto text = [] {
        std::array<char, (Parts.size() + ...)> joined{};
        auto at = joined.begin();
        ((at = std::ranges::copy(Parts, at).out), ...);
        return joined;
    }();
};
}  // namespace detail

/// Routes one after the other, as one route.
template <const std::string_view&... Parts>
inline constexpr std::string_view kThen{detail::Joined<Parts...>::text.data(), detail::Joined<Parts...>::text.size()};

/// A new account from the title: the terms, the name and the download question, up to its first story, which it
/// leaves playing.
inline constexpr std::string_view kToTheFirstStory =
    "wait-scene Title\nframes 240\ntap Tap\nwait Agree\ntap Agree\nwait Ok\ntap Name\ntype Aki\ntap Ok\nwait Yes\n"
    "tap Yes\nwait-scene Story\n";
/// The first story skipped, which leads to the map.
inline constexpr std::string_view kSkipTheFirstStory =
    "frames 240\ntap Story/Engine/UI/Skip\nwait-scene Sortie\nframes 240\n";
/// A screen's tutorial as it greets the first visit: its two pages, then its close button.
inline constexpr std::string_view kTutorialPages = "tap Tutorial/Right\nframes 5\ntap Tutorial/Close\n";
inline constexpr std::string_view kFrames10 = "frames 10\n";
/// The same, and the few frames it takes to go.
inline constexpr std::string_view kCloseTutorial = kThen<kTutorialPages, kFrames10>;
/// A new account from the title to the map, its first story skipped and the map's tutorial closed.
inline constexpr std::string_view kToTheMap = kThen<kToTheFirstStory, kSkipTheFirstStory, kCloseTutorial>;

/// The day's login bonus, which greets the first visit home, closed.
inline constexpr std::string_view kCloseBonus = "wait CloseBonus\nframes 40\ntap CloseBonus\nwait-gone CloseBonus\n";
inline constexpr std::string_view kTapHome = "tap Home\nwait-scene Home\n";
/// From the map to home, with the day's login bonus closed.
inline constexpr std::string_view kMapToHome = kThen<kTapHome, kCloseBonus>;
/// From home to the map of the story.
inline constexpr std::string_view kHomeToMap =
    "tap Sortie\nwait \"ストーリー\"\ntap \"ストーリー\"\nwait-scene Sortie\n";
/// From the map through the second stage's stand-by window into its battle, a few seconds in.
inline constexpr std::string_view kMapToStageTwo =
    "tap StageNode2\nwait Stage2\ntap Stage2\nwait \"出撃準備\"\ntap \"出撃\"\nwait-scene Battle\nframes 200\n";

/// From home's open menu to the first character's detail window, through the roster; the tutorials of both
/// greet the first visit and are closed.
inline constexpr std::string_view kMenuToTheRoster = "tap Menu/Grid/Character\nwait Slot0\nframes 30\n";
inline constexpr std::string_view kRosterToTheFirstDetail = "tap Slot0\nwait DetailClose\nframes 30\n";
inline constexpr std::string_view kMenuToTheFirstDetail =
    kThen<kMenuToTheRoster, kCloseTutorial, kRosterToTheFirstDetail, kCloseTutorial>;

/// A later start of an account that has played: the tap and the download question, up to home.
inline constexpr std::string_view kBackToHome =
    "wait-scene Title\nframes 240\ntap Tap\nwait Yes\ntap Yes\nwait-scene Home\n";
inline constexpr std::string_view kRestart = "restart\n";
/// A new account up to its first story, then the game started again, up to home; the login bonus is left open.
inline constexpr std::string_view kRestartedAtHome = kThen<kToTheFirstStory, kRestart, kBackToHome>;

}  // namespace yk::drive::routes
