/*
 * Plays the game off screen from text commands, on a clock that moves by a fixed step each frame.
 * RunScript hands lines to Execute, which splits them and calls the Driver's actions; these look
 * up objects by target, push input to the game and move it on with RunFrames, where logged errors
 * turn into DriveError. The actions share the host and a screen query made from it, so the query
 * is created after the host and dropped before it. A script stops at its first failing line, but
 * the game is still ended and the totals printed.
 */
#include "drive/driver.h"

#include <chrono>
#include <thread>

#include "platform/async/main_queue.h"

#include <unistd.h>

#include <charconv>
#include <istream>
#include <ostream>

#include "app/installers.h"
#include "drive/screen_check.h"
#include "platform/objects/runtime.h"
#include "platform/objects/scene.h"
#include "platform/objects/transform.h"
#include "platform/os/log.h"
#include "platform/os/memory.h"
#include "platform/render/image.h"
#include "platform/render/picture_store.h"
#include "platform/render/texture.h"

namespace yk::drive {

namespace {

constexpr double frameSeconds = 1.0 / 60.0;
// Real seconds that work outside the main thread may take before a frame gives up on it: a call to the server the
// game hosts waits as long for its answer, so that it is answered before the next frame however slow the machine.
constexpr int pendingWorkSeconds = 60;
// Frames that an icon which its cell shows may go without a sprite, once its load is back.
constexpr int iconPatienceFrames = 10;
// A drag moves in this many steps, one a frame, so that it passes the UI's drag threshold gradually.
constexpr int dragSteps = 8;
// Keys the monkey presses: the game's controls and the dialog keys.
constexpr input::Key monkeyKeys[] = {
    input::Key::Left,   input::Key::Right,     input::Key::Up,     input::Key::Down,   input::Key::Space,
    input::Key::J,      input::Key::LeftShift, input::Key::U,      input::Key::I,      input::Key::O,
    input::Key::Alpha1, input::Key::Alpha2,    input::Key::Return, input::Key::Escape,
};

// The size test keeps a lone quote character from counting as both the opening and the closing
// one; callers cut one character off each end.
bool IsQuoted(std::string_view target) {
    return target.size() >= 2 && target.front() == '"' && target.back() == '"';
}

// The number must fill the whole text: "12x" stops early, an empty text or an overflow sets the
// error, and "-3" parses but is refused as negative.
int ParseCount(std::string_view text, std::string_view what) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < 0)
        throw DriveError(fmt::format("{} \"{}\" is not a count", what, text));
    return value;
}

// The empty catch lets what stod throws on bad or huge input end in the same message as the other
// failures. "1.5s" is refused because only three of its four characters were used.
double ParseSeconds(const std::string& text) {
    try {
        std::size_t used = 0;
        const double value = std::stod(text, &used);
        if (used == text.size() && value >= 0) return value;
    } catch (const std::exception&) {
    }
    throw DriveError(fmt::format("\"{}\" is not a number of seconds", text));
}

input::Key ParseKey(std::string_view name) {
    const auto key = input::KeyFromName(name);
    if (!key) throw DriveError(fmt::format("no key \"{}\"", name));
    return *key;
}

// The counts include the command word itself, so a command with one argument needs two.
void NeedWords(const std::vector<std::string>& words, std::size_t least, std::size_t most, std::string_view usage) {
    if (words.size() < least || words.size() > most) throw DriveError(fmt::format("usage: {}", usage));
}

// A scene that is still loading does not match. "Town" fits both a scene of that name and the path
// "Scenes/Town".
bool SceneMatches(const Scene& scene, std::string_view name) {
    return scene.IsLoaded() &&
           (scene.Name() == name || scene.Path() == name || scene.Path() == "Scenes/" + std::string(name));
}

// FNV-1a: xor in a byte, then multiply by the prime. The separator makes "ab" followed by "c" hash
// differently from "a" followed by "bc".
void Hash(std::uint64_t& hash, std::string_view bytes) {
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    hash ^= 0xff;  // field separator
    hash *= 0x100000001b3ull;
}

