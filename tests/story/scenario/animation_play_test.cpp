// A clip of an animation sheet played as the image-effect command plays it: through the framework's animation
// player with a one-state controller, in the real loop.
#include <gtest/gtest.h>

#include "framework/motion/animation_player.h"
#include "platform/animation/animator.h"
#include "platform/runtime_fixture.h"
#include "story/scenario/animation_setting.h"
#include "story/scenario/sheet_file.h"

namespace story {
namespace {

/// A component with a setting that a custom row animates.
class SwingGauge : public yk::Component {
public:
    static void Describe(yk::Type<SwingGauge>& type) { type.Field("level", &SwingGauge::level); }
    float level = 0;
};
YK_COMPONENT(SwingGauge)

class AnimationPlayTest : public yk::testing::RuntimeTest {
protected:
    /// Plays the sheet's first clip on a fresh object; `ended` turns true when the play completes.
    yk::GameObject& Play(std::string_view sheet) {
        animations.ParseGrid(ParseSheetText("Animation.tsv", sheet));
        auto& object = Rt().CreateObject("Camera", nullptr, true);
        gauge = &object.AddComponent<SwingGauge>();
        auto& player = object.AddComponent<OrvLib::Modules::Animation::AnimationPlayer>();
        const AnimationData& data = animations.DataList().at(0);
        player.SetAnimatorController(yk::anim::AnimatorController::OneState(data.SharedClip()));
        player.Play(data.Clip().name, true).Subscribe(nullptr, nullptr, [this] { ended = true; });
        return object;
    }

    AnimationSetting animations;
    SwingGauge* gauge = nullptr;
    bool ended = false;
};

TEST_F(AnimationPlayTest, AngleAndCustomCurvesPlayAndPingPongTurnsBack) {
    yk::GameObject& object = Play(
        "*Swing\tPingPong\n"
        "\t0\t1\n"
        "Angle\t0\t90\n"
        "SwingGauge.level\t0\t10\n"
        "X\t0\t2\n");
    Frames(30);
    EXPECT_NEAR(object.GetTransform().LocalEulerAngles().z, 45, 3);
    EXPECT_NEAR(gauge->level, 5, 0.4f);
    EXPECT_NEAR(object.GetTransform().LocalPosition().x, 1, 0.07f);
    EXPECT_FALSE(ended);
    Frames(32);
    EXPECT_TRUE(ended) << "one pass ends the play";
    // A quarter into the second pass: on its way back, where a plain loop would start again from 0.
    Frames(13);
    EXPECT_NEAR(object.GetTransform().LocalEulerAngles().z, 67.5f, 3);
    EXPECT_NEAR(gauge->level, 7.5f, 0.4f);
}

}  // namespace
}  // namespace story
