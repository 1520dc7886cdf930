// A small stage for the enemies' tests: the game's compiled content (rigs, enemy templates, trees, layers), a hub,
// master rows chosen per test, a stand-in party member on the field, ground, and the placing of enemies.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/world/actors/combat_character.h"
#include "engine/world/actors/enemy.h"
#include "engine/world/actors/player_link.h"
#include "engine/world/combat/health.h"
#include "engine/world/combat/status_effect.h"
#include "engine/world/gameplay_system.h"
#include "platform/assets/data.h"
#include "platform/render/window.h"
#include "support/stage_fixture.h"
#include "support/stand_in_member.h"

namespace enemies_test {

/// A party member as far as enemies see one; it records the blows it takes and the kinds it is told to flinch from,
/// and is never thrown.
class StandInPlayer final : public yk::testing::StandInMember {
public:
    static void Describe(yk::Type<StandInPlayer>& type) { type.Base<StandInMember>(); }

    TorvaneEngine::IAttackResistance* AttackResistance() override { return nullptr; }
    void TakeDamage(const TorvaneEngine::AttackInfo& attackInfo) override;
    void DisableController() override {}
    void EnableController() override {}

    bool IsGoal() const override { return false; }
    bool CanFlinch() const override { return false; }
    bool IsKnockBack() const override { return false; }
    void SetIsKnockBack(bool) override {}
    bool IsInBambooCannon() const override { return false; }

    std::int32_t Defense() const override { return 0; }
    std::int32_t MagicDefense() const override { return 0; }
    void Displace(glm::vec2) override {}
    void BecomeInvulnerable(bool) override {}
    void Flinch(TorvaneEngine::RelativeDirection, TorvaneEngine::AttackType type) override { flinches.push_back(type); }

    /// Puts it somewhere else at once, body and all.
    void MoveTo(glm::vec2 feet);

    std::vector<TorvaneEngine::AttackDamage> blows;
    std::vector<TorvaneEngine::AttackType> flinches;
};

class StandInParty final : public yk::Component, public TorvaneEngine::IPlayerManager {
public:
    TorvaneEngine::IPlayerCharacter* Player() const override { return player.Get(); }
    std::vector<TorvaneEngine::IPlayerCharacter*> Players() const override {
        if (!player) return {};
        return {player.Get()};
    }
    yk::Component* InputComponent() const override { return nullptr; }
    yk::Ref<StandInPlayer> player;
};

/// A status row for a test: the kind's fields that the enemies read.
struct Row {
    std::uint32_t id;
    std::uint8_t moveType = 0;
    std::uint32_t hp = 100;
    std::uint32_t atk = 10;
    std::uint32_t spd = 2;
    float mult1 = 1, mult2 = 1;
};

class EnemyStage : public yk::testing::StageTest {
protected:
    /// The rows every test has; `rows` adds more.
    explicit EnemyStage(std::vector<Row> rows = {});
    ~EnemyStage() override;

    /// The content's enemy template at `address`, with `_statusID` of `component` set to `statusID`.
    yk::GameObject& Place(const std::string& address, glm::vec2 at, std::uint32_t statusID = 0);
    template <class T>
    T& PlaceKind(const std::string& address, glm::vec2 at, std::uint32_t statusID = 0) {
        auto* found = Place(address, at, statusID).GetComponent<T>();
        if (!found) throw std::logic_error("template without the component");
        return *found;
    }
    /// The party member on the field, standing with its feet at `at`.
    StandInPlayer& Player(glm::vec2 at);
    /// A hit of `damage` from the left of the target through the combat manager, as the player's blows are.
    void Hit(TorvaneEngine::ITarget& target, int damage, glm::vec2 from = {-50, 0});
    /// Records the names of the animations the enemy is asked for, in order.
    std::vector<std::string>& Record(TorvaneEngine::Enemy& enemy);

    yk::GameObject* hub = nullptr;
    StandInParty* party = nullptr;

private:
    // Effects load their pictures, which need a drawing context.
    render::Window _window{{.offscreen = true}};
    int _placed = 0;
    std::vector<std::unique_ptr<std::vector<std::string>>> _records;
};

}  // namespace enemies_test