// The arithmetic relies on the letters, and likewise the digits, standing in unbroken order in the
// Key enumeration. Upper and lower case share a key; Type sends the character itself as text
// beside it.
std::optional<input::Key> KeyForCharacter(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<input::Key>(static_cast<int>(input::Key::A) + (c - 'a'));
    if (c >= 'A' && c <= 'Z') return static_cast<input::Key>(static_cast<int>(input::Key::A) + (c - 'A'));
    if (c >= '0' && c <= '9') return static_cast<input::Key>(static_cast<int>(input::Key::Alpha0) + (c - '0'));
    if (c == ' ') return input::Key::Space;
    return std::nullopt;
}

/// The object's name is `name`, or, for a name with a slash, its path is or ends with it.
bool Named(const GameObject& object, std::string_view name) {
    if (name.find('/') == std::string_view::npos) return object.Name() == name;
    const std::string full = object.Path();
    // The character before the match must be a slash: "Menu/Close" fits "Root/Menu/Close" but not
    // "Root/SubMenu/Close".
    return full == name ||
           (full.size() > name.size() && full.ends_with(name) && full[full.size() - name.size() - 1] == '/');
}

}  // namespace

// Quotes stay on their words, because Matches treats a quoted target differently. A # starts a
// comment only where a word would begin, so "a#b" is one word, and a # inside quotes is kept.
std::vector<std::string> SplitCommand(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        std::size_t end = i;
        if (line[i] == '"') {
            end = line.find('"', i + 1);
            if (end == std::string_view::npos) throw DriveError("a quote is not closed");
            ++end;
        } else {
            while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
        }
        words.emplace_back(line.substr(i, end - i));
        i = end;
    }
    return words;
}

Driver::Driver(DriverOptions options, std::ostream& out)
    : _options(std::move(options)), _out(out), _random(_options.seed) {
    if (!_options.install) _options.install = InstallGame;
    // The process id and this object's address keep drivers that run at the same time apart. A
    // folder given by the caller is not recorded as our own, so the destructor leaves it alone.
    if (!_options.game.dataDir) {
        _ownDataDir = std::filesystem::temp_directory_path() /
                      fmt::format("yoiakari-drive-{}-{}", ::getpid(), reinterpret_cast<std::uintptr_t>(this));
        // An earlier process with the same id may have left a folder here; the game must not start
        // from its data.
        std::filesystem::remove_all(_ownDataDir);
        _options.game.dataDir = _ownDataDir;
    }
    // The log's count may already hold errors from before this driver, so later counts are taken
    // relative to this one. It is read before the host starts, so errors during the start count.
    _errorsBefore = Log::ErrorCount();
    // Errors that the game keeps from its log fail a run as well: a run without --debug must prove as much.
    _listener = Log::AddListener(
        [this](const LogEntry& entry) {
            if (entry.type == LogType::Error || entry.type == LogType::Exception || entry.type == LogType::Assert)
                _lastError =
                    entry.context.empty() ? entry.message : fmt::format("{} ({})", entry.message, entry.context);
        },
        true);
    try {
        StartHost();
    } catch (...) {
        // A game that could not start ends here, while the listener of its last log lines is still alive.
        _screen.reset();
        _host.reset();
        // A destructor does not run for an object whose constructor throws, so the listener, which
        // points at this object, is removed here.
        Log::RemoveListener(_listener);
        throw;
    }
}

// The order matters: the listener outlives the host to hear its last log lines, and the folder
// goes once the game no longer uses it. The error code form of remove_all keeps a failed removal
// from throwing out of the destructor.
Driver::~Driver() {
    _screen.reset();
    _host.reset();
    Log::RemoveListener(_listener);
    std::error_code ignored;
    if (!_ownDataDir.empty()) std::filesystem::remove_all(_ownDataDir, ignored);
}

