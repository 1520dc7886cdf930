// Keyframe clips that drive an object tree: transforms, active flags, described fields, and calls at set times.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_curve.h"
#include "platform/objects/game_object.h"

namespace yk::anim {

/// How a clip's time maps past its end. The numbers are those data may give.
enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

inline std::span<const std::pair<WrapMode, const char*>> EnumNames(WrapMode) {
    static constexpr std::pair<WrapMode, const char*> names[] = {{WrapMode::Default, "Default"},
                                                                 {WrapMode::Once, "Once"},
                                                                 {WrapMode::Loop, "Loop"},
                                                                 {WrapMode::PingPong, "PingPong"},
                                                                 {WrapMode::ClampForever, "ClampForever"}};
    return names;
}

/// Implemented by components with values that clips may drive but data cannot name as one field (a colour's
/// alpha). Returns false for a property it does not have.
struct IAnimatedProperties {
    virtual ~IAnimatedProperties() = default;
    virtual bool SetAnimatedFloat(std::string_view property, float value) = 0;
};

/// What a channel drives, on the object at `path` below the player ("" for its own object): "position.x", "scale.y",
/// "rotation.z" (local, degrees; also written "localPosition.x", "localScale.y", "localEulerAngles.z"), "active", or
/// "Type.field" of a component there (a described field, or a property of an IAnimatedProperties).
struct ClipBinding {
    std::string path;
    std::string property;
};

/// A smooth channel: a curve of numbers.
struct ClipCurve {
    ClipBinding target;
    AnimationCurve curve;
};

/// A stepped channel: each key holds its value until the next one (a sprite's address, a flag, an enum name).
struct ClipSteps {
    ClipBinding target;
    std::vector<std::pair<float, Data>> keys;
};

/// At its time, calls `method` on the first component of the player's object that describes it, with the argument
/// when the method takes one.
struct ClipEvent {
    float time = 0;
    std::string method;
    std::optional<Data> argument;
};

class AnimationClip {
public:
    std::string name;
    float length = 0;
    WrapMode wrap = WrapMode::Default;
    std::vector<ClipCurve> curves;
    std::vector<ClipSteps> steps;
    std::vector<ClipEvent> events;  // by time

    /// Reads `{length, wrap, curves, keys, events}`; throws ContentError at a mistake.
    static std::shared_ptr<AnimationClip> Parse(const std::string& name, const Data& data);

    bool Loops() const { return wrap == WrapMode::Loop || wrap == WrapMode::PingPong; }
    /// The clip's own time for a play time: wrapped, mirrored or held at the end.
    float LocalTime(float time) const;
    /// Sets every channel at that time on the tree below `root`. Channels whose target is missing are skipped.
    void Sample(GameObject& root, float time) const;
    /// Calls the events in (from, to] of play time, across loops; stops when the root leaves the active tree.
    /// `from` below 0 takes in those at 0.
    void RaiseEvents(GameObject& root, float from, float to) const;
};

/// Sets one bound value; false when the target or property is not there.
bool SetBoundValue(GameObject& root, const ClipBinding& binding, const Data& value);
bool SetBoundFloat(GameObject& root, const ClipBinding& binding, float value);

}  // namespace yk::anim
