// A small stage on the real loop and real physics for the action world's tests: templates written as YAML in the
// test (looked up before the built content, when a test mounts it), static ground, and waits counted in frames.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "masterdata/stage_records.h"
#include "platform/assets/data.h"
#include "platform/physics/collider_2d.h"
#include "platform/runtime_fixture.h"

namespace yk::testing {

class StageTest : public RuntimeTest {
protected:
    /// What a battle's hub holds in a test beyond what every one has.
    struct BattleHub {
        /// The component that stands for the party.
        std::string party;
        /// A party member's knock back after a blow, and how long it stays invulnerable and without input.
        float knockBackPower = 5, invulnerabilityDuration = 0, inputDisableDuration = 0;
        /// Where the numbers, the statuses and the treasure box are: the built content's, or the test's own.
        std::string templates = "Prefab/Battle/";
        /// The blind status's cover over the screen ("Combat/Blind"), off until a party member is blinded.
        bool blindCover = false;
        /// The cinema with the main camera ("Cinema/Main") and the shot that follows the party ("Cinema/Shot").
        bool cinema = false;
    };

    /// `builtContent`: mounts the compiled content beside the test program, with its picture loaders and the
    /// game's layers; without it only the test's own templates exist.
    explicit StageTest(bool builtContent);
    ~StageTest() override;

    /// YAML text as data, as the content build reads it.
    static Data Yaml(const std::string& text, const std::string& name = "Test.yaml");
    /// A party member's body as the battle builds one, on the "Player" layer: the test's stand-in `component` with
    /// `maxHealth`, a leg that stands on platforms, and a hit box that takes `reduction` off every blow.
    static std::string PartyMemberTemplate(const std::string& component, int maxHealth, float reduction = 0);
    /// A battle's hub as the stage builds one: the game's systems, combat with its handlers and the eighteen
    /// statuses, effects, the data of the numbers, loot, and the enemies' health bar ("EnemyBar").
    static std::string BattleHubTemplate(const BattleHub& hub);
    /// Master tables of the test's own in place of the game's, with the enemies' statuses, names and drops given.
    void UseMaster(std::vector<master::MonsterStatus> statuses = {}, std::vector<master::Monster> monsters = {},
                   std::vector<master::MonsterDrop> drops = {});
    /// Adds or replaces a template of the test, as YAML text; addresses match whatever their case.
    void Template(const std::string& address, const std::string& yaml);
    /// An instance of a template with its root at `at`.
    GameObject& Spawn(const std::string& address, glm::vec2 at);
    /// A static box on "Platforms" whose top is at `top`.
    BoxCollider2D& Ground(float x, float top, glm::vec2 size, const char* name = "Ground");

    /// Frames as a driven run plays them: each starts once the work outside the main thread (pictures on their
    /// loaders, sounds read ahead) has come back, so that what it brings lands in the same frame however busy the
    /// machine is.
    void Frames(int count);
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
    /// Runs frames until `done` holds or `seconds` have passed; true when it held.
    bool Until(const std::function<bool()>& done, float seconds);

private:
    std::map<std::string, Data> _files;
    bool _builtContent;
};

}  // namespace yk::testing
