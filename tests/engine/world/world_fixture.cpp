/*
 * Builds the stage the world's tests run on. The constructor sets layers, gravity and the random
 * seed, registers YAML templates and master rows, and only then instantiates the hub, whose party
 * component Player() later points at a freshly spawned member. Blows reach that member through
 * TakeDamage, which counts them, charges its health and asks the combat manager to show the
 * number. DropTreasureIDs and StageClearType are static, so the constructor puts them back by hand
 * for the next test.
 */
#include "world_fixture.h"

#include "engine/world/combat/combat_manager.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/objects/runtime.h"
#include "platform/os/random.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_2d.h"

namespace TorvaneEngine::testing {
namespace {

// {kind} and {text} are placeholders that Number() fills in; the rest is shared by every number
// template. Both pop velocity ranges are [0, 0], which leaves no spread in how a number starts to
// move.
constexpr const char* kNumber = R"(
layer: 5
size: [2, 1]
components:
  Canvas: {renderMode: world}
  Rigidbody2D: {gravityScale: 0}
  {kind}: {_renderer: ., {text}: Text, m_critText: Crit, _popVelocityY: [0, 0], _popVelocityX: [0, 0]}
children:
  Text: {size: [2, 1], components: {Text: {}}}
  Crit: {size: [1, 1]}
)";

// Both placeholders are six characters long, braces included, hence the 6 in each replace.
// Number("HealValueUI", "_healText") gives a component line that starts with HealValueUI:
// {_renderer: ., _healText: Text. If a placeholder is dropped from kNumber, find returns npos and
// replace throws std::out_of_range.
std::string Number(const std::string& kind, const std::string& text) {
    std::string yaml = kNumber;
    yaml.replace(yaml.find("{kind}"), 6, kind);
    yaml.replace(yaml.find("{text}"), 6, text);
    return yaml;
}

}  // namespace

IAttackResistance* TestPlayer::AttackResistance() {
    return Owner().GetComponent<IAttackResistance>();
}

IStatusResistance* TestPlayer::StatusResistance() {
    return Owner().GetComponent<IStatusResistance>();
}

yk::anim::SkeletonAnimation* TestPlayer::Skeleton() const {
    return Owner().GetComponentInChildren<yk::anim::SkeletonAnimation>(true);
}

std::vector<IPlayerCharacter*> TestPlayerManager::Players() const {
    std::vector<IPlayerCharacter*> all;
    // An empty `members` means that `player` is the whole party. Once `members` has entries,
    // `player` is no longer added by itself, so a test must list it there too. Unset references
    // are skipped, so the result holds no null but may be shorter than `members`, or empty.
    if (members.empty() && player) all.push_back(player.Get());
    for (const auto& member : members)
        if (member) all.push_back(member.Get());
    return all;
}

void TestPlayer::TakeDamage(const AttackInfo& attackInfo) {
    // Life is checked on entry only: a blow on a dead member is not even counted, while the
    // killing blow still goes on to show its number.
    if (!IsAlive()) return;
    ++hits;
    // The full damage is added, even where it exceeds the health that is left or there is no
    // Health to charge.
    GameplaySystem::PlayerDamageCount += attackInfo.Damage.damage;
    if (auto* health = Health()) health->Damage(attackInfo.Damage.damage);
    if (auto* combat = GameplaySystem::CombatManager())
        combat->ShowDamageValue({Position(), 0.0f}, attackInfo.Damage, attackInfo.CritChance >= 50, *this);
}

void TestPlayer::BecomeInvulnerable(bool value) {
    for (auto& hitbox : _hitboxes)
        if (hitbox) hitbox->SetInvulnerability(value);
}

YK_COMPONENT(TestPlayer)
YK_COMPONENT(TestPlayerManager)

