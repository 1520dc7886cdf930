// The two ways a boss gets about: a swooping dive between three zones of points, and a choice of where to appear
// beside its target.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/world/physics/isolated_physics.h"
#include "platform/ai/behaviour_tree.h"
#include "platform/objects/component.h"
#include "platform/physics/layers.h"

/// Flies its body from where it is to a point of the next zone in one second of engine time: fast at first,
/// slowing through the middle, dipping down and climbing back to its starting height. The zones go centre, a side,
/// centre, the other side or the same one at random, for the life of the component.
class DiveHandler final : public yk::Component {
public:
    static void Describe(yk::Type<DiveHandler>& type);

    /// Starts a dive to a random point of the next zone's list. An empty list keeps the old point.
    void SetMovePos(const std::vector<glm::vec3>& left, const std::vector<glm::vec3>& center,
                    const std::vector<glm::vec3>& right);
    /// One frame of the dive: Running, then Success once a second has passed (the body then stops).
    yk::ai::TaskStatus CallUpdate();

    int Pos() const { return _pos; }
    glm::vec3 MovePos() const { return _movePos; }
    glm::vec3 OriginPos() const { return _originPos; }
    bool IsMoving() const { return isMoving; }

    void Awake() override;

private:
    int _pos = 1;
    glm::vec3 _movePos{0.0f};
    glm::vec3 _originPos{0.0f};
    bool _switchAcceralation = false;
    bool isMoving = false;
    float _diffx = 0, _diffy = 0;
    float _moveTime = 0;
    yk::Ref<TorvaneEngine::IsolatedPhysics2D> _physics;
};

/// Picks one of four places beside a target: level with the boss on either side, or above the target on either
/// side.
class TeleportationHandler final : public yk::Component {
public:
    static void Describe(yk::Type<TeleportationHandler>& type);

    glm::vec3 SetDestination(glm::vec3 currentPosition, glm::vec3 targetPosition, float attackDistanceX,
                             float attackDistanceY);

private:
    yk::LayerMask m_mask{0};
};
