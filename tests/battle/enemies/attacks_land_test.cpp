// Every attack that an enemy of the shipped stages can choose lands on a real party member who fights it fairly.
// The table is read from the content: the enemies and status rows that the stages place, the attacks their trees or
// brains choose from, the ranges they strike from and the health below which they do. Each attack is then tried
// with a member of the shipped roster on the real loop and physics, in the situation it is for: the member standing
// where the enemy strikes from, walking in on it, closing in to just beyond its close blows, or jumping in the path
// of a boss that hovers out of a standing member's reach. An enemy busy with an attack holds its ground meanwhile.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "engine/player/player.h"
#include "engine/player/player_stage.h"
#include "engine/world/actors/enemy.h"
#include "engine/world/actors/projectile.h"
#include "engine/world/combat/health.h"
#include "masterdata/master_db_entity.h"
#include "masterdata/master_db_file.h"
#include "platform/assets/content.h"
#include "platform/assets/data_io.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/os/files.h"
#include "platform/os/random.h"

namespace {

using namespace TorvaneEngine;
using yk::Data;
using yk::input::Key;

// The arena the bosses' trees are laid out for, and where the minions are tried too: from x 0 to 40, floor at y 2.
constexpr float kFloor = 2;
constexpr float kArenaWidth = 40;
constexpr float kEnemyX = 22;
// How far in front of a grounded enemy a member starts who walks in on it.
constexpr float kWalkFrom = 9;
// A member placed where an enemy strikes from stands this much inside its range.
constexpr float kInsideRange = 0.01f;
// Each situation is played for at most this long; an attack that has not landed by then fails.
constexpr float kBound = 60;
constexpr std::uint64_t kSeed = 7;
// A shot is judged once it has had this long to fly.
constexpr float kFlight = 2;
// A member closing in on an enemy stops this far beyond the range of its close blows.
constexpr float kBeyondRange = 1.5f;
constexpr float kBand = 0.75f;
// A member jumping in a boss's path jumps every this many frames, holding the key this many for a full jump.
constexpr int kJumpEvery = 50;
constexpr int kJumpHeld = 30;
// An enemy busy with an attack may give way by this much to a member running into it: stopped on every frame, as
// one standing idle is, it still gives a little to a member who keeps pushing.
constexpr float kHeldGround = 1.5f;
// The member of the shipped roster who fights, with health enough for every blow of a whole run.
constexpr const char* kMember = "001Vessa";
constexpr const char* kMemberTemplate = "Prefab/Battle/Characters/001Vessa";
constexpr int kVitality = 100000;
// A flying minion starts this far above the floor, where a stage places one.
constexpr float kFlierAbove = 1.5f;

enum class Situation { Standing, WalkingIn, Closing, JumpingInItsPath };

const char* NameOf(Situation situation) {
    switch (situation) {
        case Situation::Standing: return "standing where it strikes from";
        case Situation::WalkingIn: return "walking in";
        case Situation::Closing: return "closing to just beyond its close blows";
        case Situation::JumpingInItsPath: return "jumping in its path, beyond its close blows";
    }
    return "";
}

/// One attack an enemy may choose: its animation, the distance it is chosen within (none: at any distance), the
/// health fraction it waits for, whether it is a shot, and whether chance picks it among others.
struct Attack {
    std::string animation;
    std::optional<float> range;
    float healthBelow = 1;
    bool shot = false;    // aimed at where the member stands
    bool chance = false;  // drawn by chance among others
};

/// An enemy as the stages place it, with the attacks it chooses from.
struct Foe {
    std::string address;
    std::uint32_t status = 0;
    std::vector<Attack> attacks;
    float height = kFloor;  // where its feet or middle are at the start
    bool flies = false;     // no gravity pulls it down
    float halfWidth = 0;    // of its body, which a member's body cannot pass
    bool hovers = false;    // its tree keeps it above a standing member's reach
    std::string Name() const { return fmt::format("{} {}", address.substr(address.rfind('/') + 1), status); }
};

Data ContentData(const std::string& address) {
    const yk::ContentEntry* entry = yk::Content::Find(address);
    if (!entry) throw std::logic_error("no content at " + address);
    return yk::DecodeData(yk::Content::Read(*entry));
}

const Data* Path(const Data& data, std::initializer_list<std::string_view> keys) {
    const Data* at = &data;
    for (std::string_view key : keys)
        if (!(at = at->IsMap() ? at->Find(key) : nullptr)) return nullptr;
    return at;
}

float Number(const Data& data, std::initializer_list<std::string_view> keys) {
    const Data* value = Path(data, keys);
    if (!value) throw std::logic_error("the template has no range where the brain reads it");
    return static_cast<float>(value->AsFloat());
}

/// Half the width of the body of a template (the child "Body", at any depth): how near another body comes to it.
float BodyHalfWidth(const Data& node) {
    const Data* children = node.IsMap() ? node.Find("children") : nullptr;
    if (!children || !children->IsMap()) return 0;
    for (const auto& [name, child] : children->Entries()) {
        if (name == "Body") {
            if (const Data* size = Path(child, {"components", "CapsuleCollider2D", "size"}))
                return static_cast<float>(size->Items().at(0).AsFloat()) / 2;
            if (const Data* radius = Path(child, {"components", "CircleCollider2D", "radius"}))
                return static_cast<float>(radius->AsFloat());
        }
        if (const float half = BodyHalfWidth(child)) return half;
    }
    return 0;
}

/// The top of a template's hit box above its origin: how high a standing member can be struck.
float HitboxTop(const Data& node) {
    const Data* box = Path(node, {"children", "Hitbox"});
    const Data* size = box ? Path(*box, {"components", "BoxCollider2D", "size"}) : nullptr;
    const Data* at = box ? box->Find("at") : nullptr;
    if (!size || !at) throw std::logic_error("the member has no hit box");
    return static_cast<float>(at->Items().at(1).AsFloat() + size->Items().at(1).AsFloat() / 2);
}

/// Every enemy template and status row that a shipped stage places.
std::set<std::pair<std::string, std::uint32_t>> Placed() {
    std::set<std::pair<std::string, std::uint32_t>> placed;
    for (const yk::ContentEntry* entry : yk::Content::All()) {
        if (!entry->address.starts_with("Stage/")) continue;
        const Data stage = yk::DecodeData(yk::Content::Read(*entry));
        const Data* objects = stage.IsMap() ? stage.Find("objects") : nullptr;
        if (!objects) continue;
        for (const Data& object : objects->Items()) {
            const std::string& address = object.Find("template")->AsString();
            if (!address.starts_with("Prefab/Battle/Enemy/")) continue;
            const Data* status = Path(object, {"overrides", "statusID"});
            placed.emplace(address, status ? static_cast<std::uint32_t>(status->AsInt()) : 0);
        }
    }
    return placed;
}

/// The attacks of a behaviour tree, each with the distance and health checks that come before it in its sequence.
void TreeAttacks(const Data& node, std::optional<float> range, float healthBelow, bool chance,
                 std::vector<Attack>& attacks) {
    if (!node.IsMap()) return;
    for (const auto& [key, value] : node.Entries()) {
        if (key == "inverter") continue;  // a check turned round guards nothing
        if (key == "BtBasicAttack" || key == "BtBasicTechnique" || key == "BtProjectileAttack" || key == "BtDive") {
            const std::string& name = value.Find("AnimName")->AsString();
            if (std::ranges::none_of(attacks, [&](const Attack& a) { return a.animation == name; }))
                attacks.push_back({name, range, healthBelow, key == "BtProjectileAttack", chance});
        }
        if (!value.IsList()) continue;
        // In a sequence a check holds for the steps after it; a selector's branches start from the checks above it.
        std::optional<float> within = range;
        float below = healthBelow;
        for (const Data& item : value.Items()) {
            TreeAttacks(item, within, below, chance || key == "randomSelector", attacks);
            if (key != "sequence") continue;
            if (const Data* check = Path(item, {"BtCheckDistance", "SuccessDistance"}))
                within = static_cast<float>(check->AsFloat());
            if (const Data* check = Path(item, {"BtCheckHealth", "SuccessPercentHealth"}))
                below = static_cast<float>(check->AsFloat()) / 100;
        }
    }
}

/// The lowest height that a tree brings its boss back above, if any.
std::optional<float> LowestHeight(const Data& node) {
    if (const Data* low = Path(node, {"BtIsNotRangePosition", "MinY"})) return static_cast<float>(low->AsFloat());
    const std::vector<Data>* items = node.IsList() ? &node.Items() : nullptr;
    std::vector<Data> values;
    if (node.IsMap())
        for (const auto& entry : node.Entries()) values.push_back(entry.second);
    for (const Data& item : items ? *items : values)
        if (auto low = LowestHeight(item)) return low;
    return std::nullopt;
}

/// The attacks a minion's brain chooses from, at the ranges of its template; the lantern ghost draws one of its
/// three by the chances of its status row.
std::vector<Attack> MinionAttacks(const std::string& kind, const Data& components, const master::MonsterStatus& row) {
    if (kind == "Aburawarashi")
        return {{"sm1002_attack01", Number(components, {"AburawarashiBrain", "_meleRange"})},
                {"sm1002_attack02", Number(components, {"AburawarashiBrain", "_castRange"})}};
    if (kind == "Kazeitachi") return {{"sm1006_attack01", Number(components, {"KazeitachiBrain", "_castRange"})}};
    if (kind == "Kurokirisuzume")
        return {{"sm1003_attack01", Number(components, {"KurokirisuzumeBrain", "m_stingAttackRange"})}};
    if (kind == "Zareruvero") {
        const float range = Number(components, {"ZareruveroBrain", "_castRange"});
        std::vector<Attack> attacks;
        for (auto [name, chance] :
             {std::pair{"sm1001_attack01", row.Attack01Chance}, std::pair{"sm1001_attack02", row.Attack02Chance},
              std::pair{"sm1001_attack03", row.Attack03Chance}})
            if (chance > 0) attacks.push_back({name, range});
        for (Attack& attack : attacks) attack.chance = attacks.size() > 1;
        return attacks;
    }
    throw std::logic_error("a stage places " + kind + ", whose attacks this table does not know yet");
}

std::vector<Foe> Foes(const master::MemoryDatabase& db) {
    std::vector<Foe> foes;
    for (auto [address, status] : Placed()) {
        const Data enemy = ContentData(address);
        const Data& components = *enemy.Find("components");
        const std::string kind = address.substr(address.rfind('/') + 1);
        if (status == 0) status = static_cast<std::uint32_t>(Number(components, {kind, "_statusID"}));
        Foe foe{address, status, {}};
        foe.halfWidth = BodyHalfWidth(enemy);
        const Data* gravity = Path(components, {"IsolatedObjectPhysics2D", "_simulateGravity"});
        foe.flies = gravity && !gravity->AsBool();
        if (const Data* tree = Path(components, {"BehaviourTree", "_tree"})) {
            const Data ai = ContentData(tree->AsString());
            TreeAttacks(*ai.Find("root"), std::nullopt, 1, false, foe.attacks);
            foe.height = LowestHeight(*ai.Find("root")).value_or(kFloor);
            foe.hovers = foe.height - kFloor > HitboxTop(ContentData(kMemberTemplate));
        } else {
            foe.attacks = MinionAttacks(kind, components, *db.Table<master::MonsterStatus>().FindByID(status));
            if (foe.flies) foe.height = kFloor + kFlierAbove;
        }
        foes.push_back(std::move(foe));
    }
    return foes;
}

/// One firing of an attack, and whether it hurt the member.
struct Firing {
    std::string animation;
    int frame = 0;
    float distance = 0;  // between the enemy and the member when it began
    bool landed = false;
    std::string wrongBlow;  // set when it dealt something other than the enemy's blow
};

/// A member of the roster and one enemy at a time on the arena's floor, on the real loop.
class AttacksLand : public player_test::PlayerStage {
protected:
    AttacksLand() {
        auto entity = std::make_shared<master::MasterDbEntity>();
        entity->UpdateDataBase(master::BuildMasterDb(master::ReadMasterDbFile(yk::ContentFolderBesideProgram())));
        db = entity->DB();
        Rt().Services().BindInstance<master::IMasterDbEntity>(entity);
        Ground(kArenaWidth / 2, kFloor, {kArenaWidth + 4, 2});
        Ground(-1, 30, {2, 28}, "WallLeft");
        Ground(kArenaWidth + 1, 30, {2, 28}, "WallRight");
    }

