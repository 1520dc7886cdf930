#include "enemy_stage.h"

#include <algorithm>

#include "engine/world/combat/combat_manager.h"
#include "engine/world/physics/isolated_physics.h"
#include "platform/assets/template.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/os/random.h"
#include "platform/physics/physics_2d.h"

namespace enemies_test {
namespace {

using namespace TorvaneEngine;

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

void StandInPlayer::TakeDamage(const AttackInfo& attackInfo) {
    // Blows after death are not counted, so `hits` and `blows` always grow together.
    if (!IsAlive()) return;
    ++hits;
    blows.push_back(attackInfo.Damage);
    if (auto* health = Health()) health->Damage(attackInfo.Damage.damage);
}

void StandInPlayer::MoveTo(glm::vec2 feet) {
    GetTransform().SetPosition({feet, 0.0f});
    // The physics body keeps a position of its own, so both are set and agree at once.
    if (auto* body = Owner().GetComponent<yk::Rigidbody2D>()) body->SetPosition(feet);
}

YK_COMPONENT(StandInPlayer)
YK_COMPONENT(StandInParty)

EnemyStage::EnemyStage(std::vector<Row> rows) : StageTest(true) {
    yk::Physics2D::SetGravity({0.0f, 0.0f});
    yk::Random::Shared().Seed(11);
    // These are static and would otherwise carry over from one test to the next.
    GameplaySystem::DropTreasureIDs.clear();
    GameplaySystem::StageClearType = 0;

    Template("Test/System", BattleHubTemplate({.party = "StandInParty"}));
    Template("Test/Player", PartyMemberTemplate("StandInPlayer", 100000));

    // A default is added only if the test gave no row with that id, so a test's own values win.
    for (Row defaults :
         {Row{1001001}, Row{1002001}, Row{1003001, 3}, Row{1006001, 3}, Row{2005001, 0, 1000}, Row{2006001, 0, 1000}})
        if (std::ranges::none_of(rows, [&](const Row& row) { return row.id == defaults.id; })) rows.push_back(defaults);
    std::ranges::sort(rows, {}, &Row::id);
    std::vector<master::MonsterStatus> statuses;
    for (const Row& row : rows) statuses.push_back(StatusOf(row));
    std::vector<master::Monster> monsters;
    for (std::uint32_t id : {1001u, 1002u, 1003u, 1006u, 2005u, 2006u}) {
        master::Monster monster;
        monster.Id = id;
        monster.Name = "妖";
        monsters.push_back(monster);
    }
    master::MonsterDrop never;
    never.ID = 1;
    UseMaster(std::move(statuses), std::move(monsters), {never});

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
        // The running number gives each placement its own template: the first sorcerer with status
        // 2005001 becomes Test/Placed1, which uses his prefab and overrides only _statusID.
        placed = "Test/Placed" + std::to_string(++_placed);
        Template(placed,
                 "use: " + address + "\ncomponents: {" + kind + ": {_statusID: " + std::to_string(statusID) + "}}\n");
    }
    return Spawn(placed, at);
}

StandInPlayer& EnemyStage::Player(glm::vec2 at) {
    auto* player = Spawn("Test/Player", at).GetComponent<StandInPlayer>();
    party->player = yk::Ref<StandInPlayer>(player);
    return *player;
}

void EnemyStage::Hit(ITarget& target, int damage, glm::vec2 from) {
    // Going through the combat manager rather than calling the target directly lets a guard answer
    // the blow.
    GameplaySystem::CombatManager()->ResolveConflict({from, 0, 1, {AttackType::Physical, damage}}, {&target, 0});
}

std::vector<std::string>& EnemyStage::Record(Enemy& enemy) {
    // Each list is allocated separately because the handler keeps a reference to it, which must
    // hold while `_records` grows. The destructor resets the runtime first, so the lists outlive
    // the enemies that write to them.
    auto& names = *_records.emplace_back(std::make_unique<std::vector<std::string>>());
    auto* animation = enemy.Animation();
    animation->AnimationSet.Add(
        [&names](const void*, const AnimationEventArgs& args) { names.push_back(args.Data.Name); });
    return names;
}

}  // namespace enemies_test
