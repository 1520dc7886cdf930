#include "app/game_host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/os/clock.h"
#include "platform/os/log.h"
#include "platform/os/memory.h"
#include "platform/physics/layers.h"
#include "platform/render/texture.h"

namespace yk {
namespace {

class PauseWatcher : public Component {
public:
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
    std::vector<bool> pauses;
};

/// A game's data folder, removed once the game that uses it, made after it, has gone.
struct DataFolder {
    explicit DataFolder(const std::string& name)
        : path(std::filesystem::path(::testing::TempDir()) / (name + "-" + std::to_string(::getpid()))) {}
    ~DataFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
    std::filesystem::path path;
};

class GameHostTest : public ::testing::Test {
protected:
    GameHostTest() {
        host.Start();
        host.Pump().Poll();  // whatever an earlier test left in the platform's queue
    }

    ManualClock clock;
    DataFolder folder{"yoiakari-host"};
    GameOptions options{.dataDir = folder.path};
    GameHost host{options, {.offscreen = true, .drawEveryFrame = false, .clock = &clock, .firstScene = {}}};
};

TEST_F(GameHostTest, AnswersTheWindowsEvents) {
    auto& watcher = host.Rt().CreateObject("Watcher").AddComponent<PauseWatcher>();
    host.Pump().PushMinimized(true);
    host.Pump().PushMinimized(true);
    host.Frame();
    host.Pump().PushMinimized(false);
    host.Frame();
    EXPECT_EQ(watcher.pauses, (std::vector<bool>{true, false}))
        << "minimising pauses the game once, restoring resumes it";

    const bool before = host.Window().Fullscreen();
    host.Pump().PushKey(input::Key::F11, true);
    host.Pump().PushKey(input::Key::F11, false);
    host.Frame();
    EXPECT_NE(host.Window().Fullscreen(), before);
    EXPECT_TRUE(host.Input().GetKeyDown(input::Key::F11)) << "the game sees the key too";

    EXPECT_FALSE(host.QuitRequested());
    host.Pump().PushQuit();
    host.Frame();
    EXPECT_TRUE(host.QuitRequested());
}

TEST_F(GameHostTest, MapsThePointerIntoTheLetterBoxedPicture) {
    const auto& screen = host.Input().Screen();
    EXPECT_EQ(screen.windowSize, host.Window().Size());
    EXPECT_EQ(screen.ToReference(glm::vec2(host.Window().Size()) * 0.5f), glm::vec2(640, 360));
}

// A scene change lets go of many pictures of a few hundred kilobytes at once, among blocks that stay; the memory of
// their textures goes back to the system rather than staying in the heap as holes the next scene might not fit.
TEST_F(GameHostTest, TheTexturesOfAScenePassedGiveTheirMemoryBack) {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the sanitizer's allocator keeps freed memory apart, whatever the game asks of the system's";
#endif
#endif
    constexpr int kCount = 40;
    const std::vector<std::uint8_t> pixels(256 * 256 * 4, 0x7f);
    std::vector<std::unique_ptr<render::Texture>> textures;
    std::vector<std::unique_ptr<std::array<char, 4096>>> staying;
    for (int i = 0; i < kCount; ++i) {
        textures.push_back(std::make_unique<render::Texture>(256, 256));
        textures.back()->Update({0, 0, 256, 256}, pixels);
        staying.push_back(std::make_unique<std::array<char, 4096>>());  // between them, and after the last
        staying.back()->fill(1);
    }
    const std::size_t before = ReadMemoryUse().resident;
    textures.clear();
    const std::size_t after = ReadMemoryUse().resident;
    const std::size_t freed = std::size_t{kCount} * pixels.size();
    EXPECT_GE(before - std::min(before, after), freed * 3 / 4)
        << "resident " << (before >> 10) << " KiB before, " << (after >> 10) << " KiB after";
}

// A test program plays many games in one process: each reads the layer names of its own content, whatever a test
// before it set.
TEST(GameHostLayers, ANewGameReadsTheLayersOfItsOwnContent) {
    std::array<std::string, Layers::kCount> names;
    names[0] = "Default";
    names[8] = "Platforms";
    Layers::Set(names);
    ManualClock clock;
    const DataFolder folder{"yoiakari-layers"};
    GameHost host{{.dataDir = folder.path},
                  {.offscreen = true, .drawEveryFrame = false, .clock = &clock, .firstScene = {}}};
    EXPECT_EQ(Layers::NameToLayer("Popup"), 21);
    EXPECT_EQ(Layers::NameToLayer("Player"), 10);
}

TEST(ServerAddress, ReadsHostAndPort) {
    EXPECT_EQ(ParseServerAddress("example.test").port, 8080);
    const ServerAddress address = ParseServerAddress("127.0.0.1:9000");
    EXPECT_EQ(address.host, "127.0.0.1");
    EXPECT_EQ(address.port, 9000);
    for (const char* wrong : {":80", "host:", "host:0", "host:65536", "host:8o"})
        EXPECT_THROW(ParseServerAddress(wrong), std::invalid_argument) << wrong;
}

}  // namespace
}  // namespace yk