// Serves both the first start and a restart. The old game is gone before the new one is made; the
// clock, the frame count and the data folder carry on, so a restarted game meets what the earlier
// one saved.
void Driver::StartHost() {
    _screen.reset();
    _host.reset();
    // Seeded again so that the monkey makes the same draws after a restart as after the first
    // start.
    _random.Seed(_options.seed);
    _host = std::make_unique<GameHost>(_options.game, HostSettings{.offscreen = true,
                                                                   .drawEveryFrame = false,
                                                                   .clock = &_clock,
                                                                   .content = _options.content,
                                                                   .seed = _options.seed,
                                                                   .firstScene = _options.firstScene,
                                                                   .hostedServerPatience = pendingWorkSeconds});
    _host->AddInstaller(_options.install);
    _host->Start();
    _screen = ScreenQuery::For(_host->Rt());
    // Nothing is laid out, and nothing can be seen or touched, before the first frame.
    RunFrames(1);
}

int Driver::ErrorCount() const {
    return Log::ErrorCount() - _errorsBefore;
}

// The count is marked as reported before the throw, so a caller that catches it can go on without
// meeting the same errors again. Three errors logged in one frame give one exception, which quotes
// the last.
void Driver::CheckErrors(std::string_view when) {
    if (ErrorCount() <= _errorsReported) return;
    _errorsReported = ErrorCount();
    throw DriveError(fmt::format("an error was logged{}: {}", when, _lastError));
}

// Calling it twice does no harm: without a host it returns at once. Afterwards Execute accepts
// nothing but a restart.
void Driver::EndGame() {
    if (!_host) return;
    // Errors of the commands were theirs; only what the end itself logs fails it.
    _errorsReported = ErrorCount();
    _screen.reset();
    _host.reset();
    CheckErrors(" while the game ended");
}

// The errors are checked after each frame, so a failure in the third of ten frames stops the run
// there. A count of zero runs nothing.
void Driver::RunFrames(int count) {
    for (int i = 0; i < count; ++i) {
        WaitForPendingWork();
        _clock.Advance(frameSeconds);
        _host->Frame();
        ++_frames;
        CheckErrors();
    }
}