    /// Places `foe` and a member, plays `situation`, and gives every firing of the enemy's attacks.
    std::vector<Firing> Play(const Foe& foe, Situation situation, std::optional<float> range, float health) {
        const float height = std::max(foe.height, kFloor);
        // Where it strikes from, or as near as the two bodies let the member stand.
        float gap = kWalkFrom;
        if (range)
            gap = std::max(
                std::sqrt(std::max(0.0f, std::pow(*range - kInsideRange, 2.0f) - std::pow(height - kFloor, 2.0f))),
                foe.halfWidth + BodyHalfWidth(ContentData(kMemberTemplate)) + kInsideRange);
        // Each run draws the same chances whatever ran before it.
        yk::Random::Shared().Seed(kSeed);
        // The member joins as the party does, and the enemy finds it there from its first frame.
        Player& member = Party({kMember}, {kEnemyX - gap, kFloor + 0.05f}, kVitality);
        Template("Test/Foe", fmt::format("use: {}\ncomponents: {{{}: {{_statusID: {}}}}}\n", foe.address,
                                         foe.address.substr(foe.address.rfind('/') + 1), foe.status));
        auto& enemy = *Spawn("Test/Foe", {kEnemyX, height}).GetComponent<Enemy>();
        if (health < 1) {
            auto* pool = enemy.Health();
            pool->Damage(pool->MaxHealth() - static_cast<int>(pool->MaxHealth() * health));
        }

        std::vector<Firing> firings;
        // Shots included, every blow is the enemy's own blow as it strikes.
        auto judge = [&firings, &enemy](std::size_t firing, const CombatConclusionEventArgs& args) {
            if (firing >= firings.size() || args.Result.Damage() <= 0) return;
            firings[firing].landed = true;
            const AttackDamage blow = enemy.CurrentDamage(), dealt = args.Attacker.Damage;
            if (dealt.type != blow.type || dealt.damage < blow.damage * 0.94f || dealt.damage > blow.damage * 2.11f)
                firings[firing].wrongBlow = fmt::format("{} {} where its blow is {} {}", static_cast<int>(dealt.type),
                                                        dealt.damage, static_cast<int>(blow.type), blow.damage);
        };
        std::set<std::string> attacks;
        for (const Attack& attack : foe.attacks) attacks.insert(attack.animation);
        int frame = 0;
        // Only what it does once the member has joined counts.
        enemy.Animation()->AnimationSet.Add([&](const void*, const AnimationEventArgs& args) {
            const Player* joined = party->CurrentPlayer();
            if (!joined || !attacks.contains(args.Data.Name)) return;
            firings.push_back({args.Data.Name, frame, glm::distance(enemy.Position(), joined->Position())});
        });
        enemy.TargetDamaged().Add([&](const void*, const CombatConclusionEventArgs& args) {
            const std::string now = enemy.Animation()->GetCurrentAnimation(0);
            if (!firings.empty() && firings.back().animation == now) judge(firings.size() - 1, args);
        });
        std::set<const Projectile*> shots;
        std::optional<glm::vec2> attackFrom;
        float shoved = 0;

        Key held = Key::Unknown;
        const int frames = static_cast<int>(kBound * 60);
        for (; frame < frames && member.IsAlive() && enemy.IsAlive(); ++frame) {
            Drive(situation, Closest(foe), enemy, member, held, frame);
            Frames(1);
            // A shot belongs to the firing it leaves in.
            std::set<const Projectile*> flying;
            for (Projectile* shot : yk::Runtime::Current().FindObjectsOfType<Projectile>()) {
                flying.insert(shot);
                if (shots.contains(shot) || firings.empty()) continue;
                const std::size_t firing = firings.size() - 1;
                shot->TargetDamaged().Add(
                    [judge, firing](const void*, const CombatConclusionEventArgs& args) { judge(firing, args); });
            }
            shots = std::move(flying);
            const bool attacking = enemy.WaitForBehaviourEnd() && !firings.empty() &&
                                   firings.back().animation == enemy.Animation()->GetCurrentAnimation(0);
            if (!attacking) attackFrom.reset();
            if (attacking && !attackFrom) attackFrom = glm::vec2(enemy.GetTransform().Position());
            if (attacking) shoved = std::max(shoved, std::abs(enemy.GetTransform().Position().x - attackFrom->x));
            if (Settled(foe, situation, range, health, firings, frame)) break;
        }
        if (held != Key::Unknown) Release(held);
        EXPECT_LE(shoved, kHeldGround) << foe.Name() << ", " << NameOf(situation)
                                       << ": an attacking enemy gives way to the member";
        yk::Destroy(&enemy.Owner());
        yk::Destroy(&member.Owner());
        for (Projectile* shot : yk::Runtime::Current().FindObjectsOfType<Projectile>()) yk::Destroy(&shot->Owner());
        Frames(2);
        return firings;
    }

