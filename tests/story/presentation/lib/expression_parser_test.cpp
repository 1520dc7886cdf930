/*
 * Runs expressions through ExpressionParser and compares the value, the assignments made and the
 * error text. An expression passes through two stages: the constructor parses it and makes a trial
 * run with a setter that only checks, then CalcExp evaluates it with the setter that stores. The
 * fixture's Calc joins both stages and keeps the last error, and Variables supplies the callbacks
 * from one shared map. Most cases sit in tables, with the expression added to the trace so that a
 * failure names it.
 */
#include "story/presentation/lib/expression_parser.h"

#include <gtest/gtest.h>

#include <map>

#include "story/log_capture.h"
#include "story/presentation/lib/error_msg.h"

namespace story {
namespace {

// Variables of one test; the setter records every assignment it accepts.
struct Variables {
    // The transparent comparison allows lookups by string_view without building a string first.
    std::map<std::string, ExpressionValue, std::less<>> values;
    std::vector<std::pair<std::string, ExpressionValue>> assigned;
    // Makes both setters turn down each name, even one that exists.
    bool refuse = false;

    // The callbacks here and below capture this, so the Variables object has to outlive them and
    // stay where it is.
    ExpressionParser::GetValue Get() {
        return [this](std::string_view name) -> std::optional<ExpressionValue> {
            const auto found = values.find(name);
            if (found == values.end()) return std::nullopt;
            return found->second;
        };
    }
    // Answers as Set would, but stores and records nothing. The two conditions must stay in step,
    // or the trial run would accept what the real run refuses.
    ExpressionParser::SetValue Check() {
        return [this](std::string_view name, const ExpressionValue&) { return !refuse && values.contains(name); };
    }
    ExpressionParser::SetValue Set() {
        return [this](std::string_view name, const ExpressionValue& value) {
            if (refuse || !values.contains(name)) return false;
            // The subscript of the map needs a real string as key. The name is known to exist at
            // this point, so nothing new is inserted, and the new value may be of another type
            // than the old one.
            values[std::string(name)] = value;
            assigned.emplace_back(name, value);
            return true;
        };
    }
};

class ExpressionParserTest : public ::testing::Test {
protected:
    // Returns no value if either stage fails, with the reason left in lastError. After an error
    // from the constructor the expression is not evaluated, so the storing setter is not called.
    std::optional<ExpressionValue> Calc(std::string exp) {
        ExpressionParser parser(std::move(exp), vars.Get(), vars.Check());
        lastError = parser.ErrorMessage();
        if (!lastError.empty()) return std::nullopt;
        auto result = parser.CalcExp(vars.Get(), vars.Set());
        // Read again because evaluation can fail where the trial run did not.
        lastError = parser.ErrorMessage();
        return result;
    }

