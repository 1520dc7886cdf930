#include "app/game_host.h"
#include "app/frame_pacer.h"

#include <malloc.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdlib>
#include <random>
#include <thread>

#include "platform/assets/content.h"
#include "platform/assets/scene_loader.h"
#include "platform/objects/scene.h"
#include "platform/os/clock.h"
#include "platform/os/files.h"
#include "platform/os/log.h"
#include "platform/os/random.h"
#include "platform/physics/layers.h"
#include "platform/render/picture_store.h"
#include "shell/core/startup.h"

namespace yk {

namespace {

constexpr int defaultServerPort = 8080;
constexpr int largeBlockBytes = 128 << 10;

std::uint64_t SeedFromSystem() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) | device();
}

}  // namespace

ServerAddress ParseServerAddress(const std::string& text) {
    ServerAddress address;
    const auto colon = text.rfind(':');
    address.host = text.substr(0, colon);
    if (address.host.empty()) throw std::invalid_argument(fmt::format("no host in server address \"{}\"", text));
    if (colon == std::string::npos) return address;
    const std::string port = text.substr(colon + 1);
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), address.port);
    if (error != std::errc{} || end != port.data() + port.size() || address.port < 1 || address.port > 65535)
        throw std::invalid_argument(fmt::format("the port in \"{}\" is not a number from 1 to 65535", text));
    return address;
}

void AddGameOptions(CLI::App& cli, GameOptions& options, std::string_view dataDirDefault) {
    cli.add_option_function<std::string>(
           "--data-dir", [&options](const std::string& dir) { options.dataDir = dir; },
           fmt::format("Folder for saves, settings and the cache (default: {})", dataDirDefault))
        ->type_name("DIR");
    cli.add_option_function<std::string>(
           "--server",
           [&options](const std::string& text) {
               try {
                   options.server = ParseServerAddress(text);
               } catch (const std::invalid_argument& e) {
                   throw CLI::ValidationError("--server", e.what());
               }
           },
           fmt::format("Game server to use (port {} unless given); without it the game hosts its own",
                       defaultServerPort))
        ->type_name("HOST[:PORT]");
    cli.add_flag("--fullscreen", options.fullscreen, "Start in full screen (F11 switches)");
    cli.add_flag("--debug", options.debug,
                 "Print every log line, the player's presses included, and offer the debug options");
}

ParsedCommandLine ParseCommandLine(CLI::App& cli, int argc, char** argv) {
    try {
        cli.parse(argc, argv);
        return {};
    } catch (const CLI::CallForHelp&) {
        fmt::print("{}", cli.help());
        return {0};
    } catch (const CLI::ParseError& e) {
        fmt::print(stderr, "{}: {} (try --help)\n", cli.get_name(), e.what());
        return {2};
    }
}

std::filesystem::path ContentBesideProgram() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "content";
    return (program.parent_path().parent_path() / "content").lexically_normal();
}

GameHost::GameHost(const GameOptions& options, HostSettings settings)
    : _options(options), _settings(std::move(settings)) {
    // Pictures and sounds are decoded into buffers of megabytes that live only until they are uploaded or mixed, and
    // the software rasteriser keeps each texture in a block of its own. The allocator would otherwise raise its
    // threshold for mapping such blocks after the first is freed and keep every later one in its heap, which then
    // never shrinks: a fixed threshold hands them back to the system. It is low enough for most textures of a
    // scene (a 256x128 picture is 128 KiB), so that those a scene change lets go of leave no holes in the heap.
    mallopt(M_MMAP_THRESHOLD, largeBlockBytes);
    // Serialisation is ready before anything is installed: the service link takes the default options when the
    // container starts it, and the game installs its services as soon as it has a host.
    Startup::Initialize();
    Log::SetEcho(_options.debug);
    Clock::SetCurrent(_settings.clock);
    Random::Shared().Seed(_settings.seed.value_or(SeedFromSystem()));

    if (!std::filesystem::exists(_settings.content / "catalog"))
        throw std::runtime_error(
            fmt::format("no compiled content in {} (build the \"content\" target)", _settings.content.string()));
    Folders folders = Folders::Default(_options.dataDir, _settings.content);
    std::filesystem::create_directories(folders.persistent);
    std::filesystem::create_directories(folders.cache);
    RemoveUnfinishedReplacements(folders.persistent);
    RemoveUnfinishedReplacements(folders.cache);
    Folders::SetCurrent(folders);
    Content::Mount(_settings.content);
    UseMountedContent();
    Layers::Forget();  // the layer names come from this content, whatever an earlier game in the process had

    // Without a Wayland display, probing for one only prints noise before the real reason.
    if (!_settings.offscreen && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "x11", 0);

    _runtime = std::make_unique<Runtime>();
    try {
        _window = std::make_unique<render::Window>(
            render::WindowSettings{.fullscreen = _options.fullscreen, .offscreen = _settings.offscreen});
    } catch (...) {
        Teardown();
        throw;
    }
    _renderer = std::make_unique<render::Renderer>(*_window);
    _input = std::make_unique<input::Input>(*_runtime);
    _input->SetTrace(_options.debug);
    _pump = std::make_unique<input::EventPump>(*_input);
    // Components ask for the input like any other service; the host owns it.
    _runtime->Services().BindInstance(std::shared_ptr<input::Input>(std::shared_ptr<void>(), _input.get()));
    // A screen that quits the game asks the pump, as the window's close button would.
    _runtime->Services().BindInstance(std::shared_ptr<input::EventPump>(std::shared_ptr<void>(), _pump.get()));
    UpdateScreen();

    _runtime->AddHook(Phase::Draw, [this] {
        if (_settings.drawEveryFrame && !_minimized) Render();
    });
}

