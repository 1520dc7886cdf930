// Plays the real game from a script: an offscreen window, a virtual clock, and only the player's devices.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_host.h"
#include "drive/screen_query.h"
#include "platform/os/clock.h"
#include "platform/os/random.h"

namespace yk::drive {

/// A command that did not do what it said; the message is one line.
class DriveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct DriverOptions {
    /// Without a data folder the run gets a fresh one of its own, removed at the end, so that runs repeat.
    GameOptions game;
    std::uint64_t seed = 1;
    /// Adds the game's parts to each host; the whole game unless a test wants less.
    std::function<void(GameHost&)> install;
    std::string firstScene = "Scenes/Title";
    /// Frames that a wait may take before it fails (60 frames are one second of game time).
    int waitFrames = 600;
    std::filesystem::path content = ContentBesideProgram();
    /// Looks at the screen as drawn (see `CheckScreen`) at every picture, before every tap and drag, and after every
    /// wait and expectation, and fails the command on a fault; `check on` in a script does the same.
    bool checkScreens = false;
};

/// Runs the game one frame at a time on a manual clock that moves 1/60 s per frame, and acts only through the
/// event pump, as a real keyboard, mouse or touch screen would. It draws only when asked for a picture, so runs
/// are fast, and it repeats a run exactly for the same seed and script. Each start of the game runs its first frame
/// at once, so that the first command finds the screen laid out.
///
/// Commands, one a line (`#` starts a comment):
///     wait-scene NAME   wait TARGET   wait-gone TARGET   frames N   tap TARGET   drag TARGET TARGET   type TEXT
///     key NAME [FRAMES]   key-down NAME   key-up NAME   expect TARGET   expect-greyed TARGET   shot FILE.png   dump
///     state-hash
///     memory   monkey FRAMES [AVOID...]   restart   advance-clock SECONDS   check [on|off]
/// A target is an object's name or path ("Menu/Start"), or a text that shows, in double quotes. A command fails
/// with DriveError; so does any error logged while it ran, or while the game ends.
class Driver {
public:
    explicit Driver(DriverOptions options, std::ostream& out);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    /// Runs one command line.
    void Execute(std::string_view line);
    /// Runs a script until its end or its first failure, which is printed with its line, and then ends the game.
    /// The last line printed is "frames N, errors N". Returns the exit code: 0 only when every command did what it
    /// said and the game ended cleanly.
    int RunScript(std::istream& script, std::string_view name);
    /// Ends the game as quitting it does, tearing the host down; fails when an error is logged on the way. A command
    /// after it fails, `restart` apart. Nothing once ended.
    void EndGame();
    bool Ended() const { return !_host; }

    /// Game frames run since the driver started; errors logged since then.
    std::int64_t FrameCount() const { return _frames; }
    int ErrorCount() const;

    GameHost& Host() { return *_host; }
    Runtime& Rt() { return _host->Rt(); }
    ManualClock& Clock() { return _clock; }

    void RunFrames(int count);
    void WaitForPendingWork();
    /// The object that a target names, or none; of several, the first that nothing covers.
    GameObject* Find(std::string_view target) const;
    /// Where the target shows on the screen; fails when it is not shown.
    ScreenRect RectOf(std::string_view target) const;
    void Tap(std::string_view target);
    void Drag(std::string_view from, std::string_view to);
    void Type(std::string_view text);
    void Key(std::string_view name, int frames);
    void WaitFor(std::string_view what, const std::function<bool()>& done);
    /// The picture as it stands, drawn now.
    void Shot(const std::filesystem::path& file);
    std::string Dump() const;
    /// Looks at the screen as it would be drawn now, and fails with every fault it finds; a case that a template
    /// says is meant is printed once, with the template and its reason. An icon without a sprite fails once it has
    /// been seen so, with no load out, for a few frames.
    void CheckScreen();
    /// What every look at the screen so far has seen, as `ScreenFindings::sights` words it, restarts included.
    const std::set<std::string>& Sights() const { return _sights; }
    /// The process's memory now and at its peak, the allocator's, and the textures', in MiB, on one line.
    std::string Memory() const;
    std::uint64_t StateHash() const;
    /// Seeded random taps, keys and wheel turns, one action a frame; a tap that would reach an object that one of
    /// `avoid` names (a name or the end of a path) is not made.
    void Monkey(int frames, std::span<const std::string> avoid = {});
    void Restart();

private:
    void StartHost();
    /// Every active object that the target names: texts that show first, then objects, in scene order.
    std::vector<GameObject*> Matches(std::string_view target) const;
    /// A pointer at the object's centre reaches it or a part of it.
    bool Uncovered(GameObject& object) const;
    /// Why a tap at the point would not give its press and its click to the handler that answers for the object;
    /// none when it would.
    std::optional<std::string> TapProblem(std::string_view target, GameObject& object, glm::vec2 point) const;
    void CheckErrors(std::string_view when = "");
    /// The screen check, where it is on.
    void CheckScreenIfOn();
    input::EventPump& Pump() { return _host->Pump(); }

    DriverOptions _options;
    std::ostream& _out;
    ManualClock _clock;
    Random _random;
    std::unique_ptr<GameHost> _host;
    std::unique_ptr<ScreenQuery> _screen;
    std::int64_t _frames = 0;
    int _errorsBefore = 0;
    int _errorsReported = 0;
    int _listener = 0;
    std::string _lastError;
    std::set<std::string> _passesShown;
    std::set<std::string> _sights;
    /// Icons without a sprite as last seen, and the frame since which each has been so.
    std::vector<std::pair<Ref<GameObject>, std::int64_t>> _emptyIconsSince;
    std::filesystem::path _ownDataDir;
};

/// Splits a command line into words; a word in double quotes keeps its spaces and its quotes.
std::vector<std::string> SplitCommand(std::string_view line);

}  // namespace yk::drive