    testing::LogCapture log;
    Variables vars;
    std::string lastError;
};

TEST_F(ExpressionParserTest, EvaluatesOperatorsWithTheirPriorityAndGrouping) {
    // The expected type counts as well as the number, since values of different types are unequal:
    // Ceil gives 2.0f and CeilToInt gives 2. Grouping is shown by numbers: 2 * 3 % 4 is 6 % 4 = 2,
    // where grouping to the right would give 6. Integer division by zero gives 0, the remainder by
    // zero gives the left side, and overflow wraps. A literal beyond int32 becomes a float, and a
    // missing or surplus closing bracket at the end is tolerated.
    const std::pair<std::string, ExpressionValue> cases[] = {
        {"1 + 2 * 3", 7},
        {"(1 + 2) * 3", 9},
        // Binary operators group to the left; the sign after ")" is a binary minus.
        {"10 - 3 - 2", 5},
        {"8 / 4 / 2", 1},
        {"2 * 3 % 4", 2},
        {"(1 + 2) - 3", 0},
        {"-3 * 2", -6},
        {"2 * -3", -6},
        {"- -3", 3},
        {"7 / 2", 3},
        {"7 / 2.0", 3.5f},
        {"7 / 0", 0},
        {"7 % 0", 7},
        {"-7 % 3", -1},
        {"2147483647 + 1", INT32_MIN},
        {"-2147483647 - 1 - 0", INT32_MIN},
        {"(0 - 2147483647 - 1) / -1", INT32_MIN},
        {"(0 - 2147483647 - 1) % -1", 0},
        {"1 == 1.0", true},
        {"1 < 2 && 3 >= 3", true},
        {"!true == false", true},
        {"1 2 +", 3},
        {"(1 + 2", 3},
        {"(1 + 2))", 3},
        {"3000000000", 3e9f},
        {"\"ab\" + 1", std::string("ab1")},
        {"1 + \"ab\"", std::string("1ab")},
        {"\"a\" == \"A\"", false},
        {"\"say \\\"hi\\\"\"", std::string("say \"hi\"")},
        {"1.5 + \"\"", std::string("1.5")},
        {"1 / 3.0 + \"\"", std::string("0.3333333")},
        {"100000000.0 + \"\"", std::string("1E+08")},
        {"CeilToInt(1.2)", 2},
        {"Ceil(1.2)", 2.0f},
        {"FloorToInt(-1.5)", -2},
        {"Floor(2)", 2.0f},
        {"CeilToInt(1e30)", INT32_MAX},
    };
    for (const auto& [exp, expected] : cases) {
        SCOPED_TRACE(exp);
        EXPECT_EQ(Calc(exp), std::optional(expected)) << lastError;
    }
}

TEST_F(ExpressionParserTest, EveryOperatorAndFunctionComputesByItsOperandTypes) {
    // Each entry of the operator table and each function, with the operand types it takes; `i` is an int variable,
    // `f` a float one and `s` a string one, reset before every case.
    struct Case {
        std::string exp;
        ExpressionValue result;
        std::optional<ExpressionValue> assigned;  // what the setter received for the variable on the left
    };
    // Assigning can change the type of a variable: i = 1.5 turns the int into a float. The
    // remainder takes the sign of its left side, so -7.5 % 2 is -1.5. For priority, true || false
    // && false must be true, while grouping "||" first would give false. Random is given equal
    // bounds, which leaves a single possible result.
    const Case cases[] = {
        {"3 >= 3", true, {}},
        {"2.5 >= 3", false, {}},
        {"3 <= 2", false, {}},
        {"2 <= 2.0", true, {}},
        {"3 > 2", true, {}},
        {"1.5 > 2", false, {}},
        {"2 < 3", true, {}},
        {"3 < 2.5", false, {}},
        {"2 == 2", true, {}},
        {"true == true", true, {}},
        {"\"a\" == \"a\"", true, {}},
        {"2 != 2.5", true, {}},
        {"\"a\" != \"a\"", false, {}},
        {"true && false", false, {}},
        {"true || false", true, {}},
        {"false || false", false, {}},
        {"i = 7", 7, 7},
        {"i = 1.5", 1.5f, 1.5f},
        {"i += 2", 12, 12},
        {"i += 0.5", 10.5f, 10.5f},
        {"s += 2", std::string("ab2"), std::string("ab2")},
        {"i -= 3", 7, 7},
        {"f -= 1", 1.5f, 1.5f},
        {"i *= 3", 30, 30},
        {"f *= 2", 5.0f, 5.0f},
        {"i /= 4", 2, 2},
        {"f /= 2", 1.25f, 1.25f},
        {"i %= 4", 2, 2},
        {"f %= 1", 0.5f, 0.5f},
        {"!false", true, {}},
        {"+2.5", 2.5f, {}},
        {"-i", -10, {}},
        {"6 * 7", 42, {}},
        {"1.5 * 2", 3.0f, {}},
        {"-7 / 2", -3, {}},
        {"1 / 4.0", 0.25f, {}},
        {"-7.5 % 2", -1.5f, {}},
        {"i + 1", 11, {}},
        {"s + 1.5", std::string("ab1.5"), {}},
        {"i - 0.5", 9.5f, {}},
        // Tighter levels first: comparison over equality over "&&" over "||", all over assignment.
        {"1 < 2 == true", true, {}},
        {"true || false && false", true, {}},
        {"i = 1 + 2 * 3", 7, 7},
        {"Random(4, 4)", 4, {}},
        {"RandomF(2, 2)", 2.0f, {}},
        {"Ceil(-1.5)", -1.0f, {}},
        {"CeilToInt(2)", 2, {}},
        {"Floor(1.5)", 1.0f, {}},
        {"FloorToInt(1.9)", 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exp);
        // The assignments change the variables, so without this reset i += 2 would leave 12 for
        // the next case.
        vars.values = {{"i", 10}, {"f", 2.5f}, {"s", std::string("ab")}};
        vars.assigned.clear();
        EXPECT_EQ(Calc(c.exp), std::optional(c.result)) << lastError;
        if (c.assigned) {
            // One entry although the expression runs twice: the trial run goes through Check,
            // which does not record. The assertion also guards the index on the next line.
            ASSERT_EQ(vars.assigned.size(), 1u);
            EXPECT_EQ(vars.assigned[0].second, *c.assigned);
        } else {
            EXPECT_TRUE(vars.assigned.empty());
        }
    }

    // The compound forms refuse what their arithmetic refuses.
    for (const std::string exp : {"s -= 1", "s *= 2", "s /= 2", "s %= 2", "i += true", "i *= \"x\""}) {
        SCOPED_TRACE(exp);
        vars.values = {{"i", 10}, {"s", std::string("ab")}};
        EXPECT_EQ(Calc(exp), std::nullopt);
    }
}

TEST_F(ExpressionParserTest, ReportsIllegalExpressionsAsText) {
    // A function with the wrong number of arguments is illegal as a whole. A stray ")" is refused
    // here because more follows it, unlike the one at the end of "(1 + 2))". 1e-5 is not taken as
    // a number and ends as an unknown parameter, although 1e30 is read as one above.
    const std::pair<std::string, ErrorMsg> cases[] = {
        {"", ErrorMsg::ExpIllegal},
        {"1 +", ErrorMsg::ExpIllegal},
        {"Random(1)", ErrorMsg::ExpIllegal},
        {"Ceil(1, 2)", ErrorMsg::ExpIllegal},
        {"1) + 2", ErrorMsg::ExpIllegal},
        {"missing + 1", ErrorMsg::ExpUnknownParameter},
        {"1e-5", ErrorMsg::ExpUnknownParameter},
        {"\"a\" < \"b\"", ErrorMsg::ExpressionOperator},
        {"true == 1", ErrorMsg::ExpressionOperator},
        {"true && 1", ErrorMsg::ExpressionOperator},
        {"!1", ErrorMsg::ExpressionOperator},
        {"-\"a\"", ErrorMsg::ExpressionOperator},
        {"true + \"\"", ErrorMsg::ExpressionOperator},
    };
    for (const auto& [exp, id] : cases) {
        SCOPED_TRACE(exp);
        EXPECT_EQ(Calc(exp), std::nullopt);
        // Searches for the id name because no language manager is installed here, and the message
        // then consists of that name.
        EXPECT_NE(lastError.find(ToString(id)), std::string::npos) << lastError;
    }
}

TEST_F(ExpressionParserTest, CastsOfStringsAndBoolsFailWithTheirTypeName) {
    EXPECT_EQ(Calc("Random(\"a\", 2)"), std::nullopt);
    EXPECT_NE(lastError.find("Cant cast :String ToInt"), std::string::npos) << lastError;
    EXPECT_EQ(Calc("Ceil(true)"), std::nullopt);
    EXPECT_NE(lastError.find("Cant cast :Boolean ToFloat"), std::string::npos) << lastError;
    // Converting NaN or an out-of-range float to an integer is undefined in C++, so the cast has
    // to settle these itself: NaN becomes 0 and large values stop at the nearest limit. Other
    // values lose their fraction toward zero, -2.9 giving -2.
    EXPECT_EQ(ExpressionCast::ToInt(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(ExpressionCast::ToInt(-1e20f), INT32_MIN);
    EXPECT_EQ(ExpressionCast::ToInt(-2.9f), -2);
}

TEST_F(ExpressionParserTest, AssignmentsGoThroughTheSetterAndGroupToTheRight) {
    vars.values = {{"count", 2}, {"name", std::string("x")}, {"a", 0}, {"b", 0}};
    EXPECT_EQ(Calc("count += 1"), std::optional<ExpressionValue>(3));
    EXPECT_EQ(vars.values["count"], ExpressionValue(3));
    EXPECT_EQ(Calc("count = \"text\""), std::optional<ExpressionValue>(std::string("text")));
    EXPECT_EQ(Calc("name += 1"), std::optional<ExpressionValue>(std::string("x1")));
    // Grouping to the right stores 4 in b first, then passes that result on to a.
    EXPECT_EQ(Calc("a = b = 4"), std::optional<ExpressionValue>(4));
    EXPECT_EQ(vars.values["a"], ExpressionValue(4));
    EXPECT_EQ(vars.values["b"], ExpressionValue(4));

    vars.assigned.clear();
    // The refused operation must leave no trace, so the record is emptied beforehand to make any
    // assignment visible.
    EXPECT_EQ(Calc("name -= 1"), std::nullopt);
    EXPECT_TRUE(vars.assigned.empty());

    // Both sides of "&&" run, so the assignment on the right happens although the left decides.
    vars.values["count"] = 0;
    EXPECT_EQ(Calc("false && (count += 1) == 1"), std::optional<ExpressionValue>(false));
    EXPECT_EQ(vars.values["count"], ExpressionValue(1));
}

TEST_F(ExpressionParserTest, TheCheckRunReportsRefusedAssignmentsWithoutAssigning) {
    vars.values = {{"count", 1}};
    vars.refuse = true;
    // Only the constructor runs here, which shows that a refused assignment is known before
    // anything is evaluated.
    ExpressionParser parser("count = 5", vars.Get(), vars.Check());
    EXPECT_NE(parser.ErrorMessage().find("ExpressionOperateSubstition"), std::string::npos);
    EXPECT_EQ(vars.values["count"], ExpressionValue(1));
}

TEST_F(ExpressionParserTest, BooleanEvaluationNeedsABool) {
    vars.values = {{"flag", true}, {"count", 3}};
    // The last argument demands a bool result. The first expression gives one, since ">=" binds
    // tighter than "&&"; plain count is an int and is already refused by the constructor.
    ExpressionParser condition("flag && count >= 3", vars.Get(), vars.Check(), true);
    EXPECT_TRUE(condition.CalcExpBoolean(vars.Get(), vars.Set()));
    ExpressionParser number("count", vars.Get(), vars.Check(), true);
    EXPECT_NE(number.ErrorMessage().find("ExpResultNotBool"), std::string::npos);
    // Evaluating a parser that has an error gives false and does not throw.
    EXPECT_FALSE(number.CalcExpBoolean(vars.Get(), vars.Set()));
}

TEST_F(ExpressionParserTest, WordsKeepBracketsAndJapaneseNames) {
    vars.values = {{"Item[a b].hp", 7}, {"体力", 2}};
    // Inside square brackets a space does not end the word, so Item[a b].hp is one name and the
    // sum is 7 + 2.
    EXPECT_EQ(Calc("Item[a b].hp + 体力"), std::optional<ExpressionValue>(9));
    // Full-width space separates words like any white space.
    EXPECT_EQ(Calc("体力\u3000+\u30001"), std::optional<ExpressionValue>(3));
    EXPECT_TRUE(ExpressionToken::CheckSeparator(U'\u3000'));
    // The dot has to stay inside words, as it occurs both in names such as the one above and in
    // numbers.
    EXPECT_FALSE(ExpressionToken::CheckSeparator(U'.'));
}

TEST_F(ExpressionParserTest, RandomStaysWithinItsBoundsEitherWayRound) {
    uint32_t next = 0;
    // The source is shared by all parsers and this one refers to a local variable, so it is taken
    // out again at the end of the test. Unsigned addition wraps by definition, which makes the
    // sequence repeatable.
    ExpressionParser::SetRandomSource([&next] { return next += 0x9E3779B9u; });
    for (int i = 0; i < 200; ++i) {
        // The larger bound comes first on purpose; both ends belong to the range whichever way
        // round they are given.
        const auto dice = Calc("Random(6, 1)");
        ASSERT_TRUE(dice && std::holds_alternative<int32_t>(*dice)) << lastError;
        EXPECT_GE(std::get<int32_t>(*dice), 1);
        EXPECT_LE(std::get<int32_t>(*dice), 6);
        // Spans all 2^32 int32 values, a count that itself does not fit in 32 bits. Any int would
        // be within bounds, so it is enough that a result arrives. The lower limit is written as a
        // subtraction because 2147483648 is beyond INT32_MAX.
        const auto wide = Calc("Random(-2147483647 - 1, 2147483647)");
        ASSERT_TRUE(wide) << lastError;
        const auto real = Calc("RandomF(0.5, 0.25)");
        ASSERT_TRUE(real && std::holds_alternative<float>(*real));
        EXPECT_GE(std::get<float>(*real), 0.25f);
        EXPECT_LE(std::get<float>(*real), 0.5f);
    }
    ExpressionParser::SetRandomSource(nullptr);
}

TEST_F(ExpressionParserTest, AnyTextGivesAResultOrAnError) {
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(7);
    const std::string alphabet = "()+-*/%=!<>&|,.\"[]\\ 0123456789aeE.RandomCeil";
    vars.values = {{"a", 1}};
    for (int i = 0; i < 3000; ++i) {
        std::string exp;
        // Lengths run from 0 to 23, so the empty text occurs too. The variable is not reset
        // between rounds, and a text may see what an earlier one assigned.
        const int length = static_cast<int>(random() % 24);
        for (int c = 0; c < length; ++c) exp += alphabet[random() % alphabet.size()];
        const auto result = Calc(exp);
        EXPECT_TRUE(result.has_value() || !lastError.empty()) << exp;
    }
}

}  // namespace
}  // namespace story
