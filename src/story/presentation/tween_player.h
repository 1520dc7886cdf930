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
#include "story/presentation/lib/binary_io.h"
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

    /// The argument names each type takes, by type.
    static const std::vector<std::vector<std::string_view>> ArgTbl;

    TweenData(std::string type, std::string arg, std::string easeType, std::string loopType);
    /// The type's own name, no ease, no loop.
    TweenData(TweenTypes type, std::string arg);
    /// The four texts as `Write` stores them, parsed again.
    explicit TweenData(BinaryReader& reader);

    TweenTypes Type() const { return type; }
    yk::anim::LoopType Loop() const { return loopType; }
    int LoopCount() const { return loopCount; }
    const std::vector<std::pair<std::string, Value>>& HashObjects() const { return hashObjects; }
    const std::string& ErrorMsg() const { return errorMsg; }
    bool IsDynamic() const { return isDynamic; }
    bool IsEndlessLoop() const { return loopType != yk::anim::LoopType::None && loopCount <= 0; }
    static bool IsPostionType(TweenTypes type);
    bool IsSupportLocal() const;
    bool IsLocal() const;
    void SetIsLocal(bool value);
    const Value* Find(std::string_view name) const;
    /// Name, value, name, value ... in table order.
    std::vector<Value> MakeHashArray() const;

    /// With parameter values: parses the texts again, so that the values in force are used.
    void ReInit();
    /// The four texts: type, arguments, ease, loop. Only endless tweens are meant to be saved: any other is logged
    /// and written all the same.
    void Write(BinaryWriter& writer) const;

    static void SetCallbackGetValue(const void* owner, GetValue callback);
    static void ClearCallbackGetValue(const void* owner);

private:
    void Parse();
    void ParseArgs();
    void ParseLoop();
    void AddError(const std::string& message);

    std::string strType, strArg, strEaseType, strLoopType;
    TweenTypes type = TweenTypes::Max;
    yk::anim::LoopType loopType = yk::anim::LoopType::None;
    int loopCount = 0;
    std::vector<std::pair<std::string, Value>> hashObjects;
    std::string errorMsg;
    bool isDynamic = false;
};

/// Runs one tween on its object and removes itself after its last run. A `Stop` tween stops the object's other
/// players (each reports completion once) and then itself.
class TweenPlayer : public yk::Component {
public:
    using Callback = std::function<void(TweenPlayer&)>;

    void Init(std::shared_ptr<TweenData> data, bool isUnder2DSpace, float pixelsToUnits, float skipSpeed,
              Callback callbackComplete);
    /// Adopts the players still playing on the object, which go when this one goes, and starts the tween.
    void Play();
    void Cancel();
    bool IsPlaying() const { return _isPlaying; }
    bool IsEndlessLoop() const { return _data && _data->IsEndlessLoop(); }
    bool IsAddType() const;
    const std::shared_ptr<TweenData>& Data() const { return _data; }
    const yk::anim::TweenArgs& Args() const { return _hashTbl; }
    void OnDestroy() override;

    void Write(BinaryWriter& writer) const;
    /// Reads a description and prepares it at skip speed 1, with no callback.
    void Read(BinaryReader& reader, bool isUnder2DSpace, float pixelsToUnits);
    /// The count of the object's endless players, then each one's description.
    static void WriteSaveData(BinaryWriter& writer, yk::GameObject& object);
    /// Adds a prepared player to the object for each description written.
    static void ReadSaveData(BinaryReader& reader, yk::GameObject& object, bool isUnder2DSpace, float pixelsToUnits);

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
    std::vector<yk::Ref<TweenPlayer>> _oldTweenPlayers;
    bool _isPlaying = false;
};

}  // namespace story
