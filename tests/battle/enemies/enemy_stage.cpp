#include "enemy_stage.h"

#include <algorithm>

#include "engine/world/combat/combat_manager.h"
#include "engine/world/physics/isolated_physics.h"
#include "masterdata/master_db_entity.h"
#include "platform/assets/template.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/os/random.h"
#include "platform/physics/physics_2d.h"

namespace enemies_test {
namespace {

using namespace TorvaneEngine;

constexpr const char* kSystem = R"(
components:
  GameSystem: {}
  PoolManager: {}
  World: {}
  GameplaySystem: {_enemyHealthUI: EnemyBar}
  GameSettings: {Gameplay: {ShowDamageValues: true, ShowEnemyHealth: false}}
  StandInParty: {}
children:
  Combat:
    components:
      CombatManager:
        _criticalDamageHandler: {_critModifier: 1.5}
        _uiHandler:
          _damageValueUI: Prefab/Battle/Number/Player
          _healValueUI: Prefab/Battle/Number/Heal
          _enemyDamageValueUI: Prefab/Battle/Number/Enemy
          _critDamageValueUI: Prefab/Battle/Number/Critical
          _positionOffset: 0
          _maxInstanceSpawned: 2
      PlayerCombatHandler: {_knockBackPower: 5, _invulnerabilityDuration: 0, _inputDisableDuration: 0}
      AOETargetHandler: {}
      StatusEffectManager:
        m_statusEffects: [Prefab/Battle/Status/Poison, null, null, null, Prefab/Battle/Status/Paralysis, null,
                          Prefab/Battle/Status/Silence, null, Prefab/Battle/Status/Confuse, null,
                          Prefab/Battle/Status/Burn, Prefab/Battle/Status/Blind, Prefab/Battle/Status/Weakness,
                          Prefab/Battle/Status/Slow, Prefab/Battle/Status/BuildUp, Prefab/Battle/Status/SpeedUp,
                          Prefab/Battle/Status/Stealth, Prefab/Battle/Status/Barrier]
  Effects: {components: {FXManager: {}}}
  Data:
    components:
      DatabaseManager: {}
      DamageUIDataComponent: {_database: {_damageConfigurations: [{}], _healConfiguration: {}}}
  Loot:
    components:
      LootHandler: {_treasureDropHandler: Loot}
      TreasureDropHandler: {_treasure: Prefab/Battle/Treasure/Box}
  EnemyBar:
    components: {HealthUI: {}}
)";

master::MonsterStatus StatusOf(const Row& row) {
    master::MonsterStatus status;
    status.ID = row.id;
    status.DropMasterID = 1;
    status.GetExp = 5;
    status.MoveType = row.moveType;
    status.Level = 3;
    status.HP = row.hp;
    status.BaseATK = row.atk;
    status.BaseSPD = row.spd;
    status.Attack01Chance = 100;
    status.Attack01Mult = row.mult1;
    status.Attack02Mult = row.mult2;
    return status;
}

}  // namespace

bool StandInPlayer::IsAlive() const {
    auto* health = Health();
    return !health || health->CurrentHealth() > 0;
}

BasicHealth* StandInPlayer::Health() const {
    return Owner().GetComponent<BasicHealth>();
}

int StandInPlayer::MaxHealth() const {
    return Health() ? Health()->MaxHealth() : 0;
}

IsolatedPhysics2D* StandInPlayer::Physics() {
    return Owner().GetComponent<IsolatedPhysics2D>();
}

void StandInPlayer::Awake() {
    _hitboxes.clear();
    for (auto* hitbox : Owner().GetComponentsInChildren<Hitbox>(true)) _hitboxes.emplace_back(hitbox);
    _objectTime = yk::Ref<IsolatedObject>(Owner().GetComponent<IsolatedObject>());
    _facing = HorizontalDirection::Right;
    if (auto* health = Health()) health->Reset();
}

void StandInPlayer::TakeDamage(const AttackInfo& attackInfo) {
    if (!IsAlive()) return;
    ++hits;
    blows.push_back(attackInfo.Damage);
    if (auto* health = Health()) health->Damage(attackInfo.Damage.damage);
}

void StandInPlayer::Heal(std::int32_t health) {
    if (auto* pool = Health()) pool->AddCurrentValue(health);
}

