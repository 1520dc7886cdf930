/*
 * Turns the text of a tween command into arguments for the tween library and runs the tween on the
 * object. TweenData parses the text into named values and gathers errors as text;
 * TweenPlayer::Init converts those values to the library's units, and Play starts the tween. Init
 * must come before Play. However a player ends, its completion callback runs at most once, because
 * ReportComplete takes it out before calling it. A lookup callback shared by all TweenData can
 * replace argument texts by parameter values.
 */
#include "story/presentation/tween_player.h"

#include <fmt/format.h>

#include <algorithm>

#include "framework/debug.h"
#include "platform/animation/ease.h"
#include "platform/objects/runtime.h"
#include "story/presentation/graphic_object.h"
#include "story/presentation/lib/error_msg.h"
#include "story/presentation/lib/number_text.h"
#include "story/presentation/lib/parser_utility.h"
#include "story/presentation/lib/unicode.h"

namespace story {

namespace {

constexpr float FullTurn = 360;
constexpr std::string_view FormatError = "内が、「パラメーター名=値」 の形式で書かれていません。";
constexpr std::string_view LoopError = "は、LoopTypeとして解析できません。";

// The owner is only compared, never dereferenced; it tells whose callback is installed.
struct Evaluator {
    const void* owner = nullptr;
    TweenData::GetValue get;
};

// One instance for the whole program. It is consulted during parsing, so a callback must be
// installed before the TweenData that needs it is built.
Evaluator& CurrentEvaluator() {
    static Evaluator evaluator;
    return evaluator;
}

// A type beyond the table gets an empty list, which is static so that the returned reference stays
// valid.
const std::vector<std::string_view>& ArgNames(TweenTypes type) {
    static const std::vector<std::string_view> none;
    const auto index = static_cast<std::size_t>(type);
    return index < TweenData::ArgTbl.size() ? TweenData::ArgTbl[index] : none;
}

// Blanks, tabs and equals signs all separate, and runs of them count as one: "x=10 y = 5" gives x,
// 10, y, 5. An equals sign is thus not checked for; the caller only sees whether the pieces pair
// up.
std::vector<std::string> SplitArgs(std::string_view text) {
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        if (c == ' ' || c == '=' || c == '\t') {
            if (!piece.empty()) pieces.push_back(std::exchange(piece, {}));
        } else {
            piece += c;
        }
    }
    if (!piece.empty()) pieces.push_back(piece);
    return pieces;
}

// Whole-number parameters are accepted and widened; any other kind throws, which ParseArgs turns
// into an error text.
float ToFloat(const ExpressionValue& value) {
    if (const auto* f = std::get_if<float>(&value)) return *f;
    if (const auto* i = std::get_if<int32_t>(&value)) return static_cast<float>(*i);
    throw ParseError("not a number");
}

// An argument's value, from the parameter its text names where there is one.
TweenData::Value ArgValue(const std::string& name, const std::string& text,
                          const std::optional<ExpressionValue>& parameter) {
    // A colour is read from the text itself; a parameter of that name is not consulted.
    if (name == "color") {
        const Color c = ColorUtil::ParseColor(text);
        return render::Color{c.r, c.g, c.b, c.a};
    }
    if (name == "islocal") {
        // Only a boolean parameter is used here. With any other kind the text itself must read as
        // a boolean, or the argument is refused.
        if (parameter && std::holds_alternative<bool>(*parameter)) return std::get<bool>(*parameter);
        const auto parsed = ParseBool(text);
        if (!parsed) throw ParseError(text + " is not true or false");
        return *parsed;
    }
    if (parameter) return ToFloat(*parameter);
    const auto parsed = ParseFloat(text);
    if (!parsed) throw ParseError(text + " is not a number");
    return *parsed;
}

// Colour types have no kind of their own, since Play runs them as ValueTo; they and Stop give
// nullopt.
std::optional<yk::anim::TweenKind> KindOf(TweenTypes type) {
    using K = yk::anim::TweenKind;
    switch (type) {
        case TweenTypes::MoveAdd: return K::MoveAdd;
        case TweenTypes::MoveBy: return K::MoveBy;
        case TweenTypes::MoveFrom: return K::MoveFrom;
        case TweenTypes::MoveTo: return K::MoveTo;
        case TweenTypes::PunchPosition: return K::PunchPosition;
        case TweenTypes::PunchRotation: return K::PunchRotation;
        case TweenTypes::PunchScale: return K::PunchScale;
        case TweenTypes::RotateAdd: return K::RotateAdd;
        case TweenTypes::RotateBy: return K::RotateBy;
        case TweenTypes::RotateFrom: return K::RotateFrom;
        case TweenTypes::RotateTo: return K::RotateTo;
        case TweenTypes::ScaleAdd: return K::ScaleAdd;
        case TweenTypes::ScaleBy: return K::ScaleBy;
        case TweenTypes::ScaleFrom: return K::ScaleFrom;
        case TweenTypes::ScaleTo: return K::ScaleTo;
        case TweenTypes::ShakePosition: return K::ShakePosition;
        case TweenTypes::ShakeRotation: return K::ShakeRotation;
        case TweenTypes::ShakeScale: return K::ShakeScale;
        default: return std::nullopt;
    }
}

}  // namespace

