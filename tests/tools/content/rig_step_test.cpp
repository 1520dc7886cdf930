/*
 * Checks how the content build compiles rigs and the files that name parts of them, from sources
 * written into a temporary folder by each test. Good rigs are built, read back through `Compiled`
 * and asked for their bones, animations and skins; faulty sources are judged by the exact messages
 * Build returns. The two YAML texts below form one small hero, whose rig finds its motions by
 * address, so a test has to write both before it builds.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "content/content_builder.h"
#include "platform/animation/skeleton_data.h"
#include "platform/assets/data_io.h"
#include "platform/os/files.h"

namespace yk::content {
namespace {

namespace fs = std::filesystem;

class RigStepTest : public ::testing::Test {
protected:
    RigStepTest() : _root(fs::temp_directory_path() / ("yk-rigs-" + std::to_string(::getpid()))) {
        fs::remove_all(_root);
    }
    ~RigStepTest() override { fs::remove_all(_root); }
    void Write(const std::string& relative, const std::string& text) { ReplaceFile(_root / "src" / relative, text); }
    std::vector<std::string> Build() { return content::Build({_root / "src", _root / "out", 2, false}); }
    // Reads back a rig that an earlier successful Build compiled. The check is an EXPECT because
    // gtest's ASSERT can only be used in functions that return nothing.
    std::shared_ptr<anim::SkeletonData> Compiled(const std::string& address) {
        auto bytes = ReadFile(_root / "out" / "files" / (address + ".rig.yk"));
        EXPECT_TRUE(bytes);
        return anim::SkeletonData::Parse(DecodeData(*bytes));
    }
    fs::path _root;
};

constexpr const char* kHero = R"(
bones:
  root: {}
  body: {parent: root, at: [0, 2]}
slots:
  body: {bone: body, attachment: torso}
skins:
  default:
    body: {torso: {size: [1, 2]}}
motions: [Rig/Hero/Motions]
)";

// `run` states no duration and gets it from its last key, at 0.5; `wait01` has no keys, so it has
// to state its own.
constexpr const char* kMotions = R"(
animations:
  run: {bones: {body: {rotate: [[0, 0], [0.5, 10]]}}}
  wait01: {duration: 1}
)";

TEST_F(RigStepTest, HeroesShareOneSkeletonAndItsMotions) {
    Write("Rig/Hero/Hero.rig.yaml", kHero);
    Write("Rig/Hero/Motions.anim.yaml", kMotions);
    // Declares no bones or motions itself and takes both from Hero. The prefix goes before the
    // names of the motions, while the alias keeps its name as written and refers to `run` without
    // the prefix.
    Write("Rig/001Vessa/0001_UiRigModel.rig.yaml", R"(
use: Rig/Hero/Hero
prefix: sk0001_
aliases: {Dash_Loop_Left: run}
skins:
  original_costume:
    body: {torso: {size: [1.1, 2]}}
)");
    ASSERT_EQ(Build(), std::vector<std::string>{});
    auto vessa = Compiled("Rig/001Vessa/0001_UiRigModel");
    EXPECT_EQ(vessa->Name(), "0001_UiRigModel");
    EXPECT_EQ(vessa->Bones().size(), 2u);
    ASSERT_TRUE(vessa->FindAnimation("sk0001_run"));
    EXPECT_FLOAT_EQ(vessa->FindAnimation("sk0001_run")->duration, 0.5f);
    EXPECT_TRUE(vessa->FindAnimation("Dash_Loop_Left"));
    EXPECT_TRUE(vessa->FindSkin("original_costume"));
    // The costume belongs to the rig that adds it and must not find its way back into the shared
    // one.
    EXPECT_FALSE(Compiled("Rig/Hero/Hero")->FindSkin("original_costume"));
}

TEST_F(RigStepTest, TemplatesNameAnimationsAndSkinsTheRigHas) {
    Write("Rig/Hero/Hero.rig.yaml", kHero);
    Write("Rig/Hero/Motions.anim.yaml", kMotions);
    Write("Prefab/Hero.yaml", R"(
components:
  SkeletonAnimation: {_rig: Rig/Hero/Hero, _animationName: wait01}
children:
  Ghost:
    components:
      SkeletonAnimation: {_rig: Rig/Hero/Hero, _animationName: wait02, _skin: armour}
)");
    EXPECT_EQ(Build(),
              (std::vector<std::string>{"Prefab/Hero.yaml:7: rig \"Rig/Hero/Hero\" has no animation \"wait02\"",
                                        "Prefab/Hero.yaml:7: rig \"Rig/Hero/Hero\" has no skin \"armour\""}));
}

TEST_F(RigStepTest, MistakesInRigsTreesAndAnimatorsNameFileAndLine) {
    struct Case {
        std::string file, text, expected;
    };
    // `motions` may be a single address, as here, or a list, as in the hero above. A suggestion
    // comes only with some unknown names: `lenght` gets one, `Wander` does not.
    const Case cases[] = {
        {"Rig/A.rig.yaml", "bones:\n  root: {}\n  arm: {parent: hand}\n",
         "Rig/A.rig.yaml:3: no bone \"hand\" above \"arm\" (parents come first)"},
        {"Rig/A.rig.yaml", "bones:\n  root: {lenght: 1}\n",
         "Rig/A.rig.yaml:2: unknown key \"lenght\" (did you mean \"length\"?)"},
        {"Rig/A.rig.yaml", "bones: {root: {}}\nanimations:\n  a: {bones: {root: {rotate: [[0.5, 1], [0, 2]]}}}\n",
         "Rig/A.rig.yaml:3: keys must be in order of time"},
        {"Rig/A.rig.yaml", "bones: {root: {}}\nanimations:\n  a: {bones: {root: {rotate: [[0, 1, easeInWobble]]}}}\n",
         "Rig/A.rig.yaml:3: unknown ease \"easeInWobble\""},
        {"Rig/A.rig.yaml", "bones: {root: {}}\nslots: {s: {bone: root}}\nanimations:\n  a: {slots: {z: {color: []}}}\n",
         "Rig/A.rig.yaml:4: no slot \"z\" (did you mean \"s\"?)"},
        {"Rig/A.rig.yaml",
         "bones: {root: {}}\nslots: {s: {bone: root}}\nskins:\n  default:\n    s: {a: {sprite: Sprite/Nowhere}}\n",
         "Rig/A.rig.yaml:5: no sprite \"Sprite/Nowhere\""},
        {"Rig/A.rig.yaml", "use: Rig/Missing\n", "Rig/A.rig.yaml:1: no rig \"Rig/Missing\""},
        {"Rig/A.rig.yaml", "bones: {root: {}}\nmotions: Rig/Moves\n", "Rig/A.rig.yaml:2: no motions \"Rig/Moves\""},
        {"Data/Ai/Boss.yaml", "root:\n  selector:\n    - Wander: {}\n", "Data/Ai/Boss.yaml:3: unknown task \"Wander\""},
        {"Data/Anim/Box.yaml", "states:\n  Open: {clip: Opening}\n", "Data/Anim/Box.yaml:2: no clip \"Opening\""},
        {"Data/Clips/Node.yaml", "Lantern:\n  curves: [{keys: []}]\n",
         "Data/Clips/Node.yaml:2: a channel needs a property"},
    };
    for (auto& c : cases) {
        // Most cases share one file name but not all, so the last case's source has to go before
        // the next is written.
        fs::remove_all(_root);
        Write(c.file, c.text);
        auto problems = Build();
        ASSERT_EQ(problems.size(), 1u) << c.text;
        // The whole message is compared here, so the wording and any suggestion count too.
        EXPECT_EQ(problems[0], c.expected);
    }
}

}  // namespace
}  // namespace yk::content