WorldTest::WorldTest() : StageTest(false) {
    // The index is the layer number, and templates refer to layers by number (layer: 5 in kNumber
    // is "UI"), so the two must agree. Entries not set here stay empty strings.
    std::array<std::string, yk::Layers::kCount> names;
    names[0] = "Default";
    names[5] = "UI";
    names[8] = "Platforms";
    names[9] = "Enemy";
    names[10] = "Player";
    names[11] = "BoneFloor";
    names[12] = "Props";
    names[13] = "Environment";
    names[14] = "EnemyBlock";
    yk::Layers::Set(names, {{5, 8}, {5, 9}, {5, 10}});
    // Physics itself pulls nothing down, so a fall in a test has to come from the body's own
    // simulated gravity.
    yk::Physics2D::SetGravity({0.0f, 0.0f});
    yk::Random::Shared().Seed(7);
    GameplaySystem::DropTreasureIDs.clear();
    GameplaySystem::StageClearType = 0;

    Template("Test/System", BattleHubTemplate({.party = "TestPlayerManager",
                                               .invulnerabilityDuration = 1,
                                               .inputDisableDuration = 0.3f,
                                               .templates = "Test/",
                                               .blindCover = true,
                                               .cinema = true}));
    Template("Test/Number/Player", Number("DamageValueUI", "_damageText"));
    Template("Test/Number/Enemy", Number("EnemyDamageValueUI", "_enemyDamageText"));
    Template("Test/Number/Critical", Number("EnemyDamageValueUI", "_enemyDamageText"));
    Template("Test/Number/Heal", Number("HealValueUI", "_healText"));
    // These need no more than a duration. The kind serves as both the end of the address and the
    // component's name: "Slow" gives Test/Status/Slow with components: {Slow: {_duration: 2}}.
    for (const char* kind :
         {"Silence", "Confuse", "Weakness", "Slow", "BuildUp", "SpeedUp", "Stealth", "Barrier", "Blind", "Paralysis"})
        Template(std::string("Test/Status/") + kind, std::string("components: {") + kind + ": {_duration: 2}}");
    Template("Test/Status/Poison", R"(
components:
  Poison: {_duration: 2, _damageInterval: 0.5, _attackPercentage: 3}
  StatusEffectsFXHandler: {_fx: Test/Spark}
)");
    Template("Test/Status/Burn", "components: {Burn: {_duration: 2, _damageInterval: 0.5, _damagePercentage: 10}}");
    Template("Test/Spark", R"(
components:
  ParticleFX: {m_playOnAwake: true}
children:
  Burst: {components: {ParticleSystem: {_duration: 0.2, _rate: 20, _lifetime: [0.1, 0.1], _looping: false}}}
)");
    Template("Test/Treasure/Box", R"(
components:
  Rigidbody2D: {gravityScale: 0}
  CircleCollider2D: {radius: 0.5}
  TreasureLoot: {_popVelocityX: [0, 0], _popVelocityY: [0, 0], _fxPrefab: Test/Spark}
)");

    master::MonsterStatus status;
    status.ID = 1001001;
    status.DropMasterID = 5;
    status.GetExp = 30;
    status.Level = 4;
    status.HP = 40;
    status.BaseATK = 10;
    status.BaseSPD = 2;
    status.Attack01Chance = 1;
    status.Attack01Mult = 1.5f;
    status.Attack02Chance = 0;
    status.Attack02Mult = 2;
    status.Attack03Chance = 0;
    status.Attack03Mult = 3;
    // Copied after the shared values are set, so the two enemies differ only in ID, MoveType and
    // DropMasterID.
    master::MonsterStatus guarding = status;
    guarding.ID = 1001002;
    guarding.MoveType = 4;
    guarding.DropMasterID = 6;
    master::Monster monster;
    monster.Id = 1001;
    monster.Name = "ザレルヴェロ";
    master::MonsterDrop drop;
    drop.ID = 5;
    drop.Box01TreasureID = 10003;
    drop.Box01Chance = 100;
    // The guarding enemy points at this row, which leaves its boxes at their defaults; the first
    // enemy's row names treasure 10003 with a chance of 100.
    master::MonsterDrop never;
    never.ID = 6;
    UseMaster({status, guarding}, {monster}, {drop, never});

    // The hub comes last: Test/System has to be registered before it can be instantiated, and the
    // templates and master rows are in place by then.
    hub = yk::Instantiate("Test/System");
    party = hub->GetComponent<TestPlayerManager>();
}

TestPlayer& WorldTest::Player(glm::vec2 at, float reduction) {
    // Registered again on each call, so that `reduction` holds for this spawn. Each call also
    // replaces party->player, but leaves `members` alone.
    Template("Test/Player", PartyMemberTemplate("TestPlayer", 200, reduction));
    auto& player = SpawnWith<TestPlayer>("Test/Player", at);
    party->player = yk::Ref<TestPlayer>(&player);
    return player;
}

}  // namespace TorvaneEngine::testing
