// Tweens of story objects: the parsed description of a tween row and the player component that runs it on its
// target through the tweening library, converting positions and times, routing colour tweens through the object's
// colour and counting its runs.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/animation/tween.h"
#include "platform/objects/component.h"
#include "story/presentation/lib/enum_text.h"
#include "story/presentation/lib/expression_parser.h"

namespace story {

class EffectColor;

enum class TweenTypes {
    ColorFrom,
    ColorTo,
    MoveAdd,
    MoveBy,
    MoveFrom,
    MoveTo,
    PunchPosition,
    PunchRotation,
    PunchScale,
    RotateAdd,
    RotateBy,
    RotateFrom,
    RotateTo,
    ScaleAdd,
    ScaleBy,
    ScaleFrom,
    ScaleTo,
    ShakePosition,
    ShakeRotation,
    ShakeScale,
    Stop,
    Max
};

template <>
struct EnumTable<TweenTypes> {
    static constexpr std::pair<std::string_view, TweenTypes> entries[] = {
        {"ColorFrom", TweenTypes::ColorFrom},
        {"ColorTo", TweenTypes::ColorTo},
        {"MoveAdd", TweenTypes::MoveAdd},
        {"MoveBy", TweenTypes::MoveBy},
        {"MoveFrom", TweenTypes::MoveFrom},
        {"MoveTo", TweenTypes::MoveTo},
        {"PunchPosition", TweenTypes::PunchPosition},
        {"PunchRotation", TweenTypes::PunchRotation},
        {"PunchScale", TweenTypes::PunchScale},
        {"RotateAdd", TweenTypes::RotateAdd},
        {"RotateBy", TweenTypes::RotateBy},
        {"RotateFrom", TweenTypes::RotateFrom},
        {"RotateTo", TweenTypes::RotateTo},
        {"ScaleAdd", TweenTypes::ScaleAdd},
        {"ScaleBy", TweenTypes::ScaleBy},
        {"ScaleFrom", TweenTypes::ScaleFrom},
        {"ScaleTo", TweenTypes::ScaleTo},
        {"ShakePosition", TweenTypes::ShakePosition},
        {"ShakeRotation", TweenTypes::ShakeRotation},
        {"ShakeScale", TweenTypes::ShakeScale},
        {"Stop", TweenTypes::Stop},
        {"Max", TweenTypes::Max},
    };
};

/// One parsed tween row.
class TweenData {
public:
    using GetValue = std::function<std::optional<ExpressionValue>(std::string_view key)>;
    using Value = yk::anim::TweenValue;

    TweenData(std::string type, std::string arg, std::string easeType, std::string loopType);

    TweenTypes Type() const { return _type; }
    yk::anim::LoopType Loop() const { return _loopType; }
    int LoopCount() const { return _loopCount; }
    const std::vector<std::pair<std::string, Value>>& HashObjects() const { return _hashObjects; }
    const std::string& ErrorMsg() const { return _errorMsg; }
    bool IsDynamic() const { return _isDynamic; }
    bool IsEndlessLoop() const { return _loopType != yk::anim::LoopType::None && _loopCount <= 0; }
    static bool IsPostionType(TweenTypes type);
    bool IsSupportLocal() const;
    bool IsLocal() const;
    const Value* Find(std::string_view name) const;

    /// With parameter values: parses the texts again, so that the values in force are used.
    void ReInit();

    static void SetCallbackGetValue(const void* owner, GetValue callback);
    static void ClearCallbackGetValue(const void* owner);

private:
    void Parse();
    void ParseArgs();
    void ParseLoop();
    void AddError(const std::string& message);

    std::string _strType, _strArg, _strEaseType, _strLoopType;
    TweenTypes _type = TweenTypes::Max;
    yk::anim::LoopType _loopType = yk::anim::LoopType::None;
    int _loopCount = 0;
    std::vector<std::pair<std::string, Value>> _hashObjects;
    std::string _errorMsg;
    bool _isDynamic = false;
};

/// Runs one tween on its object and removes itself after its last run. A `Stop` tween stops the object's other
/// players (each reports completion once) and then itself.
class TweenPlayer : public yk::Component {
public:
    using Callback = std::function<void(TweenPlayer&)>;

    void Init(std::shared_ptr<TweenData> data, bool isUnder2DSpace, float pixelsToUnits, float skipSpeed,
              Callback callbackComplete);
    void Play();
    void Cancel();
    bool IsPlaying() const { return _isPlaying; }
    bool IsEndlessLoop() const { return _data && _data->IsEndlessLoop(); }
    const yk::anim::TweenArgs& Args() const { return _hashTbl; }
    void OnDestroy() override;

private:
    void OnCompleteTween();
    void ReportComplete();

    yk::Ref<EffectColor> _target;
    std::shared_ptr<TweenData> _data;
    yk::anim::TweenArgs _hashTbl;
    Callback _callbackComplete;
    bool _isColorSprite = false;
    int _count = 0;
    std::string _tweenName;
    bool _isPlaying = false;
};

}  // namespace story