void StandInPlayer::MoveTo(glm::vec2 feet) {
    GetTransform().SetPosition({feet, 0.0f});
    if (auto* body = Owner().GetComponent<yk::Rigidbody2D>()) body->SetPosition(feet);
}

YK_COMPONENT(StandInPlayer)
YK_COMPONENT(StandInParty)

EnemyStage::EnemyStage(std::vector<Row> rows) : StageTest(true) {
    yk::Physics2D::SetGravity({0.0f, 0.0f});
    yk::Random::Shared().Seed(11);
    GameplaySystem::DropTreasureIDs.clear();
    GameplaySystem::StageClearType = 0;

    Template("Test/System", kSystem);
    Template("Test/Player", PartyMemberTemplate("StandInPlayer", 100000));

    for (Row defaults : {Row{1002001}, Row{1003001, 3}, Row{1006001, 3}, Row{2005001, 0, 1000}, Row{2006001, 0, 1000}})
        if (std::ranges::none_of(rows, [&](const Row& row) { return row.id == defaults.id; })) rows.push_back(defaults);
    std::ranges::sort(rows, {}, &Row::id);
    std::vector<master::MonsterStatus> statuses;
    for (const Row& row : rows) statuses.push_back(StatusOf(row));
    std::vector<master::Monster> monsters;
    for (std::uint32_t id : {1002u, 1003u, 1006u, 2005u, 2006u}) {
        master::Monster monster;
        monster.Id = id;
        monster.Name = "妖";
        monsters.push_back(monster);
    }
    master::MonsterDrop never;
    never.ID = 1;
    auto master = std::make_shared<master::MasterDbEntity>();
    auto db = master::MemoryDatabase()
                  .With(std::make_shared<const master::MasterTable<master::MonsterStatus>>(std::move(statuses)))
                  .With(std::make_shared<const master::MasterTable<master::Monster>>(std::move(monsters)))
                  .With(std::make_shared<const master::MasterTable<master::MonsterDrop>>(std::vector{never}));
    master->UpdateDataBase(std::make_shared<const master::MemoryDatabase>(std::move(db)));
    Rt().Services().BindInstance<master::IMasterDbEntity>(master);

    hub = yk::Instantiate("Test/System");
    party = hub->GetComponent<StandInParty>();
    Ground(0, 0, {200, 1});
}

// Objects go while the window, and so its pictures, still stands.
EnemyStage::~EnemyStage() {
    _runtime.reset();
}

yk::GameObject& EnemyStage::Place(const std::string& address, glm::vec2 at, std::uint32_t statusID) {
    std::string placed = address;
    if (statusID != 0) {
        const std::string kind = address.substr(address.rfind('/') + 1);
        placed = "Test/Placed" + std::to_string(++_placed);
        Template(placed,
                 "use: " + address + "\ncomponents: {" + kind + ": {_statusID: " + std::to_string(statusID) + "}}\n");
    }
    yk::InstantiateOptions options;
    options.position = glm::vec3(at, 0.0f);
    yk::GameObject* object = yk::Instantiate(*yk::TemplateLibrary::Instance().Get(placed), options);
    if (!object) throw std::logic_error("no instance of " + address);
    return *object;
}

StandInPlayer& EnemyStage::Player(glm::vec2 at) {
    yk::InstantiateOptions options;
    options.position = glm::vec3(at, 0.0f);
    auto* player =
        yk::Instantiate(*yk::TemplateLibrary::Instance().Get("Test/Player"), options)->GetComponent<StandInPlayer>();
    party->player = yk::Ref<StandInPlayer>(player);
    return *player;
}

void EnemyStage::Hit(ITarget& target, int damage, glm::vec2 from) {
    GameplaySystem::CombatManager()->ResolveConflict({from, 0, 1, {AttackType::Physical, damage}}, {&target, 0});
}

std::vector<std::string>& EnemyStage::Record(Enemy& enemy) {
    auto& names = *_records.emplace_back(std::make_unique<std::vector<std::string>>());
    auto* animation = enemy.Animation();
    animation->AnimationSet.Add(
        [&names](const void*, const AnimationEventArgs& args) { names.push_back(args.Data.Name); });
    return names;
}

}  // namespace enemies_test
