// The shell played through the driver: a first start up to the first story, and the ways back to home.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "support/driver_test.h"

namespace yk::testing {

/// The first start of a new player: terms, name, download question, and the first story.
inline constexpr std::string_view kFirstStart =
    "wait-scene Title\nframes 240\ntap Tap\nwait Agree\ntap Agree\nwait Ok\ntap Name\ntype Aki\ntap Ok\nwait Yes\n"
    "tap Yes\nwait-scene Story";

/// A later start: the tap, the download question, and home.
inline constexpr std::string_view kStartToHome =
    "wait-scene Title\nframes 240\ntap Tap\nwait Yes\ntap Yes\nwait-scene Home\nwait-gone Cover";

}  // namespace yk::testing
