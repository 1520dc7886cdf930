/*
 * Sets up a playable battle for the player tests. The constructor creates the party manager and a
 * small screen, a test then lays its ground, and Party() spawns the members and registers them
 * with the manager. StandInBattle plays the battle screen: it turns number keys into swaps and
 * keeps characterIndex, the order of members by screen position, which it hands to the manager on
 * each swap. The remaining helpers queue keys, step frames, read the current member and deal blows
 * to it.
 */
#include "player_stage.h"

#include <fstream>
#include <sstream>

#include "battle/scene/battle_rules.h"
#include "engine/player/movement/player_input.h"
#include "engine/world/combat/combat_manager.h"
#include "engine/world/physics/character_physics.h"
#include "platform/assets/template.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/objects/transform.h"
#include "platform/os/random.h"
#include "platform/physics/physics_2d.h"
#include "platform/stage/stage.h"
#include "platform/stage/tiled_map.h"

namespace player_test {
namespace {

using namespace TorvaneEngine;

// Two swap buttons as the battle screen lays them out: an image, two image children, the face under the first.
constexpr const char* kScreen = R"(
components:
  Canvas: {}
  StandInBattle: {}
children:
  BtnPause: {size: [10, 10], components: {Image: {}}}
  Swap0:
    size: [100, 100]
    components: {Image: {}}
    children:
      Frame: {size: [90, 90], components: {Image: {}}, children: {Face: {size: [80, 80], components: {Image: {}}}}}
      Shade: {size: [90, 90], components: {Image: {}}}
  Swap1:
    size: [100, 100]
    components: {Image: {}}
    children:
      Frame: {size: [90, 90], components: {Image: {}}, children: {Face: {size: [80, 80], components: {Image: {}}}}}
      Shade: {size: [90, 90], components: {Image: {}}}
)";

}  // namespace

YK_COMPONENT(StandInBattle)

// The swap buttons' rule, as the battle screen applies it before it asks the party.
void StandInBattle::OnSwapCharacter(int pos) {
    if (!party || !party->CanSwap()) return;
    // Position 0 is the member on the field, so only 1 and up can be asked for.
    if (pos <= 0 || pos >= static_cast<int>(characterIndex.size())) return;
    Player* current = party->CurrentPlayer();
    if (current && !battle::SwapAllowed(battle::SwapCheck::Of(*current))) return;
    const int target = characterIndex[static_cast<std::size_t>(pos)];
    // A dead member is refused only while the current one lives.
    if (!party->Members().at(static_cast<std::size_t>(target))->IsAlive() && current && current->IsAlive()) return;
    // The order changes before the call, because SwapPlayer takes the new front member and the new
    // order. For example, 0, 1, 2 with position 2 becomes 2, 1, 0, and member 2 comes in.
    std::swap(characterIndex[0], characterIndex[static_cast<std::size_t>(pos)]);
    ++swaps;
    party->SwapPlayer(characterIndex[0], characterIndex, pos);
}

std::vector<yk::GameObject*> StandInBattle::SubCharacterButtons() {
    std::vector<yk::GameObject*> list;
    for (auto& button : buttons) list.push_back(button.Get());
    return list;
}

// Keys press the swap buttons, which do nothing while greyed.
void StandInBattle::Update() {
    const auto* keys = yk::input::Input::Find();
    if (!keys) return;
    for (int pos : {1, 2}) {
        if (!keys->GetKeyDown(pos == 1 ? yk::input::Key::Alpha1 : yk::input::Key::Alpha2)) continue;
        // Position 1 maps to buttons[0]. A missing button or image does not block the key, only an
        // image that has stopped being a raycast target does.
        auto* button =
            pos - 1 < static_cast<int>(buttons.size()) ? buttons[static_cast<std::size_t>(pos - 1)].Get() : nullptr;
        auto* image = button ? button->GetComponent<yk::ui::Image>() : nullptr;
        if (image && !image->RaycastTarget()) continue;
        OnSwapCharacter(pos);
    }
}