namespace {
// These lists stand above ArgTbl because objects in one source file are initialised from top to
// bottom, and the table copies them.
const std::vector<std::string_view> ColorArgs = {"time", "delay", "color", "alpha", "r", "g", "b", "a"};
const std::vector<std::string_view> RelativeArgs = {"time", "delay", "x", "y", "z", "speed"};
const std::vector<std::string_view> AbsoluteArgs = {"time", "delay", "x", "y", "z", "speed", "islocal"};
const std::vector<std::string_view> PunchArgs = {"time", "delay", "x", "y", "z"};
const std::vector<std::string_view> ShakeArgs = {"time", "delay", "x", "y", "z", "islocal"};
}  // namespace

// The row number is the numeric value of the tween type, so the rows must keep the order of the
// enum. A type inserted in the middle needs its row at the same place.
const std::vector<std::vector<std::string_view>> TweenData::ArgTbl = {
    ColorArgs,    ColorArgs,                                 // ColorFrom, ColorTo
    RelativeArgs, RelativeArgs, AbsoluteArgs, AbsoluteArgs,  // MoveAdd, MoveBy, MoveFrom, MoveTo
    PunchArgs,    PunchArgs,    PunchArgs,                   // PunchPosition, PunchRotation, PunchScale
    RelativeArgs, RelativeArgs, AbsoluteArgs, AbsoluteArgs,  // RotateAdd, RotateBy, RotateFrom, RotateTo
    RelativeArgs, RelativeArgs, RelativeArgs, RelativeArgs,  // ScaleAdd, ScaleBy, ScaleFrom, ScaleTo
    ShakeArgs,    PunchArgs,    PunchArgs,                   // ShakePosition, ShakeRotation, ShakeScale
    {},                                                      // Stop
};

TweenData::TweenData(std::string typeText, std::string arg, std::string easeType, std::string loopType)
    : strType(std::move(typeText)),
      strArg(std::move(arg)),
      strEaseType(std::move(easeType)),
      strLoopType(std::move(loopType)) {
    Parse();
}

// Goes through the type's name, which Parse then looks up again, so both ways of building share
// one path. Empty ease and loop texts are skipped there.
TweenData::TweenData(TweenTypes tweenType, std::string arg)
    : TweenData(std::string(EnumName(tweenType)), std::move(arg), "", "") {}

// Reads the four texts in the order Write puts them, then parses again; the parsed values
// themselves are not stored.
TweenData::TweenData(BinaryReader& reader) {
    strType = reader.ReadString();
    strArg = reader.ReadString();
    strEaseType = reader.ReadString();
    strLoopType = reader.ReadString();
    Parse();
}

