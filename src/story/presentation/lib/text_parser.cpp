/*
 * Turns marked-up UTF-16 text into a list of characters that each carry a copy of the style in
 * force. The constructor scans once from left to right: an accepted tag changes the running style
 * or adds entries, and a refused one stays in the text as ordinary characters. The param and
 * format tags get their values from one evaluator shared by all parsers, so it has to be set
 * before a text that uses them is parsed. Problems are collected as messages while the characters
 * read so far are kept.
 */
#include "story/presentation/lib/text_parser.h"

#include <vector>

#include "story/presentation/lib/composite_format.h"
#include "story/presentation/lib/error_msg.h"
#include "story/presentation/lib/number_text.h"
#include "story/presentation/lib/unicode.h"

namespace story {
namespace {

constexpr char16_t kEmojiPlaceholder = u'\u25A1';

// The owner is only an identity to compare when clearing; nothing is reached through it.
struct Evaluator {
    const void* owner = nullptr;
    TextParser::CalcExpression callback;
};

Evaluator& CurrentEvaluator() {
    static Evaluator evaluator;
    return evaluator;
}

std::optional<int32_t> ToInt(std::u16string_view text) {
    return ParseInt32(ToUtf8(text));
}
std::optional<float> ToFloat(std::u16string_view text) {
    return ParseFloat(ToUtf8(text));
}

// The pieces are views into the given text, which must outlive them. Empty pieces vanish, so
// "a==b" and "=a=b" both give "a" and "b".
std::vector<std::u16string_view> SplitDroppingEmpty(std::u16string_view text, char16_t separator) {
    std::vector<std::u16string_view> pieces;
    while (true) {
        const auto at = text.find(separator);
        const auto piece = text.substr(0, at);
        if (!piece.empty()) pieces.push_back(piece);
        if (at == std::u16string_view::npos) return pieces;
        text.remove_prefix(at + 1);
    }
}

}  // namespace

// The tags replace the default style and do not add to it: bold alone over an italic default gives
// Bold.
FontStyle CharData::CustomCharaInfo::GetCustomedStyle(FontStyle defaultStyle) const {
    if (IsItalic && IsBold) return FontStyle::BoldAndItalic;
    if (IsItalic) return FontStyle::Italic;
    if (IsBold) return FontStyle::Bold;
    return defaultStyle;
}

// These marks belong to the first character of a run only. IsRuby and its like stay set, so later
// characters still count as part of the run.
void CharData::CustomCharaInfo::ClearOnNextChar() {
    IsRubyTop = false;
    IsUnderLineTop = false;
    IsStrikeTop = false;
    IsHitEventTop = false;
    IsGroupTop = false;
    rubyStr.clear();
}

bool CharData::CustomCharaInfo::TryParseBold() {
    return IsBold = true;
}
bool CharData::CustomCharaInfo::TryParseItalic() {
    return IsItalic = true;
}

// An unreadable colour refuses the tag and also switches IsColor off, while the last good color
// and colorStr stay.
bool CharData::CustomCharaInfo::TryParseColor(std::u16string_view arg) {
    Color parsed = Color::White();
    IsColor = ColorUtil::TryParseColor(ToUtf8(arg), parsed);
    if (IsColor) {
        color = parsed;
        colorStr = std::u16string(arg);
    }
    return IsColor;
}

bool CharData::CustomCharaInfo::TryParseSize(std::u16string_view arg) {
    const auto value = ToInt(arg);
    IsSize = value.has_value();
    size = value.value_or(0);
    return IsSize;
}

bool CharData::CustomCharaInfo::TryParseRuby(std::u16string_view arg) {
    if (arg.empty()) return false;
    rubyStr = std::u16string(arg);
    IsRubyTop = IsRuby = true;
    return true;
}

// The mark must be a single UTF-16 unit, so a character that needs a surrogate pair has size 2 and
// is refused.
bool CharData::CustomCharaInfo::TryParseEmphasisMark(std::u16string_view arg) {
    if (arg.size() != 1) return false;
    rubyStr = std::u16string(arg);
    IsEmphasisMark = IsRubyTop = IsRuby = true;
    return true;
}

bool CharData::CustomCharaInfo::TryParseSuperScript() {
    return IsSuperScript = true;
}
bool CharData::CustomCharaInfo::TryParseSubScript() {
    return IsSubScript = true;
}
bool CharData::CustomCharaInfo::TryParseUnderLine() {
    return IsUnderLineTop = IsUnderLine = true;
}
bool CharData::CustomCharaInfo::TryParseStrike() {
    return IsStrikeTop = IsStrike = true;
}
bool CharData::CustomCharaInfo::TryParseGroup() {
    return IsGroupTop = IsGroup = true;
}

bool CharData::CustomCharaInfo::TryParseLink(std::u16string_view arg) {
    HitEventArg = std::u16string(arg);
    IsHitEventTop = IsHitEvent = true;
    HitEventType = HitEventTypes::Link;
    return true;
}

// The type has to be written after TryParseLink, which sets it to Link.
bool CharData::CustomCharaInfo::TryParseTips(std::u16string_view arg) {
    TryParseLink(arg);
    HitEventType = HitEventTypes::Tips;
    return true;
}

bool CharData::CustomCharaInfo::TryParseSound(std::u16string_view arg) {
    TryParseLink(arg);
    HitEventType = HitEventTypes::Sound;
    return true;
}

// Zero is a valid speed, so IsSpeed and not the number tells whether a speed is in force.
bool CharData::CustomCharaInfo::TryParseSpeed(std::u16string_view arg) {
    const auto value = ToFloat(arg);
    IsSpeed = value.has_value();
    speed = value.value_or(0);
    return IsSpeed;
}

void CharData::CustomCharaInfo::ResetColor() {
    IsColor = false;
    color = Color::White();
}

void CharData::CustomCharaInfo::ResetSize() {
    IsSize = false;
    size = 0;
}

// Clearing the text matters when the run closes before any character has taken it; otherwise the
// next character would carry it.
void CharData::CustomCharaInfo::ResetRuby() {
    IsRuby = false;
    rubyStr.clear();
}

// An emphasis mark is stored as ruby, so closing it ends both.
void CharData::CustomCharaInfo::ResetEmphasisMark() {
    IsEmphasisMark = false;
    IsRuby = false;
    rubyStr.clear();
}

void CharData::CustomCharaInfo::ResetSpeed() {
    IsSpeed = false;
    speed = 0;
}

// Works on a character already in the list, not on the running style. A bad number leaves the
// earlier Interval but clears its flag.
bool CharData::TryParseInterval(std::u16string_view arg) {
    const auto value = ToFloat(arg);
    CustomInfo.IsInterval = value.has_value();
    if (value) CustomInfo.Interval = *value;
    return CustomInfo.IsInterval;
}

TextParser::TextParser(std::u16string text, bool isParseParamOnly)
    : _isParseParamOnly(isParseParamOnly), _originalText(std::move(text)) {
    Parse();
}

// An exception from a tag ends the scan at that tag: the entries before it remain, the rest of the
// text is dropped, and the message is recorded.
void TextParser::Parse() {
    const std::u16string_view text = _originalText;
    try {
        for (_currentTextIndex = 0; _currentTextIndex < text.size();) {
            const std::size_t i = _currentTextIndex;
            // A typed backslash and "n", or a CR LF pair, becomes one newline entry that stands
            // for two source units. A lone line feed passes through as an ordinary character.
            if (i + 1 < text.size() &&
                ((text[i] == u'\\' && text[i + 1] == u'n') || (text[i] == u'\r' && text[i + 1] == u'\n'))) {
                CharData::CustomCharaInfo info = _customInfo;
                info.IsDoubleWord = true;
                AddSpecial(u'\n', info);
                _currentTextIndex += 2;
                continue;
            }
            const std::size_t end = text[i] == u'<' ? ParseTagAt(i) : i;
            if (end == i) {
                // Only the "<" is taken as text here, so a tag that starts inside the refused one
                // still gets its turn: in "<<b>" the first "<" is shown and "<b>" then works.
                AddChar(text[i]);
                ++_currentTextIndex;
            } else {
                _currentTextIndex = end + 1;
            }
        }
    } catch (const std::exception& error) {
        AddErrorMsg(error.what());
    }
}

std::size_t TextParser::FindClose(std::size_t position) {
    // The first ">" after a "<" only moves forward as the scan does, so one search serves many refused tags.
    if (_closeSearchFrom > position + 1 || (_close != std::u16string::npos && _close <= position)) {
        _closeSearchFrom = position + 1;
        _close = _originalText.find(u'>', _closeSearchFrom);
    }
    return _close;
}

std::size_t TextParser::ParseTagAt(std::size_t start) {
    const std::size_t close = FindClose(start);
    if (close == std::u16string::npos) return start;
    // For "<size=30>" at 0 the close is 8, so the inner text has 8 - 0 - 1 = 7 units, "size=30".
    std::u16string_view inner = std::u16string_view(_originalText).substr(start + 1, close - start - 1);
    const auto pieces = SplitDroppingEmpty(inner, u'=');
    // A second "=" with text after it makes three pieces, so "<param=a=b>" is refused and shown as
    // written.
    if (pieces.empty() || pieces.size() > 2) return start;
    const std::u16string_view name = pieces[0];
    const std::u16string_view arg = pieces.size() == 2 ? pieces[1] : std::u16string_view();
    const bool accepted = _isParseParamOnly ? ParseTagParamOnly(name, arg) : ParseTagFull(name, arg);
    return accepted ? close : start;
}

// Styles do not nest: "</color>" returns to no colour even inside two open colour tags. A closing
// tag is accepted even when nothing is open.
bool TextParser::ParseTagFull(std::u16string_view name, std::u16string_view arg) {
    auto& info = _customInfo;
    if (name == u"b") return info.TryParseBold();
    if (name == u"/b") return info.ResetBold(), true;
    if (name == u"i") return info.TryParseItalic();
    if (name == u"/i") return info.ResetItalic(), true;
    if (name == TagUnderLine) return info.TryParseUnderLine();
    if (name == u"/u") return info.ResetUnderLine(), true;
    if (name == u"strike") return info.TryParseStrike();
    if (name == u"/strike") return info.ResetStrike(), true;
    if (name == u"color") return info.TryParseColor(arg);
    if (name == u"/color") return info.ResetColor(), true;
    if (name == u"size") return info.TryParseSize(arg);
    if (name == u"/size") return info.ResetSize(), true;
    if (name == u"ruby") return info.TryParseRuby(arg);
    if (name == u"/ruby") return info.ResetRuby(), true;
    if (name == u"em") return info.TryParseEmphasisMark(arg);
    if (name == u"/em") return info.ResetEmphasisMark(), true;
    if (name == u"sup") return info.TryParseSuperScript();
    if (name == u"/sup") return info.ResetSuperScript(), true;
    if (name == u"sub") return info.TryParseSubScript();
    if (name == u"/sub") return info.ResetSubScript(), true;
    if (name == u"group") return info.TryParseGroup();
    if (name == u"/group") return info.ResetGroup(), true;
    if (name == u"emoji") {
        if (arg.empty()) return false;
        // The mark goes on a copy, so that only this one entry is an emoji and the characters
        // after it are not. Dash and space do the same.
        CharData::CustomCharaInfo entry = info;
        entry.IsEmoji = true;
        entry.EmojiKey = std::u16string(arg);
        AddSpecial(kEmojiPlaceholder, entry);
        return true;
    }
    if (name == u"dash") {
        CharData::CustomCharaInfo entry = info;
        entry.IsDash = true;
        // A dash without a readable size falls back to 1, whereas a space without one is refused.
        entry.DashSize = ToInt(arg).value_or(1);
        AddSpecial(CharData::Dash, entry);
        return true;
    }
    if (name == u"space") {
        const auto width = ToInt(arg);
        if (!width) return false;
        CharData::CustomCharaInfo entry = info;
        entry.IsSpace = true;
        entry.SpaceSize = *width;
        AddSpecial(u' ', entry);
        return true;
    }
    if (name == u"link") return info.TryParseLink(arg);
    if (name == u"tips") return info.TryParseTips(arg);
    if (name == TagSound) return info.TryParseSound(arg);
    // Any of the three closes whatever run is open.
    if (name == u"/link" || name == u"/tips" || name == u"/sound") return info.ResetLink(), true;
    if (name == TagSpeed) return info.TryParseSpeed(arg);
    if (name == u"/speed") return info.ResetSpeed(), true;
    // The interval attaches to the character before the tag, so the tag is refused at the start of
    // a text, where there is none.
    if (name == u"interval") return !_charList.empty() && _charList.back().TryParseInterval(arg);
    if (name == u"param") return ParamTag(arg);
    if (name == u"format") return FormatTag(arg);
    return false;
}

// Style tags are refused in this mode and therefore remain in the result as literal text.
bool TextParser::ParseTagParamOnly(std::u16string_view name, std::u16string_view arg) {
    if (name == u"param") return ParamTag(arg);
    if (name == u"format") return FormatTag(arg);
    return false;
}

// Failures still return true: the tag disappears from the text and only the error message tells of
// it.
bool TextParser::ParamTag(std::u16string_view arg) {
    const auto& evaluator = CurrentEvaluator().callback;
    if (!evaluator) {
        AddErrorMsg(LocalizeErrorMsg::LocalizeText(ErrorMsg::TextCallbackCalcExpression));
        return true;
    }
    const auto value = evaluator(ToUtf8(arg));
    if (!value) {
        AddErrorMsg(LocalizeErrorMsg::LocalizeText(ErrorMsg::TextFailedCalcExpression));
        return true;
    }
    // The value is added character by character and not scanned again, so a "<" in it stays plain
    // text. Its first character takes any pending start marks.
    AddText(ToUtf16(ToText(*value)));
    return true;
}

bool TextParser::FormatTag(std::u16string_view arg) {
    const auto pieces = SplitDroppingEmpty(arg, u':');
    // Thrown for "<format>" and "<format=:>" alike, since empty pieces are dropped; Parse catches
    // it and stops there.
    if (pieces.empty()) throw FormatError("format tag without a format string");
    const auto& evaluator = CurrentEvaluator().callback;
    if (!evaluator) {
        AddErrorMsg(LocalizeErrorMsg::LocalizeText(ErrorMsg::TextCallbackCalcExpression));
        return true;
    }
    std::vector<std::optional<std::string>> values;
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const auto value = evaluator(ToUtf8(pieces[i]));
        // A failed expression keeps its place as an empty optional, so later values do not shift:
        // in "{0}/{1}:a:b" the value of b stays at index 1 even if a fails.
        values.push_back(value ? std::optional(ToText(*value)) : std::nullopt);
    }
    AddText(ToUtf16(FormatComposite(ToUtf8(pieces[0]), values)));
    return true;
}

