// The whole game as a player meets it, through the driver: its offscreen window (a software rasteriser on a machine
// without a graphics card), its virtual clock, the real scenes, content and hosted server. A battle stage played by
// keys, frame by frame, with the logic, the draw list and the drawing timed apart; the start up to the first
// picture of the title; and the scene changes of an outing. Each reports the process's peak memory so far.
//
// These run once each (a stage plays 40 s of game time), so their figures are the counters, in milliseconds.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "battle/scene/battle_scene.h"
#include "drive/driver.h"
#include "drive/routes.h"
#include "engine/player/player.h"
#include "engine/world/actors/projectile.h"
#include "engine/world/gameplay_system.h"
#include "engine/world/physics/isolated_physics.h"
#include "engine/world/world.h"
#include "outgame/sortie/battle_scene_arg.h"
#include "platform/objects/runtime.h"
#include "platform/objects/scene.h"
#include "platform/os/memory.h"
#include "platform/render/picture_store.h"
#include "platform/render/texture.h"
#include "shell/core/app_scene.h"
#include "shell/core/game_manager.h"

namespace yk {
namespace {

using Steady = std::chrono::steady_clock;

using drive::routes::kToTheMap;

constexpr int kStageFrames = 60 * 40;
constexpr double kFrameSeconds = 1.0 / 60.0;

double Milliseconds(Steady::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

/// User and system time of every thread of the process so far.
double CpuMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double MiB(std::size_t bytes) {
    return static_cast<double>(bytes) / (1 << 20);
}

/// The peak since the last ResetPeakResident (each benchmark starts it over before it makes its game, so that its
/// peak is its own run's, whatever ran before it in the process), and what the process holds now: resident, the
/// allocator's (in use, and freed but kept), every texture, and the pictures that only the store holds, for a
/// scene's return.
void CountMemory(benchmark::State& state) {
    const MemoryUse use = ReadMemoryUse();
    state.counters["peak_mib"] = MiB(use.peakResident);
    state.counters["rss_mib"] = MiB(use.resident);
    state.counters["heap_mib"] = MiB(use.heapInUse);
    state.counters["heap_free_mib"] = MiB(use.heapFree);
    state.counters["textures_mib"] = MiB(render::Texture::LiveBytes());
    state.counters["kept_mib"] = MiB(render::PictureStore::Instance().GetFigures().unusedBytes);
}

void Run(drive::Driver& driver, std::string_view commands) {
    std::istringstream lines{std::string(commands)};
    for (std::string line; std::getline(lines, line);) driver.Execute(line);
}

double Mean(const std::vector<double>& values) {
    return values.empty() ? 0 : std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::ranges::sort(values);
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

battle::BattleScene* Battle() {
    return Runtime::Current().FindObjectOfType<battle::BattleScene>();
}

/// One frame as the game runs it on a window: the run time's frame (logic, physics, animation, layout), the draw
/// list, and the picture. The rasteriser finishes the picture within the frame, as a window's swap would have it,
/// rather than in whatever GL call of the next frame would wait for it.
struct FrameTimes {
    double logic = 0;
    double list = 0;
    double draw = 0;
};
FrameTimes DrawnFrame(drive::Driver& driver) {
    GameHost& host = driver.Host();
    driver.WaitForPendingWork();
    driver.Clock().Advance(kFrameSeconds);
    const auto t0 = Steady::now();
    host.Frame();
    const auto t1 = Steady::now();
    host.CollectDraws();
    const auto t2 = Steady::now();
    host.DrawCollected();
    host.Present();
    glFinish();
    const auto t3 = Steady::now();
    return {Milliseconds(t1 - t0), Milliseconds(t2 - t1), Milliseconds(t3 - t2)};
}

/// Runs the driver's commands with every frame drawn and presented, as the game's window draws them, rather than
/// only the bench's own frames: the rasteriser lets go of the textures that its last picture showed only when it
/// draws the next one, so that frames left undrawn hold a scene that has gone (13 to 18 MiB of the map's and the
/// last battle's pictures while a battle loads) where play would not.
void RunDrawn(drive::Driver& driver, std::string_view commands) {
    GameHost& host = driver.Host();
    host.SetDrawEveryFrame(true);
    const int present = Runtime::Current().AddHook(Phase::EndOfFrame, [&host] {
        host.Present();
        glFinish();
    });
    Run(driver, commands);
    Runtime::Current().RemoveHook(present);
    host.SetDrawEveryFrame(false);
}

/// Keys of a player who runs right, strikes every 24 frames and jumps every 50, as fast as the stage lets it.
void PressKeys(GameHost& host, int frame) {
    auto& pump = host.Pump();
    if (frame % 24 == 0) pump.PushKey(input::Key::J, true);
    if (frame % 24 == 2) pump.PushKey(input::Key::J, false);
    if (frame % 50 == 10) pump.PushKey(input::Key::Space, true);
    if (frame % 50 == 28) pump.PushKey(input::Key::Space, false);
}

/// One battle stage of the two chapters, entered from the map as the stand-by window enters it, played for 40 s
/// of game time or until its goal, drawn every frame at 1280x720, the change to it too. The first frame once the stage
/// is in is reported apart (`first_frame_ms`); the other figures are of the frames after the stage's opening.
void BM_BattleStage(benchmark::State& state) {
    const auto id = static_cast<std::uint32_t>(state.range(0));
    ResetPeakResident();
    std::ostringstream out;
    drive::Driver driver({}, out);
    Run(driver, kToTheMap);
    const auto row = GameManager::Instance()->DB()->StageTable().TryFindByID(id);
    if (!row || row->StageType != 1) {
        state.SkipWithError("not a battle stage");
        return;
    }
    sortie::BattleArgument argument;
    argument.StageData = *row;
    AppSceneManager::Instance().Transition(std::move(argument), false);
    RunDrawn(driver, "wait-scene Battle");
    const FrameTimes first = DrawnFrame(driver);
    RunDrawn(driver, "frames 200\nkey-down Right");

    GameHost& host = driver.Host();
    const int enemies = TorvaneEngine::GameplaySystem::World()->EnemyCount();
    std::vector<double> tick, whole;
    double logic = 0, list = 0, draw = 0;
    int drawCalls = 0, items = 0;
    std::size_t shots = 0;
    const double cpuBefore = CpuMilliseconds();
    for (auto _ : state) {
        for (int frame = 0; frame < kStageFrames && !Battle()->IsGoal(); ++frame) {
            PressKeys(host, frame);
            const FrameTimes times = DrawnFrame(driver);
            logic += times.logic;
            list += times.list;
            draw += times.draw;
            tick.push_back(times.logic + times.list);
            whole.push_back(times.logic + times.list + times.draw);
            drawCalls = std::max(drawCalls, host.Renderer().Stats().drawCalls);
            items = std::max(items, host.Renderer().Stats().items);
            if (frame % 10 == 0) {
                std::size_t flying = 0;
                for (auto* shot : Runtime::Current().FindObjectsOfType<TorvaneEngine::Projectile>())
                    if (shot->Owner().ActiveInHierarchy()) ++flying;
                shots = std::max(shots, flying);
            }
        }
        state.SetIterationTime(Mean(whole) / 1e3);
    }
    const double frames = static_cast<double>(std::max<std::size_t>(whole.size(), 1));
    state.counters["frames"] = static_cast<double>(whole.size());
    state.counters["enemies"] = enemies;
    state.counters["shots_max"] = static_cast<double>(shots);
    state.counters["first_frame_ms"] = first.logic + first.list + first.draw;
    state.counters["tick_ms"] = Mean(tick);  // logic, physics and the draw list
    state.counters["tick_p50_ms"] = Percentile(tick, 0.5);
    state.counters["tick_p99_ms"] = Percentile(tick, 0.99);
    state.counters["tick_max_ms"] = Percentile(tick, 1.0);
    state.counters["logic_ms"] = logic / frames;
    state.counters["list_ms"] = list / frames;
    state.counters["draw_ms"] = draw / frames;
    state.counters["frame_ms"] = Mean(whole);
    state.counters["frame_p99_ms"] = Percentile(whole, 0.99);
    state.counters["fps"] = 1000.0 / std::max(Mean(whole), 1e-6);
    state.counters["cpu_ms"] = (CpuMilliseconds() - cpuBefore) / frames;
    state.counters["draw_calls_max"] = drawCalls;
    state.counters["items_max"] = items;
    CountMemory(state);
}
BENCHMARK(BM_BattleStage)
    ->Arg(2)
    ->Arg(3)
    ->Arg(5)
    ->Arg(6)
    ->Arg(7)
    ->Arg(8)
    ->Arg(11)
    ->Arg(12)
    ->Arg(14)
    ->Arg(15)
    ->Arg(16)
    ->Arg(17)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

/// Every battle stage of the two chapters in one run of the game, as a player goes from one to the next: each entered
/// from the map, played for 10 s of game time as BM_BattleStage plays it, drawn every frame, and left for the map
/// (given up, or refused a continue). What the process holds once back on the map after each stage, resident
/// (`rss_ID_mib`) and in textures (`textures_ID_mib`), and the peak of each stage from leaving the map to being back
/// (`peak_ID_mib`), show whether anything grows from stage to stage.
void BM_StagesInARow(benchmark::State& state) {
    ResetPeakResident();
    std::ostringstream out;
    drive::Driver driver({}, out);
    Run(driver, kToTheMap);
    double peak = MiB(ReadMemoryUse().peakResident);
    for (auto _ : state) {
        for (const std::uint32_t id : {2u, 3u, 5u, 6u, 7u, 8u, 11u, 12u, 14u, 15u, 16u, 17u}) {
            ResetPeakResident();
            sortie::BattleArgument argument;
            argument.StageData = *GameManager::Instance()->DB()->StageTable().TryFindByID(id);
            AppSceneManager::Instance().Transition(std::move(argument), false);
            RunDrawn(driver, "wait-scene Battle\nframes 200\nkey-down Right");
            for (int frame = 0; frame < 600 && !Battle()->IsGoal(); ++frame) {
                PressKeys(driver.Host(), frame);
                DrawnFrame(driver);
            }
            RunDrawn(driver, "key-up Right\nkey-up J\nkey-up Space");
            if (driver.Find("ContinuePopup/Content/No"))
                RunDrawn(driver, "tap ContinuePopup/Content/No");
            else
                RunDrawn(driver, "tap BtnPause\nwait \"あきらめる\"\ntap \"あきらめる\"");
            RunDrawn(driver, "wait-scene Sortie\nframes 120");
            const MemoryUse use = ReadMemoryUse();
            const std::string stage = std::to_string(id);
            state.counters["rss_" + stage + "_mib"] = MiB(use.resident);
            state.counters["textures_" + stage + "_mib"] = MiB(render::Texture::LiveBytes());
            state.counters["heap_" + stage + "_mib"] = MiB(use.heapInUse);
            state.counters["peak_" + stage + "_mib"] = MiB(use.peakResident);
            peak = std::max(peak, MiB(use.peakResident));
        }
        state.SetIterationTime(1e-3);
    }
    CountMemory(state);
    state.counters["peak_mib"] = peak;
}
BENCHMARK(BM_StagesInARow)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

/// From making the game (window, content, master data, the hosted server) to the title's first picture, for a new
/// data folder.
void BM_StartToTitle(benchmark::State& state) {
    std::vector<double> times;
    ResetPeakResident();
    for (auto _ : state) {
        const auto start = Steady::now();
        std::ostringstream out;
        drive::Driver driver({}, out);
        driver.Execute("wait-scene Title");
        driver.Host().Render();
        driver.Host().Present();
        const double ms = Milliseconds(Steady::now() - start);
        times.push_back(ms);
        state.SetIterationTime(ms / 1e3);
    }
    state.counters["max_ms"] = *std::ranges::max_element(times);
    state.counters["peak_mib"] = MiB(ReadMemoryUse().peakResident);
}
BENCHMARK(BM_StartToTitle)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

/// The changes of an outing, each from the tap that asks for it to the new scene's first picture, every frame drawn
/// as on a window. A change's work is what its frames cost the main thread beyond drawing (the frames, the draw
/// lists, and so the pictures loaded on their first use), the tap's frames included; the fades take game time, but
/// on the virtual clock only that work. `_frame_ms` is the longest such frame, the hitch a player would see.
void BM_SceneChanges(benchmark::State& state) {
    ResetPeakResident();
    std::ostringstream out;
    drive::Driver driver({}, out);
    Run(driver, kToTheMap);
    struct Change {
        const char* name;
        const char* before;  // opens the list or the window whose button asks for the change
        const char* ask;
        const char* scene;
        const char* after;
    };
    const Change changes[] = {
        {"map_to_home", "", "tap Home", "Home", "wait CloseBonus\nframes 40\ntap CloseBonus\nframes 30"},
        {"home_to_map", "tap Sortie\nwait \"ストーリー\"", "tap \"ストーリー\"", "Sortie", "frames 120"},
        {"map_to_battle", "tap StageNode2\nwait Stage2\ntap Stage2\nwait \"出撃準備\"", "tap \"出撃\"", "Battle",
         "frames 200"},
        {"battle_to_map", "tap BtnPause\nwait \"あきらめる\"", "tap \"あきらめる\"", "Sortie", "frames 120"},
    };
    double worst = 0;
    double peak = MiB(ReadMemoryUse().peakResident);
    for (auto _ : state) {
        for (const auto& change : changes) {
            ResetPeakResident();
            RunDrawn(driver, change.before);
            const auto start = Steady::now();
            Run(driver, change.ask);
            double work = Milliseconds(Steady::now() - start);
            double longest = work;
            const auto arrived = [&] {
                const Scene* active = Runtime::Current().ActiveScene();
                return active && active->IsLoaded() && active->Name() == change.scene;
            };
            bool shown = false;
            for (int frame = 0; frame < 1200 && !shown; ++frame) {
                shown = arrived();  // the frame after the scene is in is its first picture
                const FrameTimes times = DrawnFrame(driver);
                work += times.logic + times.list;
                longest = std::max(longest, times.logic + times.list);
            }
            if (!shown) state.SkipWithError("a change did not arrive");
            state.counters[std::string(change.name) + "_ms"] = work;
            state.counters[std::string(change.name) + "_frame_ms"] = longest;
            worst = std::max(worst, work);
            RunDrawn(driver, change.after);
            const double changePeak = MiB(ReadMemoryUse().peakResident);
            state.counters[std::string(change.name) + "_peak_mib"] = changePeak;
            peak = std::max(peak, changePeak);
        }
        state.SetIterationTime(worst / 1e3);
    }
    CountMemory(state);
    state.counters["peak_mib"] = peak;
}
BENCHMARK(BM_SceneChanges)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace yk
