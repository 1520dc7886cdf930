// The party of a stage: which member is on the field, its input, its HUD connections, the swap between members and
// the choice of the next living one when the main character falls.
#pragma once

#include <memory>
#include <vector>

#include "engine/player/movement/player_input.h"
#include "engine/world/actors/player_link.h"
#include "engine/world/gameplay_system.h"
#include "platform/assets/content.h"
#include "platform/assets/template.h"
#include "platform/audio/audio_clip.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"

namespace yk {
class GameObject;
}  // namespace yk
namespace render {
struct Sprite;
}

namespace TorvaneEngine {

class PlayerInput;

namespace GamePlay {
class Player;
}

/// The stat HUD: faces, health bars and statuses of the party.
class IPlayerStatHud {
public:
    virtual ~IPlayerStatHud() = default;
    virtual void SetFaceSprites(const std::vector<std::shared_ptr<render::Sprite>>& faces) = 0;
    virtual void ConnectTo(GamePlay::Player& player, const std::vector<int>& characterIndex) = 0;
    virtual void ConnectToChange(GamePlay::Player& newPlayer, GamePlay::Player& oldPlayer, int pos,
                                 const std::vector<int>& characterIndex) = 0;
};

/// The skill HUD: the three skill buttons of the member on the field and their cool-downs.
class IPlayerSkillHud {
public:
    virtual ~IPlayerSkillHud() = default;
    virtual void ConnectTo(GamePlay::Player& player) = 0;
    virtual void SetSkillCoolDown(int index, float fraction) = 0;
};

/// The battle screen as the party sees it: the occupied party positions (the main character's kept at 0), the swap
/// request for a position, and the swap buttons (button 0 and 1 for the two members not on the field; each has an
/// image, child 0 and child 1 with images, and child 0 has a child 0 whose image is the member's face).
class IPartyScene {
public:
    virtual ~IPartyScene() = default;
    virtual std::vector<int>& CharacterIndex() = 0;
    virtual void OnSwapCharacter(int pos) = 0;
    virtual std::vector<yk::GameObject*> SubCharacterButtons() = 0;
};

namespace GamePlay::Systems {

/// The party module of the gameplay hub. It keeps one member on the field, swaps members in place (the newcomer
/// gets the swap effect, sound and a second of invulnerability), picks the next living member after a death and
/// greys the swap button of the fallen one. `CanSwap` says whether the swap buttons may act.
class PlayerManager final : public yk::Component, public IPlayerManager, public IGameplaySystemModule {
public:
    static void Describe(yk::Type<PlayerManager>& type);

    IPlayerCharacter* Player() const override;
    yk::Component* InputComponent() const override;
    GamePlay::Player* CurrentPlayer() const { return _player.Get(); }
    std::vector<IPlayerCharacter*> Players() const override;
    const std::vector<yk::Ref<GamePlay::Player>>& Members() const { return _players; }
    IPlayerSkillHud* SkillUiHandler() const;
    IPlayerStatHud* UiHandler() const;
    bool CanSwap() const { return _canSwap; }
    void SetCanSwap(bool value) { _canSwap = value; }
    int DeathCount() const { return _deathCount; }
    void SetDeathCount(int value) { _deathCount = value; }
    PlayerInput* Input() const { return _input.Get(); }

    void Register(GamePlay::Player& player, const std::vector<int>& characterIndex);
    /// `players` must not be empty.
    void Register(const std::vector<GamePlay::Player*>& players,
                  const std::vector<std::shared_ptr<render::Sprite>>& characterWFs,
                  const std::vector<int>& characterIndex);
    /// Puts the member at `index` of the party on the field where the current one stands.
    void SwapPlayer(int index, const std::vector<int>& characterIndex, int pos);
    /// After a death: asks the scene to swap in the next living member; false when nobody is left.
    bool SwapAlivePlayer();
    void SetIconBright();
    void EnableInput();
    void DisableInput();

    /// The party scene and HUD handlers, when they are not set on the template.
    void SetScene(IPartyScene* scene) { _sceneLink = scene; }
    void SetHud(IPlayerStatHud* stats, IPlayerSkillHud* skills) {
        _statHud = stats;
        _skillHud = skills;
    }

    void Start() override;

private:
    void ConnectHuds(GamePlay::Player& player, const std::vector<int>& characterIndex);
    void SetButtonBright(yk::GameObject& button, bool bright);
    IPartyScene* Scene() const;

    yk::Ref<yk::Component> _scene;
    yk::TemplateRef _changefxPrefab;
    std::shared_ptr<audio::AudioClip> _changeSE;
    yk::Ref<yk::Component> _uiHandler;
    yk::Ref<yk::Component> _skillUiHandler;

    IPartyScene* _sceneLink = nullptr;
    IPlayerStatHud* _statHud = nullptr;
    IPlayerSkillHud* _skillHud = nullptr;
    yk::Ref<GamePlay::Player> _player;
    std::vector<yk::Ref<GamePlay::Player>> _players;
    yk::Ref<PlayerInput> _input;
    std::vector<int> _swapIndex;
    int _swapIndexCount = 0;
    int _deathCount = 0;
    bool _canSwap = true;
};

}  // namespace GamePlay::Systems

using GamePlay::Systems::PlayerManager;

}  // namespace TorvaneEngine