// The copy must be taken before the clearing, or the start marks would reach no character.
void TextParser::AddChar(char16_t c) {
    _charList.emplace_back(c, _customInfo);
    _customInfo.ClearOnNextChar();
}

void TextParser::AddText(std::u16string_view text) {
    for (const char16_t c : text) AddChar(c);
}

// The running style is not cleared here, so start marks still pending also go to the next ordinary
// character.
void TextParser::AddSpecial(char16_t c, const CharData::CustomCharaInfo& info) {
    _charList.emplace_back(c, info);
}

void TextParser::AddErrorMsg(std::string_view message) {
    if (!_errorMessage.empty()) _errorMessage += '\n';
    _errorMessage += message;
}

// Built on first request and kept. Newlines, dashes, spaces and emoji placeholders count as
// characters in it.
const std::u16string& TextParser::NoneMetaString() {
    if (_noneMetaString.empty()) {
        for (const auto& entry : _charList) _noneMetaString += entry.Char;
    }
    return _noneMetaString;
}

// Error messages of this temporary parser are dropped with it.
std::u16string TextParser::MakeLogText(std::u16string_view text) {
    TextParser parser{std::u16string(text), true};
    return parser.NoneMetaString();
}

// An empty arg still gives a readable tag: "<b=>" splits into the name alone.
std::u16string TextParser::AddTag(std::u16string_view text, std::u16string_view tag, std::u16string_view arg) {
    std::u16string out;
    out.append(u"<").append(tag).append(u"=").append(arg).append(u">");
    out.append(text).append(u"</").append(tag).append(u">");
    return out;
}

