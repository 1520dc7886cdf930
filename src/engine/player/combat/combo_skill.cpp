/*
 * Plays a skill as a list of animation steps, each with its own dash, effects, projectiles and
 * sounds. The event of the chosen slot leads to OnTrigger, which starts two routines side by side:
 * one keeps the hitboxes off for a fixed time, the other walks through the steps. The step routine
 * waits on a counter that the animation's complete listener raises, and _currentStep and _running
 * tell that listener whether it is still wanted. A run finishes through EndSteps or Abort, and
 * both restart the cooldown that allows the next trigger. Spawned objects are always posed from
 * their recorded template values.
 */
#include "engine/player/combat/combo_skill.h"

#include "engine/player/combat/skill_damage.h"

#include <algorithm>

#include "engine/player/delayed_call.h"
#include "engine/player/movement/controllers.h"
#include "engine/player/player.h"
#include "engine/player/player_animation.h"
#include "engine/world/actors/loot.h"
#include "engine/world/actors/pools.h"
#include "engine/world/actors/projectile.h"
#include "engine/world/combat/collider_damage.h"
#include "engine/world/gameplay_system.h"
#include "engine/world/physics/character_physics.h"
#include "framework/sound/novel_sound_manager.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/physics/collider_2d.h"
#include "platform/stage/sprite_renderer.h"
#include "shell/core/game_manager.h"

namespace TorvaneEngine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;  // delays on templates are frames at 60 a second

/// The scales, turns and flips a spawned object and its descendants had when it came from its template. A pooled
/// object comes back as the last spawn left it; every spawn starts again from these.
class SkillObjectPose final : public yk::Component {
public:
    // The reference can become empty when a child is destroyed, so users of an entry test it
    // first.
    struct Entry {
        yk::Ref<yk::Transform> transform;
        glm::vec3 scale{1.0f};
        glm::vec3 euler{0.0f};
        bool flip = false;
    };
    // Records on the first call only, so it has to run before the caller changes any scale, turn
    // or flip. Later calls return that first record, whatever the object looks like by then.
    static SkillObjectPose& Of(yk::GameObject& object) {
        if (auto* pose = object.GetComponent<SkillObjectPose>()) return *pose;
        auto& pose = object.AddComponent<SkillObjectPose>();
        pose.Record(object.GetTransform());
        return pose;
    }
    // Record stores the object itself before its children, so the front entry always exists.
    const Entry& Root() const { return _entries.front(); }
    /// Every descendant, depth first.
    std::span<const Entry> Descendants() const { return std::span(_entries).subspan(1); }

private:
    void Record(yk::Transform& transform) {
        Entry entry{yk::Ref<yk::Transform>(&transform), transform.LocalScale(), transform.LocalEulerAngles(), false};
        // An object without a sprite keeps flip at false.
        if (auto* sprite = transform.Owner().GetComponent<yk::stage::SpriteRenderer>()) entry.flip = sprite->FlipX();
        _entries.push_back(entry);
        for (int i = 0; i < transform.ChildCount(); ++i) Record(*transform.Child(i));
    }
    std::vector<Entry> _entries;
};
YK_COMPONENT(SkillObjectPose)

void PlayVoice(const std::shared_ptr<audio::AudioClip>& clip) {
    if (!clip) return;
    auto* manager = GameManager::Instance();
    if (auto* sound = manager ? manager->SoundManager() : nullptr) sound->PlayVoice(clip, false);
}

/// Destroys the object after that many frames, unless it has been parked or reused by then.
void DestroyAfterFrames(yk::Component& owner, yk::Component& spawned, int frames) {
    // A lifetime of 0 sets no time limit here.
    if (frames == 0) return;
    yk::Ref<yk::Component> target(&spawned);
    // A live reference does not show which spawn it belongs to, since a pooled object survives
    // being reused. The activation epoch taken now is compared when the delay is over.
    const std::uint32_t epoch = spawned.ActivationEpoch();
    AfterFrames(owner, frames, [target, epoch] {
        if (target && target->ActivationEpoch() == epoch) yk::Destroy(&target->Owner());
    });
}

}  // namespace

YK_COMPONENT(ComboSkill)

void ComboSkill::AnimationData::PreprocessEffectData::Describe(yk::Type<PreprocessEffectData>& type) {
    type.Field("Index", &PreprocessEffectData::Index).Field("DelayFrame", &PreprocessEffectData::DelayFrame);
}

