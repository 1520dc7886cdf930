// The one place through which the game plays sound: music, ambience, character voices and effects become calls on
// the mixer with four fixed groups, default volumes and fade times, and per-character voice volumes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/sound/sound_manager_system.h"
#include "platform/objects/event.h"

namespace Mirrorleaf {

/// A master factor for every sound whose tag equals `Tag` (a character label, "Others", or "" for non-voices).
struct TaggedMasterVolume {
    static void Describe(yk::Type<TaggedMasterVolume>& type) {
        type.Field("Tag", &TaggedMasterVolume::Tag).Field("Volume", &TaggedMasterVolume::Volume);
    }
    std::string Tag;
    float Volume = 1;
};

/// The sound front. The mixer is made on the first call of any kind (`OnCreateSoundSystem` first, whose listeners
/// may install another), so the group objects under this object appear with the first sound or volume call.
class NovelSoundManager : public yk::Component {
public:
    using Clip = std::shared_ptr<audio::AudioClip>;
    using File = std::shared_ptr<OrvLib::Modules::ISoundAssetFile>;
    using SoundPlayModes = OrvLib::Modules::SoundPlayModes;

    static constexpr const char* IdBgm = "Bgm";
    static constexpr const char* IdAmbience = "Ambience";
    static constexpr const char* IdVoice = "Voice";
    static constexpr const char* IdSe = "Se";
    static constexpr const char* TaggedMasterVolumeOthers = "Others";

    static void Describe(yk::Type<NovelSoundManager>& type);

    SoundPlayModes VoicePlayMode() const { return _voicePlayMode; }
    void SetVoicePlayMode(SoundPlayModes mode) { _voicePlayMode = mode; }
    float DefaultVolume() const { return _defaultVolume; }
    void SetDefaultVolume(float value) { TryChangeFloat(_defaultVolume, value); }
    float MasterVolume() const { return _masterVolume; }
    void SetMasterVolume(float value) { _masterVolume = value; }
    const std::vector<TaggedMasterVolume>& TaggedMasterVolumes() const { return _taggedMasterVolumes; }
    std::vector<TaggedMasterVolume>& TaggedMasterVolumes() { return _taggedMasterVolumes; }
    float DefaultFadeTime() const { return defaultFadeTime; }
    void SetDefaultFadeTime(float value) { TryChangeFloat(defaultFadeTime, value); }
    float DefaultVoiceFadeTime() const { return _defaultVoiceFadeTime; }
    void SetDefaultVoiceFadeTime(float value) { TryChangeFloat(_defaultVoiceFadeTime, value); }
    const std::string& CurrentVoiceCharacterLabel() const { return _currentVoiceCharacterLabel; }
    /// Raised once with the front, before the mixer is made.
    yk::Event<NovelSoundManager*>& OnCreateSoundSystem() { return _onCreateSoundSystem; }
    OrvLib::Modules::ISoundManagerSystem& System();
    void SetSystem(std::shared_ptr<OrvLib::Modules::ISoundManagerSystem> system) { _system = std::move(system); }

    void PlayBgm(Clip clip, bool isLoop);
    void PlayBgm(File file, float volume, float fadeInTime, float fadeOutTime);
    void StopBgm() { StopBgm(DefaultFadeTime()); }
    void StopBgm(float fadeTime);
    void PlayAmbience(File file, bool isLoop);
    void PlayAmbience(File file, bool isLoop, float fadeInTime, float fadeOutTime);
    void PlayAmbience(File file, float volume, bool isLoop, float fadeInTime, float fadeOutTime);
    void StopAmbience() { StopAmbience(DefaultFadeTime()); }
    void StopAmbience(float fadeTime);

    void PlayVoice(const std::string& characterLabel, File file);
    void PlayVoice(const std::string& characterLabel, File file, bool isLoop);
    void PlayVoice(const std::string& characterLabel, File file, float fadeInTime, float fadeOutTime);
    void PlayVoice(const std::string& characterLabel, File file, float volume, bool isLoop);
    void PlayVoice(const std::string& characterLabel, File file, float volume, bool isLoop, float fadeInTime,
                   float fadeOutTime);
    void PlayVoice(const std::string& characterLabel, Clip clip, bool isLoop);
    void PlayVoice(const std::string& characterLabel, Clip clip, bool isLoop, float fadeInTime, float fadeOutTime);
    void PlayVoice(Clip clip, bool isLoop);
    void StopVoice() { StopVoice(DefaultVoiceFadeTime()); }
    void StopVoice(float fadeTime);
    void StopVoiceIgnoreLoop() { StopVoiceIgnoreLoop(DefaultVoiceFadeTime()); }
    void StopVoiceIgnoreLoop(float fadeTime);
    bool IsPlayingVoice() { return IsPlayingVoice(CurrentVoiceCharacterLabel()); }
    bool IsPlayingVoice(const std::string& characterLabel);

    void PlaySe(Clip clip, bool isLoop, const std::string& label);
    void PlaySe(File file, const std::string& label, SoundPlayModes playMode, bool isLoop);
    /// An empty label becomes the name of the file's clip, so the file must hold it already.
    void PlaySe(File file, float volume, std::string label, SoundPlayModes playMode, bool isLoop);
    void StopSe(const std::string& label, float fadeTime);
    void StopSeAll(float fadeTime);

    void StopAll() { StopAll(DefaultFadeTime()); }
    void StopAll(float fadeTime);
    void StopGroups(const std::vector<std::string>& groups) { StopGroups(groups, DefaultFadeTime()); }
    void StopGroups(const std::vector<std::string>& groups, float fadeTime);
    void SetGroupVolume(const std::string& groupName, float volume);
    float GetGroupVolume(const std::string& groupName);

    /// The story engine's save interface: the front has no saved state.
    [[noreturn]] std::string SaveKey() const;
    [[noreturn]] void OnWrite(std::vector<std::uint8_t>& writer) const;
    [[noreturn]] void OnRead(const std::vector<std::uint8_t>& reader);

private:
    static void TryChangeFloat(float& field, float value);
    void PlayVoiceCore(const std::string& characterLabel, OrvLib::Modules::SoundData data, float fadeInTime,
                       float fadeOutTime);

    SoundPlayModes _voicePlayMode = SoundPlayModes::Replay;
    float _defaultVolume = 1;
    float _masterVolume = 1;
    std::vector<TaggedMasterVolume> _taggedMasterVolumes;
    float defaultFadeTime = 0.2f;
    float _defaultVoiceFadeTime = 0.05f;
    yk::Event<NovelSoundManager*> _onCreateSoundSystem;
    std::shared_ptr<OrvLib::Modules::ISoundManagerSystem> _system;
    bool _systemReady = false;
    std::string _currentVoiceCharacterLabel;
};

}  // namespace Mirrorleaf
