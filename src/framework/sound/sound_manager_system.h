// The mixer: sounds in named groups, each under a label with its own player, each loudness composed every frame from
// the sound's volume, its fade, the group's volume and the front's master volumes. Groups, players and sounds are
// objects under the front's object, so the hierarchy mirrors what plays.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/routine.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"

namespace Mirrorleaf {
class NovelSoundManager;
}

namespace OrvLib::Extensions {

/// A linear ramp stepped once per frame on scaled time. A ramp of length 0 has ended at once with its begin value.
class LinearValue {
public:
    void Init(float time, float valueBegin, float valueEnd);
    void Clear() { *this = {}; }
    void IncTime();
    bool IsEnd() const { return _timeCurrent >= _time; }
    float GetValue() const { return _valueCurrent; }

private:
    float _time = 0, _timeCurrent = 0, _valueBegin = 0, _valueEnd = 0, _valueCurrent = 0;
};

}  // namespace OrvLib::Extensions

namespace OrvLib::Modules {

enum class SoundPlayModes : std::int32_t { Add = 0, Replay = 1, NotPlaySame = 2 };
std::span<const std::pair<SoundPlayModes, const char*>> EnumNames(SoundPlayModes);

/// A story-engine file that holds a sound. The story file manager implements it; the mixer loads it itself.
class ISoundAssetFile {
public:
    struct SoundSetting {
        float IntroTime = 0;
        float Volume = 1;
    };
    virtual ~ISoundAssetFile() = default;
    /// The clip, once loaded; none before (or after a failed load).
    virtual std::shared_ptr<audio::AudioClip> Sound() const = 0;
    virtual std::string FileName() const = 0;
    virtual bool IsLoadEnd() const = 0;
    /// The sound row of the file's setting, when it is one.
    virtual std::optional<SoundSetting> SoundSettingData() const = 0;
    /// Keeps the file in use for as long as the object lives.
    virtual void AddReferenceComponent(yk::GameObject& object) = 0;
    /// Queues the load and counts `user` among the file's users; `Unuse` drops that.
    virtual void Load(const void* user) = 0;
    virtual void Unuse(const void* user) = 0;
};

/// One play request: a clip from the caller or a file that holds one, how to play it, and how loud.
class SoundData {
public:
    SoundData(std::shared_ptr<audio::AudioClip> clip, SoundPlayModes playmode, float playVolume, bool isLoop);
    SoundData(std::shared_ptr<ISoundAssetFile> file, SoundPlayModes playmode, float playVolume, bool isLoop);

    /// Read from the file until it has one.
    const std::shared_ptr<audio::AudioClip>& Clip();
    std::string Name() const;
    float Volume() const { return ResourceVolume * PlayVolume; }
    bool EnableIntroLoop() const { return IsLoop && IntroTime > 0; }
    bool HasSource() const { return _clip || File; }

    std::shared_ptr<ISoundAssetFile> File;
    SoundPlayModes PlayMode;
    float PlayVolume;
    bool IsLoop;
    float ResourceVolume = 1;
    float IntroTime = 0;
    std::string Tag;

private:
    std::shared_ptr<audio::AudioClip> _clip;
};

class ISoundManagerSystem {
public:
    virtual ~ISoundManagerSystem() = default;
    virtual void Init(Mirrorleaf::NovelSoundManager& soundManager, std::vector<std::string> saveStreamNameList) = 0;
    virtual void Play(const std::string& groupName, const std::string& label, SoundData soundData, float fadeInTime,
                      float fadeOutTime) = 0;
    virtual void Stop(const std::string& groupName, const std::string& label, float fadeTime) = 0;
    virtual void StopAll(float fadeTime) = 0;
    virtual void StopGroup(const std::string& groupName, float fadeTime) = 0;
    /// The label has a sound waiting, fading in or playing.
    virtual bool IsPlaying(const std::string& groupName, const std::string& label) = 0;
    /// Fades out the group's sounds that do not loop.
    virtual void StopGroupIgnoreLoop(const std::string& groupName, float fadeTime) = 0;
    virtual float GetGroupVolume(const std::string& groupName) = 0;
    virtual void SetGroupVolume(const std::string& groupName, float volume) = 0;
};

class SoundGroup;
class SoundAudioPlayer;

/// One started sound. Ended (by `End`) it counts as gone at once: not current, not playing, its start cancelled;
/// its object goes at the end of the frame.
class SoundAudio : public yk::Component {
public:
    enum class SoundStreamStatus : std::int32_t { None = 0, FadeIn = 1, Play = 2, FadeOut = 3 };

    void Init(SoundAudioPlayer& player, SoundData soundData);
    void Play(float fadeInTime, float delay);
    /// Fades from the current level to 0; at once for a time of 0 or less, or a sound not started or already fading.
    void FadeOut(float fadeTime);
    void End();
    float GetVolume() const;
    bool IsEqualClip(const std::shared_ptr<audio::AudioClip>& clip) const;
    bool IsPlaying() const;
    bool IsPlaying(const std::shared_ptr<audio::AudioClip>& clip) const;
    bool Waiting() const { return !_ended && status == SoundStreamStatus::None; }
    bool Ended() const { return _ended; }
    SoundStreamStatus Status() const { return status; }
    SoundData& Data() { return *_data; }
    audio::AudioSource* Source() const { return _audio0.Get(); }