void ComboSkill::AnimationData::EffectData::Describe(yk::Type<EffectData>& type) {
    type.Field("FXPrefab", &EffectData::FXPrefab)
        .Field("DamageMulti", &EffectData::DamageMulti)
        .Field("SpawnBoneName", &EffectData::SpawnBoneName)
        .Field("DelayFrame", &EffectData::DelayFrame)
        .Field("LifeTimeFrame", &EffectData::LifeTimeFrame)
        .Field("Scale", &EffectData::Scale)
        .Field("Rotation", &EffectData::Rotation)
        .Field("SpawnOffsetX", &EffectData::SpawnOffsetX)
        .Field("SpawnOffsetY", &EffectData::SpawnOffsetY);
}

void ComboSkill::AnimationData::ProjectileData::Describe(yk::Type<ProjectileData>& type) {
    type.Field("ProjectileObj", &ProjectileData::ProjectileObj)
        .Field("DamageMulti", &ProjectileData::DamageMulti)
        .Field("Direction", &ProjectileData::Direction)
        .Field("Speed", &ProjectileData::Speed)
        .Field("SpawnBoneName", &ProjectileData::SpawnBoneName)
        .Field("DelayFrame", &ProjectileData::DelayFrame)
        .Field("LifeTimeFrame", &ProjectileData::LifeTimeFrame)
        .Field("Scale", &ProjectileData::Scale)
        .Field("Rotation", &ProjectileData::Rotation)
        .Field("SpawnOffsetX", &ProjectileData::SpawnOffsetX)
        .Field("SpawnOffsetY", &ProjectileData::SpawnOffsetY);
}

void ComboSkill::AnimationData::SoundEffectData::Describe(yk::Type<SoundEffectData>& type) {
    type.Field("Clip", &SoundEffectData::Clip).Field("DelayFrame", &SoundEffectData::DelayFrame);
}

void ComboSkill::AnimationData::Describe(yk::Type<AnimationData>& type) {
    type.Field("AnimationName", &AnimationData::AnimationName)
        .Field("AnimationSpeed", &AnimationData::AnimationSpeed)
        .Field("AnimStartSec", &AnimationData::AnimStartSec)
        .Field("AnimEndSec", &AnimationData::AnimEndSec)
        .Field("DisableRigHitbox", &AnimationData::DisableRigHitbox)
        .Field("WithDash", &AnimationData::WithDash)
        .Field("DashPower", &AnimationData::DashPower)
        .Field("IsLoop", &AnimationData::IsLoop)
        .Field("LoopCount", &AnimationData::LoopCount)
        .Field("PreprocessEffects", &AnimationData::PreprocessEffects)
        .Field("Effects", &AnimationData::Effects)
        .Field("ProjectileDataList", &AnimationData::ProjectileDataList)
        .Field("SoundVoiceEffectDatas", &AnimationData::SoundVoiceEffectDatas)
        .Field("SoundSeEffectDatas", &AnimationData::SoundSeEffectDatas);
}

void ComboSkill::Describe(yk::Type<ComboSkill>& type) {
    // The base call brings in the fields described by AtackSkill, here the magic cost.
    type.Base<AtackSkill>()
        .Field("_animationState", &ComboSkill::_animationState)
        .Field("_invulnerabilityDuration", &ComboSkill::_invulnerabilityDuration)
        .Field("_cooldownDuration", &ComboSkill::_cooldownSeconds)
        .Field("SlotType", &ComboSkill::SlotType);
}

// ---- Set-up

void ComboSkill::Awake() {
    // When the dash time is over the body is stopped and isDash cleared; with the flag still set,
    // FixedUpdate would write the dash velocity again on the next physics step.
    _duration.CountdownEnd.Add([this](const void*, const EventActionArgs&) {
        if (auto* physics = HasPlayer() ? _player->CharacterPhysics() : nullptr) physics->SetVelocity(0, 0);
        isDash = false;
    });
    // One wait object serves every use of the skill, which is why InvulnerabilityRoutine resets it
    // before waiting.
    _hitboxDisableWait = std::make_unique<WaitForWorldSeconds>(_invulnerabilityDuration);
    auto* player = Owner().GetComponentInParent<Player>(true);
    yk::GameObject& root = player ? player->Owner() : Owner();
    for (auto* collider : root.GetComponentsInChildren<ColliderDamage>(true)) _colliderDamages.emplace_back(collider);
}