    /// Keys as a member in the situation presses them: none while standing; towards the enemy while walking in;
    /// while closing in, towards it or back to keep about `stop` from it, and so too with a full jump now and then
    /// while jumping in its path.
    void Drive(Situation situation, float stop, Enemy& enemy, Player& member, Key& held, int frame) {
        if (situation == Situation::Standing) return;
        const float dx = enemy.GetTransform().Position().x - member.GetTransform().Position().x;
        Key want = dx > 0 ? Key::Right : Key::Left;
        // Closing in, it holds a band just beyond the close blows, and steps back out of them.
        if (situation != Situation::WalkingIn && std::abs(dx) < stop + kBand) want = Key::Unknown;
        if (situation != Situation::WalkingIn && std::abs(dx) < stop - kBand) want = dx > 0 ? Key::Left : Key::Right;
        if (want != held) {
            if (held != Key::Unknown) Release(held);
            if (want != Key::Unknown) Press(want);
            held = want;
        }
        if (situation != Situation::JumpingInItsPath) return;
        if (frame % kJumpEvery == 0) Press(Key::Space);
        if (frame % kJumpEvery == kJumpHeld) Release(Key::Space);
    }

    /// The run may end once every attack it judges has fired and each of its firings has had time to land.
    static bool Settled(const Foe& foe, Situation situation, std::optional<float> range, float health,
                        const std::vector<Firing>& firings, int frame) {
        for (const Attack& attack : Judged(foe, situation, range, health)) {
            auto first = std::ranges::find(firings, attack.animation, &Firing::animation);
            if (first == firings.end()) return false;
            if (situation == Situation::JumpingInItsPath) {
                if (std::ranges::none_of(firings,
                                         [&](const Firing& f) { return f.animation == attack.animation && f.landed; }))
                    return false;
            } else if (!first->landed && frame - first->frame < kFlight * 60) {
                return false;
            }
        }
        return true;
    }

