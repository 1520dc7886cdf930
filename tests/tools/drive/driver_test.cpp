/*
 * Runs the driver's text commands against a tiny scene and checks what arrives in the game.
 * Watcher counts the input it polls, and Faulty logs errors on certain keys, so a test can compare
 * a command with its effect or with the failure it should report. The fixture installs the scene
 * on a timer half a second into the run, so most scripts begin with wait-scene. A test that
 * changes the options does so before its first command.
 */
#include "support/driver_test.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <sstream>

#include "app/installers.h"
#include "framework/debug.h"
#include "platform/input/input.h"
#include "platform/objects/runtime.h"
#include "platform/objects/scene.h"
#include "platform/objects/transform.h"
#include "platform/os/log.h"
#include "platform/os/random.h"

namespace yk::drive {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

/// Watches the player's devices the way game code does: polled each frame.
class Watcher : public Component {
public:
    void Update() override {
        auto& input = input::Input::Get();
        const auto* rect = Owner().GetRectTransform();
        const glm::vec2 at = input.MousePosition();
        // A press counts as a tap if it lies within half the size of the object's centre. The
        // button at (400, 300) of 200 x 80 takes x from 300 to 500 and y from 260 to 340.
        if (input.GetMouseButtonDown(input::MouseButton::Left)) {
            const glm::vec3 centre = Owner().GetTransform().Position();
            const glm::vec2 half = rect->sizeDelta * 0.5f;
            if (std::abs(at.x - centre.x) <= half.x && std::abs(at.y - centre.y) <= half.y) ++taps;
        }
        // Overwritten in each frame that the button is held, so after a drag it keeps the last
        // place before the release.
        if (input.GetMouseButton(input::MouseButton::Left)) dragEnd = at;
        // The first counter sees only the frame in which the key goes down, the second each frame
        // in which it is held; together they tell one long press from several short ones.
        if (input.GetButtonDown("Jump")) ++jumps;
        if (input.GetButton("Jump")) ++jumpFrames;
        for (const auto& text : input.Texts()) typed += text;
        composed += input.Compositions().size();
        // Wanders by the random source, so that a run's state depends on the seed.
        if (input.GetButtonDown("Horizontal"))
            Owner().GetTransform().SetPosition(Owner().GetTransform().Position() +
                                               glm::vec3(Random::Shared().Range(-5.0f, 5.0f), 0, 0));
    }

