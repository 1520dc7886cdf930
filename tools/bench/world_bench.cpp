// A frame of a fighting stage: rows of sample enemies chasing and striking sparring targets while homing shots
// circle the targets, through the real loop and real physics (no drawing). 50 rows is 100 enemies and 200 shots;
// 500 rows is ten times both. The second benchmark keeps the 200 shots among ten times the enemies: 500 rows, with
// shots at every tenth target only.
#include <benchmark/benchmark.h>

#include "content/yaml_reader.h"
#include "engine/world/actors/projectile.h"
#include "engine/world/actors/zareruvero.h"
#include "engine/world/combat/health.h"
#include "engine/world/combat/status_effect.h"
#include "engine/world/gameplay_system.h"
#include "masterdata/master_db_entity.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/animation/skeleton_data.h"
#include "platform/assets/template.h"
#include "platform/objects/runtime.h"
#include "platform/os/random.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_2d.h"

namespace TorvaneEngine {
namespace {

// Leaves the rows out of each other's reach: the aggro box, the tallest collider, runs from 2
// below an enemy's origin to 4 above it, while the next row's ground starts 9 above this row's
// floor.
constexpr float kRowHeight = 10.0f;
// Run by the Stage constructor, so the timed frames start with the fight under way rather than
// with enemies still landing and approaching.
constexpr int kSettleFrames = 120;

/// A target that soaks every blow.
class SparringTarget final : public CombatCharacter {
public:
    static void Describe(yk::Type<SparringTarget>& type) { type.Base<CombatCharacter>(); }
    // Being alive for good, with blows only counted and never taken off any health, keeps the
    // target in the fight however long the benchmark runs, so the load does not drop away.
    bool IsAlive() const override { return true; }
    IAttackResistance* AttackResistance() override { return nullptr; }
    IStatusEffectState* StatusEffectState() override { return &_state; }
    void TakeDamage(const AttackInfo&) override { ++hits; }
    void Heal(std::int32_t) override {}
    void SetFacing(HorizontalDirection direction) override { _facing = direction; }
    void DisableController() override {}
    void EnableController() override {}
    int hits = 0;

private:
    TorvaneEngine::StatusEffectState _state;
};
// The Bench/Target template asks for this component by its name, so the two must be changed
// together.
YK_COMPONENT(SparringTarget)

const char* const kFiles[][2] = {
    {"Bench/System", R"(
components:
  GameSystem: {}
  PoolManager: {}
  World: {}
  GameplaySystem: {}
  GameSettings: {Gameplay: {ShowDamageValues: false, ShowEnemyHealth: false}}
children:
  Combat:
    components:
      CombatManager: {_statusEffectManager: Combat, _aOETargetHandler: Combat}
      PlayerCombatHandler: {}
      AOETargetHandler: {}
      StatusEffectManager: {}
  Effects: {components: {FXManager: {}}}
  Data: {components: {DatabaseManager: {}}}
)"},
    {"Bench/Target", R"(
layer: 10
components:
  SparringTarget: {_model: .}
  BoxCollider2D: {size: [1, 3], offset: [0, 1.5]}
children:
  Hitbox: {layer: 10, tag: Hitbox, at: [0, 1.5], components: {BoxCollider2D: {size: [1.2, 3], isTrigger: true}, Hitbox: {}}}
)"},
    {"Bench/Shot", R"(
layer: 15
components:
  Rigidbody2D: {}
  IsolatedObject: {}
  IsolatedObjectPhysics2D: {_simulateGravity: false}
  CircleCollider2D: {radius: 0.2, isTrigger: true}
  HomingProjectile: {_rotSpeed: 8, _speed: 8, _lifeTime: 1000000, _isPiercing: true, m_damage: [{type: Physical, damage: 1}]}
)"},
    {"Bench/Enemy", R"(
layer: 9
tag: Enemy
components:
  Rigidbody2D: {}
  IsolatedObject: {}
  BasicHealth: {}
  IsolatedCharacterPhysics2D:
    _gravity: {_gravityScale: 3}
    _legCollision: Leg
    _acceptableWalkableAngle: [0, 50]
  CharacterColliders: {}
  SkeletonAnimation: {}
  ZareruveroAnimation: {}
  Zareruvero: {_model: ., _edgeSensor: Edge}
  ZareruveroBrain: {_chaseRange: 12, _attackRest: 0.3, _castRange: 2.5}
children:
  Body: {layer: 9, at: [0, 1.1], components: {CapsuleCollider2D: {size: [1.2, 2], friction: 0}}}
  Leg: {layer: 9, at: [0, 0.4], components: {CircleCollider2D: {radius: 0.4, friction: 0.8}, CollisionDetector: {_collisionMask: [Platforms]}}}
  Hitbox: {layer: 9, tag: Hitbox, at: [0, 1], components: {BoxCollider2D: {size: [1.2, 2], isTrigger: true}, Hitbox: {}}}
  Claw: {layer: 16, tag: DamageCollider, at: [1.4, 1], components: {BoxCollider2D: {size: [1.4, 1.5], isTrigger: true}, ColliderDamage: {}}}
  Edge:
    at: [1, 0.5]
    rotation: -90
    components:
      RaySensor: {_multiRaycast: {_config: {_count: 1, _castDistance: 1.5, _mask: [Platforms], _offsets: [0]}}}
  Aggro: {layer: 20, at: [0, 1], components: {BoxCollider2D: {size: [20, 6], isTrigger: true}, BasicAggroSensor: {}}}
)"},
    {"Bench/Rig", R"(
name: Bench
bones: {root: {}, body: {parent: root, at: [0, 1]}}
slots: {body: {bone: body}}
animations:
  sm1001_wait01: {duration: 1, bones: {body: {rotate: [[0, 0], [1, 0]]}}}
  sm1001_wait02: {duration: 0.3, bones: {body: {rotate: [[0, 0], [0.3, 10]]}}}
  sm1001_walk: {duration: 0.8, bones: {body: {rotate: [[0, 0], [0.8, 0]]}}}
  sm1001_attack01: {duration: 0.4, bones: {body: {rotate: [[0, 0], [0.4, 30]]}}}
  sm1001_die: {duration: 0.5, bones: {body: {rotate: [[0, 0], [0.5, 90]]}}}
)"},
};

/// The stage of the benchmark; the run time is made and torn down with it.
class Stage {
public:
    /// Every row has its ground, its target and its two enemies; every `shotsEvery`th row also has four shots.
    Stage(int rows, int shotsEvery) {
        std::array<std::string, yk::Layers::kCount> names;
        // The indices are the `layer` numbers written in the templates, and "Platforms" is also
        // looked for by name in their masks, so names, numbers and templates have to agree.
        names[0] = "Default";
        names[8] = "Platforms";
        names[9] = "Enemy";
        names[10] = "Player";
        names[15] = "PlayerAttack";
        names[16] = "EnemyAttack";
        names[20] = "Sensor";
        // Attacks meet only the other side's hit boxes, sensors only the player: as the game's layer table sets it.
        std::vector<std::pair<int, int>> ignored;
        // Each pair is listed once, so a layer's full set is spread over these lines. Of the named
        // layers, 20 is left with 10 alone; 16 also loses 20 here and is left with 10; 15 loses 16
        // and 20 through the first two loops and is left with 9. Shots therefore pass through the
        // target they home on and strike only enemies.
        for (int layer : {0, 8, 9, 15, 16, 20}) ignored.emplace_back(20, layer);
        for (int layer : {0, 8, 9, 15, 16}) ignored.emplace_back(16, layer);
        for (int layer : {0, 8, 10, 15}) ignored.emplace_back(15, layer);
        // Enemies and targets overlap instead of pushing each other, so the target stays where it
        // was placed.
        ignored.emplace_back(9, 10);
        yk::Layers::Set(names, ignored);
        yk::Physics2D::SetGravity({0, 0});
        // A fixed seed starts every stage from the same random sequence, which keeps runs
        // comparable.
        yk::Random::Shared().Seed(3);

        for (const auto& [address, yaml] : kFiles)
            _files[address] = yk::content::ReadYamlText(yaml, std::string(address) + ".yaml");
        // The library is shared by the whole process, so templates left from another stage are
        // dropped before this one's source is set.
        yk::TemplateLibrary::Instance().Clear();
        // The source holds `this` and reads _files at each request, so it must not outlive the
        // stage; the destructor takes it out. An unknown address gives nullopt.
        yk::TemplateLibrary::Instance().SetSource([this](const std::string& address) -> std::optional<yk::Data> {
            auto it = _files.find(address);
            if (it == _files.end()) return std::nullopt;
            return it->second;
        });
        // The order matters from here: master data is bound before any object is made, and the
        // system objects exist before the rows that fight through them.
        BindMasterData();
        yk::Instantiate("Bench/System");
        // Parsed once and shared by all enemies, so the number of rows does not multiply the rig
        // data.
        const auto rig = yk::anim::SkeletonData::Parse(_files.at("Bench/Rig"));
        for (int row = 0; row < rows; ++row) MakeRow(row, rig, row % shotsEvery == 0);
        for (int i = 0; i < kSettleFrames; ++i) _runtime.Frame();
    }
    // This body runs before the members go, so the library has lost its source and its templates
    // while _files and _runtime still exist.
    ~Stage() {
        yk::TemplateLibrary::Instance().SetSource(nullptr);
        yk::TemplateLibrary::Instance().Clear();
    }
    void Frame() { _runtime.Frame(); }

private:
    void BindMasterData() {
        master::MonsterStatus status;
        status.ID = 1001001;
        // Matches the ID of the drop row below. At the shot template's damage of 1 a hit, the HP
        // that follows would last a million hits.
        status.DropMasterID = 1;
        status.HP = 1000000;
        status.BaseATK = 1;
        status.BaseSPD = 2;
        status.Attack01Chance = 1;
        status.Attack01Mult = 1;
        master::Monster monster;
        monster.Id = 1001;
        master::MonsterDrop drop;
        drop.ID = 1;
        auto db = master::MemoryDatabase()
                      .With(std::make_shared<const master::MasterTable<master::MonsterStatus>>(std::vector{status}))
                      .With(std::make_shared<const master::MasterTable<master::Monster>>(std::vector{monster}))
                      .With(std::make_shared<const master::MasterTable<master::MonsterDrop>>(std::vector{drop}));
        auto entity = std::make_shared<master::MasterDbEntity>();
        entity->UpdateDataBase(std::make_shared<const master::MemoryDatabase>(std::move(db)));
        // Bound under the interface, in the services of this stage's own run time, so each stage
        // brings its own tables.
        _runtime.Services().BindInstance<master::IMasterDbEntity>(entity);
    }

