/*
 * Reads animation clips from content data and plays them onto a game object and the objects below
 * it. Parse collects curves, stepped keys and events; Sample wraps a running time into clip time
 * and writes the channels through SetBoundFloat and SetBoundValue, which look the target up by
 * path and property name on each call. Sample raises no events: that takes a separate call to
 * RaiseEvents with the unwrapped times before and after the step, from which it counts a loop's
 * passes.
 */
#include "platform/animation/animation_clip.h"

#include <cmath>

#include "platform/os/log.h"

namespace yk::anim {
namespace {

GameObject* Resolve(GameObject& root, const std::string& path) {
    if (path.empty() || path == ".") return &root;
    Transform* found = root.GetTransform().Find(path);
    return found ? &found->Owner() : nullptr;
}

int Axis(std::string_view axis) {
    if (axis == "x") return 0;
    if (axis == "y") return 1;
    if (axis == "z") return 2;
    return -1;
}

// "position.x" and friends, also written "localPosition.x", "localScale.x" and "localEulerAngles.x"; false for
// anything else.
bool SetTransformValue(GameObject& object, std::string_view property, float value) {
    auto dot = property.find('.');
    if (dot == std::string_view::npos) return false;
    std::string_view what = property.substr(0, dot);
    int axis = Axis(property.substr(dot + 1));
    // Without an axis the property may still name a component's field; false lets SetBoundValue go
    // on to look there.
    if (axis < 0) return false;
    auto& t = object.GetTransform();
    if (what == "position" || what == "localPosition") {
        // Reads the whole vector back first, so the other two axes keep their values.
        auto v = t.LocalPosition();
        v[axis] = value;
        t.SetLocalPosition(v);
    } else if (what == "scale" || what == "localScale") {
        auto v = t.LocalScale();
        v[axis] = value;
        t.SetLocalScale(v);
    } else if (what == "rotation" || what == "localEulerAngles") {
        auto v = t.LocalEulerAngles();
        v[axis] = value;
        t.SetLocalEulerAngles(v);
    } else {
        return false;
    }
    return true;
}

Component* FindComponent(GameObject& object, std::string_view type) {
    for (auto& component : object.Components()) {
        auto& kind = component->GetComponentType();
        if (kind.shortName == type || kind.name == type) return component.get();
    }
    return nullptr;
}

float Number(const Data& value) {
    return static_cast<float>(value.AsFloat());
}

// What a channel animates: an object's path below the root (none: the root) and its property.
ClipBinding ParseBinding(const Data& channel) {
    ClipBinding b;
    // A missing or null path stays empty, which Resolve takes as the root itself.
    if (auto* path = channel.Find("path"); path && !path->IsNull()) b.path = path->AsString();
    auto* property = channel.Find("property");
    if (!property) throw ContentError(channel, "a channel needs a property");
    b.property = property->AsString();
    return b;
}

ClipCurve ParseCurve(const Data& channel) {
    ClipCurve curve{ParseBinding(channel), {}};
    auto* keys = channel.Find("keys");
    if (!keys) throw ContentError(channel, "a curve needs keys");
    LoadContext context;
    FieldCodec<AnimationCurve>::Load(curve.curve, *keys, context);
    return curve;
}

// Values that hold from their time to the next key's.
ClipSteps ParseSteps(const Data& channel) {
    ClipSteps steps{ParseBinding(channel), {}};
    auto* keys = channel.Find("keys");
    if (!keys) throw ContentError(channel, "a channel needs keys");
    for (auto& k : keys->Items()) {
        if (k.Items().size() != 2) throw ContentError(k, "a key is [time, value]");
        steps.keys.emplace_back(Number(k.Items()[0]), k.Items()[1]);
    }
    return steps;
}

ClipEvent ParseEvent(const Data& event) {
    auto& items = event.Items();
    if (items.size() < 2 || items.size() > 3) throw ContentError(event, "an event is [time, method, argument?]");
    ClipEvent e{Number(items[0]), items[1].AsString(), std::nullopt};
    if (items.size() == 3) e.argument = items[2];
    return e;
}

}  // namespace

// Tries the targets in a fixed order: the object's active switch, a transform axis, the
// component's own animated properties, then its described fields. False means that nothing matched
// the binding.
bool SetBoundValue(GameObject& root, const ClipBinding& binding, const Data& value) {
    GameObject* object = Resolve(root, binding.path);
    if (!object) return false;
    if (binding.property == "active") {
        // A curve can drive the switch too: above 0.5 is on, 0.5 itself is off.
        object->SetActive(value.IsNumber() ? value.AsFloat() > 0.5 : value.AsBool());
        return true;
    }
    if (value.IsNumber() && SetTransformValue(*object, binding.property, Number(value))) return true;
    auto dot = binding.property.find('.');
    if (dot == std::string::npos) return false;
    Component* component = FindComponent(*object, std::string_view(binding.property).substr(0, dot));
    if (!component) return false;
    const std::string_view field = std::string_view(binding.property).substr(dot + 1);
    // The component gets the first say on numbers; if it turns the name down, the described field
    // of that name is tried.
    if (value.IsNumber())
        if (auto* animated = dynamic_cast<IAnimatedProperties*>(component))
            if (animated->SetAnimatedFloat(field, Number(value))) return true;
    auto& type = component->GetComponentType();
    const FieldInfo* info = type.Description().FindField(field);
    if (!info) return false;
    LoadContext context;
    context.root = object;
    context.self = object;
    info->load(type.cast(component), value, context);
    context.RunDeferred();
    return true;
}

// Shortcut for curves: a transform axis is set without wrapping the number in Data. Everything
// else, active included, takes the full route.
bool SetBoundFloat(GameObject& root, const ClipBinding& binding, float value) {
    if (GameObject* object = Resolve(root, binding.path); object && binding.property != "active")
        if (SetTransformValue(*object, binding.property, value)) return true;
    return SetBoundValue(root, binding, Data::Float(value));
}

std::shared_ptr<AnimationClip> AnimationClip::Parse(const std::string& name, const Data& data) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    float end = 0;  // of the last key or event, the length of a clip that gives none
    for (auto& [key, value] : data.Entries()) {
        if (key == "length") {
            clip->length = Number(value);
        } else if (key == "wrap") {
            LoadContext context;
            FieldCodec<WrapMode>::Load(clip->wrap, value, context);
        } else if (key == "curves") {
            for (auto& channel : value.Items()) {
                clip->curves.push_back(ParseCurve(channel));
                end = std::max(end, clip->curves.back().curve.Duration());
            }
        } else if (key == "keys") {
            for (auto& channel : value.Items()) {
                clip->steps.push_back(ParseSteps(channel));
                for (auto& k : clip->steps.back().keys) end = std::max(end, k.first);
            }
        } else if (key == "events") {
            for (auto& event : value.Items()) {
                clip->events.push_back(ParseEvent(event));
                end = std::max(end, clip->events.back().time);
            }
            // Insertion sort into time order, the order in which RaiseEvents calls them. The
            // strict comparison keeps events of equal time as the data lists them: times 1, 0.5, 1
            // become 0.5, 1, 1 with the first 1 still ahead of the second.
            for (std::size_t i = 1; i < clip->events.size(); ++i)
                for (std::size_t j = i; j > 0 && clip->events[j].time < clip->events[j - 1].time; --j)
                    std::swap(clip->events[j], clip->events[j - 1]);
        } else {
            throw ContentError(value,
                               fmt::format("unknown key \"{}\" (a clip has length, wrap, curves, keys, events)", key));
        }
    }
    // Settled after the loop because length may follow the channels in the data. With a last key
    // at 1.5 and an event at 2, a clip that gives no length gets 2.
    if (clip->length <= 0) clip->length = end;
    return clip;
}

