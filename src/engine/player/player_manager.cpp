/*
 * Holds the stage's party and moves control, camera and HUD from one member to another. Register
 * stores the members, makes the first one current and connects the HUD; SwapPlayer later performs
 * the actual exchange. SwapAlivePlayer does not exchange anyone itself: it counts the death,
 * checks that somebody lives and passes a request to the scene. The current player and the current
 * input are kept as a pair, and have to change together for EnableInput and DisableInput to reach
 * the right member. Scene and HUD links set from code take precedence over those set on the
 * template.
 */
#include "engine/player/player_manager.h"

#include <stdexcept>

#include "engine/player/movement/player_input.h"
#include "engine/player/player.h"
#include "engine/world/actors/pools.h"
#include "engine/world/cinema.h"
#include "engine/world/combat/status_effect.h"
#include "engine/world/physics/character_physics.h"
#include "framework/sound/novel_sound_manager.h"
#include "platform/objects/game_object.h"
#include "platform/objects/transform.h"
#include "platform/ui/image.h"
#include "shell/core/game_manager.h"

namespace TorvaneEngine::GamePlay::Systems {
namespace {

constexpr float kSwapInvulnerability = 1;
constexpr float kSwapEffectScale = 9;
// 72 of 255 is about 0.28 per channel, which darkens the face while its alpha stays at 1.
const render::Color kGreyed{72.0f / 255.0f, 72.0f / 255.0f, 72.0f / 255.0f, 1};
const render::Color kBright{1, 1, 1, 1};

yk::ui::Image* ImageOf(yk::GameObject* object) {
    return object ? object->GetComponent<yk::ui::Image>() : nullptr;
}

// Accepts a null object and gives null for a child that does not exist, so lookups can be chained
// without tests in between. The index must not be negative.
yk::GameObject* Child(yk::GameObject* object, int index) {
    if (!object) return nullptr;
    if (index >= object->GetTransform().ChildCount()) return nullptr;
    return &object->GetTransform().Child(index)->Owner();
}

}  // namespace

YK_COMPONENT(PlayerManager)

void PlayerManager::Describe(yk::Type<PlayerManager>& type) {
    type.Field("_scene", &PlayerManager::_scene)
        .Field("_changefxPrefab", &PlayerManager::_changefxPrefab)
        .Field("_changeSE", &PlayerManager::_changeSE)
        .Field("_uiHandler", &PlayerManager::_uiHandler)
        .Field("_skillUiHandler", &PlayerManager::_skillUiHandler);
}

IPlayerCharacter* PlayerManager::Player() const {
    return _player.Get();
}

// Empty references are left out, so a position in this list may differ from the index that
// SwapPlayer expects.
std::vector<IPlayerCharacter*> PlayerManager::Players() const {
    std::vector<IPlayerCharacter*> players;
    for (const auto& player : _players)
        if (player) players.push_back(player.Get());
    return players;
}

yk::Component* PlayerManager::InputComponent() const {
    return _input.Get();
}

namespace {

// A field naming an object gives its first component; the handler is any component of that object.
template <class I>
I* HandlerOn(yk::Component* component) {
    if (!component) return nullptr;
    if (auto* handler = dynamic_cast<I*>(component)) return handler;
    return component->Owner().GetComponent<I>();
}

}  // namespace

IPlayerSkillHud* PlayerManager::SkillUiHandler() const {
    if (_skillHud) return _skillHud;
    return HandlerOn<IPlayerSkillHud>(_skillUiHandler.Get());
}

IPlayerStatHud* PlayerManager::UiHandler() const {
    if (_statHud) return _statHud;
    return HandlerOn<IPlayerStatHud>(_uiHandler.Get());
}

// Unlike the HUD handlers, the scene must be the referenced component itself; its neighbours on
// the same object are not searched.
IPartyScene* PlayerManager::Scene() const {
    if (_sceneLink) return _sceneLink;
    return dynamic_cast<IPartyScene*>(_scene.Get());
}

// Searches the children only for handlers the template left unset. The loops run to the end, so
// with several candidates the last one found is kept.
void PlayerManager::Start() {
    if (!_uiHandler)
        for (auto* component : Owner().GetComponentsInChildren<yk::Component>(true))
            if (dynamic_cast<IPlayerStatHud*>(component)) _uiHandler = yk::Ref<yk::Component>(component);
    if (!_skillUiHandler)
        for (auto* component : Owner().GetComponentsInChildren<yk::Component>(true))
            if (dynamic_cast<IPlayerSkillHud*>(component)) _skillUiHandler = yk::Ref<yk::Component>(component);
    if (auto* scene = Scene()) {
        // Copies the scene's order, replacing one that Register may have stored earlier. The count
        // limits both the search for a living member and the number of buttons brightened.
        _swapIndex = scene->CharacterIndex();
        _swapIndexCount = static_cast<int>(_swapIndex.size());
    }
}

void PlayerManager::ConnectHuds(GamePlay::Player& player, const std::vector<int>& characterIndex) {
    if (auto* stats = UiHandler()) stats->ConnectTo(player, characterIndex);
    if (auto* skills = SkillUiHandler()) skills->ConnectTo(player);
}

// Changes the current member and its input but leaves the party list as it was.
void PlayerManager::Register(GamePlay::Player& player, const std::vector<int>& characterIndex) {
    _player = yk::Ref<GamePlay::Player>(&player);
    _input = yk::Ref<PlayerInput>(player.Owner().GetComponent<PlayerInput>());
    ConnectHuds(player, characterIndex);
}

void PlayerManager::Register(const std::vector<GamePlay::Player*>& players,
                             const std::vector<std::shared_ptr<render::Sprite>>& characterWFs,
                             const std::vector<int>& characterIndex) {
    // Tested before anything is cleared, so a refused call leaves the previous party in place.
    if (players.empty()) throw std::out_of_range("a party needs a member");
    _players.clear();
    for (auto* player : players) _players.emplace_back(player);
    GamePlay::Player& first = *players.front();
    _player = yk::Ref<GamePlay::Player>(&first);
    _input = yk::Ref<PlayerInput>(first.Owner().GetComponent<PlayerInput>());
    // The sprites must arrive before ConnectHuds, because connecting the stat HUD draws the faces
    // from them.
    if (auto* stats = UiHandler()) stats->SetFaceSprites(characterWFs);
    ConnectHuds(first, characterIndex);
    // Fills the order only when none is known yet, so an order already taken from the scene is not
    // overwritten.
    if (_swapIndex.empty() && !characterIndex.empty()) {
        _swapIndex = characterIndex;
        _swapIndexCount = static_cast<int>(characterIndex.size());
    }
}

void PlayerManager::EnableInput() {
    if (_input) _input->Enable();
}

void PlayerManager::DisableInput() {
    if (_input) _input->Disable();
}

void PlayerManager::SwapPlayer(int index, const std::vector<int>& characterIndex, int pos) {
    GamePlay::Player* old = _player.Get();
    // An index outside the party, including a negative one turned into a huge unsigned value,
    // throws here before any state has changed.
    GamePlay::Player& next = *_players.at(static_cast<std::size_t>(index));
    // Used only when nobody is on the field; otherwise the newcomer takes the place of the member
    // who leaves.
    glm::vec3 position = next.GetTransform().Position();
    if (old) {
        position = old->GetTransform().Position();
        old->Owner().SetActive(false);
        old->SetIsMainCharacter(false);
    }
    _player = yk::Ref<GamePlay::Player>(&next);
    // Placed before being activated, so that the newcomer does not become active at its old
    // position.
    next.GetTransform().SetPosition(position);
    next.Owner().SetActive(true);
    next.SetIsMainCharacter(true);
    if (auto* cinema = GameplaySystem::Cinema()) cinema->SetTrackingTarget(&next.GetTransform());
    // Has to precede EnableInput below, which acts on this reference and would otherwise switch on
    // the input of the member who left.
    _input = yk::Ref<PlayerInput>(next.Owner().GetComponent<PlayerInput>());
    if (auto* stats = UiHandler(); stats && old) stats->ConnectToChange(next, *old, pos, characterIndex);
    if (auto* skills = SkillUiHandler()) skills->ConnectTo(next);
    if (_changefxPrefab)
        if (auto* fx = GameplaySystem::FXManager())
            if (auto* effect = fx->InstantiateFX(_changefxPrefab, position))
                effect->GetTransform().SetLocalScale(glm::vec3(kSwapEffectScale));
    if (_changeSE)
        if (auto* manager = ::GameManager::Instance())
            if (auto* sound = manager->SoundManager()) sound->PlaySe(_changeSE, false, "");
    EnableInput();
    if (auto* colliders = next.Colliders()) colliders->Enable();
    if (auto* physics = next.CharacterPhysics()) physics->Enable();
    next.EnableHitboxes();
    next.TemporaryInvulnerability(kSwapInvulnerability);
}

// The living member found decides only the result; the position requested from the scene is the
// death count. The first death requests position 1 and greys button 0, the second requests
// position 2 and greys button 1, and later deaths request nothing. The count rises even when
// nobody is left.
bool PlayerManager::SwapAlivePlayer() {
    ++_deathCount;
    // The order and the party list are filled separately, so the smaller size keeps the index
    // valid for both.
    const int count = std::min(_swapIndexCount, static_cast<int>(_players.size()));
    bool found = false;
    for (int i = 0; i < count && !found; ++i)
        found = _players[static_cast<std::size_t>(i)] && _players[static_cast<std::size_t>(i)]->IsAlive();
    _canSwap = true;
    if (!found) return false;
    IPartyScene* scene = Scene();
    if (scene && (_deathCount == 1 || _deathCount == 2)) scene->OnSwapCharacter(_deathCount);
    if (scene && (_deathCount == 1 || _deathCount == 2)) {
        auto buttons = scene->SubCharacterButtons();
        const auto button = static_cast<std::size_t>(_deathCount - 1);
        if (button < buttons.size() && buttons[button]) SetButtonBright(*buttons[button], false);
    }
    return true;
}

// One member is on the field, so a party of three has two buttons to brighten (0 and 1) and a
// party of one has none.
void PlayerManager::SetIconBright() {
    IPartyScene* scene = Scene();
    if (!scene) return;
    auto buttons = scene->SubCharacterButtons();
    for (int i = 0; i <= _swapIndexCount - 2 && i < static_cast<int>(buttons.size()); ++i)
        if (buttons[static_cast<std::size_t>(i)]) SetButtonBright(*buttons[static_cast<std::size_t>(i)], true);
}

// Taps are switched on all four images, because any one left as a raycast target could still catch
// them. Only the face changes colour.
void PlayerManager::SetButtonBright(yk::GameObject& button, bool bright) {
    yk::GameObject* first = Child(&button, 0);
    yk::GameObject* face = Child(first, 0);
    for (yk::GameObject* object : {&button, first, Child(&button, 1), face})
        if (auto* image = ImageOf(object)) image->SetRaycastTarget(bright);
    if (auto* image = ImageOf(face)) image->SetColor(bright ? kBright : kGreyed);
}

}  // namespace TorvaneEngine::GamePlay::Systems
