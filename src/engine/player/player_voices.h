// The character's voice and sparks: voice lines loaded when the player is made and spoken on its events (appearing,
// attacking, flinching, dying, reaching the goal, reviving), and pooled effects on its hits, jumps and landings.
// They only listen; nothing in the character waits for them.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/player/player_modules.h"
#include "platform/assets/template.h"
#include "platform/async/task.h"
#include "platform/audio/audio_clip.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"

namespace TorvaneEngine {

class BasicAttack;
class ColliderDamage;

namespace GamePlay::Characters::Players::Modules {

using Clip = std::shared_ptr<audio::AudioClip>;

/// A voice module: `_sePath` is the character's part of the address "Sound/Voice/" + path + "_" + line + ".wav".
/// A line that failed to load, or has not loaded yet, is skipped.
class PlayerSECaller : public yk::Component, public IPlayerExternalModule {
public:
    static void Describe(yk::Type<PlayerSECaller>& type) { type.Field("_sePath", &PlayerSECaller::_sePath); }
    void Initialize(IPlayerModules&) override {}

protected:
    /// Loads the line into the slot; the load ends with this module.
    yk::Task<> Load(int line, Clip* slot);
    /// Speaks the clip, or logs the warning (when there is one) if it is not loaded.
    static void Speak(const Clip& clip, const char* warning);
    GamePlay::Player* FindPlayer() const;

    std::string _sePath;
};

/// A module that speaks one line on one event of the player, with a warning when the line is missing (none for the
/// appearance).
class PlayerLineSE : public PlayerSECaller {
public:
    using Event = EventAction<EventActionArgs>& (GamePlay::Player::*)();

    void Initialize(IPlayerModules& player) override;
    void Awake() override;
    void OnDestroy() override;
    bool HasClip() const { return _clip != nullptr; }

protected:
    PlayerLineSE(int line, Event event, const char* warning) : _line(line), _event(event), _warning(warning) {}

private:
    Clip _clip;
    int _line;
    Event _event;
    const char* _warning;
    yk::Ref<GamePlay::Player> _player;
    int _listener = 0;
};

class AppearanceSE final : public PlayerLineSE {
public:
    static void Describe(yk::Type<AppearanceSE>& type) { type.Base<PlayerSECaller>(); }
    AppearanceSE();
};
class DeathSE final : public PlayerLineSE {
public:
    static void Describe(yk::Type<DeathSE>& type) { type.Base<PlayerSECaller>(); }
    DeathSE();
};
class GoalSE final : public PlayerLineSE {
public:
    static void Describe(yk::Type<GoalSE>& type) { type.Base<PlayerSECaller>(); }
    GoalSE();
};
class ReviveSE final : public PlayerLineSE {
public:
    static void Describe(yk::Type<ReviveSE>& type) { type.Base<PlayerSECaller>(); }
    ReviveSE();
};

/// The flinch line; the flinch event carries the side of the hit.
class FlinchSE final : public PlayerSECaller {
public:
    static void Describe(yk::Type<FlinchSE>& type) { type.Base<PlayerSECaller>(); }
    void Initialize(IPlayerModules& player) override;
    void Awake() override;
    void OnDestroy() override;
    bool HasClip() const { return _clip != nullptr; }

private:
    Clip _clip;
    yk::Ref<GamePlay::Player> _player;
    int _listener = 0;
};

/// The voices of the chain steps 1 to 5 (lines 101 to 105; a jump attack is step 1), each followed after its delay
/// by the step's swing sound. A step without a loaded voice is silent, swing included.
class AttackSE final : public PlayerSECaller {
public:
    static void Describe(yk::Type<AttackSE>& type);
    void Initialize(IPlayerModules& player) override;
    void Awake() override;
    void OnDestroy() override;
    bool HasClip(int step) const { return step >= 1 && step <= 5 && _clip.at(step - 1) != nullptr; }

private:
    void OnAttack(int step);

    std::array<Clip, 5> _clip{};
    std::vector<Clip> _normalAttakSE;
    std::vector<float> _delayFrame;
    yk::Ref<BasicAttack> _attack;
    int _listener = 0;
};

}  // namespace GamePlay::Characters::Players::Modules

using GamePlay::Characters::Players::Modules::AppearanceSE;
using GamePlay::Characters::Players::Modules::AttackSE;
using GamePlay::Characters::Players::Modules::DeathSE;
using GamePlay::Characters::Players::Modules::FlinchSE;
using GamePlay::Characters::Players::Modules::GoalSE;
using GamePlay::Characters::Players::Modules::PlayerSECaller;
using GamePlay::Characters::Players::Modules::ReviveSE;

/// An effect module: `_fxPrefab` spawned at `_spawnPosition` (the player) on its event.
class PlayerFXCaller : public yk::Component, public IPlayerExternalModule {
public:
    static void Describe(yk::Type<PlayerFXCaller>& type) { type.Field("_fxPrefab", &PlayerFXCaller::_fxPrefab); }
    void Initialize(IPlayerModules& player) override { _facing = &player.Facing(); }

protected:
    /// The player above this module, or none.
    yk::GameObject* PlayerObject() const;
    /// A skeleton effect at the spawn position, turned to the player's facing.
    void SpawnRigFX();

    yk::TemplateRef _fxPrefab;
    yk::Ref<yk::Transform> _spawnPosition;
    IFacingConfigurator* _facing = nullptr;
};

/// A particle effect and one of `_playerHitSE` (at random) wherever one of the player's weapon colliders strikes,
/// once per struck target.
class HitFX final : public PlayerFXCaller {
public:
    static void Describe(yk::Type<HitFX>& type) {
        type.Base<PlayerFXCaller>().Field("_playerHitSE", &HitFX::_playerHitSE);
    }
    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<std::shared_ptr<audio::AudioClip>> _playerHitSE;
    std::vector<std::pair<yk::Ref<ColliderDamage>, int>> _listened;
};

/// On each jump request, refused ones included.
class JumpFX final : public PlayerFXCaller {
public:
    static void Describe(yk::Type<JumpFX>& type) { type.Base<PlayerFXCaller>(); }
    void Awake() override;
    void OnDestroy() override;

private:
    yk::Ref<yk::Component> _controller;
    int _listener = 0;
};

/// On each landing.
class LandFX final : public PlayerFXCaller {
public:
    static void Describe(yk::Type<LandFX>& type) { type.Base<PlayerFXCaller>(); }
    void Awake() override;
    void OnDestroy() override;

private:
    yk::Ref<yk::Component> _controller;
    int _listener = 0;
};

}  // namespace TorvaneEngine