void TweenData::Write(BinaryWriter& writer) const {
    // A tween that is not endless is reported but still written, so the stream keeps its layout.
    if (!IsEndlessLoop()) LogError(LocalizeErrorMsg::LocalizeText(story::ErrorMsg::TweenWrite));
    writer.WriteString(strType);
    writer.WriteString(strArg);
    writer.WriteString(strEaseType);
    writer.WriteString(strLoopType);
}

// Flattens the pairs to name, value, name, value: two arguments give four elements. Init relies on
// a name standing at each even index.
std::vector<TweenData::Value> TweenData::MakeHashArray() const {
    std::vector<Value> array;
    for (const auto& [name, value] : hashObjects) {
        array.emplace_back(name);
        array.push_back(value);
    }
    return array;
}

void TweenData::SetIsLocal(bool value) {
    const auto found = std::ranges::find(hashObjects, "islocal", &std::pair<std::string, Value>::first);
    if (found == hashObjects.end()) {
        hashObjects.emplace_back("islocal", value);
    } else {
        found->second = value;
    }
}

void TweenData::SetCallbackGetValue(const void* owner, GetValue callback) {
    CurrentEvaluator() = {owner, std::move(callback)};
}

// Clears only if this owner's callback is still the installed one, so an owner that leaves late
// does not remove its successor's.
void TweenData::ClearCallbackGetValue(const void* owner) {
    if (CurrentEvaluator().owner == owner) CurrentEvaluator() = {};
}

void TweenData::AddError(const std::string& message) {
    if (!errorMsg.empty()) errorMsg += '\n';
    errorMsg += message;
}

void TweenData::ReInit() {
    // Only data parsed with a lookup can change, so the rest keeps its values. Dynamic data is
    // parsed afresh, picking up what the parameters hold now.
    if (!isDynamic) return;
    hashObjects.clear();
    errorMsg.clear();
    Parse();
}

// Names are compared exactly, case included. The pointer holds only until hashObjects is next
// changed.
const TweenData::Value* TweenData::Find(std::string_view name) const {
    const auto found = std::ranges::find(hashObjects, name, &std::pair<std::string, Value>::first);
    return found == hashObjects.end() ? nullptr : &found->second;
}

bool TweenData::IsPostionType(TweenTypes type) {
    const int value = static_cast<int>(type);
    // The range 2 to 6 runs from MoveAdd to PunchPosition, in the row order of ArgTbl. Renumbering
    // the enum would break this test.
    return (value >= 2 && value <= 6) || type == TweenTypes::ShakePosition;
}

bool TweenData::IsSupportLocal() const {
    const auto& names = ArgNames(type);
    return std::ranges::find(names, "islocal") != names.end();
}

// A missing argument means not local. The error is logged only when the type could not have taken
// the argument at all.
bool TweenData::IsLocal() const {
    if (const Value* local = Find("islocal")) {
        if (const auto* b = std::get_if<bool>(local)) return *b;
    }
    if (!IsSupportLocal()) Debug::LogError("Not Support Local type");
    return false;
}

void TweenData::Parse() {
    const auto found = FindEnumMember<TweenTypes>(strType);
    // An unknown name leaves the type at Max and stops here, with no arguments, ease or loop
    // parsed.
    type = found.value_or(TweenTypes::Max);
    if (!found) {
        AddError(strArg + std::string(FormatError) + "\n" + strType + " is not a tween type");
        return;
    }
    // Stop takes no arguments, and ParseArgs would report its empty text as an error.
    if (type != TweenTypes::Stop) ParseArgs();
    if (!strEaseType.empty()) hashObjects.emplace_back("easeType", strEaseType);
    if (!strLoopType.empty()) ParseLoop();
}

