// A hero's combo skill: a template-driven list of steps, each an animation of the player's skeleton with its own
// timing, an optional dash, effects that deal damage, shots, preparation effects, sound effects and voices.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/player/combat/basic_attack.h"
#include "engine/world/range_codec.h"
#include "engine/world/rig_animation.h"
#include "framework/runtime/timers.h"
#include "platform/assets/template.h"
#include "platform/async/routine.h"
#include "platform/audio/audio_clip.h"

namespace TorvaneEngine {

class ColliderDamage;
class FX;

/// Fires from its slot's skill button (through the ground controller), unless it is cooling down or the character
/// rides the cannon. While its steps play the character is held, invulnerable and unable to attack; its hit boxes
/// are off for `_invulnerabilityDuration` of world time. The cool-down starts when the last step ends and runs on
/// engine time. A death, the goal or the skill's deactivation ends the steps at once and starts the cool-down.
/// Delayed spawns and sounds outlive the steps and end only with the skill object.
class ComboSkill final : public AtackSkill, public IEventModule, public IPlayerSkillObject {
public:
    enum class SlotTypes : std::int32_t { Primary = 0, Secondary = 1, Tertiary = 2 };

    struct AnimationData {
        struct PreprocessEffectData {
            int Index = 0;
            int DelayFrame = 0;
            static void Describe(yk::Type<PreprocessEffectData>& type);
        };
        struct EffectData {
            yk::TemplateRef FXPrefab;
            float DamageMulti = 1;
            std::string SpawnBoneName;
            int DelayFrame = 0;
            int LifeTimeFrame = 0;
            glm::vec2 Scale{1.0f, 1.0f};
            glm::vec3 Rotation{0.0f};
            OrvLib::Modules::RangeFloat SpawnOffsetX{0, 0};
            OrvLib::Modules::RangeFloat SpawnOffsetY{0, 0};
            static void Describe(yk::Type<EffectData>& type);
        };
        struct ProjectileData {
            yk::TemplateRef ProjectileObj;
            float DamageMulti = 1;
            glm::vec2 Direction{1.0f, 0.0f};
            float Speed = 0;
            std::string SpawnBoneName;
            int DelayFrame = 0;
            int LifeTimeFrame = 0;
            glm::vec2 Scale{1.0f, 1.0f};
            glm::vec3 Rotation{0.0f};
            OrvLib::Modules::RangeFloat SpawnOffsetX{0, 0};
            OrvLib::Modules::RangeFloat SpawnOffsetY{0, 0};
            static void Describe(yk::Type<ProjectileData>& type);
        };
        struct SoundEffectData {
            std::shared_ptr<audio::AudioClip> Clip;
            float DelayFrame = 0;
            static void Describe(yk::Type<SoundEffectData>& type);
        };

        std::string AnimationName;
        float AnimationSpeed = 0;
        float AnimStartSec = 0;
        float AnimEndSec = 0;
        bool DisableRigHitbox = false;
        bool WithDash = false;
        float DashPower = 0;
        bool IsLoop = false;
        int LoopCount = 0;
        std::vector<PreprocessEffectData> PreprocessEffects;
        std::vector<EffectData> Effects;
        std::vector<ProjectileData> ProjectileDataList;
        std::vector<SoundEffectData> SoundVoiceEffectDatas;
        std::vector<SoundEffectData> SoundSeEffectDatas;
        static void Describe(yk::Type<AnimationData>& type);
    };

    static void Describe(yk::Type<ComboSkill>& type);

    void Initialize(IPlayerModules& player) override;
    void ConnectEvents() override;
    void SetSlotType(int slot) override { SlotType = static_cast<SlotTypes>(slot); }
    const OrvLib::Modules::CountdownTimer& CoolDownTimer() const override { return _cooldownDuration; }
    const OrvLib::Modules::CountdownTimer& CooldownDuration() const { return _cooldownDuration; }
    bool CanUseSkill() const { return _canUseSkill; }
    void SetCanUseSkill(bool value) { _canUseSkill = value; }
    /// Steps are playing.
    bool IsRunning() const { return _running; }

    SlotTypes SlotType = SlotTypes::Primary;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnTrigger();
    yk::Routine InvulnerabilityRoutine();
    yk::Routine StepRoutine();
    /// The character has died or reached the goal: the steps may not go on.
    bool MustAbort() const;
    void EndSteps();
    void Abort();
    void ShowPreparation(const AnimationData& step);
    void SpawnAll(const AnimationData& step);
    void SpawnEffect(const AnimationData::EffectData& data);
    void SpawnProjectile(const AnimationData::ProjectileData& data);
    void PlaySounds(const AnimationData& step);
    glm::vec3 Origin(const std::string& bone) const;
    float FacingSign() const;
    void SetFollowersEnabled(bool enabled);
    void HidePreparation();

    std::vector<AnimationData> _animationState;
    float _invulnerabilityDuration = 0;
    float _cooldownSeconds = 1;
    OrvLib::Modules::CountdownTimer _cooldownDuration{1};
    float _modifiedDashPower = 0;
    OrvLib::Modules::CountdownTimer _duration{1};
    std::unique_ptr<WaitForWorldSeconds> _hitboxDisableWait;
    bool isDash = false;
    std::vector<yk::Ref<ColliderDamage>> _colliderDamages;
    int _currentStep = -1;
    int _currentLoopCount = 0;
    bool _canUseSkill = true;
    bool _running = false;
    int _completions = 0;
    yk::Ref<yk::Component> _trigger;
    int _triggerListener = 0;
};

}  // namespace TorvaneEngine