void ComboSkill::Initialize(IPlayerModules& player) {
    AtackSkill::Initialize(player);
}

void ComboSkill::Start() {
    _cooldownDuration.SetStartTime(_cooldownSeconds);
    // Apart from its starting value, this is what makes the skill usable again after OnTrigger has
    // cleared the flag.
    _cooldownDuration.CountdownEnd.Add([this](const void*, const EventActionArgs&) { _canUseSkill = true; });
}

void ComboSkill::ConnectEvents() {
    auto* controller = Owner().GetComponentInParent<IPrimarySkillController>(true);
    if (!controller) return;
    EventAction<EventActionArgs>* call = nullptr;
    switch (SlotType) {
        case SlotTypes::Primary: call = &controller->PrimarySkillCall(); break;
        case SlotTypes::Secondary: call = &controller->SecondarySkillCall(); break;
        case SlotTypes::Tertiary: call = &controller->TertiarySkillCall(); break;
    }
    // A slot value outside the three cases leaves the skill unconnected.
    if (!call) return;
    _trigger = yk::Ref<yk::Component>(dynamic_cast<yk::Component*>(controller));
    yk::Ref<ComboSkill> self(this);
    _triggerListener = call->Add([self](const void*, const EventActionArgs&) {
        if (self) self->OnTrigger();
    });
}

void ComboSkill::OnDestroy() {
    auto* controller = dynamic_cast<IPrimarySkillController*>(_trigger.Get());
    if (!controller) return;
    controller->PrimarySkillCall().Remove(_triggerListener);
    controller->SecondarySkillCall().Remove(_triggerListener);
    controller->TertiarySkillCall().Remove(_triggerListener);
}

// ---- Frames

void ComboSkill::Update() {
    // Two clocks are in use: the dash follows the player's own time, the cooldown the runtime's.
    // Slowing only the player's time stretches the dash but not the cooldown.
    if (HasPlayer()) _duration.Tick(_player->Time()->DeltaTime());
    _cooldownDuration.Tick(yk::Runtime::Current().Time().deltaTime);
}

void ComboSkill::FixedUpdate() {
    if (!isDash || !HasPlayer()) return;
    auto* physics = _player->CharacterPhysics();
    if (!physics) return;
    // Along the ground, as the ground dash: the vertical part is not mirrored by the facing.
    const glm::vec2 m = physics->MoveAlongGround();
    // With a power of 10, facing left and a ground direction of (0.8, 0.6), the velocity is (-8,
    // 6). It is written on each physics step, so it overrides other changes to the velocity during
    // the dash.
    physics->SetVelocity(_modifiedDashPower * _direction.x * m.x, _modifiedDashPower * m.y);
}

// ---- Use

float ComboSkill::FacingSign() const {
    if (!HasPlayer()) return 1;
    return _player->Facing().CurrentFacingDirection() == HorizontalDirection::Left ? -1.0f : 1.0f;
}

bool ComboSkill::MustAbort() const {
    // Having no player counts as a reason to abort, so callers that get false may use the player
    // and its state.
    if (!HasPlayer()) return true;
    return _state->IsDie() || _state->IsGoal() || !_player->Self().IsAlive();
}

void ComboSkill::OnTrigger() {
    if (!_canUseSkill || !HasPlayer() || _state->IsInBambooCannon()) return;
    ++GameplaySystem::PlayerSkillCount;
    // Stays false through the whole skill and the cooldown. As the cooldown is restarted in
    // EndSteps and Abort, its length counts from the end of the steps and not from the press.
    _canUseSkill = false;
    // The dash keeps the direction of the trigger even if the player turns; the spawns ask
    // FacingSign again when they appear.
    _direction = {FacingSign(), 0.0f};
    StartRoutine(InvulnerabilityRoutine());
    StartRoutine(StepRoutine());
}

yk::Routine ComboSkill::InvulnerabilityRoutine() {
    _player->Self().DisableHitboxes();
    _hitboxDisableWait->Reset();
    co_await *_hitboxDisableWait;
    // The player may have died, reached the goal or gone away during the wait, and in those cases
    // the hitboxes stay off.
    if (HasPlayer() && !MustAbort()) _player->Self().EnableHitboxes();
}