    // Row 3 has y = 30: its ground is centred at 29.5 and 1 high, so the floor is at 30, from x =
    // -20 to 20. The enemies stand 6 to either side of the target, and an aggro box 20 wide
    // reaches 10 from its enemy, so the target is within it from the start.
    void MakeRow(int row, const std::shared_ptr<yk::anim::SkeletonData>& rig, bool shots) {
        const float y = static_cast<float>(row) * kRowHeight;
        yk::GameObject& ground = _runtime.CreateObject("Ground");
        ground.SetLayer(8);
        ground.GetTransform().SetPosition({0, y - 0.5f, 0});
        auto& box = ground.AddComponent<yk::BoxCollider2D>();
        box.SetSize({40, 1});
        box.SetFriction(0.8f);

        yk::GameObject* target = Place("Bench/Target", {0, y});
        for (float x : {-6.0f, 6.0f}) {
            // The leg circle touches the enemy's origin, so the extra 0.05 starts it just clear of
            // the ground instead of in contact.
            yk::GameObject* enemy = Place("Bench/Enemy", {x, y + 0.05f});
            enemy->GetComponent<yk::anim::SkeletonAnimation>()->SetRig(rig);
        }
        for (int i = 0; shots && i < 4; ++i) {
            // The four shots start at (-3, y+1), (-3, y+2), (3, y+1) and (3, y+2), and are aimed
            // at y+1.5, the middle of the target's box, which is 3 high.
            const glm::vec2 from{i < 2 ? -3.0f : 3.0f, y + 1.0f + static_cast<float>(i % 2)};
            ProjectileLauncher::FireProjectileTo(yk::TemplateRef{"Bench/Shot"}, nullptr, from, {0, y + 1.5f}, 8,
                                                 &target->GetTransform());
        }
    }
    yk::GameObject* Place(const char* address, glm::vec2 at) {
        yk::InstantiateOptions options;
        options.position = glm::vec3(at, 0);
        // The result of Get is dereferenced unchecked, so `address` has to be one of those in
        // kFiles.
        return yk::Instantiate(*yk::TemplateLibrary::Instance().Get(address), options);
    }

    // Declared first, so destroyed last, after _files.
    yk::Runtime _runtime;
    std::map<std::string, yk::Data> _files;
};

void RunStage(benchmark::State& state, int rows, int shotsEvery) {
    Stage stage(rows, shotsEvery);
    for (auto _ : state) stage.Frame();
    state.counters["enemies"] = static_cast<double>(rows * 2);
    // Rounds up, to match the rows that pass `row % shotsEvery == 0`: 500 rows with every tenth
    // gives 509 / 10 = 50 rows and 200 shots. `shotsEvery` must be at least 1.
    state.counters["shots"] = static_cast<double>((rows + shotsEvery - 1) / shotsEvery * 4);
}

void BM_FightingStageFrame(benchmark::State& state) {
    RunStage(state, static_cast<int>(state.range(0)), 1);
}
BENCHMARK(BM_FightingStageFrame)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_FightingStageFrameTenTimesTheEnemies(benchmark::State& state) {
    RunStage(state, 500, 10);
}
BENCHMARK(BM_FightingStageFrameTenTimesTheEnemies)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
}  // namespace TorvaneEngine