    /// Where a member closing in stops, in x: just beyond the reach of the blows chosen within a range.
    static float Closest(const Foe& foe) {
        float closest = 0;
        for (const Attack& attack : foe.attacks) closest = std::max(closest, attack.range.value_or(0.0f));
        const float above = std::max(foe.height, kFloor) - kFloor;
        return std::sqrt(std::max(0.0f, closest * closest - above * above)) + kBeyondRange;
    }

    /// Where a member stands for an attack: inside the range it is chosen within; for a shot chosen at any distance,
    /// just beyond the enemy's close blows.
    static std::optional<float> StandFrom(const Foe& foe, const Attack& attack) {
        if (attack.range || !attack.shot) return attack.range;
        const float above = std::max(foe.height, kFloor) - kFloor;
        return std::hypot(Closest(foe), above) + kInsideRange;
    }

    /// The attacks a situation is for: standing where it strikes from, those chosen there; walking in on a grounded
    /// enemy, those chosen within a range; closing in on one, or jumping beneath a hovering one, the blows it
    /// chooses at any distance.
    static std::vector<Attack> Judged(const Foe& foe, Situation situation, std::optional<float> range, float health) {
        std::vector<Attack> judged;
        for (const Attack& attack : foe.attacks) {
            if (attack.healthBelow < health) continue;
            bool fits = false;
            switch (situation) {
                case Situation::Standing: fits = StandFrom(foe, attack) == range; break;
                case Situation::WalkingIn: fits = !foe.hovers && attack.range; break;
                case Situation::Closing: fits = !foe.hovers && !StandFrom(foe, attack); break;
                case Situation::JumpingInItsPath: fits = foe.hovers && !StandFrom(foe, attack); break;
            }
            if (fits) judged.push_back(attack);
        }
        return judged;
    }