void TweenData::ParseArgs() {
    const auto pieces = SplitArgs(strArg);
    // Names and values must pair up: "x=10 y" splits into three pieces and is refused as a whole,
    // as is an empty text.
    if (pieces.empty() || pieces.size() % 2 != 0) {
        AddError(strArg + std::string(FormatError));
        return;
    }
    const auto& allowed = ArgNames(type);
    const auto& lookup = CurrentEvaluator().get;
    try {
        for (std::size_t i = 0; i < pieces.size(); i += 2) {
            const std::string& name = pieces[i];
            const std::string& text = pieces[i + 1];
            std::optional<ExpressionValue> parameter;
            if (lookup) {
                parameter = lookup(text);
                // Marked as soon as a lookup is installed, even if this text names no parameter,
                // so ReInit will parse the text again.
                isDynamic = true;
            }
            if (std::ranges::find(allowed, name) == allowed.end()) {
                // A name the type does not take would be read without a value: it is left out.
                Debug::LogWarning(fmt::format("{} is not an argument of {}", name, strType));
                continue;
            }
            // The throw ends the loop; arguments taken before it stay in hashObjects, and the
            // message goes to the error text.
            if (Find(name)) throw ParseError(name + " is given twice");
            hashObjects.emplace_back(name, ArgValue(name, text, parameter));
        }
    } catch (const std::exception& e) {
        AddError(strArg + std::string(FormatError) + "\n" + e.what());
    }
}

void TweenData::ParseLoop() {
    const auto pieces = SplitArgs(strLoopType);
    std::optional<yk::anim::LoopType> loop;
    std::optional<int32_t> count;
    // "loop=3" splits into loop and 3, giving LoopType::Loop and a count of 3. The type names are
    // case-sensitive, and both halves must parse before either is stored.
    if (pieces.size() == 2) {
        if (pieces[0] == "none") loop = yk::anim::LoopType::None;
        if (pieces[0] == "loop") loop = yk::anim::LoopType::Loop;
        if (pieces[0] == "pingPong") loop = yk::anim::LoopType::PingPong;
        count = ParseInt32(pieces[1]);
    }
    if (loop && count) {
        loopType = *loop;
        loopCount = *count;
        hashObjects.emplace_back("loopType", pieces[0]);
    } else {
        AddError(strLoopType + std::string(LoopError) + "\n" + "the form is type=count");
    }
}

// The player.

