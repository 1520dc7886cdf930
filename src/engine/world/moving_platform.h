// Platforms that travel through waypoints on world time and carry the actors standing on them.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/objects/component.h"
#include "platform/objects/type.h"
#include "platform/physics/collision_2d.h"

namespace TorvaneEngine {

/// Moves at a constant speed towards each waypoint in turn, waiting at each for its own time, cycling (`Loop`) or
/// going back and forth (`PingPong`). A step that would pass a waypoint stops on it; with fewer than two waypoints
/// the platform stands still. Actors touching it become its children, and go back to the scene's root when the
/// contact ends.
class MovingPlatform : public yk::Component, public yk::ICollisionHandler2D {
public:
    enum class SequenceTypes : std::int32_t { Loop = 0, PingPong = 1 };
    struct Sequence {
        glm::vec2 Position{0.0f};
        float WaitDuration = 0;
        static void Describe(yk::Type<Sequence>& type) {
            type.Field("Position", &Sequence::Position).Field("WaitDuration", &Sequence::WaitDuration);
        }
    };

    static void Describe(yk::Type<MovingPlatform>& type);

    int CurrentSequenceIndex() const { return _currentSequenceIndex; }
    bool HasReachedDestination() const { return _hasReachedDesitantion; }

    void Awake() override;
    void Update() override;
    void OnCollisionEnter2D(const yk::Collision2D& collision) override;
    void OnCollisionExit2D(const yk::Collision2D& collision) override;

private:
    void HeadFor(int index);
    void Advance();

    SequenceTypes _sequenceType = SequenceTypes::Loop;
    float _speed = 1;
    std::vector<Sequence> _sequences;
    int _currentSequenceIndex = 0;
    glm::vec2 _destination{0.0f};
    glm::vec3 _velocity{0.0f};
    bool _hasReachedDesitantion = false;
    float _waitTimer = 0;
    bool _pingPongForward = true;
};

inline std::span<const std::pair<MovingPlatform::SequenceTypes, const char*>> EnumNames(MovingPlatform::SequenceTypes) {
    static constexpr std::pair<MovingPlatform::SequenceTypes, const char*> names[] = {
        {MovingPlatform::SequenceTypes::Loop, "Loop"}, {MovingPlatform::SequenceTypes::PingPong, "PingPong"}};
    return names;
}

}  // namespace TorvaneEngine