void Driver::WaitForPendingWork() {
    // Worker loads and server calls land in the same frame on every run: a frame starts only once they are back.
    auto start = std::chrono::steady_clock::now();
    while (PendingWork::Count() > 0) {
        // Measured in real time, since the game's clock stands still while this loop waits.
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(pendingWorkSeconds))
            throw DriveError(
                fmt::format("work outside the main thread did not come back within {} s", pendingWorkSeconds));
        // The short sleep leaves the processor to the workers being waited for.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// Texts that show come first, then active objects by name. An object whose name equals its text is
// listed twice, so more than one entry does not prove more than one object.
std::vector<GameObject*> Driver::Matches(std::string_view target) const {
    std::vector<GameObject*> found;
    const bool quoted = IsQuoted(target);
    const std::string_view name = quoted ? target.substr(1, target.size() - 2) : target;
    // In quotes a target is a text that shows, or else a name that may hold spaces.
    if (quoted)
        for (const auto& shown : _screen->Texts())
            if (shown.text == name) found.push_back(shown.object);
    for (const auto& scene : _host->Rt().Scenes())
        scene->ForEachObject([&](GameObject& object) {
            if (object.ActiveInHierarchy() && Named(object, name)) found.push_back(&object);
        });
    return found;
}

bool Driver::Uncovered(GameObject& object) const {
    const auto rect = _screen->RectOf(object);
    if (!rect) return false;
    GameObject* top = _screen->TopAt(rect->Center());
    // A hit on the object's own branch counts, so a label on top of its button does not cover it.
    // If nothing is hit, the object counts as uncovered only when the screen does not know its
    // pointer targets, as the miss then proves nothing.
    return top ? OnOneBranch(*top, object) : !_screen->KnowsPointerTargets();
}

GameObject* Driver::Find(std::string_view target) const {
    const std::vector<GameObject*> found = Matches(target);
    // A single match is returned even if it is covered; it is for the caller to find out whether a
    // pointer reaches it.
    if (found.size() < 2) return found.empty() ? nullptr : found.front();
    // Of several, the one that a pointer at its centre reaches, as the player would pick it out.
    for (GameObject* object : found)
        if (Uncovered(*object)) return object;
    return found.front();
}

// Tells two failures apart: no active object or text matches, or one does but has no rectangle on
// the screen.
ScreenRect Driver::RectOf(std::string_view target) const {
    GameObject* object = Find(target);
    if (!object) throw DriveError(fmt::format("nothing shows as {}", target));
    auto rect = _screen->RectOf(*object);
    if (!rect) throw DriveError(fmt::format("{} is not on the screen", target));
    return *rect;
}

void Driver::Tap(std::string_view target) {
    GameObject* object = Find(target);
    // RectOf repeats the search and throws when it finds nothing, so the object is not null from
    // here on.
    glm::vec2 point = RectOf(target).Center();
    if (_screen->KnowsPointerTargets()) {
        // Of several, the one whose own handler a tap reaches, as the player would pick it out.
        std::optional<std::string> problem = TapProblem(target, *object, point);
        // The first match without a problem wins. If none qualifies, the error describes the
        // object that Find chose, not the last one tried.
        for (GameObject* other : Matches(target)) {
            if (!problem) break;
            const auto rect = _screen->RectOf(*other);
            if (other == object || !rect || TapProblem(target, *other, rect->Center())) continue;
            object = other;
            point = rect->Center();
            problem.reset();
        }
        if (problem) throw DriveError(*problem);
        // Reaching this line means that TapProblem found nothing wrong, which it reports only for
        // an object with a handler, so the pointer can be dereferenced.
        if (_screen->Greyed(*_screen->HandlerOf(*object)))
            throw DriveError(fmt::format("{} is not interactable: a player's tap there does nothing", target));
    }
    Pump().PushMouseMove(point);
    Pump().PushMouseButton(input::MouseButton::Left, true, point);
    // A frame between press and release lets the game see the button held, as with a real click.
    RunFrames(1);
    Pump().PushMouseButton(input::MouseButton::Left, false, point);
    RunFrames(1);
}

// An empty result means that the tap works. Otherwise the tests run from the most basic cause to
// the most particular: nothing hit, covered by something else, no handler, click lost, and last a
// press that goes elsewhere.
std::optional<std::string> Driver::TapProblem(std::string_view target, GameObject& object, glm::vec2 point) const {
    // The click must reach the target's own handler: a label's button, but not the panel behind a part that takes
    // no pointer.
    const TapReach reach = _screen->TapAt(point);
    if (!reach.hit)
        return fmt::format("the pointer reaches nothing at the centre of {} (clipped, or not a target)", target);
    GameObject* own = _screen->HandlerOf(object);
    if (own && reach.press == own && !reach.lostClick) return std::nullopt;
    const std::string takes = reach.press ? fmt::format("the tap goes to {}", reach.press->Path()) : "nothing takes it";
    if (!OnOneBranch(*reach.hit, object))
        return fmt::format("{} is covered by {}, and {}", target, reach.hit->Path(), takes);
    if (!own) return fmt::format("{} answers no tap: nothing on it or above it takes a pointer", target);
    // The press reaching the right handler was accepted above unless the click was lost, so
    // lostClick is set here.
    if (reach.press == own)
        return fmt::format("the press on {} goes to {}, but the click is lost: it belongs to {}", target, own->Path(),
                           reach.lostClick->Path());
    return fmt::format("the pointer at {} lands on {} and {}, not to {}", target, reach.hit->Path(), takes,
                       own->Path());
}

// Both ends are looked up before the button goes down, so a missing target leaves no button held,
// and later movement of the end object does not change the path.
void Driver::Drag(std::string_view from, std::string_view to) {
    const glm::vec2 start = RectOf(from).Center();
    const glm::vec2 end = RectOf(to).Center();
    Pump().PushMouseMove(start);
    Pump().PushMouseButton(input::MouseButton::Left, true, start);
    RunFrames(1);
    for (int step = 1; step <= dragSteps; ++step) {
        // The steps divide the way evenly: step 4 of 8 is half way and step 8 lands exactly on the
        // end. With the press and the release the drag takes ten frames.
        Pump().PushMouseMove(glm::mix(start, end, static_cast<float>(step) / dragSteps));
        RunFrames(1);
    }
    Pump().PushMouseButton(input::MouseButton::Left, false, end);
    RunFrames(1);
}

void Driver::Type(std::string_view text) {
    // Plain characters come as key presses with their text, as from a keyboard; the rest through the IME: a
    // composition that is then committed.
    std::size_t i = 0;
    while (i < text.size()) {
        if (auto key = KeyForCharacter(text[i])) {
            Pump().PushKey(*key, true);
            Pump().PushText(text.substr(i, 1));
            Pump().PushKey(*key, false);
            ++i;
            continue;
        }
        // The run ends at the next plain character. Bytes of a multi-byte UTF-8 character do not
        // match one, so a character is not split between two runs.
        std::size_t end = i;
        while (end < text.size() && !KeyForCharacter(text[end])) ++end;
        const std::string_view run = text.substr(i, end - i);
        // The composition shows for one frame and is then cleared before its text is committed, so
        // the two are not on screen together.
        Pump().PushComposition(run, 0);
        RunFrames(1);
        Pump().PushComposition("", 0);
        Pump().PushText(run);
        i = end;
    }
    RunFrames(1);
}

// The key is held for at least one frame, even if zero is asked for. With 30 it stays down for
// half a second of game time, and one more frame delivers the release.
void Driver::Key(std::string_view name, int frames) {
    const input::Key key = ParseKey(name);
    Pump().PushKey(key, true);
    RunFrames(std::max(frames, 1));
    Pump().PushKey(key, false);
    RunFrames(1);
}

// Tests before running a frame, so a condition that already holds costs none. The test after the
// loop covers the last frame: with a limit of 2 there are up to three tests around two frames.
void Driver::WaitFor(std::string_view what, const std::function<bool()>& done) {
    for (int i = 0; i < _options.waitFrames; ++i) {
        if (done()) return;
        RunFrames(1);
    }
    if (done()) return;
    throw DriveError(fmt::format("{} did not happen within {} frames", what, _options.waitFrames));
}

void Driver::Shot(const std::filesystem::path& file) {
    // Frames are not drawn as they run, since the host starts with drawEveryFrame off, so the
    // picture must be rendered before its pixels are read.
    _host->Render();
    render::SavePng(_host->Renderer().ReadPixels(), file);
}

// Lists the active objects by path, with their centre if they have a rectangle, and then the texts
// that show. Scenes without root objects are left out.
std::string Driver::Dump() const {
    std::string dump;
    const Scene* active = _host->Rt().ActiveScene();
    dump += fmt::format("scene {}\n", active ? active->Name() : "(none)");
    for (const auto& scene : _host->Rt().Scenes()) {
        if (scene->RootObjects().empty()) continue;
        dump += fmt::format("[{}]\n", scene->Name());
        scene->ForEachObject([&](GameObject& object) {
            if (!object.ActiveInHierarchy()) return;
            dump += fmt::format("  {}", object.Path());
            if (auto rect = _screen->RectOf(object))
                dump += fmt::format(" at ({:.0f}, {:.0f})", rect->Center().x, rect->Center().y);
            if (_screen->Tappable(object)) dump += " [tap]";
            dump += '\n';
        });
    }
    for (const auto& shown : _screen->Texts())
        dump += fmt::format("text \"{}\" on {}\n", OneLine(shown.text), shown.object->Path());
    return dump;
}

// Faults of the moment throw together in one message. An empty icon becomes a fault only after it
// has stayed empty for some frames, which takes more than one call to find out.
void Driver::CheckScreen() {
    const ScreenFindings found = drive::CheckScreen(Rt(), *_screen, _host->Input().ScreenSize());
    // Sights build up over the whole run, while a pass is printed the first time it is met and
    // then kept quiet.
    _sights.insert(found.sights.begin(), found.sights.end());
    for (const std::string& pass : found.passes)
        if (_passesShown.insert(pass).second) _out << fmt::format("screen: lets pass {}\n", pass);
    std::vector<std::string> faults = found.faults;
    // An icon's sprite comes a few frames after its load, which must itself be back, and no completion left.
    const auto queue = detail::CurrentQueue().lock();
    // A missing queue counts as an empty one.
    const bool arrived = PendingWork::Count() == 0 && (!queue || queue->Empty());
    // Rebuilt on each check from the icons that are empty now. One that has got its sprite drops
    // out, and its count starts afresh if it is empty again later.
    std::vector<std::pair<Ref<GameObject>, std::int64_t>> emptySince;
    for (const auto& [icon, fault] : found.emptyIcons) {
        const auto seen = std::ranges::find_if(_emptyIconsSince, [&](const auto& e) { return e.first.Get() == icon; });
        const std::int64_t since = seen != _emptyIconsSince.end() ? seen->second : _frames;
        emptySince.emplace_back(Ref<GameObject>(icon), since);
        // An icon first seen empty at frame 100 is a fault from frame 110 on. Frames spent loading
        // count towards that, but nothing is reported until the load is back.
        if (arrived && _frames - since >= iconPatienceFrames)
            faults.push_back(fmt::format("{} for {} frames", fault, _frames - since));
    }
    _emptyIconsSince = std::move(emptySince);
    if (faults.empty()) return;
    std::string all;
    for (const std::string& fault : faults) all += (all.empty() ? "" : "; ") + fault;
    throw DriveError(fmt::format("the screen shows {} fault{}: {}", faults.size(), faults.size() == 1 ? "" : "s", all));
}

void Driver::CheckScreenIfOn() {
    if (_options.checkScreens) CheckScreen();
}

std::string Driver::Memory() const {
    const MemoryUse use = ReadMemoryUse();
    const auto figures = render::PictureStore::Instance().GetFigures();
    const auto mib = [](std::size_t bytes) { return static_cast<double>(bytes) / (1 << 20); };
    return fmt::format(
        "memory resident {:.1f} MiB, peak {:.1f}, heap in use {:.1f}, heap free {:.1f}, textures {:.1f}, "
        "pictures kept for a return {:.1f}\n",
        mib(use.resident), mib(use.peakResident), mib(use.heapInUse), mib(use.heapFree),
        mib(render::Texture::LiveBytes()), mib(figures.unusedBytes));
}

// Covers scene names, object paths, each object's own active flag, positions and the texts that
// show, in the order they are visited, so a change of order changes the hash too.
std::uint64_t Driver::StateHash() const {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const auto& scene : _host->Rt().Scenes()) {
        Hash(hash, scene->Name());
        scene->ForEachObject([&](GameObject& object) {
            Hash(hash, object.Path());
            const glm::vec3 p = object.GetTransform().Position();
            // Three decimals hide most tiny differences in floating point that mean nothing to the
            // game.
            Hash(hash, fmt::format("{}:{:.3f},{:.3f},{:.3f}", object.ActiveSelf(), p.x, p.y, p.z));
        });
    }
    for (const auto& shown : _screen->Texts()) Hash(hash, shown.text);
    return hash;
}