void TweenPlayer::Init(std::shared_ptr<TweenData> data, bool isUnder2DSpace, float pixelsToUnits, float skipSpeed,
                       Callback callbackComplete) {
    _data = std::move(data);
    // The object's address serves as the name, which no other live player shares, so Cancel can
    // stop this tween and leave others on the object running.
    _tweenName = fmt::format("{}", reinterpret_cast<std::uintptr_t>(this));
    _callbackComplete = std::move(callbackComplete);
    // A stop has nothing to start, so no arguments are prepared; Play handles it before it would
    // use them.
    if (_data->Type() == TweenTypes::Stop) return;
    _data->ReInit();
    yk::anim::TweenArgs args;
    const std::vector<TweenData::Value> pairs = _data->MakeHashArray();
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        const TweenData::Value& value = pairs[i + 1];
        std::string key = std::get<std::string>(pairs[i]);
        // Keys are put in lower case for the library, so "easeType" arrives as "easetype", the
        // spelling tested below.
        std::ranges::transform(key, key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (key == "easetype") {
            // Unknown ease names are linear.
            const std::string& ease = std::get<std::string>(value);
            if (!yk::anim::ParseEase(ease)) continue;
        }
        args.Set(key, value);
    }
    // Positions are written in pixels and become units: x = 250 at 100 pixels per unit gives 2.5.
    // They stay in pixels only when the space is 2D and the tween is local. IsSupportLocal is
    // asked before IsLocal, which would otherwise log an error for types without that argument.
    if (TweenData::IsPostionType(_data->Type()) && !(isUnder2DSpace && _data->IsSupportLocal() && _data->IsLocal())) {
        for (const char* axis : {"x", "y", "z"}) {
            if (const auto* v = args.Find(axis)) args.Set(axis, std::get<float>(*v) / pixelsToUnits);
        }
    }
    // Rows give rotations in degrees; the library turns "by" in whole turns.
    if (_data->Type() == TweenTypes::RotateBy) {
        // A turn of 90 degrees becomes 90 / 360 = 0.25.
        for (const char* axis : {"x", "y", "z"}) {
            if (const auto* v = args.Find(axis)) args.Set(axis, std::get<float>(*v) / FullTurn);
        }
    }
    // Skipping shortens the tween: with a skip speed of 4, a time of 2 becomes 0.5 and a speed of
    // 10 becomes 40. If neither is given, a duration of one second is assumed and becomes 0.25.
    // Zero or less leaves the arguments alone.
    if (skipSpeed > 0) {
        const auto* speed = args.Find("speed");
        const auto* time = args.Find("time");
        if (speed) args.Set("speed", std::get<float>(*speed) * skipSpeed);
        if (time) args.Set("time", std::get<float>(*time) / skipSpeed);
        if (!speed && !time) args.Set("time", 1 / skipSpeed);
    }
    auto* color = GetComponent<EffectColor>();
    // Without an EffectColor on the object the flag below stays false, and Play then reports the
    // colour type as unknown.
    if ((_data->Type() == TweenTypes::ColorFrom || _data->Type() == TweenTypes::ColorTo) && color) {
        _target = yk::Ref<EffectColor>(color);
        const render::Color base = color->TweenColor();
        render::Color other = base;
        // A whole colour wins over single channels, and channels not given keep their present
        // value. Alpha is applied last, so it overrides the alpha of either form.
        if (const auto* c = args.Find("color")) {
            other = std::get<render::Color>(*c);
        } else {
            if (const auto* v = args.Find("r")) other.r = std::get<float>(*v);
            if (const auto* v = args.Find("g")) other.g = std::get<float>(*v);
            if (const auto* v = args.Find("b")) other.b = std::get<float>(*v);
            if (const auto* v = args.Find("a")) other.a = std::get<float>(*v);
        }
        if (const auto* v = args.Find("alpha")) other.a = std::get<float>(*v);
        const bool from = _data->Type() == TweenTypes::ColorFrom;
        // ColorFrom begins at the given colour and ends at the present one; ColorTo runs the other
        // way.
        args.Set("from", from ? other : base);
        args.Set("to", from ? base : other);
        // Holds a reference that can be tested, not a plain pointer, because the colour component
        // may be destroyed while the tween runs.
        args.onUpdate = [target = _target](const yk::anim::TweenValue& value) {
            if (auto* effect = target.Get()) effect->SetTweenColor(std::get<render::Color>(value));
        };
        args.onUpdateTarget = yk::Ref<yk::Object>(this);
        _isColorSprite = true;
    }
    args.onComplete = [this] { OnCompleteTween(); };
    args.onCompleteTarget = yk::Ref<yk::Object>(this);
    // Must be the same name that Cancel passes to Stop.
    args.Set("name", _tweenName);
    _hashTbl = std::move(args);
}

// Starts the prepared tween after adopting the players already running on this object, which are
// then destroyed together with this one.
void TweenPlayer::Play() {
    for (auto* other : Owner().GetComponents<TweenPlayer>()) {
        if (other == this || !other->IsPlaying()) continue;
        _oldTweenPlayers.emplace_back(other);
        // Their adopted players are taken over as well: if B had adopted A, a player started over
        // B holds both.
        _oldTweenPlayers.insert(_oldTweenPlayers.end(), other->_oldTweenPlayers.begin(), other->_oldTweenPlayers.end());
    }
    _isPlaying = true;
    if (_data->Type() == TweenTypes::Stop) {
        // The other players report their end once each, as they go; then this one does.
        for (auto* other : Owner().GetComponents<TweenPlayer>()) {
            if (other != this) yk::Runtime::Current().Destroy(*other);
        }
        // Without a name this stops the tweens of the whole object, unlike the call in Cancel.
        yk::anim::Tween::Stop(Owner());
        // Reporting here empties the callback, so the report in OnDestroy does nothing more.
        ReportComplete();
        yk::Runtime::Current().Destroy(*this);
        return;
    }
    try {
        if (_isColorSprite) {
            // Colour is tweened as a plain value from "from" to "to"; onUpdate carries each step
            // to the component.
            yk::anim::Tween::Start(Owner(), yk::anim::TweenKind::ValueTo, _hashTbl);
            if (_data->IsEndlessLoop()) ReportComplete();
            return;
        }
        const auto kind = KindOf(_data->Type());
        if (!kind) {
            _isPlaying = false;
            LogError(LocalizeErrorMsg::LocalizeTextFormat(ErrorMsg::UnknownType, std::string(EnumName(_data->Type()))));
            ReportComplete();
            yk::Runtime::Current().Destroy(*this);
            return;
        }
        yk::anim::Tween::Start(Owner(), *kind, _hashTbl);
        // An endless tween never ends by itself: its command is done once it runs.
        if (_data->IsEndlessLoop()) ReportComplete();
    } catch (const std::exception& e) {
        LogError(e.what());
        _isPlaying = false;
        // A failed start still reports completion, so whoever waits for this tween is not held up
        // by it.
        ReportComplete();
        yk::Runtime::Current().Destroy(*this);
    }
}

