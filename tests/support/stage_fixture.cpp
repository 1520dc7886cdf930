/*
 * Builds small battle stages for tests out of YAML templates kept in memory, with the built game
 * content behind them if the test asks for it. Template stores a text under an address, the
 * template library fetches it through the source set in the constructor, and Spawn makes an object
 * of it. The library is shared by the whole process, so the fixture clears it on the way in and
 * out. Frames and Until then move the stage on, waiting for background work before each frame.
 */
#include "support/stage_fixture.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "content/yaml_reader.h"
#include "masterdata/master_db_entity.h"
#include "platform/assets/content.h"
#include "platform/assets/data_io.h"
#include "platform/assets/template.h"
#include "platform/async/main_queue.h"
#include "platform/objects/game_object.h"
#include "platform/physics/layers.h"
#include "platform/render/content_assets.h"

namespace yk::testing {
namespace {

// Goes by the program's own path, so the working directory does not matter: a program at
// build/tests/x finds build/content.
std::filesystem::path BuiltContent() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "content";
}

bool SameAddress(const std::string& a, const std::string& b) {
    return std::ranges::equal(a, b, [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

StageTest::StageTest(bool builtContent) : _builtContent(builtContent) {
    if (_builtContent) {
        // The order counts: the layer settings are themselves an asset, so the content has to be
        // mounted and its loaders registered before they can be loaded.
        Content::Mount(BuiltContent());
        UseMountedContent();
        render::RegisterContentLoaders();
        Layers::Load(Resources::Load<DataAsset>("Settings/Layers")->data);
    }
    TemplateLibrary::Instance().Clear();
    // The source captures this fixture, so it must not outlive it; the destructor takes it out.
    // The test's own files are searched first and so override built content at the same address,
    // and built entries count only if they are templates or scenes.
    TemplateLibrary::Instance().SetSource([this](const std::string& address) -> std::optional<Data> {
        for (auto& [name, data] : _files)
            if (SameAddress(name, address)) return data;
        if (!_builtContent) return std::nullopt;
        const ContentEntry* entry = Content::Find(address);
        if (!entry || (entry->kind != "template" && entry->kind != "scene")) return std::nullopt;
        return DecodeData(Content::Read(*entry));
    });
}

StageTest::~StageTest() {
    // The runtime goes first, while the templates and the content its objects came from are still
    // there.
    _runtime.reset();
    TemplateLibrary::Instance().SetSource(nullptr);
    TemplateLibrary::Instance().Clear();
    if (_builtContent) Content::Unmount();
}

std::string StageTest::PartyMemberTemplate(const std::string& component, int maxHealth, float reduction) {
    // The plain braces are filled in order with health, component name and damage reduction, so
    // the arguments must keep that order; doubled braces come out as single YAML ones. The Leg
    // circle, radius 0.6 at height 0.6, reaches down to 0, which puts the member's origin at its
    // feet. The Body has no friction and the Leg has 0.8, so the grip comes from the Leg.
    return fmt::format(R"(
layer: 10
components:
  Rigidbody2D: {{}}
  IsolatedObject: {{}}
  BasicHealth: {{_maxHealth: {}}}
  {}: {{_model: .}}
  IsolatedCharacterPhysics2D:
    _gravity: {{_gravityScale: 3}}
    _legCollision: Leg
    _acceptableWalkableAngle: [0, 50]
    _coyoteTime: {{_duration: 0.1}}
  CharacterColliders: {{}}
children:
  Body: {{layer: 10, at: [0, 2.1], components: {{CapsuleCollider2D: {{size: [1.6, 4], friction: 0}}}}}}
  Leg:
    layer: 10
    at: [0, 0.6]
    components:
      CircleCollider2D: {{radius: 0.6, friction: 0.8}}
      CollisionDetector: {{_collisionMask: [Platforms]}}
  Hitbox:
    layer: 10
    tag: Hitbox
    at: [0, 2]
    components:
      BoxCollider2D: {{size: [1.4, 3.6], isTrigger: true}}
      Hitbox: {{_damageReduction: {}}}
)",
                       maxHealth, component, reduction);
}

std::string StageTest::BattleHubTemplate(const BattleHub& hub) {
    // The prefix is joined on as it stands, so it must bring its own closing slash.
    const std::string& at = hub.templates;
    std::string statuses;
    // A blank name becomes null and holds its place in the list, so Paralysis stays at index 4
    // counted from 0. Dropping the blanks would shift every status after Poison.
    for (const char* kind : {"Poison", "", "", "", "Paralysis", "", "Silence", "", "Confuse", "", "Burn", "Blind",
                             "Weakness", "Slow", "BuildUp", "SpeedUp", "Stealth", "Barrier"})
        statuses += (statuses.empty() ? "" : ", ") + (*kind ? at + "Status/" + kind : std::string("null"));
    // The optional blocks bring their own indentation and line break, and an unused one is empty,
    // so the placeholder must stay at the very start of its line. Braces inside the arguments are
    // single because fmt does not parse the text it inserts.
    return fmt::format(R"(
components:
  GameSystem: {{}}
  PoolManager: {{}}
  World: {{}}
  GameplaySystem: {{_enemyHealthUI: EnemyBar}}
  GameSettings: {{Gameplay: {{ShowDamageValues: true, ShowEnemyHealth: false}}}}
  {party}: {{}}
children:
  Combat:
    components:
      CombatManager:
        _criticalDamageHandler: {{_critModifier: 1.5}}
        _uiHandler:
          _damageValueUI: {at}Number/Player
          _healValueUI: {at}Number/Heal
          _enemyDamageValueUI: {at}Number/Enemy
          _critDamageValueUI: {at}Number/Critical
          _positionOffset: 0
          _maxInstanceSpawned: 2
{blindSprite}      PlayerCombatHandler:
        _knockBackPower: {knockBack}
        _invulnerabilityDuration: {invulnerable}
        _inputDisableDuration: {noInput}
      AOETargetHandler: {{}}
      StatusEffectManager: {{m_statusEffects: [{statuses}]}}
{blindCover}  Effects: {{components: {{FXManager: {{}}}}}}
  Data:
    components:
      DatabaseManager: {{}}
      DamageUIDataComponent: {{_database: {{_damageConfigurations: [{{}}], _healConfiguration: {{}}}}}}
  Loot:
    components:
      LootHandler: {{_treasureDropHandler: Loot}}
      TreasureDropHandler: {{_treasure: {at}Treasure/Box}}
  EnemyBar:
    components: {{HealthUI: {{}}}}
{cinema})",
                       fmt::arg("party", hub.party), fmt::arg("at", at), fmt::arg("knockBack", hub.knockBackPower),
                       fmt::arg("invulnerable", hub.invulnerabilityDuration),
                       fmt::arg("noInput", hub.inputDisableDuration), fmt::arg("statuses", statuses),
                       fmt::arg("blindSprite", hub.blindCover ? "        _blindSprite: Combat/Blind\n" : ""),
                       fmt::arg("blindCover", hub.blindCover ? "    children:\n      Blind: {active: false}\n" : ""),
                       fmt::arg("cinema", hub.cinema ? R"(  Cinema:
    components: {Cinema: {_mainCamera: Cinema/Main, _camera: Cinema/Main}}
    children:
      Main: {components: {Camera: {}, CameraRig: {}, PlayerCamera: {_camera: Cinema/Main, _shaker: Cinema/Shot}}}
      Shot: {components: {RigCamera: {}, CameraShake: {}, VirtualCamera: {_trackPlayer: true}}}
)"
                                                     : ""));
}

Data StageTest::Yaml(const std::string& text, const std::string& name) {
    return content::ReadYamlText(text, name);
}

void StageTest::UseMaster(std::vector<master::MonsterStatus> statuses, std::vector<master::Monster> monsters,
                          std::vector<master::MonsterDrop> drops) {
    // Starts from a new database on each call, so rows given in an earlier call are not carried
    // over; pass all three tables together.
    auto db = master::MemoryDatabase()
                  .With(std::make_shared<const master::MasterTable<master::MonsterStatus>>(std::move(statuses)))
                  .With(std::make_shared<const master::MasterTable<master::Monster>>(std::move(monsters)))
                  .With(std::make_shared<const master::MasterTable<master::MonsterDrop>>(std::move(drops)));
    auto entity = std::make_shared<master::MasterDbEntity>();
    entity->UpdateDataBase(std::make_shared<const master::MemoryDatabase>(std::move(db)));
    Rt().Services().BindInstance<master::IMasterDbEntity>(entity);
}

void StageTest::Template(const std::string& address, const std::string& yaml) {
    _files[address] = Yaml(yaml, address + ".yaml");
    // Drops what the library already holds, so that the next Spawn sees the new text when an
    // address is given again.
    TemplateLibrary::Instance().Clear();
}

GameObject& StageTest::Spawn(const std::string& address, glm::vec2 at) {
    InstantiateOptions options;
    options.position = glm::vec3(at, 0.0f);
    GameObject* object = Instantiate(*TemplateLibrary::Instance().Get(address), options);
    if (!object) throw std::logic_error("no instance of " + address);
    return *object;
}

BoxCollider2D& StageTest::Ground(float x, float top, glm::vec2 size, const char* name) {
    GameObject& object = Rt().CreateObject(name);
    object.SetLayer(Layers::NameToLayer("Platforms"));
    // The position is the box's centre while the caller gives its upper surface: a top of 0 with a
    // height of 2 puts the centre at -1. The Platforms layer set above is the one the Leg's
    // detector in PartyMemberTemplate looks for.
    object.GetTransform().SetPosition({x, top - size.y * 0.5f, 0.0f});
    auto& box = object.AddComponent<BoxCollider2D>();
    box.SetSize(size);
    box.SetFriction(0.8f);
    return box;
}

void StageTest::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        // The clock starts anew for each frame, so the 60 seconds limit one wait and not the whole
        // call. Stepping one frame at a time lets work begun in a frame finish before the next,
        // which keeps results from depending on thread speed.
        const auto start = std::chrono::steady_clock::now();
        while (PendingWork::Count() > 0) {
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60))
                throw std::runtime_error("work outside the main thread did not come back within 60 s");
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        RuntimeTest::Frames(1);
    }
}

bool StageTest::Until(const std::function<bool()>& done, float seconds) {
    // Seconds become frames at 60 a second, rounded to the nearest: 0.5 gives 30. The condition is
    // checked before each frame and once more after the last, so even 0 seconds checks it once.
    for (int frame = 0; frame < static_cast<int>(seconds * 60.0f + 0.5f); ++frame) {
        if (done()) return true;
        Frames(1);
    }
    return done();
}

}  // namespace yk::testing
