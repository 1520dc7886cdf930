// Tweens described by an argument table: move, rotate, scale, punch, shake and value tweens on scene objects.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include <glm/glm.hpp>

#include "platform/animation/ease.h"
#include "platform/objects/game_object.h"
#include "platform/render/color.h"

namespace yk::anim {

using TweenValue = std::variant<float, bool, std::string, glm::vec3, render::Color>;

/// The arguments of one tween, by name (any case): "x", "y", "z", "position", "rotation", "scale", "amount",
/// "time" (seconds, default 1), "speed" (units a second, instead of time), "delay", "islocal" (default world),
/// "easetype" (default "linear"), "looptype" ("none", "loop", "pingPong"), "name", "from" and "to" for values.
/// Callbacks run after every run ("oncomplete") and at every step of a value tween ("onupdate"); one whose target
/// has gone is skipped.
struct TweenArgs {
    std::map<std::string, TweenValue, std::less<>> values;
    std::function<void()> onComplete;
    Ref<Object> onCompleteTarget;
    std::function<void(const TweenValue&)> onUpdate;
    Ref<Object> onUpdateTarget;

    TweenArgs& Set(std::string_view name, TweenValue value);
    const TweenValue* Find(std::string_view name) const;
    float Float(std::string_view name, float fallback) const;
};

enum class TweenKind {
    MoveTo,
    MoveFrom,
    MoveBy,
    MoveAdd,
    RotateTo,
    RotateFrom,
    RotateBy,
    RotateAdd,
    ScaleTo,
    ScaleFrom,
    ScaleBy,
    ScaleAdd,
    PunchPosition,
    PunchRotation,
    PunchScale,
    ShakePosition,
    ShakeRotation,
    ShakeScale,
    ValueTo,
};

enum class LoopType { None, Loop, PingPong };

/// One running tween: a component on the object it moves, so it dies with it. Several may run on one object.
/// Runs on scaled time; a looping tween runs until stopped. A finished one-shot removes itself.
class Tween final : public Component {
public:
    /// Starts a tween of that kind on the object. Throws std::invalid_argument for a bad argument.
    static Tween& Start(GameObject& object, TweenKind kind, TweenArgs args);
    /// Stops without callbacks: every tween of the object, or those of one name.
    static void Stop(GameObject& object);
    static void Stop(GameObject& object, std::string_view name);
    static int Count(const GameObject& object);

    const std::string& TweenName() const { return _name; }
    TweenKind Kind() const { return _kind; }
    bool Playing() const { return _playing; }

    void Update() override;

private:
    void Begin();
    void ApplyAt(float fraction);
    glm::vec3 Read() const;
    void Write(glm::vec3 value);
    bool PositionKind() const;
    bool RotationKind() const;

    TweenKind _kind = TweenKind::MoveTo;
    TweenArgs _args;
    std::string _name;
    Ease _ease = Ease::Linear;
    LoopType _loop = LoopType::None;
    bool _local = false;
    float _duration = 1;
    float _delay = 0;
    float _elapsed = 0;
    bool _begun = false;
    bool _forward = true;
    bool _playing = true;
    glm::vec3 _from{0}, _to{0}, _origin{0};
    TweenValue _valueFrom, _valueTo;
};

}  // namespace yk::anim
