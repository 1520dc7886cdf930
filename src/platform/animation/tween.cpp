/*
 * Runs timed changes of a scene object's position, rotation or scale, or of a plain value handed
 * to a callback. Start parses the argument table into a new component, and from then on Update
 * drives it: it counts down the delay, calls Begin once to fix the end points, then passes a
 * fraction from 0 to 1 to ApplyAt, which sends transform kinds through Write. Begin needs the
 * transform as it stands when the delay ends, so end points are not worked out in Start. At the
 * end of each run Update calls onComplete and then finishes, restarts or reverses.
 */
#include "platform/animation/tween.h"

#include <cctype>
#include <cmath>
#include <numbers>

#include "platform/objects/runtime.h"
#include "platform/os/random.h"

namespace yk::anim {
namespace {

// A punch swings past its amount and back, this many times over its time.
constexpr float kPunchSwings = 3;

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char may hold.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Fades the swing linearly, so it is 0 at both ends and the object comes back to where it began.
// At t = 0.25 the sine is at -1 and the result is -0.75.
float PunchCurve(float t) {
    return std::sin(t * std::numbers::pi_v<float> * 2 * kPunchSwings) * (1 - t);
}

}  // namespace

// A later call with the same name in any case replaces the earlier value. Returning the table lets
// calls be chained.
TweenArgs& TweenArgs::Set(std::string_view name, TweenValue value) {
    values.insert_or_assign(Lower(name), std::move(value));
    return *this;
}

// The pointer leads into the map, so a later Set of the same name changes what it points to.
const TweenValue* TweenArgs::Find(std::string_view name) const {
    auto it = values.find(Lower(name));
    return it == values.end() ? nullptr : &it->second;
}

// The fallback covers a missing argument, while one of another type throws, even a string such as
// "2".
float TweenArgs::Float(std::string_view name, float fallback) const {
    const TweenValue* value = Find(name);
    if (!value) return fallback;
    if (auto* f = std::get_if<float>(value)) return *f;
    throw std::invalid_argument(fmt::format("tween argument \"{}\" is not a number", name));
}

Tween& Tween::Start(GameObject& object, TweenKind kind, TweenArgs args) {
    // The map is public and can be filled without Set. A key with capitals would never be matched,
    // since Find lowers the name it looks for. Checking before AddComponent leaves the object
    // untouched when this throws.
    for (auto& [key, value] : args.values)
        if (key != Lower(key)) throw std::invalid_argument("tween argument names are stored in lower case");
    auto& tween = object.AddComponent<Tween>();
    tween._kind = kind;
    tween._args = std::move(args);
    // Reads go through the stored table from here on, because args has been moved from.
    const TweenArgs& a = tween._args;
    if (auto* name = a.Find("name")) tween._name = std::get<std::string>(*name);
    if (auto* ease = a.Find("easetype")) {
        auto parsed = ParseEase(std::get<std::string>(*ease));
        if (!parsed) throw std::invalid_argument("unknown ease " + std::get<std::string>(*ease));
        tween._ease = *parsed;
    }
    if (auto* loop = a.Find("looptype")) {
        // Unlike argument names, this text is matched with its exact case.
        const std::string& text = std::get<std::string>(*loop);
        if (text == "none")
            tween._loop = LoopType::None;
        else if (text == "loop")
            tween._loop = LoopType::Loop;
        else if (text == "pingPong")
            tween._loop = LoopType::PingPong;
        else
            throw std::invalid_argument("unknown loop type " + text);
    }
    if (auto* local = a.Find("islocal")) tween._local = std::get<bool>(*local);
    tween._duration = a.Float("time", 1);
    tween._delay = a.Float("delay", 0);
    return tween;
}

void Tween::Stop(GameObject& object) {
    for (auto* tween : object.GetComponents<Tween>()) {
        // Cleared before the destruction so that an Update whose onComplete called Stop does not
        // go on to loop.
        tween->_playing = false;
        Runtime::Current().DestroyImmediate(*tween);
    }
}

void Tween::Stop(GameObject& object, std::string_view name) {
    for (auto* tween : object.GetComponents<Tween>())
        if (tween->_name == name) {
            tween->_playing = false;
            Runtime::Current().DestroyImmediate(*tween);
        }
}

int Tween::Count(const GameObject& object) {
    return static_cast<int>(object.GetComponents<Tween>().size());
}

// Relies on the order of TweenKind: the four move kinds must stay first, as the rotate kinds must
// stay together for RotationKind.
bool Tween::PositionKind() const {
    return _kind <= TweenKind::MoveAdd || _kind == TweenKind::PunchPosition || _kind == TweenKind::ShakePosition;
}

bool Tween::RotationKind() const {
    return (_kind >= TweenKind::RotateTo && _kind <= TweenKind::RotateAdd) || _kind == TweenKind::PunchRotation ||
           _kind == TweenKind::ShakeRotation;
}

// Angles are Euler degrees. Scale is read and written locally, whatever _local says.
glm::vec3 Tween::Read() const {
    auto& t = GetTransform();
    if (PositionKind()) return _local ? t.LocalPosition() : t.Position();
    if (RotationKind()) return _local ? t.LocalEulerAngles() : t.EulerAngles();
    return t.LocalScale();
}

void Tween::Write(glm::vec3 value) {
    auto& t = GetTransform();
    if (PositionKind()) {
        // Taken before the transform changes, so that the difference below is the step in the
        // parent's space even when the value is a world position.
        const glm::vec3 before = t.LocalPosition();
        if (_local)
            t.SetLocalPosition(value);
        else
            t.SetPosition(value);
        // A UI rectangle takes its place from its anchored position at every layout: move that along with it.
        if (auto* rect = dynamic_cast<RectTransform*>(&t)) {
            const glm::vec3 moved = t.LocalPosition() - before;
            rect->anchoredPosition += glm::vec2(moved.x, moved.y);
        }
    } else if (RotationKind()) {
        if (_local || !t.Parent())
            t.SetLocalEulerAngles(value);
        else
            t.SetRotation(t.Parent()->Rotation() * glm::quat(glm::radians(value - t.Parent()->EulerAngles())));
    } else {
        t.SetLocalScale(value);
    }
}

void Tween::Begin() {
    _begun = true;
    if (_kind == TweenKind::ValueTo) {
        const TweenValue* from = _args.Find("from");
        const TweenValue* to = _args.Find("to");
        // Compares the held types. Two strings or two bools pass here and are refused by ApplyAt.
        if (!from || !to || from->index() != to->index())
            throw std::invalid_argument("a value tween needs \"from\" and \"to\" of one kind");
        _valueFrom = *from;
        _valueTo = *to;
        return;
    }
    const glm::vec3 current = Read();
    // Punches and shakes are offsets around this point, not steps from the previous frame, so they
    // do not drift.
    _origin = current;
    // The target: a whole vector, else single axes over the current value.
    auto target = [&](const char* whole, glm::vec3 base) {
        // Single axes override the whole vector. With current (1, 2, 3) and just "x" = 5, a MoveTo
        // ends at (5, 2, 3).
        glm::vec3 v = base;
        if (auto* value = _args.Find(whole)) v = std::get<glm::vec3>(*value);
        if (_args.Find("x")) v.x = _args.Float("x", 0);
        if (_args.Find("y")) v.y = _args.Float("y", 0);
        if (_args.Find("z")) v.z = _args.Float("z", 0);
        return v;
    };
    // The base is zero, so an axis that is not given adds nothing in the additive kinds.
    auto amount = [&] { return target("amount", glm::vec3(0)); };
    switch (_kind) {
        case TweenKind::MoveTo: _from = current, _to = target("position", current); break;
        case TweenKind::RotateTo: _from = current, _to = target("rotation", current); break;
        case TweenKind::ScaleTo: _from = current, _to = target("scale", current); break;
        case TweenKind::MoveFrom: _from = target("position", current), _to = current; break;
        case TweenKind::RotateFrom: _from = target("rotation", current), _to = current; break;
        case TweenKind::ScaleFrom: _from = target("scale", current), _to = current; break;
        // The amount is turned by the object's rotation and so follows its own axes, whereas
        // MoveAdd uses it as given.
        case TweenKind::MoveBy: _from = current, _to = current + glm::vec3(GetTransform().Rotation() * amount()); break;
        case TweenKind::MoveAdd: _from = current, _to = current + amount(); break;
        // An amount of 0.25 turns by 90 degrees.
        case TweenKind::RotateBy: _from = current, _to = current + amount() * 360.0f; break;  // in whole turns
        case TweenKind::RotateAdd: _from = current, _to = current + amount(); break;
        case TweenKind::ScaleBy: _from = current, _to = current * amount(); break;
        case TweenKind::ScaleAdd: _from = current, _to = current + amount(); break;
        default: _from = current, _to = amount(); break;  // punches and shakes: the amount
    }
    // "speed" gives the time from the distance to cover.
    if (auto* speed = _args.Find("speed"); speed && !_args.Find("time")) {
        float s = std::get<float>(*speed);
        // Covering 10 units at speed 5 takes 2 seconds. A speed of zero or less gives no duration,
        // which ends the run at its first step.
        _duration = s > 0 ? glm::length(_to - _from) / s : 0.0f;
    }
}

void Tween::ApplyAt(float fraction) {
    // Punches and shakes use the raw fraction, as their curves fade by themselves.
    const float eased = Evaluate(_ease, fraction);
    switch (_kind) {
        case TweenKind::ValueTo: {
            TweenValue value;
            if (auto* a = std::get_if<float>(&_valueFrom)) {
                value = *a + (std::get<float>(_valueTo) - *a) * eased;
            } else if (auto* c = std::get_if<render::Color>(&_valueFrom)) {
                auto& d = std::get<render::Color>(_valueTo);
                value = render::Color{c->r + (d.r - c->r) * eased, c->g + (d.g - c->g) * eased,
                                      c->b + (d.b - c->b) * eased, c->a + (d.a - c->a) * eased};
            } else if (auto* v = std::get_if<glm::vec3>(&_valueFrom)) {
                value = *v + (std::get<glm::vec3>(_valueTo) - *v) * eased;
            } else {
                throw std::invalid_argument("a value tween runs over numbers, vectors or colours");
            }
            // A callback with no target set is run; one with a target needs it to be still there.
            if (_args.onUpdate && (!_args.onUpdateTarget.Key() || _args.onUpdateTarget)) _args.onUpdate(value);
            return;
        }
        case TweenKind::PunchPosition:
        case TweenKind::PunchRotation:
        case TweenKind::PunchScale: Write(_origin + _to * PunchCurve(fraction)); return;
        case TweenKind::ShakePosition:
        case TweenKind::ShakeRotation:
        case TweenKind::ShakeScale: {
            if (fraction >= 1) {
                Write(_origin);
                return;
            }
            auto& random = Random::Shared();
            glm::vec3 offset{random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)};
            // Each step draws a new offset per axis within the amount, shrinking as the run goes
            // on: halfway, an amount of 2 gives at most 1 either way.
            Write(_origin + offset * _to * (1 - fraction));
            return;
        }
        default: Write(_from + (_to - _from) * eased); return;
    }
}

