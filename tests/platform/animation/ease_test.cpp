/*
 * Checks the easing curves by name, at both ends and by shape.
 */
#include "platform/animation/ease.h"

#include <gtest/gtest.h>

namespace yk::anim {
namespace {

TEST(EaseTest, EveryCurveRunsFromZeroToOneAndReadsByName) {
    // The loop stops at InOutElastic, so a curve declared after it would not be covered.
    for (int i = 0; i <= static_cast<int>(Ease::InOutElastic); ++i) {
        const auto ease = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(EaseName(ease)));
        EXPECT_EQ(ParseEase(EaseName(ease)), ease);
        EXPECT_FLOAT_EQ(Evaluate(ease, 0), 0);
        EXPECT_FLOAT_EQ(Evaluate(ease, 1), 1);
        // Just before the end a curve must already be near 1, which rules out a jump there;
        // Stepped alone holds 0 until the end.
        EXPECT_NEAR(Evaluate(ease, 0.999f), ease == Ease::Stepped ? 0.0f : 1.0f, 0.05f);
    }
    EXPECT_EQ(ParseEase("InOutQuad"), Ease::InOutQuad);
    EXPECT_EQ(ParseEase("EaseOutBack"), Ease::OutBack);
    EXPECT_FALSE(ParseEase("easeInWobble"));
    // The shapes: an in-curve starts slow, an out-curve fast, in-out halves meet in the middle.
    EXPECT_LT(Evaluate(Ease::InCubic, 0.5f), 0.5f);
    EXPECT_GT(Evaluate(Ease::OutCubic, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::InOutSine, 0.5f), 0.5f);
    // 2 * 0.25 * 0.25 = 0.125.
    EXPECT_FLOAT_EQ(Evaluate(Ease::InOutQuad, 0.25f), 0.125f);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1) << "back overshoots";
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0);
}

}  // namespace
}  // namespace yk::anim