// Presses random inputs, one action a frame, drawn from the seeded generator so that a run can be
// repeated. It takes one frame more than asked for, to deliver the final key releases.
void Driver::Monkey(int frames, std::span<const std::string> avoid) {
    const glm::vec2 size = _host->Input().ScreenSize();
    auto point = [&] { return glm::vec2(_random.Range(0.0f, size.x - 1), _random.Range(0.0f, size.y - 1)); };
    // Whether the tap reaches an avoided object where it lands: the window takes whole points.
    auto avoided = [&](glm::vec2 at) {
        const input::ScreenMapping& screen = _host->Input().Screen();
        const glm::vec2 lands = screen.ToReference(glm::round(screen.ToWindow(at)));
        // Walks up from the object hit, so naming a panel in the list also spares what lies inside
        // it.
        for (GameObject* reached = _screen->TopAt(lands); reached; reached = reached->Parent())
            if (std::ranges::any_of(avoid, [&](const std::string& name) { return Named(*reached, name); })) return true;
        return false;
    };
    for (int i = 0; i < frames; ++i) {
        // The draw excludes its upper end, as the key index below needs. Of ten equal chances four
        // tap, three press a key, one releases the keys, one turns the wheel, and one, the 9, lets
        // a frame pass without input.
        const int action = _random.Range(0, 10);
        if (action < 4) {
            const glm::vec2 at = point();
            if (!avoid.empty() && avoided(at)) {
                // A spared tap still uses up its frame, so the run keeps its length.
                RunFrames(1);
                continue;
            }
            Pump().PushMouseMove(at);
            Pump().PushMouseButton(input::MouseButton::Left, true, at);
            Pump().PushMouseButton(input::MouseButton::Left, false, at);
        } else if (action < 7) {
            const input::Key key = monkeyKeys[_random.Range(0, static_cast<int>(std::size(monkeyKeys)))];
            Pump().PushKey(key, true);
            // About half of the keys stay down, so that later actions meet held keys, until a
            // release action or the end of the run.
            if (_random.Range(0, 2) == 0) Pump().PushKey(key, false);
        } else if (action < 8) {
            for (input::Key key : monkeyKeys) Pump().PushKey(key, false);
        } else if (action < 9) {
            Pump().PushWheel({0, _random.Range(0, 2) == 0 ? -1.0f : 1.0f});
        }
        RunFrames(1);
    }
    // Keys still held would otherwise act on the commands that follow.
    for (input::Key key : monkeyKeys) Pump().PushKey(key, false);
    RunFrames(1);
}