PlayerStage::PlayerStage() : StageTest(true) {
    // The physics world pulls on nothing. Characters still fall, through the gravity of their own
    // CharacterPhysics.
    yk::Physics2D::SetGravity({0.0f, 0.0f});
    // A fixed seed gives each test the same random sequence. The two counters below are static and
    // would otherwise carry over from an earlier test in the same process.
    yk::Random::Shared().Seed(5);
    GameplaySystem::PlayerDeathCount = 0;
    GameplaySystem::PlayerDamageCount = 0;

    // Templates are registered before the Instantiate calls below that build objects from them.
    Template("Test/System", BattleHubTemplate({.party = "PlayerManager",
                                               .knockBackPower = 12,
                                               .invulnerabilityDuration = 1,
                                               .inputDisableDuration = 0.35f,
                                               .cinema = true}));
    Template("Test/Screen", kScreen);
    // The continue dialog needs the popup layer and the user's account; the tests answer it themselves.
    Template("Prefab/Battle/Popup/ContinuePopup", "name: ContinuePopup\n");

    UseMaster();

    hub = yk::Instantiate("Test/System");
    party = hub->GetComponent<PlayerManager>();
    yk::GameObject* screen = yk::Instantiate("Test/Screen");
    screen->SetName("BattleScene");
    battle = screen->GetComponent<StandInBattle>();
    battle->party = party;
    // The order here fixes which button belongs to which key: Swap0 is position 1 and Swap1 is
    // position 2.
    for (const char* name : {"Swap0", "Swap1"})
        battle->buttons.emplace_back(&screen->GetTransform().Find(name)->Owner());
    party->SetScene(battle);
}

// Objects go while the window, and so its pictures, still stands.
PlayerStage::~PlayerStage() {
    input.reset();
    _runtime.reset();
}

void PlayerStage::Yard() {
    // The path is relative, so the tests have to run from the directory that holds tests/.
    std::ifstream file("tests/engine/player/data/yard.json");
    std::stringstream json;
    json << file.rdbuf();
    yk::stage::Stage::Build(yk::stage::CompileTiledMap(json.str(), "yard.json"));
}

// Spawns every member at the same point and leaves only the first active. The list must not be
// empty, since the first member is returned.
Player& PlayerStage::Party(const std::vector<std::string>& characters, glm::vec2 at, int health,
                           const std::vector<GamePlay::OwnedCharacterSkills>& skills) {
    std::vector<Player*> players;
    for (const std::string& name : characters) {
        yk::GameObject* object = &Spawn("Prefab/Battle/Characters/" + name, at);
        auto* player = object->GetComponent<Player>();
        PlayerCharacterData data;
        data.AttributeData.SetVitality(health);
        data.AttributeData.SetStrength(10);
        data.AttributeData.SetSpd(100);
        player->LoadData(data);
        // The member is added to players only at the end of the loop, so the size here is its own
        // index. Members beyond the end of skills get none.
        if (players.size() < skills.size()) player->SetOwndCharacterData(skills[players.size()]);
        player->SetIsMainCharacter(players.empty());
        if (!players.empty()) object->SetActive(false);
        players.push_back(player);
    }
    battle->characterIndex.clear();
    for (int i = 0; i < static_cast<int>(players.size()); ++i) battle->characterIndex.push_back(i);
    // Registration takes the order 0, 1, 2 and so on, so characterIndex must be filled first.
    party->Register(players, {}, battle->characterIndex);
    Frames(1);
    return *players.front();
}

// Runs one frame more than asked, so that the release is read too and a second Tap counts as a new
// press.
void PlayerStage::Tap(yk::input::Key key, int frames) {
    Press(key);
    Frames(frames);
    Release(key);
    Frames(1);
}

void PlayerStage::Hold(yk::input::Key key, float seconds) {
    Press(key);
    Seconds(seconds);
    // The release is only queued. Until the caller runs another frame the character still moves as
    // if the key were held, which lets a test read the speed right after Hold.
    Release(key);
}

glm::vec2 PlayerStage::Feet() const {
    return glm::vec2(Current().GetTransform().Position());
}

glm::vec2 PlayerStage::Velocity() const {
    return Current().CharacterPhysics()->Velocity();
}

void PlayerStage::Hit(int damage, glm::vec2 from) {
    // Goes through the combat manager, not straight to TakeDamage. The point from decides which
    // way the member is thrown: a blow from the left sends it right.
    GameplaySystem::CombatManager()->ResolveConflict({from, 0, 1, {AttackType::Physical, damage}}, {&Current(), 0});
}

}  // namespace player_test