void Tween::Update() {
    if (!_playing) return;
    float delta = Runtime::Current().Time().deltaTime;
    if (_delay > 0) {
        _delay -= delta;
        if (_delay > 0) return;
        // Carries over the time left once the delay is used up: a delay of 0.1 and a step of 0.25
        // leave 0.15 for the tween.
        delta = -_delay;
        _delay = 0;
    }
    if (!_begun) Begin();
    _elapsed += delta;
    // The clamp makes the last step land on the end point however long the frame was, and a zero
    // duration counts as finished at once.
    const float fraction = _duration > 0 ? std::min(_elapsed / _duration, 1.0f) : 1.0f;
    ApplyAt(_forward ? fraction : 1 - fraction);
    if (fraction < 1) return;

    // The callback may destroy this very tween, so the reference is tested before any member is
    // read again.
    const Ref<Tween> self(this);
    if (_args.onComplete && (!_args.onCompleteTarget.Key() || _args.onCompleteTarget)) _args.onComplete();
    if (!self || !_playing) return;  // the callback stopped it
    switch (_loop) {
        case LoopType::None:
            _playing = false;
            Runtime::Current().Destroy(*this);
            break;
        case LoopType::Loop:
            _elapsed = 0;
            // Goes back to the end points Begin fixed, so a looping MoveBy repeats the same path
            // and does not travel further each time. Value tweens do not use _from.
            if (_kind != TweenKind::ValueTo) Write(_from);
            break;
        case LoopType::PingPong:
            _elapsed = 0;
            // The next run counts from 0 again but is mirrored: a fraction of 0.2 is applied as
            // 0.8. Each direction is a run of its own and calls onComplete.
            _forward = !_forward;
            break;
    }
}

YK_COMPONENT(Tween)

}  // namespace yk::anim