// Full-width forms look alike but start no tag, and replacing the backslash keeps a typed "\n"
// from becoming a line break. Going byte by byte works because these ASCII values never occur
// inside a multi-byte UTF-8 character.
std::string TextParser::EscapeMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '<': out += "\uFF1C"; break;
            case '>': out += "\uFF1E"; break;
            case '\\': out += "\uFF3C"; break;
            default: out += c;
        }
    }
    return out;
}

// The latest caller wins and replaces any earlier evaluator, whoever owned it.
void TextParser::SetCallbackCalcExpression(const void* owner, CalcExpression callback) {
    CurrentEvaluator() = {owner, std::move(callback)};
}

// The owner check keeps a former owner that clears late from removing the callback that replaced
// its own.
void TextParser::ClearCallbackCalcExpression(const void* owner) {
    if (CurrentEvaluator().owner == owner) CurrentEvaluator() = {};
}

bool TextParser::HasCallbackCalcExpression() {
    return static_cast<bool>(CurrentEvaluator().callback);
}

TextData::TextData(std::u16string text) : _parsedText(std::move(text), false) {
    for (const auto& entry : _parsedText.CharList()) {
        if (entry.CustomInfo.IsSpeed) _containsSpeedTag = true;
        // One character without an explicit zero speed is enough to clear the flag. Both tests are
        // needed, because speed is also 0 after a reset.
        if (!(entry.CustomInfo.IsSpeed && entry.CustomInfo.speed == 0)) _isNoWaitAll = false;
    }
}

}  // namespace story
