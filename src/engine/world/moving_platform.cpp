/*
 * Carries a platform from waypoint to waypoint. HeadFor sets the target, velocity and wait for one
 * waypoint, Update moves until arrival and then counts the wait down, and Advance picks the next
 * index. _hasReachedDesitantion switches Update between moving and waiting. The collision handlers
 * parent touching actors to the platform, so that its movement carries them.
 */
#include "engine/world/moving_platform.h"

#include "engine/world/actors/combat_character.h"
#include "engine/world/world.h"
#include "platform/objects/game_object.h"

namespace TorvaneEngine {
namespace {

constexpr float kArrivalDistance = 0.1f;

}  // namespace

void MovingPlatform::Describe(yk::Type<MovingPlatform>& type) {
    type.Field("_sequenceType", &MovingPlatform::_sequenceType)
        .Field("_speed", &MovingPlatform::_speed)
        .Field("_sequences", &MovingPlatform::_sequences);
}

void MovingPlatform::Awake() {
    _pingPongForward = true;
    if (_sequences.size() < 2) {
        _hasReachedDesitantion = true;
        _waitTimer = 0;
        return;
    }
    // The wait of waypoint 0 is not served at the start, only when the route comes back to it.
    GetTransform().SetPosition({_sequences[0].Position, GetTransform().Position().z});
    HeadFor(1);
}

void MovingPlatform::HeadFor(int index) {
    _currentSequenceIndex = index;
    const auto& waypoint = _sequences[static_cast<std::size_t>(index)];
    _destination = waypoint.Position;
    const glm::vec3 d = glm::vec3(_destination, 0.0f) - GetTransform().Position();
    // Normalizing a zero vector would give NaN, so a platform already on its waypoint gets zero
    // velocity.
    _velocity = glm::length(d) > 0 ? glm::normalize(d) * _speed : glm::vec3(0.0f);
    _hasReachedDesitantion = false;
    _waitTimer = waypoint.WaitDuration;
}

void MovingPlatform::Advance() {
    const int last = static_cast<int>(_sequences.size()) - 1;
    const int i = _currentSequenceIndex;
    if (_sequenceType == SequenceTypes::Loop) {
        HeadFor((i + 1) % static_cast<int>(_sequences.size()));
        return;
    }
    if (_pingPongForward) {
        // With three waypoints the indices run 0, 1, 2, 1, 0, 1. Both i - 1 and 1 exist only with
        // two waypoints or more, which Update checks.
        if (i < last) return HeadFor(i + 1);
        _pingPongForward = false;
        return HeadFor(i - 1);
    }
    if (i > 0) return HeadFor(i - 1);
    _pingPongForward = true;
    HeadFor(1);
}

void MovingPlatform::Update() {
    if (_sequences.size() < 2) return;
    auto* time = GameplaySystem::Time();
    const float dt = time ? time->DeltaTime() : 0.0f;
    if (_hasReachedDesitantion) {
        _waitTimer -= dt;
        if (_waitTimer <= 0) Advance();
        return;
    }
    const glm::vec3 position = GetTransform().Position();
    const glm::vec3 target(_destination, 0.0f);
    const glm::vec3 step = _velocity * dt;
    // With 0.3 left and a step of 0.5 the platform lands exactly on the waypoint.
    if (glm::length(step) > 0 && glm::length(step) >= glm::length(target - position)) {
        GetTransform().SetPosition(target);
        _hasReachedDesitantion = true;
        return;
    }
    GetTransform().SetPosition(position + step);
    if (glm::length(GetTransform().Position() - target) < kArrivalDistance) _hasReachedDesitantion = true;
}

void MovingPlatform::OnCollisionEnter2D(const yk::Collision2D& collision) {
    if (!collision.gameObject) return;
    if (auto* actor = collision.gameObject->GetComponentInParent<Actor>())
        actor->GetTransform().SetParent(&GetTransform(), true);
}

void MovingPlatform::OnCollisionExit2D(const yk::Collision2D& collision) {
    if (!collision.gameObject) return;
    // Another platform may have become the parent since, and its hold on the actor must stay.
    if (auto* actor = collision.gameObject->GetComponentInParent<Actor>())
        if (actor->GetTransform().Parent() == &GetTransform()) actor->GetTransform().SetParent(nullptr, true);
}

YK_COMPONENT(MovingPlatform)

}  // namespace TorvaneEngine