    std::shared_ptr<const master::MemoryDatabase> db;
};

TEST_F(AttacksLand, EveryAttackOfEveryPlacedEnemyHurtsAMemberInTheSituationItIsFor) {
    const std::vector<Foe> foes = Foes(*db);
    ASSERT_FALSE(foes.empty());
    for (const Foe& foe : foes) {
        ASSERT_FALSE(foe.attacks.empty()) << foe.Name();
        // The weakest health any attack waits for, so that every attack is among its choices.
        float health = 1;
        for (const Attack& attack : foe.attacks)
            if (attack.healthBelow < 1) health = std::min(health, attack.healthBelow - 0.05f);
        std::vector<std::pair<Situation, std::optional<float>>> runs;
        for (const Attack& attack : foe.attacks)
            if (auto from = StandFrom(foe, attack);
                from && std::ranges::find(runs, std::pair{Situation::Standing, from}) == runs.end())
                runs.emplace_back(Situation::Standing, from);
        for (Situation situation : {Situation::WalkingIn, Situation::Closing, Situation::JumpingInItsPath})
            runs.emplace_back(situation, std::nullopt);

        // An attack drawn by chance among others may not come up in every situation it is for, but it must in one
        // of them; any other fires in each.
        std::set<std::string> fired;
        for (auto [situation, range] : runs) {
            const std::vector<Attack> judged = Judged(foe, situation, range, health);
            if (judged.empty()) continue;
            const std::vector<Firing> firings = Play(foe, situation, range, health);
            for (const Attack& attack : judged) {
                const std::string where =
                    fmt::format("{}: {} with the member {}{}", foe.Name(), attack.animation, NameOf(situation),
                                range ? fmt::format(" (chosen within {})", *range) : "");
                auto first = std::ranges::find(firings, attack.animation, &Firing::animation);
                if (first == firings.end()) {
                    EXPECT_TRUE(attack.chance) << where << ": it never fires";
                    continue;
                }
                fired.insert(attack.animation);
                const auto times = std::ranges::count(firings, attack.animation, &Firing::animation);
                const auto landed = std::ranges::count_if(
                    firings, [&](const Firing& f) { return f.animation == attack.animation && f.landed; });
                if (situation == Situation::JumpingInItsPath)
                    EXPECT_GT(landed, 0) << where << ": none of " << times << " firings hurts";
                else
                    EXPECT_TRUE(first->landed) << where << ": its first firing, " << first->distance
                                               << " from the member, misses (" << landed << " of " << times << " hurt)";
                for (const Firing& firing : firings)
                    EXPECT_TRUE(firing.animation != attack.animation || firing.wrongBlow.empty())
                        << where << ": it deals " << firing.wrongBlow;
            }
        }
        for (const Attack& attack : foe.attacks)
            EXPECT_TRUE(fired.contains(attack.animation))
                << foe.Name() << ": " << attack.animation << " never fires in the situations it is for";
    }
}

}  // namespace
