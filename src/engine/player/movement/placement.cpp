/*
 * Works out where the character stands and corrects its body to match. PlacementTracker turns
 * ground contact into state flags in the physics step, and EdgeDetector reads the grounded flag in
 * the frame update before it casts its ray. SlopeAssist asks the body itself about the ground, and
 * VelocityRestrictor clamps whatever velocity the body has when its step runs. PlayerSensors holds
 * the rays and turns them with the facing.
 */
#include "engine/player/movement/placement.h"

#include <algorithm>
#include <cmath>

#include "engine/world/physics/character_physics.h"
#include "engine/world/physics/ray_sensor.h"
#include "platform/input/input.h"
#include "platform/objects/game_object.h"
#include "platform/objects/transform.h"
#include "platform/physics/rigidbody_2d.h"

namespace TorvaneEngine {

YK_COMPONENT(PlacementTracker)
YK_COMPONENT(PlayerSensors)
YK_COMPONENT(EdgeDetector)
YK_COMPONENT(CalculateSlope)
YK_COMPONENT(SlopeAssist)
YK_COMPONENT(VelocityRestrictor)

void PlacementTracker::Initialize(IPlayerModules& player) {
    _state = &player.CharacterState();
    _physics = player.CharacterPhysics();
}

void PlacementTracker::FixedUpdate() {
    if (!_state || !_physics) return;
    // The flag still holds the previous step's result here, which is how a landing is noticed:
    // flag false, body on walkable ground. Writing IsGrounded before this test would hide every
    // landing.
    if (_state->IsGrounded()) {
        _state->SetIsFalling(false);
    } else {
        _state->SetIsFalling(_physics->Velocity().y < _velocityThreshold);
        _state->SetHasLanded(_physics->OnWalkableGround());
    }
    _state->SetIsGrounded(_physics->OnWalkableGround());
}

void PlacementTracker::LateUpdate() {
    // A further physics step in the same frame takes the grounded branch and leaves HasLanded
    // alone, so the flag survives until here. In the air the next physics step rewrites it.
    if (_state && _state->IsGrounded()) _state->SetHasLanded(false);
}

void PlayerSensors::Describe(yk::Type<PlayerSensors>& type) {
    type.Field("_groundSensor", &PlayerSensors::_groundSensor)
        .Field("_headSensor", &PlayerSensors::_headSensor)
        .Field("_wallStickSensor", &PlayerSensors::_wallStickSensor)
        .Field("_edgeSensor", &PlayerSensors::_edgeSensor)
        .Field("_slopeSensor", &PlayerSensors::_slopeSensor);
}

void PlayerSensors::Awake() {
    // Clearing first keeps a repeated Awake from listing a sensor twice.
    m_rotatableSensors.clear();
    for (auto* component : Owner().GetComponentsInChildren<yk::Component>(true))
        if (dynamic_cast<ISensorFaceRotation*>(component)) m_rotatableSensors.emplace_back(component);
}

void PlayerSensors::SetDirection(HorizontalDirection facing) {
    for (auto& sensor : m_rotatableSensors)
        if (auto* rotatable = dynamic_cast<ISensorFaceRotation*>(sensor.Get()))
            rotatable->AlignRotationToFacing(facing);
}

void EdgeDetector::Update() {
    if (!_modules) return;
    PlayerCharacterState& state = _modules->CharacterState();
    // In the air IsNearEdge keeps its last value from the ground.
    if (!state.IsGrounded()) return;
    RaySensor* sensor = nullptr;
    if (auto* sensors = _modules->Sensors()) sensor = sensors->EdgeSensor();
    if (!sensor) return;
    sensor->Cast();
    state.SetIsNearEdge(!sensor->IsDetecting());
    if (!state.IsNearEdge()) return;
    const auto* input = yk::input::Input::Find();
    const float axis = input ? input->GetAxis("Horizontal") : 0.0f;
    const HorizontalDirection facing = _modules->Facing().CurrentFacingDirection();
    // Without an input object the axis is 0, which counts as not pushing on either side.
    const bool pushing = facing == HorizontalDirection::Left ? axis < 0 : axis > 0;
    auto* physics = _modules->CharacterPhysics();
    if (!pushing || !physics) return;
    const float vx = physics->Velocity().x;
    // The limits are exclusive, so a speed of exactly 20 gets no nudge; the negated form also
    // returns on NaN.
    if (!(vx > -_velocityLimit && vx < _velocityLimit)) return;
    yk::Transform& transform = physics->GetTransform();
    glm::vec3 position = transform.Position();
    // The enum's numeric value scales the step, so changing the values of HorizontalDirection
    // changes the nudge.
    position.x += 0.5f * static_cast<float>(facing);
    transform.SetPosition(position);
}

void SlopeAssist::Start() {
    _characterPhysics = yk::Ref<CharacterPhysics2D>(Owner().GetComponentInParent<CharacterPhysics2D>(true));
    if (_characterPhysics) _defaultGravity = _characterPhysics->Gravity().GravityScale();
}

void SlopeAssist::FixedUpdate() {
    // In the air the scale is left alone, otherwise this would undo the jump shaping of
    // FloatyPeak.
    if (!_characterPhysics || !_characterPhysics->OnWalkableGround()) return;
    float scale = _defaultGravity;
    // With a default of 10 and a steepest angle of 60, ground at 30 gives 10 - 30 / 60 * 10 = 5.
    // Without a detecting slope sensor the full default applies.
    if (_slopeSensor && _slopeSensor->IsDetecting())
        scale = CalculateSlope::CalculateGravity(_characterPhysics->AcceptableAngle().Max(),
                                                 _characterPhysics->GroundAngle(), _defaultGravity);
    _characterPhysics->Gravity().SetGravityScale(scale);
}

void VelocityRestrictor::SetMinVelocity(float x, float y) {
    if (!std::isnan(x)) _minVelocity.x = x;
    if (!std::isnan(y)) _minVelocity.y = y;
}

void VelocityRestrictor::SetMaxVelocity(float x, float y) {
    if (!std::isnan(x)) _maxVelocity.x = x;
    if (!std::isnan(y)) _maxVelocity.y = y;
}

void VelocityRestrictor::Start() {
    _rigidbody = yk::Ref<yk::Rigidbody2D>(Owner().GetComponent<yk::Rigidbody2D>());
}

void VelocityRestrictor::FixedUpdate() {
    if (!_rigidbody) return;
    const glm::vec2 v = _rigidbody->Velocity();
    // std::clamp needs each minimum to be no greater than its maximum, and the setters do not
    // check this. Limits of -10 and 10 turn 14 into 10; the infinite defaults change nothing.
    _rigidbody->SetVelocity(
        {std::clamp(v.x, _minVelocity.x, _maxVelocity.x), std::clamp(v.y, _minVelocity.y, _maxVelocity.y)});
}

}  // namespace TorvaneEngine
