// The story text markup: one string of tagged text becomes one entry per displayed UTF-16 unit, each with its own copy
// of the attributes that the tags in force gave it. Any input gives a result: refused tags stay as text, and a failure
// inside a tag ends the parse with the entries made so far and a message in ErrorMessage.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "story/presentation/lib/expression_parser.h"
#include "story/presentation/lib/parser_utility.h"

namespace story {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

struct CharData {
    enum class HitEventTypes { Sound, Link, Tips };

    static constexpr char16_t Dash = u'\u2014';

    /// The running attributes of the markup. The "Top" flags and `rubyStr` are one-shot: they reach only the first
    /// ordinary character after their tag.
    struct CustomCharaInfo {
        bool IsColor = false;
        Color color;
        std::u16string colorStr;
        bool IsSize = false;
        int32_t size = 0;
        bool IsBold = false;
        bool IsItalic = false;
        bool IsDoubleWord = false;
        bool IsRubyTop = false;
        bool IsRuby = false;
        std::u16string rubyStr;
        bool IsEmphasisMark = false;
        bool IsSuperScript = false;
        bool IsSubScript = false;
        bool IsUnderLineTop = false;
        bool IsUnderLine = false;
        bool IsStrikeTop = false;
        bool IsStrike = false;
        bool IsGroupTop = false;
        bool IsGroup = false;
        bool IsEmoji = false;
        std::u16string EmojiKey;
        bool IsDash = false;
        int32_t DashSize = 0;
        bool IsSpace = false;
        int32_t SpaceSize = 0;
        bool IsSpeed = false;
        float speed = 0;
        bool IsInterval = false;
        float Interval = 0;
        bool IsHitEventTop = false;
        bool IsHitEvent = false;
        std::u16string HitEventArg;
        HitEventTypes HitEventType = HitEventTypes::Sound;

        int32_t GetCustomedSize(int32_t defaultSize) const { return IsSize ? size : defaultSize; }
        FontStyle GetCustomedStyle(FontStyle defaultStyle) const;
        Color GetCustomedColor(const Color& defaultColor) const { return IsColor ? color : defaultColor; }
        bool IsSuperOrSubScript() const { return IsSuperScript || IsSubScript; }
        CustomCharaInfo Clone() const { return *this; }
        void ClearOnNextChar();

        // One operation per opening tag: false refuses the tag, which then stays as text.
        bool TryParseBold();
        bool TryParseItalic();
        bool TryParseColor(std::u16string_view arg);
        bool TryParseSize(std::u16string_view arg);
        bool TryParseRuby(std::u16string_view arg);
        bool TryParseEmphasisMark(std::u16string_view arg);
        bool TryParseSuperScript();
        bool TryParseSubScript();
        bool TryParseUnderLine();
        bool TryParseStrike();
        bool TryParseGroup();
        bool TryParseLink(std::u16string_view arg);
        bool TryParseTips(std::u16string_view arg);
        bool TryParseSound(std::u16string_view arg);
        bool TryParseSpeed(std::u16string_view arg);

        void ResetBold() { IsBold = false; }
        void ResetItalic() { IsItalic = false; }
        void ResetColor();
        void ResetSize();
        void ResetRuby();
        void ResetEmphasisMark();
        void ResetSuperScript() { IsSuperScript = false; }
        void ResetSubScript() { IsSubScript = false; }
        void ResetUnderLine() { IsUnderLine = false; }
        void ResetStrike() { IsStrike = false; }
        void ResetGroup() { IsGroup = false; }
        void ResetLink() { IsHitEvent = false; }
        void ResetTips() { IsHitEvent = false; }
        void ResetSound() { IsHitEvent = false; }
        void ResetSpeed();
    };

    CharData(char16_t c, const CustomCharaInfo& info) : Char(c), CustomInfo(info) {}
    explicit CharData(char16_t c) : Char(c) {}