yk::Routine ComboSkill::StepRoutine() {
    Player& player = _player->Self();
    if (auto* physics = _player->CharacterPhysics()) physics->SetVelocity(0, 0);
    _state->SetWaitForBehaviour(true);
    player.BecomeInvulnerable(true);
    // Also blocks the basic attacks, because CombatController::CallUpdate returns early while
    // CanAttack is false.
    _state->SetCanAttack(false);
    _running = true;
    for (int i = 0; i < static_cast<int>(_animationState.size()); ++i) {
        if (MustAbort()) {
            Abort();
            co_return;
        }
        // This reference is held across the waits below, so the step list must not be changed
        // while the routine runs.
        const AnimationData& step = _animationState[i];
        // Holds for one step only, as the followers are enabled again at the end of each.
        if (step.DisableRigHitbox) SetFollowersEnabled(false);
        // Both values must be set before the animation starts, because its listener compares the
        // step and raises the counter.
        _currentStep = i;
        _completions = 0;
        // Lets each step strike targets that an earlier step has already struck.
        for (auto& collider : _colliderDamages)
            if (collider) collider->ResetIgnoreList();

        auto entry =
            _player->Animation() ? _player->Animation()->DoSkillStep(step.AnimationName, step.IsLoop) : nullptr;
        if (entry) {
            yk::Ref<ComboSkill> self(this);
            entry->complete.AddListener([self, i](const yk::anim::TrackEntry::Handle&) {
                // Ignores an entry from an earlier step, or one that completes after the skill has
                // ended.
                if (!self || self->_currentStep != i || !self->_running) return;
                ++self->_completions;
                // Adds the spawns of the further passes. With a LoopCount of 3, the first set
                // comes from the routine; completion 1 finds 3 and spawns, completion 2 finds 2
                // and spawns, completion 3 finds 1 and does not. That makes three sets for three
                // passes, while sounds and preparations are started once.
                if (self->_currentLoopCount < 2) return;
                self->SpawnAll(self->_animationState[i]);
                --self->_currentLoopCount;
            });
            // A 0 in any of these three fields leaves the entry's own start, end or speed in
            // place.
            if (step.AnimStartSec != 0) entry->SetAnimationStart(step.AnimStartSec);
            if (step.AnimEndSec != 0) entry->SetAnimationEnd(step.AnimEndSec);
            if (step.AnimationSpeed != 0) entry->SetTimeScale(step.AnimationSpeed);
        }
        if (step.WithDash) {
            // The player's dash modifier scales the power: 5 at a modifier of 1.2 gives 6. The
            // dash lasts as long as _duration, not as long as the step, so it can reach into the
            // next one.
            _modifiedDashPower = step.DashPower * _player->Modifiers().DashDistance;
            _duration.Reset();
            isDash = true;
        }
        ShowPreparation(step);
        SpawnAll(step);
        PlaySounds(step);

        // A looping step with a count of 0 or less still plays once.
        const int passes = step.IsLoop ? std::max(1, step.LoopCount) : 1;
        _currentLoopCount = step.IsLoop ? passes : 0;
        // Without an entry no completion could ever arrive, so the wait is skipped and the step
        // lasts just the one frame below.
        while (_completions < passes && entry) {
            if (MustAbort()) {
                Abort();
                co_return;
            }
            co_await yk::NextFrame{};
        }
        co_await yk::NextFrame{};
        // Hides what this step showed before the next one begins.
        HidePreparation();
        SetFollowersEnabled(true);
    }
    EndSteps();
    co_await yk::NextFrame{};
}

void ComboSkill::EndSteps() {
    // Cleared first, so that a late completion no longer counts and OnDisable has nothing left to
    // undo.
    _running = false;
    _currentStep = -1;
    _cooldownDuration.Reset();
    _state->SetWaitForBehaviour(false);
    _player->Self().BecomeInvulnerable(false);
    _state->SetCanAttack(true);
}

void ComboSkill::Abort() {
    _running = false;
    _currentStep = -1;
    _currentLoopCount = 0;
    // A dash can still be running at this point; with isDash left set, FixedUpdate would go on
    // driving the body.
    if (isDash) {
        isDash = false;
        _duration.EndTime(false);
    }
    HidePreparation();
    SetFollowersEnabled(true);
    // The player itself may be the thing that is missing, so its state is only touched after this
    // test.
    if (HasPlayer()) {
        _player->Self().BecomeInvulnerable(false);
        _state->SetCanAttack(true);
    }
    _cooldownDuration.Reset();
}