    int taps = 0, jumps = 0, jumpFrames = 0;
    std::size_t composed = 0;
    std::string typed;
    glm::vec2 dragEnd{0};
};

/// Complains in the log when pressed, as a game fault would; once G is pressed, it complains as the game ends. D and
/// E report through the game's own log, which a run without --debug keeps off.
class Faulty : public Component {
public:
    void Update() override {
        if (input::Input::Get().GetKeyDown(input::Key::F)) Log::Error("the lantern went out");
        if (input::Input::Get().GetKeyDown(input::Key::D)) Debug::LogError("the wick is wet", Owner());
        if (input::Input::Get().GetKeyDown(input::Key::E))
            Debug::LogException(std::make_exception_ptr(std::runtime_error("the oil ran dry")));
        // Only remembered here; the error has to come from OnDestroy, when no command is running
        // any more.
        if (input::Input::Get().GetKeyDown(input::Key::G)) smokes = true;
    }
    void OnDestroy() override {
        if (smokes) Log::Error("the lantern smoked as it went out");
    }

private:
    bool smokes = false;
};

GameObject& MakeRect(Runtime& runtime, std::string name, glm::vec2 at, glm::vec2 size, GameObject* parent = nullptr) {
    // The last argument asks for a rect transform, which the next line dereferences.
    GameObject& object = runtime.CreateObject(std::move(name), parent, true);
    object.GetRectTransform()->sizeDelta = size;
    // Sets the world position, not one relative to the parent: Button stands at (400, 300)
    // although its panel is at (640, 360).
    object.GetTransform().SetPosition({at, 0});
    return object;
}

// A scene of a panel with a button and a drop target, which shows half a second into the run.
void InstallTinyScene(GameHost& host) {
    host.Rt().After(0.5, [&runtime = host.Rt()] {
        Scene& scene = runtime.CreateScene("Tiny");
        runtime.SetActiveScene(scene);
        GameObject& panel = MakeRect(runtime, "Panel", {640, 360}, {1280, 720});
        MakeRect(runtime, "Button", {400, 300}, {200, 80}, &panel).AddComponent<Watcher>();
        MakeRect(runtime, "Target", {900, 500}, {100, 100}, &panel);
        // Sits on the panel, so the panel's name is what the log adds to an error reported with
        // its owner.
        panel.AddComponent<Faulty>();
    });
}

class DriverCommandsTest : public testing::DriverTest {
protected:
    DriverCommandsTest() {
        // No first scene of the game is loaded; the installer below supplies the only one.
        options.firstScene.clear();
        options.install = InstallTinyScene;
        // The limit for a command that waits. It has to outlast the half second before the scene
        // shows, and a wait that cannot succeed uses all of it.
        options.waitFrames = 120;
    }
    // Looked up afresh at each call and not kept, since a restart builds the scene anew.
    Watcher& Button() { return *Drive().Find("Panel/Button")->GetComponent<Watcher>(); }
};

TEST_F(DriverCommandsTest, WaitsForTheSceneThenTapsDragsAndPressesThroughTheDevices) {
    ASSERT_TRUE(Run("wait-scene Tiny\nexpect Button\ntap Button"));
    EXPECT_EQ(Button().taps, 1);
    EXPECT_GE(Drive().FrameCount(), 30) << "the scene shows after half a second of virtual time";

    ASSERT_TRUE(Run("key Space 5\nkey-down Space\nkey-up Space"));
    // One press from "key Space 5" and one from key-down make 2; the 5 held frames of the first
    // and 1 of the second make 6.
    EXPECT_EQ(Button().jumps, 2) << "a held key is pressed once";
    EXPECT_EQ(Button().jumpFrames, 6);

    ASSERT_TRUE(Run("drag Button Target"));
    EXPECT_EQ(Button().dragEnd, glm::vec2(900, 500));
    // The drag begins with a press on the button, which Watcher counts as a second tap, since it
    // looks at presses and not at clicks.
    EXPECT_EQ(Button().taps, 2);
}

TEST_F(DriverCommandsTest, TypesPlainKeysAndJapaneseThroughTheImeAsTheyStand) {
    ASSERT_TRUE(Run("wait-scene Tiny\ntype Ab 宵灯り 1"));
    EXPECT_EQ(Button().typed, "Ab 宵灯り 1");
    EXPECT_EQ(Button().composed, 2u) << "the Japanese goes through the IME: composed, then ended";
}

TEST_F(DriverCommandsTest, FailingCommandsSayWhy) {
    ASSERT_TRUE(Run("wait-scene Tiny"));
    const struct {
        std::string_view command, message;
    } cases[] = {
        {"tap Nowhere", "nothing shows as Nowhere"},
        {"expect Panel/Nowhere", "nothing shows as Panel/Nowhere"},
        {"wait-gone Button", "Button going did not happen within 120 frames"},
        {"key Spacebar", "no key \"Spacebar\""},
        {"frames many", "frames \"many\" is not a count"},
        {"drag Button", "usage: drag TARGET TARGET"},
        {"jump", "no command \"jump\""},
        {"key F", "an error was logged: the lantern went out"},
    };
    for (const auto& c : cases) {
        const auto result = Run(c.command);
        EXPECT_FALSE(result) << c.command;
        EXPECT_THAT(result.message(), HasSubstr(c.message));
    }
    // Of all the cases only the last, key F, logs an error.
    ExpectErrors(1);
}

TEST_F(DriverCommandsTest, ScriptEndsAtTheFailingLineAndSumsUp) {
    Drive();
    std::istringstream script("# a comment\nwait-scene Tiny\nexpect Button\nexpect Door\nframes 10\n");
    EXPECT_EQ(Drive().RunScript(script, "door.txt"), 1);
    const std::string output = TakeOutput();
    EXPECT_THAT(output, HasSubstr("door.txt:4: expect Door: nothing shows as Door\n"));
    EXPECT_THAT(output, ::testing::EndsWith(fmt::format("frames {}, errors 0\n", Drive().FrameCount())));
}

TEST_F(DriverCommandsTest, AScriptEndsTheGameAndFailsWhenItsEndLogsAnError) {
    // The error comes inside a command, so it is reported there and not a second time at the
    // game's end.
    std::istringstream clean("wait-scene Tiny\nkey F\n");
    EXPECT_EQ(Drive().RunScript(clean, "clean.txt"), 1) << "an error in a command";
    EXPECT_THAT(TakeOutput(), Not(HasSubstr("at its end")));
    EXPECT_TRUE(Drive().Ended());
    EXPECT_THAT(Run("frames 1").message(), HasSubstr("the game has ended"));

    // The script before has ended the game, so this one has to begin with a restart. G itself logs
    // nothing; the error comes when the game is torn down.
    std::istringstream smoky("restart\nwait-scene Tiny\nkey G\nframes 10\n");
    EXPECT_EQ(Drive().RunScript(smoky, "smoke.txt"), 1);
    const std::string output = TakeOutput();
    EXPECT_THAT(output, HasSubstr("smoke.txt: at its end: an error was logged while the game ended: the lantern "
                                  "smoked as it went out\n"));
    // The count runs on across the restart: one error from F and one from the smoking lantern.
    EXPECT_THAT(output, ::testing::EndsWith(fmt::format("frames {}, errors 2\n", Drive().FrameCount())));
    ExpectErrors(2);

    std::istringstream quiet("restart\nwait-scene Tiny\nframes 10\n");
    // The two earlier errors do not fail a later script that logs none of its own.
    EXPECT_EQ(Drive().RunScript(quiet, "quiet.txt"), 0) << TakeOutput();
}

TEST_F(DriverCommandsTest, AnErrorTheGameKeepsFromItsLogStillFailsTheRun) {
    // The game sets its log as it starts: off, without --debug.
    options.install = [](GameHost& host) {
        // InstallGame is what the other tests leave out; it sets up the game's own log, which this
        // test is about.
        InstallGame(host);
        InstallTinyScene(host);
    };
    ASSERT_TRUE(Run("wait-scene Tiny"));
    // A precondition: with the log on, the quiet terminal checked below would prove nothing.
    ASSERT_FALSE(Debug::isDebugBuild()) << "without --debug the game's own log is off, in every build";
    ::testing::internal::CaptureStderr();
    std::istringstream script("key D\nframes 10\n");
    const int exitCode = Drive().RunScript(script, "wick.txt");
    // RunScript has ended the game, so the second error needs a new one.
    Drive().Execute("restart");
    const auto exception = Run("wait-scene Tiny\nkey E");
    const std::string printed = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(exitCode, 1);
    const std::string output = TakeOutput();
    EXPECT_THAT(output, HasSubstr("wick.txt:1: key D: an error was logged: the wick is wet (Panel)\n"));
    EXPECT_THAT(output, HasSubstr(", errors 1\n"));
    EXPECT_FALSE(exception);
    EXPECT_THAT(exception.message(), HasSubstr("an error was logged: the oil ran dry"));
    EXPECT_THAT(printed, Not(HasSubstr("wick"))) << "the player's terminal stays as quiet as the game's log";
    EXPECT_THAT(printed, Not(HasSubstr("oil")));
    ExpectErrors(2);
}

TEST_F(DriverCommandsTest, TheSameSeedAndScriptGiveTheSameRunAfterARestart) {
    options.seed = 7;
    const std::string_view script = "wait-scene Tiny\nmonkey 120\nstate-hash";
    ASSERT_TRUE(Run(script));
    // Taken before the second run, so that the comparison below sets one state line against one.
    const std::string first = TakeOutput();
    ASSERT_TRUE(Run("restart"));
    ASSERT_TRUE(Run(script));
    EXPECT_EQ(TakeOutput(), first);
    EXPECT_THAT(first, ::testing::StartsWith("state "));

    // The same seed without the monkey gives another hash, so the equality above does not come
    // from a hash that ignores the scene.
    ASSERT_TRUE(Run("restart\nwait-scene Tiny\nframes 1\nstate-hash"));
    EXPECT_NE(TakeOutput(), first) << "the monkey's input moved something";
}

TEST_F(DriverCommandsTest, MemoryTellsWhatTheProcessHolds) {
    ASSERT_TRUE(Run("wait-scene Tiny\nmemory"));
    const std::string line = TakeOutput();
    double resident = 0, peak = 0;
    // sscanf returns how many numbers it read, so 2 means that the line begins in the expected
    // form.
    ASSERT_EQ(std::sscanf(line.c_str(), "memory resident %lf MiB, peak %lf", &resident, &peak), 2) << line;
    EXPECT_GT(resident, 1.0) << line;
    // The slack of 0.1 MiB lets two nearly equal figures pass, such as a resident 50.1 beside a
    // peak of 50.0.
    EXPECT_GE(peak, resident - 0.1) << line;
    EXPECT_THAT(line, HasSubstr(", heap in use ")) << line;
    EXPECT_THAT(line, ::testing::EndsWith("\n"));
}

TEST_F(DriverCommandsTest, DumpListsTheSceneAndAShotIsAPicture) {
    ASSERT_TRUE(Run("wait-scene Tiny\ndump"));
    const std::string dump = TakeOutput();
    EXPECT_THAT(dump, HasSubstr("scene Tiny\n"));
    EXPECT_THAT(dump, HasSubstr("  Panel/Button at (400, 300)\n"));

    const auto file = std::filesystem::path(::testing::TempDir()) / fmt::format("yoiakari-shot-{}.png", ::getpid());
    ASSERT_TRUE(Run(fmt::format("shot {}", file.string())));
    EXPECT_GT(std::filesystem::file_size(file), 0u);
    std::filesystem::remove(file);
}

TEST_F(DriverCommandsTest, AdvancingTheClockRunsNoFrame) {
    // This goes past the scene's timer at 0.5 s, yet the timer fires only when a frame runs.
    // wait-scene runs that frame, which makes the count 2.
    ASSERT_TRUE(Run("advance-clock 0.75"));
    EXPECT_EQ(Drive().FrameCount(), 1) << "the start's own frame";
    ASSERT_TRUE(Run("wait-scene Tiny"));
    EXPECT_EQ(Drive().FrameCount(), 2) << "the scene's timer was due at the next frame";
}

}  // namespace
}  // namespace yk::drive