void Driver::Restart() {
    StartHost();
}

// Runs one line of a script. Empty lines and comments do nothing, and failures leave as
// exceptions, which RunScript reports with the line number.
void Driver::Execute(std::string_view line) {
    const auto words = SplitCommand(line);
    if (words.empty()) return;
    const std::string& command = words[0];
    if (!_host && command != "restart") throw DriveError("the game has ended");
    auto target = [&](std::size_t i) -> std::string_view { return words.at(i); };

    if (command == "wait-scene") {
        NeedWords(words, 2, 2, "wait-scene NAME");
        WaitFor(fmt::format("scene {}", words[1]), [&] {
            const Scene* scene = Rt().ActiveScene();
            return scene && SceneMatches(*scene, words[1]);
        });
        CheckScreenIfOn();
    } else if (command == "wait") {
        NeedWords(words, 2, 2, "wait TARGET");
        WaitFor(fmt::format("{} showing", words[1]), [&] {
            GameObject* object = Find(target(1));
            // A quoted target needs only to be found. A plain name must also have a rectangle on
            // the screen if it is a UI object; one without a RectTransform just has to be active.
            return object && (IsQuoted(words[1]) || _screen->RectOf(*object) || !object->GetRectTransform());
        });
        CheckScreenIfOn();
    } else if (command == "wait-gone") {
        NeedWords(words, 2, 2, "wait-gone TARGET");
        WaitFor(fmt::format("{} going", words[1]), [&] { return Find(target(1)) == nullptr; });
    } else if (command == "frames") {
        NeedWords(words, 2, 2, "frames N");
        RunFrames(ParseCount(words[1], "frames"));
    } else if (command == "tap") {
        NeedWords(words, 2, 2, "tap TARGET");
        // The check comes before the tap, because the tap may change or close the screen that is
        // to be judged. The waits check afterwards, once the screen they wait for is there.
        CheckScreenIfOn();
        Tap(target(1));
    } else if (command == "drag") {
        NeedWords(words, 3, 3, "drag TARGET TARGET");
        CheckScreenIfOn();
        Drag(target(1), target(2));
    } else if (command == "type") {
        NeedWords(words, 2, 99, "type TEXT");
        // The text is the rest of the line, verbatim.
        std::string_view rest = line.substr(line.find("type") + 4);
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
        // Quotes around the text are taken off, which lets it begin with spaces. As the rest comes
        // from the raw line, a # in it is typed and does not start a comment.
        if (IsQuoted(rest)) rest = rest.substr(1, rest.size() - 2);
        Type(rest);
    } else if (command == "key") {
        NeedWords(words, 2, 3, "key NAME [FRAMES]");
        Key(words[1], words.size() == 3 ? ParseCount(words[2], "frames") : 1);
    } else if (command == "key-down" || command == "key-up") {
        NeedWords(words, 2, 2, fmt::format("{} NAME", command));
        // A key pressed this way stays down over the following commands until key-up names it.
        Pump().PushKey(ParseKey(words[1]), command == "key-down");
        RunFrames(1);
    } else if (command == "expect") {
        NeedWords(words, 2, 2, "expect TARGET");
        if (!Find(target(1))) throw DriveError(fmt::format("nothing shows as {}", words[1]));
        CheckScreenIfOn();
    } else if (command == "expect-greyed") {
        NeedWords(words, 2, 2, "expect-greyed TARGET");
        GameObject* object = Find(target(1));
        if (!object) throw DriveError(fmt::format("nothing shows as {}", words[1]));
        GameObject* handler = _screen->HandlerOf(*object);
        // An object without a handler fails as well, so plain text does not pass for a greyed
        // button.
        if (!handler || !_screen->Greyed(*handler))
            throw DriveError(fmt::format("{} is not a button that is shown but not interactable", words[1]));
        CheckScreenIfOn();
    } else if (command == "shot") {
        NeedWords(words, 2, 2, "shot FILE.png");
        Shot(words[1]);
        CheckScreenIfOn();
    } else if (command == "dump") {
        // Sent at once, so that a program reading the driver's output sees it while the game goes on.
        _out << Dump() << std::flush;
    } else if (command == "state-hash") {
        _out << fmt::format("state {:016x}\n", StateHash()) << std::flush;
    } else if (command == "memory") {
        _out << Memory() << std::flush;
    } else if (command == "monkey") {
        NeedWords(words, 2, 99, "monkey FRAMES [AVOID...]");
        // The words after the count are the names to avoid. At least two words are required above,
        // so the span may be empty but does not start past the end.
        Monkey(ParseCount(words[1], "frames"), std::span(words).subspan(2));
    } else if (command == "restart") {
        Restart();
    } else if (command == "check") {
        NeedWords(words, 1, 2, "check [on|off]");
        if (words.size() == 1)
            CheckScreen();
        else if (words[1] == "on" || words[1] == "off")
            _options.checkScreens = words[1] == "on";
        else
            throw DriveError("usage: check [on|off]");
    } else if (command == "advance-clock") {
        NeedWords(words, 2, 2, "advance-clock SECONDS");
        // Moves the clock without running a frame, so the game meets the whole jump in its next
        // one.
        _clock.Advance(ParseSeconds(words[1]));
    } else {
        throw DriveError(fmt::format("no command \"{}\"", command));
    }
    // Catches what was logged by commands that run no frame, such as dump or shot.
    CheckErrors();
}

// Returns 0 when the lines and the end of the game both passed, otherwise 1.
int Driver::RunScript(std::istream& script, std::string_view name) {
    int code = 0;
    std::string line;
    for (int number = 1; std::getline(script, line); ++number) {
        try {
            Execute(line);
        } catch (const std::exception& e) {
            _out << fmt::format("{}:{}: {}: {}\n", name, number, line, e.what());
            code = 1;
            // Later lines count on the state that this one should have reached, so the script goes
            // no further.
            break;
        }
    }
    try {
        // Ended even after a failed line, so that errors from the shutdown are reported too and
        // are part of the total below.
        EndGame();
    } catch (const std::exception& e) {
        _out << fmt::format("{}: at its end: {}\n", name, e.what());
        code = 1;
    }
    _out << fmt::format("frames {}, errors {}\n", _frames, ErrorCount());
    _out.flush();
    return code;
}

}  // namespace yk::drive