    void Update() override;
    void LateUpdate() override;

private:
    yk::Routine Starting(float fadeInTime, float delay);
    void PlaySub(float fadeInTime);
    bool IsEndCurrentAudio() const;

    SoundStreamStatus status = SoundStreamStatus::None;
    yk::Ref<SoundAudioPlayer> _player;
    yk::Ref<audio::AudioSource> _audio0;
    Extensions::LinearValue fadeValue;
    std::optional<SoundData> _data;
    bool IsLoading = false;
    bool _ended = false;
};

/// The sounds of one label: side by side (`Add`) or one replacing the other (`Replay`, `NotPlaySame`).
class SoundAudioPlayer : public yk::Component {
public:
    void Init(std::string label, SoundGroup& group);
    void Play(SoundData data, float fadeInTime, float fadeOutTime);
    void Stop(float fadeTime);
    void StopIgnoreLoop(float fadeTime);
    bool IsPlaying() const;
    /// A sound has ended: it leaves the list; an emptied player of an auto-deleting group goes.
    void Remove(SoundAudio& audio);
    const std::string& Label() const { return _label; }
    SoundAudio* Audio() const { return _audio.Get(); }
    SoundGroup* Group() const { return _group.Get(); }
    std::vector<SoundAudio*> AudioList() const;

    void OnDestroy() override;

private:
    void PlayAdd(SoundData data, float fadeInTime);
    void PlayFade(SoundData data, float fadeInTime, float fadeOutTime, bool corssFade);
    SoundAudio& CreateNewAudio(SoundData soundData);

    yk::Ref<SoundAudio> _fadeOutAudio;
    std::vector<yk::Ref<SoundAudio>> _audioList;
    std::string _label;
    yk::Ref<SoundGroup> _group;
    yk::Ref<SoundAudio> _audio;
};

class SoundManagerSystem;

/// A named group of labelled players with its own volume. Groups laid out in advance keep their settings.
class SoundGroup : public yk::Component {
public:
    static void Describe(yk::Type<SoundGroup>& type) {
        type.Field("_autoDestoryPlayer", &SoundGroup::_autoDestoryPlayer)
            .Field("multiPlay", &SoundGroup::multiPlay)
            .Field("masterVolume", &SoundGroup::masterVolume)
            .Field("groupVolume", &SoundGroup::groupVolume);
    }

    void Init(SoundManagerSystem& soundManagerSystem);
    void Play(const std::string& label, SoundData data, float fadeInTime, float fadeOutTime);
    void Stop(const std::string& label, float fadeTime);
    void StopAll(float fadeTime);
    void StopAllIgnoreLoop(float fadeTime);
    bool IsPlaying(const std::string& label);
    SoundAudioPlayer* GetPlayer(const std::string& label);
    SoundAudioPlayer& GetPlayerOrCreateIfMissing(const std::string& label);
    SoundAudioPlayer& GetOnlyOnePlayer(const std::string& label, float fadeOutTime);
    /// The group's share of a sound's volume.
    float GetVolume(const std::string& tag) const;
    /// Forgets the label, if it still names this player (a successor under the label stays).
    void Remove(const std::string& label, const SoundAudioPlayer* player);
    Mirrorleaf::NovelSoundManager* SoundManager() const;

    bool AutoDestoryPlayer() const { return _autoDestoryPlayer; }
    void SetAutoDestoryPlayer(bool value) { _autoDestoryPlayer = value; }
    bool MultiPlay() const { return multiPlay; }
    void SetMultiPlay(bool value) { multiPlay = value; }
    float MasterVolume() const { return masterVolume; }
    void SetMasterVolume(float value) { masterVolume = value; }
    float GroupVolume() const { return groupVolume; }
    void SetGroupVolume(float value) { groupVolume = value; }
    std::vector<yk::Ref<SoundGroup>>& DuckGroups() { return _duckGroups; }
    std::size_t PlayerCount() const;

private:
    bool _autoDestoryPlayer = false;
    bool multiPlay = false;
    float masterVolume = 1;
    float groupVolume = 1;
    std::vector<yk::Ref<SoundGroup>> _duckGroups;
    std::map<std::string, yk::Ref<SoundAudioPlayer>> _playerList;
    float _duckVolume = 1;
    float _duckVelocity = 1;
    SoundManagerSystem* _system = nullptr;
};

/// The mixer behind the sound front.
class SoundManagerSystem final : public ISoundManagerSystem {
public:
    void Init(Mirrorleaf::NovelSoundManager& soundManager, std::vector<std::string> saveStreamNameList) override;
    void Play(const std::string& groupName, const std::string& label, SoundData soundData, float fadeInTime,
              float fadeOutTime) override;
    void Stop(const std::string& groupName, const std::string& label, float fadeTime) override;
    void StopAll(float fadeTime) override;
    void StopGroup(const std::string& groupName, float fadeTime) override;
    bool IsPlaying(const std::string& groupName, const std::string& label) override;
    void StopGroupIgnoreLoop(const std::string& groupName, float fadeTime) override;
    float GetGroupVolume(const std::string& groupName) override;
    void SetGroupVolume(const std::string& groupName, float volume) override;

    SoundGroup* GetGroup(const std::string& name);
    SoundGroup& GetGroupAndCreateIfMissing(const std::string& name);
    Mirrorleaf::NovelSoundManager* SoundManager() const;

private:
    std::map<std::string, yk::Ref<SoundGroup>> _groups;
    yk::Ref<yk::Component> _soundManager;
};

}  // namespace OrvLib::Modules
