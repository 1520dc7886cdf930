// The library's own, simpler sound module: music by name on one player and effects by name on pooled players, with
// total, music and effect volumes kept in a settings record and the player preferences. The game plays its sounds
// through the sound front instead; this module serves tools and scenes that want no groups.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "framework/util/singleton.h"
#include "platform/assets/template.h"
#include "platform/async/observable.h"
#include "platform/async/routine.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/objects/type.h"

namespace OrvLib::SoundManagement {

enum class SoundPlayState : std::int32_t { Stop = 0, Playing = 1, Pause = 2, Await = 3 };

/// The keys of the argument table of `SoundManager::PlaySoundEffect`; only the first three are read.
enum class HashParamSE : std::int32_t {
    Volume = 0,
    Delay = 1,
    Pitch = 2,
    IsLoopInfinity = 3,
    LoopCount = 4,
    FadeInTime = 5,
    FadeOutTime = 6,
    Is3dSound = 7,
    SoundPosition = 8,
    ChaseObject = 9,
    MinDistance = 10,
    MaxDistance = 11,
    OnStartBefore = 12,
    OnStart = 13,
    OnComplete = 14,
    OnCompleteAfter = 15,
};

class SoundEffectPlayer;

/// The module's settings: the effect player template, the output groups and the three volumes.
struct SoundScriptable {
    static void Describe(yk::Type<SoundScriptable>& type);
    static constexpr const char* SaveKeyVolumeTotal = "VolumeTotal";
    static constexpr const char* SaveKeyVolumeBgm = "VolumeBgm";
    static constexpr const char* SaveKeyVolumeSe = "VolumeSe";

    yk::TemplateRef _soundEffectTemplate;
    /// Names of the outputs; every sound of this build goes to the one device mix.
    std::string _soundEffectMixer, _bgmMixer;
    float _volumeBGM = 0.5f;
    float _volumeSe = 0.5f;
    float _volumeTotal = 1.0f;
    bool _isChangeToSave = false;
};

/// The clips that a scene offers by name.
struct SoundAssetInScene {
    static void Describe(yk::Type<SoundAssetInScene>& type);
    std::vector<std::shared_ptr<audio::AudioClip>> _backGroundMusics;
    std::vector<std::shared_ptr<audio::AudioClip>> _soundEffects;
};

/// What both players share: a state, a volume, a start delay, callbacks and a fade factor that scaled-time fades
/// drive. Loudness is written to the source at the start of each pass and at every fade step.
class BaseAudio : public yk::Component {
public:
    static void Describe(yk::Type<BaseAudio>& type);

    float Volume() const { return _volume; }
    void SetVolume(float volume);
    SoundPlayState CurrentState = SoundPlayState::Stop;
    yk::Ref<audio::AudioSource> Source;
    float Delay = 0;
    bool IsLoop = false;
    std::function<void()> OnStartBefore, OnStart, OnCompleted, OnCompletedAfter;
    float FadeVolume = 1;
    float FadeInTime = 0, FadeOutTime = 0, WaitTimeFadeIn = 0, WaitTimeFadeOut = 0;
    float WaitTime = 0;
    std::shared_ptr<audio::AudioClip> Clip;

    virtual void ChangeVolume() {}
    virtual void Stop() {}

    void FadeIn(float fadeTime, float waitTime);
    void FadeOut(float fadeTime, float waitTime);
    /// Ends the play routine.
    void Dispose();
    /// Ends the fade routine.
    void DisposeFade();
    void ChangeCurrentState(SoundPlayState state) { CurrentState = state; }
    bool EqualCurrentState(SoundPlayState state) const { return CurrentState == state; }

    void Awake() override;

protected:
    /// The clip's length in seconds, 0 without one.
    float ClipLength() const;
    /// The play position as a fraction of the clip, 0 while stopped or waiting.
    float PlayedFraction() const;
    void StartPlay(yk::Routine routine);

    float _volume = 1;
    yk::RoutineHandle FadeDispose;
    yk::RoutineHandle PlayDispose;

private:
    static yk::Routine Fade(BaseAudio* self, float fadeTime, float waitTime, bool in);
};

class BackGroundMusicPlayer : public BaseAudio {
public:
    static void Describe(yk::Type<BackGroundMusicPlayer>& type) { type.Base<BaseAudio>(); }

    void Init();
    void Play();
    void Stop() override;
    void Pause();
    void Resume();
    void ChangeVolume() override;
    bool IsActive() const { return CurrentState != SoundPlayState::Stop; }
    bool IsPlaying() const { return CurrentState == SoundPlayState::Playing; }
    float Length() const { return PlayedFraction(); }

private:
    static yk::Routine PlayRoutine(BackGroundMusicPlayer* self);
    /// Stops the source, the play routine and the fade at once.
    void StopNow();