// Negative times count as 0. For length 2, time 5 gives 1 in a loop, and time 3 gives 1 in
// ping-pong, on the way back (2 * 2 - 3). Other modes hold at the ends. A clip without length
// returns early, before fmod would divide by zero.
float AnimationClip::LocalTime(float time) const {
    if (length <= 0) return 0;
    switch (wrap) {
        case WrapMode::Loop: return std::fmod(std::max(time, 0.0f), length);
        case WrapMode::PingPong: {
            float t = std::fmod(std::max(time, 0.0f), 2 * length);
            return t > length ? 2 * length - t : t;
        }
        default: return std::clamp(time, 0.0f, length);
    }
}

void AnimationClip::Sample(GameObject& root, float time) const {
    const float local = LocalTime(time);
    // Curves are written before steps, so a step wins where both drive the same property. Targets
    // that are not found are passed over.
    for (auto& channel : curves) SetBoundFloat(root, channel.target, channel.curve.Evaluate(local));
    for (auto& channel : steps) {
        // Ends on the last listed key at or before the time, so keys must be listed in ascending
        // time. The first key also applies before its own time: keys at 1 and 2 give the first
        // one's value at 0.5 and at 1.5.
        const Data* value = nullptr;
        for (auto& [at, v] : channel.keys)
            if (at <= local || value == nullptr) value = &v;
        if (value) SetBoundValue(root, channel.target, *value);
    }
}

// Covers the times after from, up to and including to, so back-to-back steps do not raise an event
// twice. A negative from also takes in time 0, which lets a fresh start raise events placed there.
// Going backwards raises nothing.
void AnimationClip::RaiseEvents(GameObject& root, float from, float to) const {
    if (events.empty() || to < from) return;
    // The first component in order that has the method gets the call, and no other. "Type.method"
    // limits the search to components of that short name.
    auto call = [&](const ClipEvent& event) {
        for (auto& component : root.Components()) {
            auto& type = component->GetComponentType();
            std::string_view method = event.method;
            if (auto dot = method.find('.'); dot != std::string_view::npos) {
                if (type.shortName != method.substr(0, dot)) continue;
                method = method.substr(dot + 1);
            }
            const MethodInfo* info = type.Description().FindMethod(method);
            if (!info) continue;
            LoadContext context;
            context.root = &root;
            context.self = &root;
            const Data* argument = info->arity > 0 && event.argument ? &*event.argument : nullptr;
            // A handler that throws is logged and counts as called, so later events still run.
            try {
                info->bind(type.cast(component.get()), argument, context)({});
            } catch (...) {
                Log::Exception(std::current_exception(), root.Path());
            }
            return;
        }
        Log::Warning("no component of \"{}\" has the method \"{}\" for clip \"{}\"", root.Path(), event.method, name);
    };
    const float span = length > 0 ? length : 1.0f;
    const bool loops = Loops() && length > 0;
    // Walk the passes the interval covers; one-shots have only the first.
    const int firstPass = loops ? static_cast<int>(std::floor(std::max(from, 0.0f) / span)) : 0;
    const int lastPass = loops ? static_cast<int>(std::floor(to / span)) : 0;
    // With length 2, a looping step from 1.5 to 4.5 walks passes 0 to 2 and raises an event at 0.5
    // twice, for 2.5 and 4.5.
    for (int pass = firstPass; pass <= lastPass; ++pass) {
        const float base = static_cast<float>(pass) * span;
        for (auto& event : events) {
            const float at = base + event.time;
            const bool after = from < 0 ? at >= 0 : at > from;
            if (!after || at > to || (!loops && event.time > length)) continue;
            call(event);
            if (!root.ActiveInHierarchy()) return;  // an event may switch its own object off
        }
    }
}

}  // namespace yk::anim