    bool IsBr() const { return Char == u'\n' || Char == u'\r'; }
    /// Sets the entry's interval when the text is a number ("." as the decimal point).
    bool TryParseInterval(std::u16string_view arg);

    char16_t Char;
    CustomCharaInfo CustomInfo;
};

class TextParser {
public:
    static constexpr std::u16string_view TagSound = u"sound";
    static constexpr std::u16string_view TagSpeed = u"speed";
    static constexpr std::u16string_view TagUnderLine = u"u";

    /// Evaluates a "param" or "format" expression without changing any parameter; none for no value. Throws for an
    /// expression it rejects.
    using CalcExpression = std::function<std::optional<ExpressionValue>(std::string_view expression)>;

    /// Parses at once. In log mode only "param" and "format" are tags; every other tag stays in the text.
    TextParser(std::u16string text, bool isParseParamOnly);

    const std::u16string& OriginalText() const { return _originalText; }
    const std::vector<CharData>& CharList() const { return _charList; }
    std::vector<CharData>& CharList() { return _charList; }
    const std::string& ErrorMessage() const { return _errorMessage; }
    /// The entries' characters in order.
    const std::u16string& NoneMetaString();

    /// The text with its "param" and "format" tags evaluated and every other tag kept.
    static std::u16string MakeLogText(std::u16string_view text);
    /// "<tag=arg>text</tag>".
    static std::u16string AddTag(std::u16string_view text, std::u16string_view tag, std::u16string_view arg);
    /// The text with "<", ">" and "\" replaced by their full-width forms, so that it shows as typed and never acts
    /// as markup.
    static std::string EscapeMarkup(std::string_view text);

    /// The one process-wide evaluator. `owner` marks who installed it, so that only the owner's clear removes it.
    static void SetCallbackCalcExpression(const void* owner, CalcExpression callback);
    static void ClearCallbackCalcExpression(const void* owner);
    static bool HasCallbackCalcExpression();

private:
    void Parse();
    std::size_t FindClose(std::size_t position);
    std::size_t ParseTagAt(std::size_t start);
    bool ParseTagFull(std::u16string_view name, std::u16string_view arg);
    bool ParseTagParamOnly(std::u16string_view name, std::u16string_view arg);
    void AddChar(char16_t c);
    void AddText(std::u16string_view text);
    void AddSpecial(char16_t c, const CharData::CustomCharaInfo& info);
    void AddErrorMsg(std::string_view message);
    bool ParamTag(std::u16string_view arg);
    bool FormatTag(std::u16string_view arg);

    std::size_t _currentTextIndex = 0;
    std::size_t _closeSearchFrom = 0;
    std::size_t _close = 0;
    std::u16string _noneMetaString;
    CharData::CustomCharaInfo _customInfo;
    bool _isParseParamOnly;
    std::u16string _originalText;
    std::vector<CharData> _charList;
    std::string _errorMessage;
};

/// One parsed story text as the page and the layout use it.
class TextData {
public:
    explicit TextData(std::u16string text);

    TextParser& ParsedText() { return _parsedText; }
    const TextParser& ParsedText() const { return _parsedText; }
    bool ContainsSpeedTag() const { return _containsSpeedTag; }
    /// Every entry carries a speed of 0 (true for the empty text).
    bool IsNoWaitAll() const { return _isNoWaitAll; }

    const std::u16string& OriginalText() const { return _parsedText.OriginalText(); }
    const std::vector<CharData>& CharList() const { return _parsedText.CharList(); }
    int Length() const { return static_cast<int>(_parsedText.CharList().size()); }
    const std::u16string& NoneMetaString() { return _parsedText.NoneMetaString(); }
    const std::string& ErrorMessage() const { return _parsedText.ErrorMessage(); }

private:
    TextParser _parsedText;
    bool _containsSpeedTag = false;
    bool _isNoWaitAll = true;
};

}  // namespace story