// Counts finished passes: with a loop count of 3 the first two calls only count and the third
// cancels. An endless tween is never ended from here.
void TweenPlayer::OnCompleteTween() {
    ++_count;
    if (_count >= _data->LoopCount() && !_data->IsEndlessLoop()) Cancel();
}

// Does not report by itself; the callback runs from OnDestroy once the component goes.
void TweenPlayer::Cancel() {
    yk::anim::Tween::Stop(Owner(), _tweenName);
    _isPlaying = false;
    yk::Runtime::Current().Destroy(*this);
}

void TweenPlayer::ReportComplete() {
    // Emptied before the call, so a callback that leads back here finds nothing left to run.
    auto callback = std::exchange(_callbackComplete, nullptr);
    if (callback) callback(*this);
}

void TweenPlayer::OnDestroy() {
    // The players this one adopted go with it.
    for (const auto& old : std::exchange(_oldTweenPlayers, {})) {
        // An adopted player may have gone already, and at shutdown the runtime itself may be gone;
        // in both cases there is nothing to destroy.
        if (auto* player = old.Get(); player && yk::Runtime::Exists()) yk::Runtime::Current().Destroy(*player);
    }
    ReportComplete();
}

bool TweenPlayer::IsAddType() const {
    // A player that has not been initialised has no data and counts as no add type.
    if (!_data) return false;
    const TweenTypes type = _data->Type();
    return type == TweenTypes::MoveAdd || type == TweenTypes::RotateAdd || type == TweenTypes::ScaleAdd;
}

void TweenPlayer::Write(BinaryWriter& writer) const {
    _data->Write(writer);
}

void TweenPlayer::Read(BinaryReader& reader, bool isUnder2DSpace, float pixelsToUnits) {
    // A skip speed of 1 keeps the stored times unchanged. No one is told of the end, and the tween
    // does not run until Play is called.
    Init(std::make_shared<TweenData>(reader), isUnder2DSpace, pixelsToUnits, 1, nullptr);
}

// The count has to precede the records, so the endless players are gathered first. Two of them
// give the number 2 and then two groups of four texts; finite tweens are left out.
void TweenPlayer::WriteSaveData(BinaryWriter& writer, yk::GameObject& object) {
    std::vector<TweenPlayer*> endless;
    for (auto* player : object.GetComponents<TweenPlayer>()) {
        if (player->IsEndlessLoop()) endless.push_back(player);
    }
    writer.WriteInt32(static_cast<int32_t>(endless.size()));
    for (const auto* player : endless) player->Write(writer);
}

void TweenPlayer::ReadSaveData(BinaryReader& reader, yk::GameObject& object, bool isUnder2DSpace, float pixelsToUnits) {
    const int32_t count = reader.ReadInt32();
    // Adds one new component per record and leaves existing players alone. A count of zero or less
    // adds none.
    for (int32_t i = 0; i < count; ++i) object.AddComponent<TweenPlayer>().Read(reader, isUnder2DSpace, pixelsToUnits);
}

YK_COMPONENT(TweenPlayer)

}  // namespace story