void ComboSkill::OnDisable() {
    // Deactivation stops the routines; what they would have put back is put back here.
    if (!_running) return;
    // This also stops InvulnerabilityRoutine, which would have turned the hitboxes on again. Abort
    // does not do that, hence the call after it, under the same condition as in the routine.
    StopAllRoutines();
    Abort();
    if (HasPlayer() && !MustAbort()) _player->Self().EnableHitboxes();
}

void ComboSkill::SetFollowersEnabled(bool enabled) {
    if (!HasPlayer()) return;
    for (auto& follower : _player->Self().BoundingBoxFollowers())
        if (follower) follower->SetEnabled(enabled);
}

void ComboSkill::HidePreparation() {
    if (!HasPlayer()) return;
    // Goes over all of the player's preparation effects, so it needs no record of which ones the
    // step switched on.
    for (auto& effect : _player->Self().PreprocessEffects())
        if (effect) effect->SetActive(false);
}

// ---- Spawns and sounds

void ComboSkill::ShowPreparation(const AnimationData& step) {
    for (const auto& preparation : step.PreprocessEffects) {
        // A negative index must be dropped before the cast, which would turn it into a huge
        // unsigned number. The upper bound is tested in the delayed call, against the list as it
        // is then.
        if (preparation.Index < 0) continue;
        const auto index = static_cast<std::size_t>(preparation.Index);
        yk::Ref<ComboSkill> self(this);
        // This delay is counted in real frames, while spawns and sounds turn theirs into seconds
        // through kFrame.
        AfterFrames(*this, preparation.DelayFrame, [self, index] {
            if (!self || !self->HasPlayer()) return;
            const auto& effects = self->_player->Self().PreprocessEffects();
            if (index < effects.size() && effects[index]) effects[index]->SetActive(true);
        });
    }
}

void ComboSkill::SpawnAll(const AnimationData& step) {
    yk::Ref<ComboSkill> self(this);
    // Each delayed call keeps its own copy of the data, so it does not depend on the step list
    // later. A DelayFrame of 12 becomes 12 / 60 = 0.2 scaled seconds.
    for (const auto& effect : step.Effects)
        AfterScaledSeconds(*this, static_cast<float>(effect.DelayFrame) * kFrame, [self, effect] {
            if (self) self->SpawnEffect(effect);
        });
    for (const auto& projectile : step.ProjectileDataList)
        AfterScaledSeconds(*this, static_cast<float>(projectile.DelayFrame) * kFrame, [self, projectile] {
            if (self) self->SpawnProjectile(projectile);
        });
}

void ComboSkill::PlaySounds(const AnimationData& step) {
    for (const auto& sound : step.SoundSeEffectDatas) {
        // The clip is captured by itself, as playing it needs nothing from the skill.
        auto clip = sound.Clip;
        AfterScaledSeconds(*this, sound.DelayFrame * kFrame, [clip] { PlaySe(clip); });
    }
    for (const auto& voice : step.SoundVoiceEffectDatas) {
        auto clip = voice.Clip;
        AfterScaledSeconds(*this, voice.DelayFrame * kFrame, [clip] { PlayVoice(clip); });
    }
}

glm::vec3 ComboSkill::Origin(const std::string& bone) const {
    const glm::vec3 own = GetTransform().Position();
    // Each case that gives no bone position falls back to the skill's own position: no bone name,
    // no player or animation, no valid skeleton, or a bone the skeleton does not have.
    if (bone.empty() || !HasPlayer() || !_player->Animation()) return own;
    auto* skeleton = _player->Animation()->SkeletonAnimation();
    if (!skeleton || !skeleton->Valid()) return own;
    return skeleton->BoneWorldPosition(bone).value_or(own);
}