    SoundPlayState _previousState = SoundPlayState::Stop;
};

class SoundEffectPlayer : public BaseAudio {
public:
    static void Describe(yk::Type<SoundEffectPlayer>& type) { type.Base<BaseAudio>(); }

    yk::Ref<yk::GameObject> ChaseObject;
    float Pitch = 1;
    std::int32_t LoopCount = 0;

    void Init();
    /// Completes when the first pass has finished.
    yk::Observable<yk::Unit> Play();
    void PlayEnd();
    void Stop() override;
    void Resume();
    void ChangeVolume() override;
    void ResetPlayer();
    /// Moves the player to its chase object; only when called, so an owner that wants it followed calls it.
    void PlayerUpdate();
    bool IsActive() const { return CurrentState != SoundPlayState::Stop; }
    bool IsPlaying() const { return CurrentState == SoundPlayState::Playing || CurrentState == SoundPlayState::Await; }
    float Length() const { return PlayedFraction(); }

    /// Called once the player has finished for good (played out or stopped): the pool takes it back then.
    void SetReleased(std::function<void()> released) { _released = std::move(released); }

private:
    static yk::Routine PlayRoutine(SoundEffectPlayer* self);
    void StartPass();
    void Release();

    std::shared_ptr<yk::Subject<yk::Unit>> _firstPass;
    std::function<void()> _released;
};

/// Effect players made on demand from a template under a parent; a returned player is rented again.
class SoundEffectPool {
public:
    SoundEffectPool(yk::TemplateRef prefab, yk::GameObject* parent) : _template(std::move(prefab)), _parent(parent) {}
    /// A free player, or a new copy of the template; none when the template makes no player.
    yk::Observable<yk::Ref<SoundEffectPlayer>> RentAsync();
    void Return(SoundEffectPlayer& player);

private:
    yk::TemplateRef _template;
    yk::Ref<yk::GameObject> _parent;
    std::vector<yk::Ref<SoundEffectPlayer>> _free;
};

class SoundManager : public Extensions::Behaviour::SingletonBehaviour<SoundManager> {
public:
    static void Describe(yk::Type<SoundManager>& type);

    yk::Ref<BackGroundMusicPlayer> MainBgmPlayer;
    SoundScriptable SoundData;
    SoundAssetInScene SoundAssetInScene;

    float VolumeTotal() const { return SoundData._volumeTotal; }
    void SetVolumeTotal(float value);
    float VolumeBGM() const { return SoundData._volumeBGM; }
    void SetVolumeBGM(float value);
    float VolumeSe() const { return SoundData._volumeSe; }
    void SetVolumeSe(float value);

    /// None when the name is not a music clip of the scene; the music playing goes on then.
    BackGroundMusicPlayer* PlayBackgroundMusic(const std::string& _mainSoundName, float _volume = 1, float _delay = 0,
                                               bool _isLoop = true, float _fadeInTime = 0, float _fadeOutTime = 0,
                                               std::function<void()> _onMainStart = nullptr,
                                               std::function<void()> _onMainComplete = nullptr);
    void StopBGM();
    void PauseBGM();
    void ResumeBGM();

    /// Reads volume, delay and pitch from the table (float values); the player arrives later, so none is returned.
    SoundEffectPlayer* PlaySoundEffect(const std::string& soundName, const std::map<HashParamSE, std::any>& args);
    SoundEffectPlayer* PlaySoundEffect(const std::string& soundName, float volume, float delay = 0, float pitch = 1,
                                       bool isLoopInfinity = false, std::int32_t loopCount = 0, float fadeInTime = 0,
                                       float fadeOutTime = 0, bool is3dSound = false,
                                       glm::vec3 soundPosition = glm::vec3(0.0f), yk::GameObject* chaseObject = nullptr,
                                       std::function<void()> onStartBefore = nullptr,
                                       std::function<void()> onStart = nullptr,
                                       std::function<void()> onComplete = nullptr,
                                       std::function<void()> onCompleteAfter = nullptr);
    /// Effects stop on their own; these do nothing.
    void StopSoundEffect() {}
    void PauseSoundEffect() {}
    void ResumeSoundEffect() {}

    /// A missing key keeps the current value.
    void LoadVolume();
    void SaveVolume();

    void Awake() override;

private:
    void InitilizeClipDictionary();
    void AfterVolumeChange();

    std::map<std::string, std::shared_ptr<audio::AudioClip>> _clipSoundEffectDicctionary;
    std::map<std::string, std::shared_ptr<audio::AudioClip>> _clipBgmDicctionary;
    std::unique_ptr<SoundEffectPool> _soundEffectPool;
};

}  // namespace OrvLib::SoundManagement
