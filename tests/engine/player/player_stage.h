// A stage for the player's tests: the compiled content (the five characters, rigs, layers), a hub with the party
// manager, a stand-in battle screen that asks for swaps as the swap buttons do, the test yard, and key presses on
// the real loop.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/player/player.h"
#include "engine/player/player_manager.h"
#include "platform/assets/data.h"
#include "platform/input/input.h"
#include "platform/render/window.h"
#include "support/stage_fixture.h"

namespace player_test {

/// The battle screen as far as the party sees it: occupied positions, the swap rule of the swap buttons, and two
/// swap buttons with the button layout. Keys 1 and 2 press the buttons.
class StandInBattle final : public yk::Component, public TorvaneEngine::IPartyScene {
public:
    std::vector<int>& CharacterIndex() override { return characterIndex; }
    void OnSwapCharacter(int pos) override;
    std::vector<yk::GameObject*> SubCharacterButtons() override;
    void Update() override;

    std::vector<int> characterIndex;
    std::vector<yk::Ref<yk::GameObject>> buttons;
    TorvaneEngine::PlayerManager* party = nullptr;
    int swaps = 0;
};

class PlayerStage : public yk::testing::StageTest {
public:
    PlayerStage();
    ~PlayerStage() override;

    /// Builds the test yard (floor top at y = 2).
    void Yard();
    /// Loads the characters as the battle does, at `at`, the first on the field; runs one frame.
    TorvaneEngine::Player& Party(const std::vector<std::string>& characters, glm::vec2 at = {10, 2}, int health = 100,
                                 const std::vector<TorvaneEngine::GamePlay::OwnedCharacterSkills>& skills = {});
    TorvaneEngine::Player& Current() const { return *party->CurrentPlayer(); }

    void Press(yk::input::Key key) { input->Queue(yk::input::KeyEvent{key, true}); }
    void Release(yk::input::Key key) { input->Queue(yk::input::KeyEvent{key, false}); }
    /// Presses the key for `frames` frames, then releases it.
    void Tap(yk::input::Key key, int frames = 1);
    void Hold(yk::input::Key key, float seconds);
    void Settle() { Seconds(0.5f); }

    glm::vec2 Feet() const;
    glm::vec2 Velocity() const;
    TorvaneEngine::PlayerCharacterState& State() const { return Current().CharacterState(); }
    /// A blow of `damage` from `from`, through the combat manager as an enemy's is.
    void Hit(int damage, glm::vec2 from);

    yk::GameObject* hub = nullptr;
    TorvaneEngine::PlayerManager* party = nullptr;
    StandInBattle* battle = nullptr;
    std::unique_ptr<yk::input::Input> input = std::make_unique<yk::input::Input>(Rt());

private:
    render::Window _window{{.offscreen = true}};
};

}  // namespace player_test
