/*
 * Turns events of the player, its attack, its weapon colliders and its controllers into voice
 * lines, swing sounds and effects. Each module finds its event source in Awake, subscribes a
 * callback guarded by a checked handle to itself, and gives the listener id back in OnDestroy.
 * Voice modules start their loads in Initialize, and a clip slot stays empty until its load
 * completes, so the slot is tested when the event arrives. Effect modules take the player's facing
 * from Initialize and use it to turn rig effects.
 */
#include "engine/player/player_voices.h"

#include <fmt/format.h>

#include "engine/player/combat/basic_attack.h"
#include "engine/player/delayed_call.h"
#include "engine/player/movement/controllers.h"
#include "engine/player/player.h"
#include "engine/world/actors/loot.h"
#include "engine/world/actors/pools.h"
#include "engine/world/combat/collider_damage.h"
#include "engine/world/gameplay_system.h"
#include "framework/debug.h"
#include "framework/sound/novel_sound_manager.h"
#include "platform/assets/content.h"
#include "platform/objects/game_object.h"
#include "platform/os/random.h"
#include "shell/core/game_manager.h"

namespace TorvaneEngine {
namespace {

constexpr const char* kVoiceFolder = "Sound/Voice/";
constexpr int kAppearanceLine = 157, kFlinchLine = 152, kDeathLine = 153, kGoalLine = 154, kReviveLine = 156;
constexpr int kFirstAttackLine = 101;
// Swing delays are given in frames at 60 per second, so a `_delayFrame` of 12 becomes 0.2 seconds.
constexpr float kFrame = 1.0f / 60.0f;

}  // namespace

namespace GamePlay::Characters::Players::Modules {

YK_COMPONENT(AppearanceSE)
YK_COMPONENT(AttackSE)
YK_COMPONENT(DeathSE)
YK_COMPONENT(FlinchSE)
YK_COMPONENT(GoalSE)
YK_COMPONENT(ReviveSE)

// ---- Voices

GamePlay::Player* PlayerSECaller::FindPlayer() const {
    return Owner().GetComponentInParent<GamePlay::Player>(true);
}

// The slot must outlive the load, so callers pass the address of a member. It is written only
// after the await, which lets a null slot mean "not ready yet".
yk::Task<> PlayerSECaller::Load(int line, Clip* slot) {
    auto clip =
        co_await yk::Resources::LoadAsync<audio::AudioClip>(fmt::format("{}{}_{}.wav", kVoiceFolder, _sePath, line));
    *slot = std::move(clip);
}

// Static, so it relies only on the clip and the game manager. Without a manager or a sound manager
// a loaded clip is dropped silently.
void PlayerSECaller::Speak(const Clip& clip, const char* warning) {
    if (!clip) {
        if (warning) Debug::LogWarning(warning);
        return;
    }
    auto* manager = GameManager::Instance();
    if (auto* sound = manager ? manager->SoundManager() : nullptr) sound->PlayVoice(clip, false);
}

// `_event` is a pointer to the accessor on the player, which lets one subscription serve every
// subclass. With no player above, `_player` stays empty and OnDestroy has nothing to undo.
void PlayerLineSE::Awake() {
    auto* player = FindPlayer();
    if (!player) return;
    _player = yk::Ref<GamePlay::Player>(player);
    yk::Ref<PlayerLineSE> self(this);
    _listener = (player->*_event)().Add([self](const void*, const EventActionArgs&) {
        if (self) Speak(self->_clip, self->_warning);
    });
}

void PlayerLineSE::Initialize(IPlayerModules&) {
    Load(_line, &_clip);
}

// The player may be gone before this module, so the handle is checked before its event is touched.
void PlayerLineSE::OnDestroy() {
    if (auto* player = _player.Get()) (player->*_event)().Remove(_listener);
}

AppearanceSE::AppearanceSE() : PlayerLineSE(kAppearanceLine, &GamePlay::Player::OnAppearance, nullptr) {}
DeathSE::DeathSE() : PlayerLineSE(kDeathLine, &GamePlay::Player::OnDeath, "DeathSE.OnDeath::_clip==null") {}
GoalSE::GoalSE() : PlayerLineSE(kGoalLine, &GamePlay::Player::OnGoal, "GoalSE.OnGoal::_clip==null") {}
ReviveSE::ReviveSE() : PlayerLineSE(kReviveLine, &GamePlay::Player::OnRevive, "ReviveSE.OnRevive::_clip==null") {}

// Repeats the pattern of PlayerLineSE because the flinch callback takes FlinchEventArgs, which
// does not fit that class's `Event` type.
void FlinchSE::Awake() {
    auto* player = FindPlayer();
    if (!player) return;
    _player = yk::Ref<GamePlay::Player>(player);
    yk::Ref<FlinchSE> self(this);
    _listener = player->OnFlinch().Add([self](const void*, const FlinchEventArgs&) {
        if (self) Speak(self->_clip, "FlinchSE.OnFlinch::_clip==null");
    });
}

void FlinchSE::Initialize(IPlayerModules&) {
    Load(kFlinchLine, &_clip);
}

void FlinchSE::OnDestroy() {
    if (auto* player = _player.Get()) player->OnFlinch().Remove(_listener);
}

void AttackSE::Describe(yk::Type<AttackSE>& type) {
    type.Base<PlayerSECaller>()
        .Field("_normalAttakSE", &AttackSE::_normalAttakSE)
        .Field("_delayFrame", &AttackSE::_delayFrame);
}

// The attack is searched for below the player's object, not below this module, so the two may sit
// on different branches.
void AttackSE::Awake() {
    auto* player = FindPlayer();
    auto* attack = player ? player->Owner().GetComponentInChildren<BasicAttack>(true) : nullptr;
    if (!attack) return;
    _attack = yk::Ref<BasicAttack>(attack);
    yk::Ref<AttackSE> self(this);
    _listener = attack->OnAttack.Add([self](const void*, const EventActionArgsOf<int>& args) {
        if (self) self->OnAttack(args.Info);
    });
}

void AttackSE::Initialize(IPlayerModules&) {
    for (int n = 0; n < static_cast<int>(_clip.size()); ++n) Load(kFirstAttackLine + n, &_clip[n]);
}

void AttackSE::OnDestroy() {
    if (auto* attack = _attack.Get()) attack->OnAttack.Remove(_listener);
}

void AttackSE::OnAttack(int step) {
    // This also limits the step to 1 to 5, so the subtraction below cannot wrap around to a huge
    // index.
    if (!HasClip(step)) return;
    const auto index = static_cast<std::size_t>(step - 1);
    Speak(_clip[index], nullptr);
    // Both lists come from the described fields and may be shorter than five. The voice has
    // already been started here, so only the swing is left out.
    if (index >= _normalAttakSE.size() || index >= _delayFrame.size()) return;
    // The callback holds its own shared pointer to the sound, so it needs neither this module nor
    // the list when the delay ends.
    auto swing = _normalAttakSE[index];
    AfterScaledSeconds(*this, _delayFrame[index] * kFrame, [swing] { PlaySe(swing); });
}

}  // namespace GamePlay::Characters::Players::Modules

// ---- Effects

YK_COMPONENT(HitFX)
YK_COMPONENT(JumpFX)
YK_COMPONENT(LandFX)

yk::GameObject* PlayerFXCaller::PlayerObject() const {
    auto* player = Owner().GetComponentInParent<GamePlay::Player>(true);
    return player ? &player->Owner() : nullptr;
}

void PlayerFXCaller::SpawnRigFX() {
    auto* effects = GameplaySystem::FXManager();
    if (!effects || !_spawnPosition) return;
    // An effect that is not a RigFX is still spawned, but the cast gives null and it is not
    // turned.
    auto* fx = dynamic_cast<RigFX*>(effects->InstantiateFX(_fxPrefab, _spawnPosition->Position()));
    if (fx && _facing) fx->SetFacing(_facing->CurrentFacingDirection());
}

void HitFX::Awake() {
    auto* player = PlayerObject();
    if (!player) return;
    _spawnPosition = yk::Ref<yk::Transform>(&player->GetTransform());
    yk::Ref<HitFX> self(this);
    // Colliders are gathered once, so one added below the player later is not listened to. The
    // effect appears at the point carried by the event, not at the player.
    for (auto* collider : player->GetComponentsInChildren<ColliderDamage>(true)) {
        const int id = collider->OnHit.Add([self](const void*, const EventActionArgsOf<glm::vec3>& args) {
            if (!self) return;
            if (auto* effects = GameplaySystem::FXManager()) effects->InstantiateFX(self->_fxPrefab, args.Info);
            const auto& sounds = self->_playerHitSE;
            // The empty list is ruled out first because there would be no index to draw.
            if (!sounds.empty()) PlaySe(sounds[yk::Random::Shared().Range(0, static_cast<int>(sounds.size()))]);
        });
        // Each id belongs to the event of its own collider, so the two are stored together for
        // removal.
        _listened.emplace_back(yk::Ref<ColliderDamage>(collider), id);
    }
}

void HitFX::OnDestroy() {
    for (auto& [collider, id] : _listened)
        if (collider) collider->OnHit.Remove(id);
}

void JumpFX::Awake() {
    auto* player = PlayerObject();
    auto* controller = player ? player->GetComponentInChildren<IJumpController>(true) : nullptr;
    if (!controller) return;
    _spawnPosition = yk::Ref<yk::Transform>(&player->GetTransform());
    // The search yields an interface, while the checked handle holds a component, hence the cast
    // here and the cast back in OnDestroy.
    _controller = yk::Ref<yk::Component>(dynamic_cast<yk::Component*>(controller));
    yk::Ref<JumpFX> self(this);
    _listener = controller->JumpCall().Add([self](const void*, const ControllerEventArgs&) {
        if (self) self->SpawnRigFX();
    });
}

void JumpFX::OnDestroy() {
    // If the controller is already destroyed or was never found, the handle gives null, the cast
    // passes it on and the removal is skipped.
    if (auto* controller = dynamic_cast<IJumpController*>(_controller.Get())) controller->JumpCall().Remove(_listener);
}

// Works as JumpFX does, with the landing event as its trigger. The early return also covers a
// missing player, so `player` can be dereferenced after it.
void LandFX::Awake() {
    auto* player = PlayerObject();
    auto* controller = player ? player->GetComponentInChildren<ILandController>(true) : nullptr;
    if (!controller) return;
    _spawnPosition = yk::Ref<yk::Transform>(&player->GetTransform());
    _controller = yk::Ref<yk::Component>(dynamic_cast<yk::Component*>(controller));
    yk::Ref<LandFX> self(this);
    _listener = controller->LandCall().Add([self](const void*, const EventActionArgs&) {
        if (self) self->SpawnRigFX();
    });
}

void LandFX::OnDestroy() {
    if (auto* controller = dynamic_cast<ILandController*>(_controller.Get())) controller->LandCall().Remove(_listener);
}

}  // namespace TorvaneEngine
