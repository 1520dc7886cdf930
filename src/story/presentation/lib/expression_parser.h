// The expression language of story conditions, assignments and printed values: int, float, bool and string values,
// C-like operators, six functions, and variables reached through callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace story {

using ExpressionValue = std::variant<int32_t, float, bool, std::string>;

/// Ints in decimal, floats with up to seven digits ("1E+08"), bools "True" / "False", strings as they are.
std::string ToText(const ExpressionValue& value);

/// A failure of an expression: bad operand types, a refused assignment, a cast that cannot be made.
class ExpressionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ExpressionCast {
    /// Floats truncate toward zero and saturate (NaN gives 0); strings and bools throw ExpressionError.
    static int32_t ToInt(const ExpressionValue& value);
    static float ToFloat(const ExpressionValue& value);
};

struct ExpressionToken {
    enum class TokenTypes { Lpa, Rpa, Comma, Unary, Binary, Substitution, Number, Value, Function };

    TokenTypes type = TokenTypes::Number;
    std::string name;
    std::optional<ExpressionValue> variable;
    int priority = 0;
    bool isAlphabet = false;
    int numFunctionArg = 0;

    bool IsValueType() const { return type == TokenTypes::Number || type == TokenTypes::Value; }

    /// White space (Unicode) or one of ! % & ( ) * + , - / < = > |.
    static bool CheckSeparator(char32_t c);

    // The operator texts.
    static constexpr std::string_view Lpa = "(";
    static constexpr std::string_view Rpa = ")";
    static constexpr std::string_view Comma = ",";
    static constexpr std::string_view Not = "!";
    static constexpr std::string_view Prod = "*";
    static constexpr std::string_view Div = "/";
    static constexpr std::string_view Mod = "%";
    static constexpr std::string_view Plus = "+";
    static constexpr std::string_view Minus = "-";
    static constexpr std::string_view GreaterEq = ">=";
    static constexpr std::string_view LessEq = "<=";
    static constexpr std::string_view Greater = ">";
    static constexpr std::string_view Less = "<";
    static constexpr std::string_view EqEq = "==";
    static constexpr std::string_view NotEq = "!=";
    static constexpr std::string_view And = "&&";
    static constexpr std::string_view Or = "||";
    static constexpr std::string_view Eq = "=";
    static constexpr std::string_view PlusEq = "+=";
    static constexpr std::string_view MinusEq = "-=";
    static constexpr std::string_view ProdEq = "*=";
    static constexpr std::string_view DivEq = "/=";
    static constexpr std::string_view ModEq = "%=";

    // The function names.
    static constexpr std::string_view FuncRandom = "Random";
    static constexpr std::string_view FuncRandomF = "RandomF";
    static constexpr std::string_view FuncCeil = "Ceil";
    static constexpr std::string_view FuncCeilToInt = "CeilToInt";
    static constexpr std::string_view FuncFloor = "Floor";
    static constexpr std::string_view FuncFloorToInt = "FloorToInt";

    // Shared tokens, never changed: the brackets and comma, and the two signs.
    static const ExpressionToken LpaToken;
    static const ExpressionToken RpaToken;
    static const ExpressionToken CommaToken;
    static const ExpressionToken UniPlus;
    static const ExpressionToken UniMinus;
    /// The operators in the order they are looked for: every two-character operator before its one-character prefix.
    static const std::vector<ExpressionToken> OperatorArray;
};

/// One expression, converted once to reverse Polish notation and evaluated as often as asked. Failures never throw:
/// they are appended to `ErrorMessage`, which only grows.
class ExpressionParser {
public:
    using GetValue = std::function<std::optional<ExpressionValue>(std::string_view name)>;
    /// Answers whether the variable takes the value; a setter also stores it.
    using SetValue = std::function<bool(std::string_view name, const ExpressionValue& value)>;
    /// A uniform 32-bit draw; the game binds its own seeded source.
    using RandomSource = std::function<uint32_t()>;

    /// Converts the expression, then makes a check run with the check callback so that unknown names, type errors
    /// and refused assignments show at once.
    ExpressionParser(std::string exp, const GetValue& callbackGetValue, const SetValue& callbackCheckSetValue,
                     bool isBoolean = false);

    /// The value, or none when the evaluation failed.
    std::optional<ExpressionValue> CalcExp(const GetValue& callbackGetValue, const SetValue& callbackSetValue);
    /// The value when it is a bool; otherwise false, with ExpResultNotBool appended.
    bool CalcExpBoolean(const GetValue& callbackGetValue, const SetValue& callbackSetValue);

    const std::string& Exp() const { return exp; }
    const std::string& ErrorMessage() const { return errorMsg; }

    /// Replaces the source of Random and RandomF; empty restores the built-in one.
    static void SetRandomSource(RandomSource source);

private:
    std::vector<ExpressionToken> SplitToken(std::u32string_view text) const;
    void CheckTokenCount(const std::vector<ExpressionToken>& tokenList);
    void ToReversePolishNotationSub(const std::vector<ExpressionToken>& tokenList);
    /// Evaluates the converted tokens whose variables have been fetched.
    std::optional<ExpressionValue> Calc(std::vector<ExpressionToken> tokenList, const SetValue& callbackSetValue);
    void AddErrorMessage(std::string_view message);

    std::string exp;
    std::string errorMsg;
    /// The expression in reverse Polish notation.
    std::vector<ExpressionToken> tokens;
};

}  // namespace story