void ComboSkill::SpawnEffect(const AnimationData::EffectData& data) {
    auto* effects = GameplaySystem::FXManager();
    if (!effects || !data.FXPrefab) return;
    const float s = FacingSign();
    const glm::vec3 origin = Origin(data.SpawnBoneName);
    // Only the horizontal offset is mirrored. Facing left from x = 4 with an offset of 1.5 gives
    // 2.5. The offsets are drawn anew for each spawn.
    const glm::vec3 position{origin.x + s * data.SpawnOffsetX.GenerateRandomValue(),
                             origin.y + data.SpawnOffsetY.GenerateRandomValue(), origin.z};
    FX* fx = effects->InstantiateFX(data.FXPrefab, position);
    if (!fx) return;
    const auto& pose = SkillObjectPose::Of(fx->Owner());
    const auto& root = pose.Root();
    // Built from the recorded scale: a root of 2 with a Scale of 1.5 facing left is -3 on every
    // spawn. Multiplying the current scale instead would make a reused object grow each time.
    fx->GetTransform().SetLocalScale({s * root.scale.x * data.Scale.x, root.scale.y * data.Scale.y, 1.0f});
    fx->GetTransform().SetLocalEulerAngles({data.Rotation.x, data.Rotation.y, s * data.Rotation.z});
    for (const auto& child : pose.Descendants()) {
        auto* transform = child.transform.Get();
        // A child with a box collider keeps the scale and flip it has.
        if (!transform || transform->Owner().GetComponent<yk::BoxCollider2D>()) continue;
        transform->SetLocalScale({s * child.scale.x * data.Scale.x, child.scale.y * data.Scale.y, 1.0f});
        // Facing left inverts the recorded flip and facing right restores it, so a child recorded
        // as flipped is unflipped on the left.
        if (auto* sprite = transform->Owner().GetComponent<yk::stage::SpriteRenderer>())
            sprite->SetFlipX(child.flip != (s < 0));
    }
    // The cast drops the fraction: a multiplier of 1.5 on a base damage of 25 is 37.5 and deals
    // 37.
    if (auto* dealer = fx->Owner().GetComponent<IPlayerSkillDamage>())
        dealer->SetAttackDamage(static_cast<std::int32_t>(data.DamageMulti * static_cast<float>(_damage.damage)));
    // A reused effect could still hold the targets of its last use and would pass over them.
    for (auto* collider : fx->Owner().GetComponentsInChildren<ColliderDamage>(true)) collider->ResetIgnoreList();
    DestroyAfterFrames(*this, *fx, data.LifeTimeFrame);
}

void ComboSkill::SpawnProjectile(const AnimationData::ProjectileData& data) {
    if (!data.ProjectileObj) return;
    const float s = FacingSign();
    const glm::vec3 origin = Origin(data.SpawnBoneName);
    // Mirrors the flight sideways only: (1, 0.5) becomes (-1, 0.5) when facing left.
    const glm::vec2 direction{s * data.Direction.x, data.Direction.y};
    const glm::vec2 position{origin.x + s * data.SpawnOffsetX.GenerateRandomValue(),
                             origin.y + data.SpawnOffsetY.GenerateRandomValue()};
    auto* shot =
        ProjectileLauncher::FireProjectile(data.ProjectileObj, Owner().GetScene(), position, direction, data.Speed);
    if (!shot) return;
    const auto& pose = SkillObjectPose::Of(shot->Owner());
    const auto& root = pose.Root();
    // Unlike an effect, the root of a projectile is not mirrored; the facing shows in the sprites
    // of its children.
    shot->GetTransform().SetLocalScale({root.scale.x * data.Scale.x, root.scale.y * data.Scale.y, 1.0f});
    shot->GetTransform().SetLocalEulerAngles(data.Rotation);
    for (const auto& child : pose.Descendants()) {
        auto* transform = child.transform.Get();
        auto* sprite = transform ? transform->Owner().GetComponent<yk::stage::SpriteRenderer>() : nullptr;
        if (!sprite) continue;
        sprite->SetFlipX(child.flip != (s < 0));
        // Uses the recorded angle, so 30 degrees turns into -30 facing left and is 30 again on the
        // next shot to the right.
        transform->SetLocalEulerAngles({child.euler.x, child.euler.y, s < 0 ? -child.euler.z : child.euler.z});
    }
    if (auto* dealer = shot->Owner().GetComponent<IPlayerSkillDamage>())
        dealer->SetAttackDamage(static_cast<std::int32_t>(data.DamageMulti * static_cast<float>(_damage.damage)));
    DestroyAfterFrames(*this, *shot, data.LifeTimeFrame);
}

}  // namespace TorvaneEngine