GameHost::~GameHost() {
    Teardown();
}

void GameHost::Teardown() {
    // The run ends first, objects, routines and waiting tasks alike, while the systems they talk to in their last
    // callbacks and destructors are still there.
    if (_runtime) _runtime->Shutdown();
    while (!_parts.empty()) _parts.pop_back();
    _pump.reset();
    _input.reset();
    _renderer.reset();
    _window.reset();
    _runtime.reset();
    if (Content::Mounted()) Content::Unmount();
    Clock::SetCurrent(nullptr);
}

void GameHost::Start() {
    for (auto& install : _installers) install(*this);
    LoadFirstScene();
}

void GameHost::LoadFirstScene() {
    if (_settings.firstScene.empty()) return;
    if (!SceneLoader::Exists(_settings.firstScene)) {
        Log::Warning("there is no scene \"{}\" yet: the screen stays empty", _settings.firstScene);
        return;
    }
    Log::Info("starting at {}", _settings.firstScene);
    SceneLoader::LoadAsync(_settings.firstScene, LoadSceneMode::Single);
}

void GameHost::UpdateScreen() {
    const render::RectInt viewport = _window->Viewport();
    _input->SetScreen({.windowSize = _window->Size(),
                       .drawableSize = _window->DrawableSize(),
                       .viewport = {viewport.x, viewport.y, viewport.width, viewport.height},
                       .referenceSize = glm::vec2(render::referenceSize)});
}

void GameHost::HandleWindow(const input::WindowReport& report) {
    if (report.quit) _quit = true;
    if (report.toggleFullscreen) _window->ToggleFullscreen();
    if (report.minimized && *report.minimized != _minimized) {
        _minimized = *report.minimized;
        _runtime->SendApplicationPause(_minimized);
    }
    if (report.lowMemory) {
        // What no scene holds goes: the assets kept for the next load, then the pictures kept for a scene's return.
        Resources::UnloadUnused();
        render::PictureStore::Instance().ReleaseUnused();
    }
    // The size is read again every frame anyway: a full-screen switch may not report itself at once.
}

void GameHost::Frame() {
    HandleWindow(_pump->Poll());
    UpdateScreen();
    _runtime->Frame();
}

void GameHost::Render() {
    CollectDraws();
    DrawCollected();
}

void GameHost::CollectDraws() {
    _drawList.Clear();
    _cameras.clear();
    for (auto& source : _drawSources) source(_drawList, _cameras);
}

void GameHost::DrawCollected() {
    _renderer->Render(_drawList, _cameras);
}

int GameHost::Run() {
    Start();
    Clock& clock = Clock::Current();
    const bool drawing = _settings.drawEveryFrame;
    FramePacer pacer(clock.Steady());
    while (!_quit) {
        const int frames = pacer.Due(clock.Steady());
        if (frames == 0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(pacer.NextDue() - clock.Steady()));
            continue;
        }
        // Only the last of the frames that are due is drawn.
        for (int i = 0; i < frames && !_quit; ++i) {
            _settings.drawEveryFrame = drawing && i == frames - 1;
            Frame();
        }
        _settings.drawEveryFrame = drawing;
        if (drawing && !_minimized) _window->Present();
    }
    return 0;
}

}  // namespace yk
