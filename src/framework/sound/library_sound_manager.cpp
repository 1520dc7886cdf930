/*
 * Plays music on one player and sound effects on pooled ones. A request finds its clip by name,
 * fills in a player's fields and starts a routine that waits out the delay, starts the AudioSource
 * and counts off the clip's length. Each player keeps one play and one fade routine; starting
 * another of a kind stops the one before. An effect player returns to the pool through a callback
 * when its passes end or it is stopped. The manager's Awake must come before the first request,
 * since it builds the pool and the dictionaries.
 */
#include "framework/sound/library_sound_manager.h"

#include <algorithm>

#include "framework/debug.h"
#include "platform/assets/content.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/os/preferences.h"

namespace OrvLib::SoundManagement {
namespace {

float DeltaTime() {
    return yk::Runtime::Current().Time().deltaTime;
}

/// Counts scaled time in `*counter` until it reaches `seconds`.
yk::Routine WaitCounting(float* counter, float seconds) {
    *counter = 0;
    // Tested before the first wait, so 0 or less ends without losing a frame. Whole frames are
    // counted: 0.05 s at 0.02 s a frame ends at 0.06. The counter belongs to the caller and must
    // outlive the routine.
    while (*counter < seconds) {
        co_await yk::NextFrame{};
        *counter += DeltaTime();
    }
}

yk::Preferences* PlayerPreferences() {
    if (!yk::Runtime::Exists()) return nullptr;
    return yk::Runtime::Current().Services().TryResolve<yk::Preferences>().get();
}

const char* KeyName(HashParamSE key) {
    switch (key) {
        case HashParamSE::Volume: return "Volume";
        case HashParamSE::Delay: return "Delay";
        case HashParamSE::Pitch: return "Pitch";
        default: return "";
    }
}

}  // namespace

void SoundScriptable::Describe(yk::Type<SoundScriptable>& type) {
    type.Field("_soundEffectTemplate", &SoundScriptable::_soundEffectTemplate)
        .Field("_soundEffectMixer", &SoundScriptable::_soundEffectMixer)
        .Field("_bgmMixer", &SoundScriptable::_bgmMixer)
        .Field("_volumeBGM", &SoundScriptable::_volumeBGM)
        .Field("_volumeSe", &SoundScriptable::_volumeSe)
        .Field("_volumeTotal", &SoundScriptable::_volumeTotal)
        .Field("_isChangeToSave", &SoundScriptable::_isChangeToSave);
}

void SoundAssetInScene::Describe(yk::Type<SoundAssetInScene>& type) {
    type.Field("_backGroundMusics", &SoundAssetInScene::_backGroundMusics)
        .Field("_soundEffects", &SoundAssetInScene::_soundEffects);
}

// ---- both players ----

void BaseAudio::Describe(yk::Type<BaseAudio>& type) {
    type.Field("_volume", &BaseAudio::_volume);
}

void BaseAudio::Awake() {
    auto* source = Owner().GetComponent<audio::AudioSource>();
    if (!source) source = &Owner().AddComponent<audio::AudioSource>();
    Source = yk::Ref<audio::AudioSource>(source);
}

void BaseAudio::SetVolume(float volume) {
    // Stored only; the source gets the new value at the next ChangeVolume.
    _volume = std::clamp(volume, 0.0f, 1.0f);
}

float BaseAudio::ClipLength() const {
    return Clip ? Clip->Length() : 0.0f;
}

float BaseAudio::PlayedFraction() const {
    // While stopped or waiting, the source may still hold the time of an earlier clip, so its
    // clock is not asked. Otherwise 15 s into a 60 s clip gives 0.25; the length test below keeps
    // a missing clip from dividing by 0.
    if (CurrentState == SoundPlayState::Stop || CurrentState == SoundPlayState::Await) return 0;
    const auto* source = Source.Get();
    const float length = ClipLength();
    if (!source || length <= 0) return 0;
    return std::clamp(source->Time() / length, 0.0f, 1.0f);
}

void BaseAudio::StartPlay(yk::Routine routine) {
    Dispose();
    PlayDispose = StartRoutine(std::move(routine));
}

void BaseAudio::Dispose() {
    StopRoutine(PlayDispose);
    PlayDispose = {};
}

void BaseAudio::DisposeFade() {
    StopRoutine(FadeDispose);
    FadeDispose = {};
}

void BaseAudio::FadeIn(float fadeTime, float waitTime) {
    // Fading in and out share one handle, so a new fade ends the old one and two routines do not
    // write FadeVolume against each other.
    DisposeFade();
    FadeDispose = StartRoutine(Fade(this, fadeTime, waitTime, true));
}

void BaseAudio::FadeOut(float fadeTime, float waitTime) {
    DisposeFade();
    FadeDispose = StartRoutine(Fade(this, fadeTime, waitTime, false));
}

yk::Routine BaseAudio::Fade(BaseAudio* self, float fadeTime, float waitTime, bool in) {
    // A fade-in is silent from the start, its waiting time included; a fade-out leaves the volume
    // alone until the wait is over.
    if (in) {
        self->FadeVolume = 0;
        self->ChangeVolume();
    }
    float waited = 0;
    co_await WaitCounting(&waited, waitTime);
    for (float elapsed = 0;;) {
        // A fade time of 0 goes straight to the end value and avoids the division. With 2 s, half
        // a second in gives 0.25 for a fade-in and 0.75 for a fade-out.
        const float progress = fadeTime > 0 ? std::clamp(elapsed / fadeTime, 0.0f, 1.0f) : 1.0f;
        self->FadeVolume = in ? progress : 1 - progress;
        self->ChangeVolume();
        if (elapsed >= fadeTime) break;
        co_await yk::NextFrame{};
        elapsed += DeltaTime();
    }
    self->FadeDispose = {};  // this routine is ending: the stop below must not stop it mid-step
    if (!in) self->Stop();
}

// ---- music ----

void BackGroundMusicPlayer::Init() {
    CurrentState = SoundPlayState::Stop;
    if (auto* source = Source.Get()) {
        // PlayRoutine does the looping itself, so that OnStart and OnCompleted come round with
        // each pass.
        source->SetLoop(false);
        source->SetPlayOnAwake(false);
    }
    WaitTime = 0;
}

void BackGroundMusicPlayer::Play() {
    // A fade-out of the previous track must not reach this one.
    DisposeFade();
    // A fade cut short leaves FadeVolume part way, at 0.3 say, and the new track would start that
    // quiet.
    FadeVolume = 1;
    StartPlay(PlayRoutine(this));
}

yk::Routine BackGroundMusicPlayer::PlayRoutine(BackGroundMusicPlayer* self) {
    self->CurrentState = SoundPlayState::Stop;
    co_await WaitCounting(&self->WaitTime, self->Delay);
    self->CurrentState = SoundPlayState::Playing;
    for (;;) {
        if (self->OnStart) self->OnStart();
        auto* source = self->Source.Get();
        if (source) {
            source->SetClip(self->Clip);
            source->SetTime(0);
        }
        self->ChangeVolume();
        // A fade starts from silence, so it is set going before the source; looped music fades in
        // again on each pass.
        if (self->FadeInTime > 0) self->FadeIn(self->FadeInTime, self->WaitTimeFadeIn);
        if (source) source->Play();
        co_await WaitCounting(&self->WaitTime, self->ClipLength());
        // Set before the callback, so that OnCompleted finds the player stopped; a looping track
        // stays Playing.
        if (!self->IsLoop) self->CurrentState = SoundPlayState::Stop;
        if (self->OnCompleted) self->OnCompleted();
        if (!self->IsLoop) break;
    }
}

void BackGroundMusicPlayer::StopNow() {
    Dispose();
    if (auto* source = Source.Get()) source->Stop();
    DisposeFade();
}

void BackGroundMusicPlayer::Stop() {
    CurrentState = SoundPlayState::Stop;
    StopNow();
}

void BackGroundMusicPlayer::Pause() {
    if (CurrentState != SoundPlayState::Playing && CurrentState != SoundPlayState::Await) return;
    _previousState = CurrentState;
    CurrentState = SoundPlayState::Pause;
    // The play routine has to end here, or it would go on counting the clip's length during the
    // pause and report completion.
    Dispose();
    if (auto* source = Source.Get()) source->Pause();
    DisposeFade();
}

void BackGroundMusicPlayer::Resume() {
    if (CurrentState != SoundPlayState::Pause) return;
    CurrentState = _previousState;
    StartPlay(PlayRoutine(this));
    if (auto* source = Source.Get()) source->UnPause();
    FadeIn(FadeInTime, 0);
}

void BackGroundMusicPlayer::ChangeVolume() {
    auto* source = Source.Get();
    if (!source) return;
    const auto* manager = SoundManager::Instance();
    const float bgm = manager ? manager->VolumeBGM() : 1.0f;
    const float total = manager ? manager->VolumeTotal() : 1.0f;
    // FadeVolume is a factor of its own, so a fade leaves the set volume untouched: 0.8 at half
    // fade with music at 0.5 and total 1 gives 0.2. Without a manager both shared factors are 1.
    source->SetVolume(_volume * FadeVolume * bgm * total);
}

// ---- effects ----

void SoundEffectPlayer::Init() {
    CurrentState = SoundPlayState::Stop;
    if (auto* source = Source.Get()) {
        source->SetLoop(false);
        source->SetPlayOnAwake(false);
    }
    WaitTime = 0;
    Owner().SetActive(false);
}

yk::Observable<yk::Unit> SoundEffectPlayer::Play() {
    // Init leaves the object inactive, so it is switched on before any routine is started on it.
    Owner().SetActive(true);
    CurrentState = SoundPlayState::Await;
    ChangeVolume();
    if (auto* source = Source.Get()) source->SetPitch(Pitch);
    if (OnStartBefore) OnStartBefore();
    Dispose();
    // Whoever still waits for the earlier pass gets a completion without a value, instead of
    // waiting for good.
    if (_firstPass) _firstPass->OnCompleted();
    _firstPass = std::make_shared<yk::Subject<yk::Unit>>();
    // Taken before the pass starts, because PlayRoutine empties _firstPass when the first pass is
    // over.
    auto observable = _firstPass->AsObservable();
    StartPass();
    return observable;
}

void SoundEffectPlayer::StartPass() {
    StartPlay(PlayRoutine(this));
}

yk::Routine SoundEffectPlayer::PlayRoutine(SoundEffectPlayer* self) {
    // Counted down as a pass begins: a LoopCount of 3 goes to 2, 1 and 0 and gives three passes,
    // while 1 or 0 gives one. IsLoop leaves the count alone, so a positive one never runs out.
    if (!self->IsLoop) --self->LoopCount;
    co_await WaitCounting(&self->WaitTime, self->Delay);
    if (self->OnStart) self->OnStart();
    self->CurrentState = SoundPlayState::Playing;
    if (auto* source = self->Source.Get()) {
        source->SetClip(self->Clip);
        source->Play();
    }
    // A higher pitch shortens the playing time: a 3 s clip at pitch 2 is over after 1.5 s. A pitch
    // of 0 or less counts no time and avoids the division.
    co_await WaitCounting(&self->WaitTime, self->Pitch > 0 ? self->ClipLength() / self->Pitch : 0.0f);
    if (self->OnCompleted) self->OnCompleted();
    // Taking the subject out makes the first pass the only one to signal; later passes find it
    // empty.
    if (auto first = std::exchange(self->_firstPass, nullptr)) {
        first->OnNext(yk::Unit{});
        first->OnCompleted();
    }
    if (self->LoopCount <= 0) {
        self->CurrentState = SoundPlayState::Stop;
        // The handle is dropped first, so nothing that PlayEnd sets off can stop this routine
        // while it is still running.
        self->PlayDispose = {};
        self->PlayEnd();
        co_return;
    }
    self->StartPass();
}

void SoundEffectPlayer::PlayEnd() {
    if (OnCompletedAfter) OnCompletedAfter();
    Owner().SetActive(false);
    CurrentState = SoundPlayState::Stop;
    // Last, because the pool may hand the player out again as soon as it is back.
    Release();
}

void SoundEffectPlayer::Stop() {
    if (CurrentState != SoundPlayState::Playing && CurrentState != SoundPlayState::Pause &&
        CurrentState != SoundPlayState::Await)
        return;
    if (auto* source = Source.Get()) source->Stop();
    Dispose();
    ResetPlayer();
}

void SoundEffectPlayer::Resume() {
    if (CurrentState != SoundPlayState::Pause) return;
    StartPass();
    CurrentState = SoundPlayState::Await;
    if (auto* source = Source.Get()) source->UnPause();
}

void SoundEffectPlayer::ResetPlayer() {
    Owner().SetActive(false);
    CurrentState = SoundPlayState::Stop;
    Release();
}

void SoundEffectPlayer::Release() {
    // The callback is emptied before it runs, so a second call does nothing and a rental returns
    // its player once.
    if (auto released = std::exchange(_released, nullptr)) released();
}

void SoundEffectPlayer::PlayerUpdate() {
    if (auto* target = ChaseObject.Get()) GetTransform().SetPosition(target->GetTransform().Position());
}

void SoundEffectPlayer::ChangeVolume() {
    auto* source = Source.Get();
    if (!source) return;
    const auto* manager = SoundManager::Instance();
    const float se = manager ? manager->VolumeSe() : 1.0f;
    const float total = manager ? manager->VolumeTotal() : 1.0f;
    source->SetVolume(_volume * FadeVolume * se * total);
}

yk::Observable<yk::Ref<SoundEffectPlayer>> SoundEffectPool::RentAsync() {
    while (!_free.empty()) {
        auto player = _free.back();
        _free.pop_back();
        // A pooled player may have been destroyed meanwhile; such entries are dropped and the next
        // is tried.
        if (player) return yk::Return(player);
    }
    yk::GameObject* object = _template.Instantiate(_parent.Get());
    auto* player = object ? object->GetComponent<SoundEffectPlayer>() : nullptr;
    if (!player) return yk::Return(yk::Ref<SoundEffectPlayer>());
    return yk::Return(yk::Ref<SoundEffectPlayer>(player));
}

void SoundEffectPool::Return(SoundEffectPlayer& player) {
    // No check for duplicates: Release sees to it that each rental comes back once.
    _free.emplace_back(&player);
}

// ---- the manager ----

void SoundManager::Describe(yk::Type<SoundManager>& type) {
    type.Field("MainBgmPlayer", &SoundManager::MainBgmPlayer)
        .Field("SoundData", &SoundManager::SoundData)
        .Field("SoundAssetInScene", &SoundManager::SoundAssetInScene);
}

void SoundManager::Awake() {
    SingletonBehaviour::Awake();
    // A second manager stops here and gets neither pool nor dictionaries, so its play requests
    // find nothing.
    if (Instance() != this) return;
    _soundEffectPool = std::make_unique<SoundEffectPool>(SoundData._soundEffectTemplate, &Owner());
    if (auto* music = MainBgmPlayer.Get()) music->Init();
    InitilizeClipDictionary();
}

void SoundManager::InitilizeClipDictionary() {
    // Rebuilt from nothing; of clips with the same name, emplace keeps the first.
    _clipSoundEffectDicctionary.clear();
    _clipBgmDicctionary.clear();
    for (const auto& clip : SoundAssetInScene._soundEffects)
        if (clip) _clipSoundEffectDicctionary.emplace(clip->Name(), clip);
    for (const auto& clip : SoundAssetInScene._backGroundMusics)
        if (clip) _clipBgmDicctionary.emplace(clip->Name(), clip);
}

void SoundManager::SetVolumeTotal(float value) {
    SoundData._volumeTotal = std::clamp(value, 0.0f, 1.0f);
    AfterVolumeChange();
}

void SoundManager::SetVolumeBGM(float value) {
    SoundData._volumeBGM = std::clamp(value, 0.0f, 1.0f);
    AfterVolumeChange();
}

void SoundManager::SetVolumeSe(float value) {
    SoundData._volumeSe = std::clamp(value, 0.0f, 1.0f);
    AfterVolumeChange();
}

void SoundManager::AfterVolumeChange() {
    if (SoundData._isChangeToSave) SaveVolume();
}

void SoundManager::SaveVolume() {
    auto* preferences = PlayerPreferences();
    if (!preferences) return;
    preferences->SetFloat(SoundScriptable::SaveKeyVolumeBgm, SoundData._volumeBGM);
    preferences->SetFloat(SoundScriptable::SaveKeyVolumeTotal, SoundData._volumeTotal);
    preferences->SetFloat(SoundScriptable::SaveKeyVolumeSe, SoundData._volumeSe);
    preferences->Save();
}

void SoundManager::LoadVolume() {
    auto* preferences = PlayerPreferences();
    if (!preferences) return;
    // The present value is passed as the fallback, so a volume that was never saved stays as it
    // is.
    SoundData._volumeTotal = preferences->GetFloat(SoundScriptable::SaveKeyVolumeTotal, SoundData._volumeTotal);
    SoundData._volumeBGM = preferences->GetFloat(SoundScriptable::SaveKeyVolumeBgm, SoundData._volumeBGM);
    SoundData._volumeSe = preferences->GetFloat(SoundScriptable::SaveKeyVolumeSe, SoundData._volumeSe);
}

BackGroundMusicPlayer* SoundManager::PlayBackgroundMusic(const std::string& _mainSoundName, float _volume, float _delay,
                                                         bool _isLoop, float _fadeInTime, float _fadeOutTime,
                                                         std::function<void()> _onMainStart,
                                                         std::function<void()> _onMainComplete) {
    // The name and the player are checked before anything stops, so a wrong name leaves the
    // current music playing.
    auto found = _clipBgmDicctionary.find(_mainSoundName);
    if (found == _clipBgmDicctionary.end()) {
        Debug::Log("BGM with that name does not exist :" + _mainSoundName);
        return nullptr;
    }
    auto* player = MainBgmPlayer.Get();
    if (!player) return nullptr;
    const float volume = std::clamp(_volume, 0.0f, 1.0f);
    // Comes before the fields are overwritten, since the fade-out time read there is that of the
    // ending track.
    StopBGM();
    player->FadeInTime = _fadeInTime;
    player->FadeOutTime = _fadeOutTime;
    player->Clip = found->second;
    player->IsLoop = _isLoop;
    player->Delay = _delay;
    player->SetVolume(volume);
    player->OnStart = std::move(_onMainStart);
    player->OnCompleted = std::move(_onMainComplete);
    player->Play();
    return player;
}

void SoundManager::StopBGM() {
    auto* player = MainBgmPlayer.Get();
    if (!player || player->EqualCurrentState(SoundPlayState::Stop)) return;
    // Set at once, though a fade may still be sounding, so a second call returns above and does
    // not start the fade over.
    player->ChangeCurrentState(SoundPlayState::Stop);
    if (player->FadeOutTime > 0)
        player->FadeOut(player->FadeOutTime, player->WaitTimeFadeOut);
    else
        player->Stop();
}

void SoundManager::PauseBGM() {
    if (auto* player = MainBgmPlayer.Get()) player->Pause();
}

void SoundManager::ResumeBGM() {
    if (auto* player = MainBgmPlayer.Get()) player->Resume();
}

SoundEffectPlayer* SoundManager::PlaySoundEffect(const std::string& soundName,
                                                 const std::map<HashParamSE, std::any>& args) {
    auto read = [&](HashParamSE key, float fallback) {
        auto found = args.find(key);
        if (found == args.end()) return fallback;
        // any_cast matches the exact type: an int 1 or a double 0.5 is reported and replaced by
        // the fallback. The pointer form returns null on a mismatch instead of throwing.
        if (const float* value = std::any_cast<float>(&found->second)) return *value;
        Debug::Log(std::string(KeyName(key)) + " type is different.");
        return fallback;
    };
    // Read one after the other, so that the reports of wrong types come in the order of the keys.
    const float volume = read(HashParamSE::Volume, 1);
    const float delay = read(HashParamSE::Delay, 0);
    const float pitch = read(HashParamSE::Pitch, 1);
    return PlaySoundEffect(soundName, volume, delay, pitch);
}

SoundEffectPlayer* SoundManager::PlaySoundEffect(const std::string& soundName, float volume, float delay, float pitch,
                                                 bool isLoopInfinity, std::int32_t loopCount, float, float,
                                                 bool is3dSound, glm::vec3 soundPosition, yk::GameObject* chaseObject,
                                                 std::function<void()> onStartBefore, std::function<void()> onStart,
                                                 std::function<void()> onComplete,
                                                 std::function<void()> onCompleteAfter) {
    auto found = _clipSoundEffectDicctionary.find(soundName);
    if (found == _clipSoundEffectDicctionary.end()) {
        Debug::LogWarning("Sound effect [" + soundName + "] not exist in dictionary!");
        return nullptr;
    }
    if (!_soundEffectPool) return nullptr;
    auto clip = found->second;
    yk::Ref<yk::GameObject> chase(chaseObject);
    yk::Ref<SoundManager> self(this);
    _soundEffectPool->RentAsync().Subscribe([=](const yk::Ref<SoundEffectPlayer>& rented) {
        auto* player = rented.Get();
        if (!player || !self) return;
        // A pooled player still carries its last rental: Init resets its state and the lines below
        // overwrite what the last request set.
        player->Init();
        player->SetVolume(volume);
        player->Clip = clip;
        player->Pitch = pitch;
        player->GetTransform().SetPosition(soundPosition);
        if (auto* source = player->Source.Get()) {
            // A 3D effect is heard from where it plays and fades out evenly by its max distance.
            source->SetSpatialBlend(is3dSound ? 1.0f : 0.0f);
            source->SetRolloffMode(is3dSound ? audio::AudioRolloffMode::Linear : audio::AudioRolloffMode::Logarithmic);
        }
        player->ChaseObject = chase;
        player->LoopCount = loopCount;
        player->Delay = delay;
        player->OnStartBefore = onStartBefore;
        player->OnStart = onStart;
        player->OnCompleted = onComplete;
        player->OnCompletedAfter = onCompleteAfter;
        player->IsLoop = isLoopInfinity;
        // Set before Play, as the end of the passes calls it. If the manager or its pool is gone
        // by then, the player is simply not returned.
        player->SetReleased([self, rented] {
            if (self && self->_soundEffectPool && rented) self->_soundEffectPool->Return(*rented.Get());
        });
        player->Play().Subscribe();
    });
    return nullptr;
}

YK_COMPONENT(BaseAudio)
YK_COMPONENT(BackGroundMusicPlayer)
YK_COMPONENT(SoundEffectPlayer)
YK_COMPONENT(SoundManager)

}  // namespace OrvLib::SoundManagement
