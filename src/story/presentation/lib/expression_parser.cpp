/*
 * Turns the text of a story expression into a value in stages: SplitToken cuts it into tokens,
 * CheckTokenCount balances operands against operators, ToReversePolishNotationSub stores the
 * tokens in evaluation order, and Calc runs them on a value stack. The constructor does the
 * conversion once and then makes a trial evaluation, while later CalcExp calls reuse the stored
 * tokens with freshly fetched variables. The Calc helpers and OperateFunction signal failure by
 * throwing ExpressionError, which Calc turns into a log entry and a line in errorMsg. The random
 * source is shared by all parsers in the process.
 */
#include "story/presentation/lib/expression_parser.h"

#include <climits>
#include <cmath>
#include <random>

#include "story/presentation/lib/error_msg.h"
#include "story/presentation/lib/number_text.h"
#include "story/presentation/lib/story_log.h"
#include "story/presentation/lib/unicode.h"

namespace story {
namespace {

using TokenTypes = ExpressionToken::TokenTypes;

using T = ExpressionToken;

// The argument count is copied into the token and used twice: CheckTokenCount balances operands
// with it and Calc pops that many values.
struct Function {
    std::string_view name;
    int arguments;
};

// CreateToken compares these names exactly, so a word spelled like one of them becomes a function
// token and cannot be a variable. A new entry also needs its own branch in OperateFunction, whose
// last line handles whatever name is left over.
constexpr Function kFunctions[] = {{T::FuncRandom, 2},    {T::FuncRandomF, 2}, {T::FuncCeil, 1},
                                   {T::FuncCeilToInt, 1}, {T::FuncFloor, 1},   {T::FuncFloorToInt, 1}};

ExpressionToken MakeToken(TokenTypes type, std::string name, int priority) {
    ExpressionToken token;
    token.type = type;
    token.name = std::move(name);
    token.priority = priority;
    return token;
}

// Literals keep their source text as the name; results computed in Calc leave it empty. The type
// Number also marks a value that has no variable behind it, so an assignment to it calls no
// setter.
ExpressionToken MakeNumber(ExpressionValue value, std::string name = {}) {
    ExpressionToken token = MakeToken(TokenTypes::Number, std::move(name), 0);
    token.variable = std::move(value);
    return token;
}

// Returning a reference to a function-local static lets SetRandomSource replace the source in
// place, and creates it on first use whatever the order of static initialization.
ExpressionParser::RandomSource& Random() {
    static ExpressionParser::RandomSource source;
    return source;
}

uint32_t Draw() {
    if (const auto& source = Random()) return source();
    // Default-seeded, so each program start gives the same sequence. It is never reseeded: going
    // back to it after a bound source continues where it stopped.
    static std::mt19937 fallback;
    return fallback();
}

// The cases follow the order of alternatives in ExpressionValue, as do those in ToText and the
// test in IsNumber. Reordering the variant means changing all three.
std::string_view TypeName(const ExpressionValue& value) {
    switch (value.index()) {
        case 0: return "Int32";
        case 1: return "Single";
        case 2: return "Boolean";
        default: return "String";
    }
}

[[noreturn]] void FailOperator(std::string_view op) {
    throw ExpressionError(LocalizeErrorMsg::LocalizeTextFormat(ErrorMsg::ExpressionOperator, op));
}

// Keeps the low 32 bits, so int arithmetic wraps instead of overflowing: 2147483647 + 1 gives
// -2147483648, and 65536 * 65536 gives 0. Callers compute in 64 bits first, where any sum or
// product of two int32 values fits.
int32_t Wrap(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

int32_t SaturateToInt(float value) {
    // NaN fails both range comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    // The literal rounds to 2147483648.0f as a float, so ">=" is needed to catch that value. The
    // next smaller float, 2147483520, still fits the cast.
    if (value >= 2147483647.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Arithmetic yields an int and comparisons yield a bool. An operator not listed here gives
// nullopt, which CalcBinaryNumber turns into an error. Division truncates toward zero: -7 / 2 is
// -3 and -7 % 2 is -1.
std::optional<ExpressionValue> IntArithmetic(std::string_view op, int32_t a, int32_t b) {
    if (op == "+") return Wrap(int64_t{a} + b);
    if (op == "-") return Wrap(int64_t{a} - b);
    if (op == "*") return Wrap(int64_t{a} * b);
    // Division by zero gives 0 and the remainder by zero the left operand, as the story data has always relied on.
    if (op == "/") return b == 0 ? 0 : Wrap(int64_t{a} / b);
    // The 64-bit operand matters for INT32_MIN with -1, where the 32-bit operation overflows. Here
    // the remainder is 0, and the division above gives 2147483648, which wraps back to INT32_MIN.
    if (op == "%") return b == 0 ? a : static_cast<int32_t>(int64_t{a} % b);
    if (op == ">") return a > b;
    if (op == "<") return a < b;
    if (op == ">=") return a >= b;
    if (op == "<=") return a <= b;
    return std::nullopt;
}

// Zero divisors are not special here as they are for ints: 1.0 / 0 is infinity and a remainder by
// zero is NaN. The remainder takes the sign of the left operand, so -7.5 % 2 is -1.5.
std::optional<ExpressionValue> FloatArithmetic(std::string_view op, float a, float b) {
    if (op == "+") return a + b;
    if (op == "-") return a - b;
    if (op == "*") return a * b;
    if (op == "/") return a / b;
    if (op == "%") return std::fmod(a, b);
    if (op == ">") return a > b;
    if (op == "<") return a < b;
    if (op == ">=") return a >= b;
    if (op == "<=") return a <= b;
    return std::nullopt;
}

bool IsNumber(const ExpressionValue& value) {
    return value.index() <= 1;
}

// Two ints stay int, and one float makes the whole operation float: 7 / 2 is 3, but 7 / 2.0 is
// 3.5. With a string on either side only "+" works, joining the ToText forms, so "a" + 1 gives
// "a1". A bool operand is refused, even next to a string.
ExpressionValue CalcBinaryNumber(std::string_view op, const ExpressionValue& left, const ExpressionValue& right) {
    std::optional<ExpressionValue> result;
    if (std::holds_alternative<int32_t>(left) && std::holds_alternative<int32_t>(right)) {
        result = IntArithmetic(op, std::get<int32_t>(left), std::get<int32_t>(right));
    } else if (IsNumber(left) && IsNumber(right)) {
        result = FloatArithmetic(op, ExpressionCast::ToFloat(left), ExpressionCast::ToFloat(right));
    } else if (op == "+" && (std::holds_alternative<std::string>(left) || std::holds_alternative<std::string>(right)) &&
               !std::holds_alternative<bool>(left) && !std::holds_alternative<bool>(right)) {
        result = ToText(left) + ToText(right);
    }
    if (!result) FailOperator(op);
    return *result;
}

// Two ints compare exactly. A mixed pair compares as floats, so 16777217 equals 16777216.0 because
// the int rounds. Bools and strings compare only with their own type; anything else, such as "1"
// == 1, is an error and not simply unequal.
ExpressionValue CalcBinaryEq(std::string_view op, const ExpressionValue& left, const ExpressionValue& right) {
    bool equal = false;
    if (std::holds_alternative<int32_t>(left) && std::holds_alternative<int32_t>(right)) {
        equal = std::get<int32_t>(left) == std::get<int32_t>(right);
    } else if (IsNumber(left) && IsNumber(right)) {
        equal = ExpressionCast::ToFloat(left) == ExpressionCast::ToFloat(right);
    } else if (left.index() == right.index() && !IsNumber(left)) {
        equal = left == right;
    } else {
        FailOperator(op);
    }
    return op == T::EqEq ? equal : !equal;
}

// Both sides have been evaluated already: there is no short cut.
ExpressionValue CalcBinaryAndOr(std::string_view op, const ExpressionValue& left, const ExpressionValue& right) {
    if (!std::holds_alternative<bool>(left) || !std::holds_alternative<bool>(right)) FailOperator(op);
    return op == T::And ? (std::get<bool>(left) && std::get<bool>(right))
                        : (std::get<bool>(left) || std::get<bool>(right));
}

ExpressionValue CalcBinary(std::string_view op, const ExpressionValue& left, const ExpressionValue& right) {
    if (op == T::EqEq || op == T::NotEq) return CalcBinaryEq(op, left, right);
    if (op == T::And || op == T::Or) return CalcBinaryAndOr(op, left, right);
    return CalcBinaryNumber(op, left, right);
}

ExpressionValue CalcUnary(std::string_view op, const ExpressionValue& value) {
    if (op == T::Not && std::holds_alternative<bool>(value)) return !std::get<bool>(value);
    if (op == T::Plus && IsNumber(value)) return value;
    // Widening before the negation keeps -INT32_MIN defined; it wraps back to INT32_MIN.
    if (op == T::Minus && std::holds_alternative<int32_t>(value)) return Wrap(-int64_t{std::get<int32_t>(value)});
    if (op == T::Minus && std::holds_alternative<float>(value)) return -std::get<float>(value);
    FailOperator(op);
}

// Computes the new value only; Calc passes it to the setter. Plain "=" returns the right side
// whatever its type, so accepting a change of type is up to the setter. A compound form follows
// the binary rules: an int 5 with "+=" 0.5 becomes the float 5.5.
ExpressionValue CalcSubstition(std::string_view op, const std::optional<ExpressionValue>& target,
                               const ExpressionValue& value) {
    if (op == T::Eq) return value;
    if (!target) FailOperator(op);
    // "+=" computes as "+", "-=" as "-" and so on.
    const std::string_view arithmetic = op.substr(0, 1);
    if (std::holds_alternative<std::string>(*target) || std::holds_alternative<std::string>(value)) {
        if (arithmetic != T::Plus) FailOperator(op);
    }
    // The inner error would name only "+" or "-"; it is replaced so that the message shows the
    // operator as written, such as "+=".
    try {
        return CalcBinaryNumber(arithmetic, *target, value);
    } catch (const ExpressionError&) {
        FailOperator(op);
    }
}

ExpressionValue OperateFunction(std::string_view name, const std::vector<ExpressionValue>& args) {
    if (name == T::FuncRandom) {
        // Held in 64 bits because the span can reach 4294967296, for INT32_MIN to INT32_MAX, which
        // overflows 32-bit arithmetic.
        int64_t low = ExpressionCast::ToInt(args.at(0));
        int64_t high = ExpressionCast::ToInt(args.at(1));
        if (low > high) std::swap(low, high);
        // The +1 makes both ends possible results: Random(1, 6) has a span of 6 and yields 1 to 6.
        const uint64_t span = static_cast<uint64_t>(high - low) + 1;
        // Each Random call takes two draws from the source and each RandomF call one. The 64-bit
        // value keeps the bias of the modulo negligible, since the span is at most 2^32.
        const uint64_t draw = (static_cast<uint64_t>(Draw()) << 32) | Draw();
        return static_cast<int32_t>(low + static_cast<int64_t>(draw % span));
    }
    if (name == T::FuncRandomF) {
        float low = ExpressionCast::ToFloat(args.at(0));
        float high = ExpressionCast::ToFloat(args.at(1));
        if (low > high) std::swap(low, high);
        // Shifting leaves 24 bits, which a float holds exactly. Dividing by 16777215 makes the
        // unit run from 0 to 1 with both ends included.
        const float unit = static_cast<float>(Draw() >> 8) / static_cast<float>((1u << 24) - 1);
        // Rounding in the sum can land just above the upper bound, so the result is clamped to it.
        return std::min(high, low + (high - low) * unit);
    }
    const float argument = ExpressionCast::ToFloat(args.at(0));
    // Ceil and Floor return a float and the ToInt forms an int: Ceil(1.2) is 2.0, CeilToInt(1.2)
    // is 2. This decides whether a later division is integral.
    if (name == T::FuncCeil) return std::ceil(argument);
    if (name == T::FuncCeilToInt) return SaturateToInt(std::ceil(argument));
    if (name == T::FuncFloor) return std::floor(argument);
    return SaturateToInt(std::floor(argument));
}

// Copies a "[...]" or quoted group into the word; a backslash before the closing character keeps it as text.
std::size_t SkipGroup(std::u32string_view exp, std::size_t index, std::u32string& word) {
    const char32_t close = exp[index] == U'[' ? U']' : U'"';
    word += exp[index++];
    for (; index < exp.size(); ++index) {
        const char32_t c = exp[index];
        if (c == close) {
            if (!word.empty() && word.back() == U'\\') {
                // The closing character overwrites the backslash already copied, so "a\"b" is
                // stored with a plain quote inside. A backslash before any other character stays
                // in the word.
                word.back() = c;
                continue;
            }
            word += c;
            return index + 1;
        }
        word += c;
    }
    // The group was never closed: the rest of the text has gone into the word, and the returned
    // index ends the caller's loop.
    return index;
}

// The order of the tests decides what a word means: int, float, bool, quoted string, function
// name, and last a variable name. The word must not be empty, because text[0] is read below; the
// flush in SplitToken ensures that.
ExpressionToken CreateToken(const std::u32string& word) {
    const std::string text = ToUtf8(word);
    const bool digits_only = std::ranges::all_of(word, [](char32_t c) { return c >= U'0' && c <= U'9'; });
    if (digits_only) {
        // Digits that ParseInt32 does not accept fall through to the float test.
        if (const auto value = ParseInt32(text)) return MakeNumber(*value, text);
    }
    // A literal never carries a sign or white space: both split words, so the number parser's allowances never apply.
    if (const auto value = ParseFloat(text); value && text[0] != '+' && text[0] != '-') return MakeNumber(*value, text);
    if (const auto value = ParseBool(text)) return MakeNumber(*value, text);
    // The length test keeps a lone quote, which is its own front and back, from being taken for an
    // empty string.
    if (word.size() >= 2 && word.front() == U'"' && word.back() == U'"') {
        return MakeNumber(ToUtf8(std::u32string_view(word).substr(1, word.size() - 2)), text);
    }
    for (const auto& function : kFunctions) {
        if (function.name == text) {
            ExpressionToken token = MakeToken(TokenTypes::Function, text, 0);
            token.numFunctionArg = function.arguments;
            return token;
        }
    }
    return MakeToken(TokenTypes::Value, text, 0);
}

// The first entry of the operator table that stands at the index.
const ExpressionToken* FindOperator(std::u32string_view exp, std::size_t index) {
    for (const auto& op : ExpressionToken::OperatorArray) {
        if (index + op.name.size() > exp.size()) continue;
        bool match = true;
        for (std::size_t i = 0; i < op.name.size(); ++i) match = match && exp[index + i] == char32_t(op.name[i]);
        if (match) return &op;
    }
    return nullptr;
}

}  // namespace

// These constants must stay above OperatorArray: statics in one file are initialized in order of
// definition, and the table copies the first three.
const ExpressionToken ExpressionToken::LpaToken = MakeToken(TokenTypes::Lpa, std::string(Lpa), 0);
const ExpressionToken ExpressionToken::RpaToken = MakeToken(TokenTypes::Rpa, std::string(Rpa), 0);
const ExpressionToken ExpressionToken::CommaToken = MakeToken(TokenTypes::Comma, std::string(Comma), 0);
const ExpressionToken ExpressionToken::UniPlus = MakeToken(TokenTypes::Unary, std::string(Plus), 1);
const ExpressionToken ExpressionToken::UniMinus = MakeToken(TokenTypes::Unary, std::string(Minus), 1);

// A lower priority number binds tighter, from 1 for signs and "!" to 8 for assignments. Function
// tokens carry 0, so in the conversion any following operator takes them off the stack first.
const std::vector<ExpressionToken> ExpressionToken::OperatorArray = {
    LpaToken,
    RpaToken,
    CommaToken,
    MakeToken(TokenTypes::Binary, std::string(GreaterEq), 4),
    MakeToken(TokenTypes::Binary, std::string(LessEq), 4),
    MakeToken(TokenTypes::Binary, std::string(Greater), 4),
    MakeToken(TokenTypes::Binary, std::string(Less), 4),
    MakeToken(TokenTypes::Binary, std::string(EqEq), 5),
    MakeToken(TokenTypes::Binary, std::string(NotEq), 5),
    MakeToken(TokenTypes::Binary, std::string(And), 6),
    MakeToken(TokenTypes::Binary, std::string(Or), 7),
    MakeToken(TokenTypes::Substitution, std::string(Eq), 8),
    MakeToken(TokenTypes::Substitution, std::string(PlusEq), 8),
    MakeToken(TokenTypes::Substitution, std::string(MinusEq), 8),
    MakeToken(TokenTypes::Substitution, std::string(ProdEq), 8),
    MakeToken(TokenTypes::Substitution, std::string(DivEq), 8),
    MakeToken(TokenTypes::Substitution, std::string(ModEq), 8),
    MakeToken(TokenTypes::Unary, std::string(Not), 1),
    MakeToken(TokenTypes::Binary, std::string(Prod), 2),
    MakeToken(TokenTypes::Binary, std::string(Div), 2),
    MakeToken(TokenTypes::Binary, std::string(Mod), 2),
    MakeToken(TokenTypes::Binary, std::string(Plus), 3),
    MakeToken(TokenTypes::Binary, std::string(Minus), 3),
};

std::string ToText(const ExpressionValue& value) {
    switch (value.index()) {
        case 0: return std::to_string(std::get<int32_t>(value));
        case 1: return FormatFloatShort(std::get<float>(value));
        case 2: return FormatBool(std::get<bool>(value));
        default: return std::get<std::string>(value);
    }
}

int32_t ExpressionCast::ToInt(const ExpressionValue& value) {
    if (const auto* i = std::get_if<int32_t>(&value)) return *i;
    if (const auto* f = std::get_if<float>(&value)) return SaturateToInt(*f);
    throw ExpressionError("Cant cast :" + std::string(TypeName(value)) + " ToInt");
}

float ExpressionCast::ToFloat(const ExpressionValue& value) {
    if (const auto* f = std::get_if<float>(&value)) return *f;
    // Ints beyond 2^24 in magnitude may be rounded here: 16777217 becomes 16777216.
    if (const auto* i = std::get_if<int32_t>(&value)) return static_cast<float>(*i);
    throw ExpressionError("Cant cast :" + std::string(TypeName(value)) + " ToFloat");
}

bool ExpressionToken::CheckSeparator(char32_t c) {
    if (IsWhiteSpace(c)) return true;
    constexpr std::u32string_view kSeparators = U"!%&()*+,-/<=>|";
    return kSeparators.find(c) != std::u32string_view::npos;
}

void ExpressionParser::SetRandomSource(RandomSource source) {
    Random() = std::move(source);
}

ExpressionParser::ExpressionParser(std::string exp, const GetValue& callbackGetValue,
                                   const SetValue& callbackCheckSetValue, bool isBoolean)
    : exp(std::move(exp)) {
    // Uses this->exp because the parameter of the same name has already been moved from.
    const auto tokenList = SplitToken(ToUtf32(this->exp));
    CheckTokenCount(tokenList);
    ToReversePolishNotationSub(tokenList);
    // A malformed expression gets no trial run, so its errorMsg holds only the structural errors
    // and no callback is called.
    if (!errorMsg.empty()) return;
    if (isBoolean) {
        // The value of the trial run is dropped; its purpose is the messages it leaves in
        // errorMsg. With isBoolean set, a result that is not a bool is reported as well.
        CalcExpBoolean(callbackGetValue, callbackCheckSetValue);
    } else {
        CalcExp(callbackGetValue, callbackCheckSetValue);
    }
}

void ExpressionParser::AddErrorMessage(std::string_view message) {
    if (!errorMsg.empty()) errorMsg += '\n';
    errorMsg += message;
}

std::vector<ExpressionToken> ExpressionParser::SplitToken(std::u32string_view text) const {
    std::vector<ExpressionToken> tokenList;
    // The added outer brackets let the final ")" push the remaining operators out during
    // conversion, and guarantee that tokenList.back() below has an element to read.
    tokenList.push_back(ExpressionToken::LpaToken);
    std::u32string word;
    const auto flush = [&] {
        if (!word.empty()) tokenList.push_back(CreateToken(word));
        word.clear();
    };
    for (std::size_t index = 0; index < text.size();) {
        const char32_t c = text[index];
        if (c == U'[') {
            // The word is not ended here, so a name may contain a bracketed part with spaces or
            // operators in it and go on after it: a[b + c]d is one word.
            index = SkipGroup(text, index, word);
            continue;
        }
        if (c == U'"') {
            index = SkipGroup(text, index, word);
            // Unlike a bracketed part, a closing quote ends the word, so text right after it
            // starts a new token.
            flush();
            continue;
        }
        if (IsWhiteSpace(c)) {
            flush();
            ++index;
            continue;
        }
        const ExpressionToken* op = FindOperator(text, index);
        // Characters that begin no operator, including a lone "&" or "|", become part of the word.
        if (!op) {
            word += c;
            ++index;
            continue;
        }
        // The pending word has to become a token before the sign test. Otherwise, in "a-1" the
        // last token would still be "(" and the minus would be read as a sign.
        flush();
        // A sign stands where no operand ends: at the start, after an operator or "(", "," ; after ")" it is binary.
        const bool after_operand = tokenList.back().IsValueType() || tokenList.back().type == TokenTypes::Rpa;
        // In "2 - -1" the first minus follows a number and is binary; the second follows an
        // operator and becomes UniMinus.
        if (op->name == ExpressionToken::Plus && !after_operand) {
            tokenList.push_back(ExpressionToken::UniPlus);
        } else if (op->name == ExpressionToken::Minus && !after_operand) {
            tokenList.push_back(ExpressionToken::UniMinus);
        } else {
            tokenList.push_back(*op);
        }
        index += op->name.size();
    }
    flush();
    tokenList.push_back(ExpressionToken::RpaToken);
    return tokenList;
}

// Simulates how many values evaluation would leave, which must be one. Random(1, 6) counts -1 + 1
// + 1 = 1, while "a b" gives 2, Random(1) gives 0 and an empty expression gives 0. Signs, "!",
// brackets and commas replace or add no value and are not counted.
void ExpressionParser::CheckTokenCount(const std::vector<ExpressionToken>& tokenList) {
    int count = 0;
    for (const auto& token : tokenList) {
        switch (token.type) {
            case TokenTypes::Binary:
            case TokenTypes::Substitution: --count; break;
            case TokenTypes::Number:
            case TokenTypes::Value: ++count; break;
            case TokenTypes::Function: count += 1 - token.numFunctionArg; break;
            default: break;
        }
    }
    if (count == 1) return;
    LogError(fmt::format("Illegal token count {} in expression {}", count, exp));
    AddErrorMessage(LocalizeErrorMsg::LocalizeText(ErrorMsg::ExpIllegal));
}

// Operands go straight to the output, while operators wait on a stack until one that binds less
// tightly, a comma or a ")" releases them. "1 + 2 * 3" becomes 1 2 3 * +, and "2 - 3 - 4" becomes
// 2 3 - 4 -. Results are appended to tokens, so this must run once per parser.
void ExpressionParser::ToReversePolishNotationSub(const std::vector<ExpressionToken>& tokenList) {
    std::vector<ExpressionToken> stack;
    // A ")" that closed nothing is harmless at the very end; anything after it would be read without its bracket.
    bool unmatched_close = false;
    bool illegal = false;
    const auto pop_to_lpa = [&] {
        while (!stack.empty() && stack.back().type != TokenTypes::Lpa) {
            tokens.push_back(std::move(stack.back()));
            stack.pop_back();
        }
    };
    // The whole expression sits inside one "(" ... ")" pair; a ")" that closes it early is a surplus one.
    int depth = 0;
    for (std::size_t i = 0; i < tokenList.size(); ++i) {
        const auto& token = tokenList[i];
        if (unmatched_close && token.type != TokenTypes::Rpa) illegal = true;
        switch (token.type) {
            case TokenTypes::Lpa:
                ++depth;
                stack.push_back(token);
                break;
            case TokenTypes::Rpa:
                pop_to_lpa();
                // A surplus ")" can find the stack already empty.
                if (!stack.empty()) stack.pop_back();
                // In "1)" the first ")" brings the depth to 0 before the last token, but only the
                // added ")" follows, so it passes. In "1) + 2" the "+" comes after it and marks
                // the expression illegal.
                if (--depth <= 0 && i + 1 < tokenList.size()) unmatched_close = true;
                break;
            // Finishes the operators of one argument but leaves the "(" in place, so the next
            // argument starts from the same bracket.
            case TokenTypes::Comma: pop_to_lpa(); break;
            case TokenTypes::Unary:
            case TokenTypes::Binary:
            case TokenTypes::Substitution:
            case TokenTypes::Function: {
                // Binary operators group to the left; signs, "!" and assignments group to the right.
                const bool left_grouping = token.type == TokenTypes::Binary;
                while (!stack.empty() && stack.back().type != TokenTypes::Lpa &&
                       (stack.back().priority < token.priority ||
                        (left_grouping && stack.back().priority == token.priority))) {
                    tokens.push_back(std::move(stack.back()));
                    stack.pop_back();
                }
                stack.push_back(token);
                break;
            }
            case TokenTypes::Number:
            case TokenTypes::Value: tokens.push_back(token); break;
        }
    }
    if (illegal) AddErrorMessage(LocalizeErrorMsg::LocalizeText(ErrorMsg::ExpIllegal));
}

std::optional<ExpressionValue> ExpressionParser::CalcExp(const GetValue& callbackGetValue,
                                                         const SetValue& callbackSetValue) {
    // Works on a copy so that fetched values never enter the stored tokens and each evaluation
    // asks the callback again.
    std::vector<ExpressionToken> tokenList = tokens;
    bool unknown = false;
    for (auto& token : tokenList) {
        if (token.type != TokenTypes::Value) continue;
        // All names are fetched before anything is calculated. An assignment target must therefore
        // be known too, even for plain "=", and in "(a = 5) + a" the second a still has the value
        // from before the assignment.
        token.variable = callbackGetValue ? callbackGetValue(token.name) : std::nullopt;
        if (!token.variable) {
            AddErrorMessage(LocalizeErrorMsg::LocalizeTextFormat(ErrorMsg::ExpUnknownParameter, token.name));
            // The loop goes on after a miss so that every unknown name is reported in one pass.
            unknown = true;
        }
    }
    if (unknown) return std::nullopt;
    return Calc(std::move(tokenList), callbackSetValue);
}

std::optional<ExpressionValue> ExpressionParser::Calc(std::vector<ExpressionToken> tokenList,
                                                      const SetValue& callbackSetValue) {
    // Catches any std::exception, so one thrown by the setter callback also ends up as a message
    // and an empty result.
    try {
        std::vector<ExpressionToken> stack;
        const auto pop = [&stack]() {
            if (stack.empty()) throw ExpressionError(LocalizeErrorMsg::LocalizeText(ErrorMsg::ExpIllegal));
            ExpressionToken top = std::move(stack.back());
            stack.pop_back();
            return top;
        };
        const auto value_of = [](const ExpressionToken& token) -> const ExpressionValue& {
            if (!token.variable) throw ExpressionError(LocalizeErrorMsg::LocalizeText(ErrorMsg::ExpIllegal));
            return *token.variable;
        };
        for (auto& token : tokenList) {
            switch (token.type) {
                case TokenTypes::Number:
                case TokenTypes::Value: stack.push_back(token); break;
                case TokenTypes::Unary: {
                    const ExpressionToken operand = pop();
                    stack.push_back(MakeNumber(CalcUnary(token.name, value_of(operand))));
                    break;
                }
                case TokenTypes::Binary: {
                    // The right operand was pushed last and comes off first; swapping these two
                    // lines would reverse subtraction, division and the ordering comparisons.
                    const ExpressionToken right = pop();
                    const ExpressionToken left = pop();
                    stack.push_back(MakeNumber(CalcBinary(token.name, value_of(left), value_of(right))));
                    break;
                }
                case TokenTypes::Substitution: {
                    const ExpressionToken right = pop();
                    ExpressionToken target = pop();
                    ExpressionValue result = CalcSubstition(token.name, target.variable, value_of(right));
                    // The setter runs at this step with the finished value: for a = 3, "a += 2"
                    // passes 5. An error later in the expression does not undo it. A missing
                    // callback counts as a refusal, and a target that is not a variable skips the
                    // setter.
                    if (target.type == TokenTypes::Value &&
                        !(callbackSetValue && callbackSetValue(target.name, result))) {
                        throw ExpressionError(LocalizeErrorMsg::LocalizeTextFormat(
                            ErrorMsg::ExpressionOperateSubstition, token.name, ToText(result)));
                    }
                    target.variable = std::move(result);
                    // The target goes back with its type and name, so the assigned value serves as
                    // an operand: "a = b = 2" sets b first and then gives a the same 2.
                    stack.push_back(std::move(target));
                    break;
                }
                case TokenTypes::Function: {
                    std::vector<ExpressionValue> args(static_cast<std::size_t>(token.numFunctionArg));
                    // Filled from the back because the last argument is on top of the stack. The
                    // value is copied while the popped temporary still exists, since value_of
                    // returns a reference into it.
                    for (auto arg = args.rbegin(); arg != args.rend(); ++arg) *arg = value_of(pop());
                    stack.push_back(MakeNumber(OperateFunction(token.name, args)));
                    break;
                }
                default: throw ExpressionError(LocalizeErrorMsg::LocalizeText(ErrorMsg::ExpIllegal));
            }
        }
        if (stack.size() != 1) throw ExpressionError(LocalizeErrorMsg::LocalizeText(ErrorMsg::ExpIllegal));
        return value_of(stack.back());
    } catch (const std::exception& error) {
        LogError(fmt::format("{}\n{}", error.what(), exp));
        AddErrorMessage(error.what());
        return std::nullopt;
    }
}

bool ExpressionParser::CalcExpBoolean(const GetValue& callbackGetValue, const SetValue& callbackSetValue) {
    const auto value = CalcExp(callbackGetValue, callbackSetValue);
    if (value && std::holds_alternative<bool>(*value)) return std::get<bool>(*value);
    // Also reached when the evaluation itself failed, so the specific error is then followed by
    // this general one.
    AddErrorMessage(LocalizeErrorMsg::LocalizeText(ErrorMsg::ExpResultNotBool));
    return false;
}

}  // namespace story
