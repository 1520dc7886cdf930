/*
 * Checks how error and system texts are looked up by language, and how a timer moves through
 * delay, progress and completion. Lookups go through one globally installed manager, so a test
 * that installs its own must remove it before the manager goes out of scope. Without a manager, or
 * without a fitting text, the name of the id stands in for the message. The timer tests pass the
 * time in by hand and so depend on no clock.
 */
#include <gtest/gtest.h>

#include "story/log_capture.h"
#include "story/presentation/lib/error_msg.h"
#include "story/presentation/lib/not_implemented.h"
#include "story/presentation/lib/wait_timer.h"

namespace story {
namespace {

TEST(LocalizeErrorMsgTest, WithoutAManagerTheTextIsTheIdName) {
    testing::LogCapture log;
    EXPECT_EQ(LocalizeErrorMsg::LocalizeTextFormat(ErrorMsg::ExpressionOperator, "+"), "ExpressionOperator");
    // The whole lists are compared, so one additional message would fail the test; the second
    // lookup therefore comes after these checks.
    EXPECT_EQ(log.errors, std::vector<std::string>{"ExpressionOperator"});
    EXPECT_EQ(log.warnings, std::vector<std::string>{"LanguageManager is NULL"});
    EXPECT_EQ(LocalizeSystemText::LocalizeText(SystemTexts::Retry), "Retry");
    EXPECT_EQ(ToString(ErrorMsg::ChacacterCountOnImport), "ChacacterCountOnImport");
}

TEST(LocalizeErrorMsgTest, AnInstalledManagerPicksTheLanguageColumn) {
    testing::LogCapture log;
    LocalizeManager manager;
    EXPECT_EQ(manager.language, "Auto");
    EXPECT_TRUE(manager.IgnoreLocalizeVoice());
    EXPECT_TRUE(manager.VoiceLanguages().empty());
    EXPECT_TRUE(manager.LanguageDataFiles().empty());
    manager.language = "English";  // the asset's choice; lookups follow the current language alone
    // The second row has a text for the first column only, which later shows what happens when the
    // chosen language has a column but the row has no entry in it.
    manager.SetData(LanguageData({"Japanese", "English"},
                                 {{"ExpIllegal", {"不正な式 {0}", "Illegal {0}"}}, {"NotFound", {"なし"}}}));
    LocalizeManagerBase::SetInstance(&manager);
    int changes = 0;
    manager.OnChangeLanugage.push_back([&changes] { ++changes; });

    // The language is changed and the listeners are called before the exception leaves, as the
    // counter shows. Setting the same language again does nothing, so the second call neither
    // throws nor counts.
    EXPECT_THROW(manager.SetCurrentLanguage("French"), NotImplementedError);  // the refresh is not carried out
    EXPECT_EQ(changes, 1);
    EXPECT_NO_THROW(manager.SetCurrentLanguage("French"));
    EXPECT_EQ(changes, 1);
    // There is no French column, so the default language, Japanese, supplies the text.
    EXPECT_EQ(LocalizeErrorMsg::LocalizeTextFormat(ErrorMsg::ExpIllegal, "x"), "不正な式 x");

    EXPECT_THROW(manager.SetCurrentLanguage("English"), NotImplementedError);
    EXPECT_EQ(LocalizeErrorMsg::LocalizeTextFormat(ErrorMsg::ExpIllegal, "x"), "Illegal x");
    // Drops earlier messages, so the error found below must come from this lookup.
    log.Clear();
    // A gap in an existing column does not fall back to Japanese: the id name is returned and an
    // error is logged.
    EXPECT_EQ(LocalizeErrorMsg::LocalizeText(ErrorMsg::NotFound), "NotFound");
    EXPECT_TRUE(log.HasError("NotFound is not found in ErrorMsg"));
    LocalizeManagerBase::SetInstance(nullptr);
}

TEST(LocalizeErrorMsgTest, ALanguageWithoutAColumnFallsBackToTheAssetsDefault) {
    testing::LogCapture log;
    LocalizeManager manager;
    EXPECT_EQ(manager.DefaultLanguage(), "Japanese");
    manager.SetData(LanguageData({"Japanese", "English"}, {{"ExpIllegal", {"不正な式", "Illegal"}}}));
    manager.SetCurrentLanguage("French");  // not installed, so no refresh
    EXPECT_EQ(manager.LocalizeText("ErrorMsg", "ExpIllegal"), "不正な式");
    // Takes effect on the next lookup, without setting the data or the language again.
    manager.defaultLanguage = "English";
    EXPECT_EQ(manager.LocalizeText("ErrorMsg", "ExpIllegal"), "Illegal");
    manager.defaultLanguage = "Latin";
    EXPECT_EQ(manager.LocalizeText("ErrorMsg", "ExpIllegal"), "ExpIllegal") << "neither has a column";
    EXPECT_TRUE(log.HasError("ExpIllegal is not found in ErrorMsg"));
}

TEST(WaitTimerTest, ReportsProgressAfterItsDelayAndCompletesOnce) {
    std::vector<std::string> calls;
    // Duration 2, delay 1, start 10: progress runs from 11 to 13. At 10.5 nothing is called, at 12
    // the progress is (12 - 11) / 2 = 0.5, and 13.5 is held at 1 before completion. Update returns
    // false once the timer is done.
    WaitTimer timer(
        2, 1, 10, [&calls](WaitTimer&) { calls.push_back("start"); },
        [&calls](WaitTimer& t) { calls.push_back(std::to_string(t.Time01())); },
        [&calls](WaitTimer&) { calls.push_back("complete"); });
    EXPECT_TRUE(timer.Update(10.5f));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(timer.Update(12));
    EXPECT_FALSE(timer.Update(13.5f));
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "0.500000", "1.000000", "complete"}));

    int completed = 0;
    // A zero duration must count as finished at once, with progress 1 instead of a division by
    // zero. Start and progress callbacks may be null.
    WaitTimer instant(0, 3, nullptr, nullptr, [&completed](WaitTimer&) { ++completed; });
    EXPECT_FALSE(instant.Update(3));
    EXPECT_EQ(instant.Time01(), 1.0f);
    EXPECT_EQ(completed, 1);
}

}  // namespace
}  // namespace story
