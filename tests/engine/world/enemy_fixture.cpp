/*
 * Builds the sample enemy from two YAML texts: a bare rig with short clips, and a template with
 * its bodies, sensors and brain. Enemy fills the master row into the template, registers and
 * spawns it, then hands it the parsed rig. From then on AttackWindow listens to the enemy's
 * animation changes and switches the claw, which starts inactive, so the enemy can strike only
 * during an attack clip.
 */
#include "enemy_fixture.h"

#include "content/yaml_reader.h"
#include "platform/animation/skeleton_data.h"
#include "platform/objects/game_object.h"

namespace TorvaneEngine::testing {
namespace {

// The clip names matter as much as their lengths: AttackWindow looks for "attack" in them, and the
// flinch test waits 0.4 s for the 0.3 s of Damage_No_Red. The colour needs its quotes, or YAML
// would read the # as the start of a comment.
constexpr const char* kRig = R"(
name: Zareruvero
bones:
  root: {}
  body: {parent: root, at: [0, 1]}
slots:
  body: {bone: body, attachment: torso}
skins:
  default:
    body: {torso: {size: [1.2, 2], color: "#406040"}}
animations:
  sm1001_wait01: {duration: 1, bones: {body: {rotate: [[0, 0], [1, 0]]}}}
  sm1001_wait02: {duration: 0.3, bones: {body: {rotate: [[0, 0], [0.3, 10]]}}}
  sm1001_walk: {duration: 0.8, bones: {body: {rotate: [[0, 0], [0.8, 0]]}}}
  sm1001_attack01: {duration: 0.4, bones: {body: {rotate: [[0, 0], [0.4, 30]]}}}
  sm1001_attack02: {duration: 0.5, bones: {body: {rotate: [[0, 0], [0.5, 30]]}}}
  sm1001_attack03: {duration: 0.6, bones: {body: {rotate: [[0, 0], [0.6, 30]]}}}
  sm1001_defence: {duration: 0.5, bones: {body: {rotate: [[0, 0], [0.5, -10]]}}}
  sm1001_die: {duration: 0.5, bones: {body: {rotate: [[0, 0], [0.5, 90]]}}}
  Damage_No_Red: {duration: 0.3, bones: {body: {rotate: [[0, 0], [0.3, 5]]}}}
)";

// The shipped lantern ghost (Prefab/Battle/Enemy/Zareruvero) with its bodies, sensors and brain as the game has
// them; only its rig, its claw and its patrol are the test's own, and it leaves out the effects and sounds.
constexpr const char* kEnemy = R"(
layer: 9
tag: Enemy
components:
  Rigidbody2D: {mass: 1, freezeRotation: true}
  IsolatedObject: {}
  BasicHealth: {}
  IsolatedCharacterPhysics2D:
    _gravity: {_gravityScale: 3}
    _legCollision: Leg
    _acceptableWalkableAngle: [0, 50]
    _coyoteTime: {_duration: 0.1}
  CharacterColliders: {}
  SkeletonAnimation: {}
  ZareruveroAnimation: {}
  Zareruvero: {_model: ., _statusID: STATUS, _hostileMoveSpeedMult: 1.5, _edgeSensor: Edge, _initializeDirection: Left}
  ZareruveroBrain: {_chaseRange: 12, _attackRest: 1, _castRange: 3}
  WayPointPatroler: {m_wayPoints: [[-3, 0], [3, 0]]}
  AttackWindow: {}
children:
  Body: {layer: 9, at: [0, 1.3], components: {CapsuleCollider2D: {size: [1.8, 2.4], friction: 0}}}
  Leg:
    layer: 9
    at: [0, 0.4]
    components:
      CircleCollider2D: {radius: 0.4, friction: 0}
      CollisionDetector: {_collisionMask: [Platforms]}
  Hitbox:
    layer: 9
    tag: Hitbox
    at: [0, 1.4]
    components:
      BoxCollider2D: {size: [1.8, 2.6], isTrigger: true}
      Hitbox: {}
  Claw:
    layer: 9
    tag: DamageCollider
    at: [1.6, 1]
    active: false
    components:
      BoxCollider2D: {size: [1.6, 1.5], isTrigger: true}
      ColliderDamage: {}
  Edge:
    at: [1.2, 0.5]
    rotation: -90
    components:
      RaySensor:
        _multiRaycast: {_config: {_count: 1, _castDistance: 1.5, _mask: [Platforms], _ignoreTrigger: true, _offsets: [0]}}
  Aggro:
    layer: 19
    at: [0, 1.5]
    components:
      BoxCollider2D: {size: [16, 6], isTrigger: true}
      BasicAggroSensor: {}
)";

}  // namespace

void AttackWindow::Start() {
    if (auto* claw = GetTransform().Find("Claw")) _claw = yk::Ref<yk::GameObject>(&claw->Owner());
    auto* animation = Owner().GetComponent<RigAnimation>();
    if (!animation) return;
    // The handler holds a Ref instead of a bare this, and checks it on each call, because the
    // event may fire once this component is gone.
    yk::Ref<AttackWindow> self(this);
    animation->AnimationSet.Add([self](const void*, const AnimationEventArgs& args) {
        if (!self || !self->_claw) return;
        // Decided only when an animation is set: sm1001_attack01 shows the claw, and it stays
        // until another clip such as sm1001_wait01 or Damage_No_Red takes over, not until the
        // attack clip runs out.
        self->_claw->SetActive(args.Data.Name.find("attack") != std::string::npos);
    });
}

YK_COMPONENT(AttackWindow)

EnemyTest::EnemyTest() {
    Ground(0, 0, {60, 1});
}

Zareruvero& EnemyTest::Enemy(glm::vec2 at, std::uint32_t statusID) {
    std::string yaml = kEnemy;
    // The 6 is the length of the placeholder STATUS; the search is case-sensitive, so it passes
    // over _statusID. If the placeholder left the template, find would return npos and replace
    // would throw. The template is registered anew on each call, so enemies in one test can have
    // different rows.
    yaml.replace(yaml.find("STATUS"), 6, std::to_string(statusID));
    Template("Test/Zareruvero", yaml);
    auto& enemy = SpawnWith<Zareruvero>("Test/Zareruvero", at);
    // Parsed on the first call only and then shared by every enemy the fixture makes, across tests
    // too.
    static const auto rig =
        yk::anim::SkeletonData::Parse(yk::content::ReadYamlText(kRig, "Rig/Test/Zareruvero.rig.yaml"));
    // The template's SkeletonAnimation names no rig, so the enemy gets it here, before the caller
    // has it.
    enemy.Owner().GetComponent<yk::anim::SkeletonAnimation>()->SetRig(rig);
    return enemy;
}

}  // namespace TorvaneEngine::testing
