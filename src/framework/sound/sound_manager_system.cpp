/*
 * Carries a sound request down four levels: the mixer finds or makes the group, the group finds or
 * makes the player for the label, and the player makes one SoundAudio with its own object and
 * source. From then on the sound runs itself: Starting waits for delay and loading, PlaySub starts
 * the source, Update moves the fade and notices the end, and LateUpdate writes the volume. End
 * takes a sound out of its player, which may in turn take itself out of its group. Stopping can
 * therefore change the lists above it, so the stop loops work on copies.
 */
#include "framework/sound/sound_manager_system.h"

#include <algorithm>

#include "framework/debug.h"
#include "framework/sound/novel_sound_manager.h"
#include "framework/util/engine_utility.h"
#include "framework/util/mathf.h"
#include "platform/audio/audio_device.h"
#include "platform/objects/runtime.h"

namespace {
// A sound with an intro starts this long after the request, on the audio clock.
constexpr double kIntroLoopLead = 0.1;
// A position this close to the clip's end counts as the end.
constexpr float kEndMargin = 0.001f;
}  // namespace

namespace OrvLib::Extensions {

// A time of 0 pins the value at valueBegin, because IncTime then returns at once; PlaySub relies
// on this with Init(0, 1, 1) for a sound that needs no fade-in.
void LinearValue::Init(float time, float valueBegin, float valueEnd) {
    _time = time;
    _timeCurrent = 0;
    _valueBegin = valueBegin;
    _valueEnd = valueEnd;
    _valueCurrent = valueBegin;
}

void LinearValue::IncTime() {
    // Also keeps the division below away from a time of 0.
    if (!(_timeCurrent < _time)) return;
    // Capped at _time so that a long frame lands exactly on the end value. A 0.2 second fade from
    // 1 to 0 with frames of 0.15 gives 0.25 after the first (t is 0.75) and 0 after the second.
    _timeCurrent = std::min(_timeCurrent + yk::Runtime::Current().Time().deltaTime, _time);
    float t = std::clamp(_timeCurrent / _time, 0.0f, 1.0f);
    _valueCurrent = _valueBegin + (_valueEnd - _valueBegin) * t;
}

}  // namespace OrvLib::Extensions

namespace OrvLib::Modules {

using Extensions::Utility::EngineUtility;

YK_COMPONENT(SoundGroup)
YK_COMPONENT(SoundAudioPlayer)
YK_COMPONENT(SoundAudio)

std::span<const std::pair<SoundPlayModes, const char*>> EnumNames(SoundPlayModes) {
    // The array is static because the returned span only points at it.
    static constexpr std::pair<SoundPlayModes, const char*> names[] = {
        {SoundPlayModes::Add, "Add"}, {SoundPlayModes::Replay, "Replay"}, {SoundPlayModes::NotPlaySame, "NotPlaySame"}};
    return names;
}

// ---- SoundData ----

SoundData::SoundData(std::shared_ptr<audio::AudioClip> clip, SoundPlayModes playmode, float playVolume, bool isLoop)
    : PlayMode(playmode), PlayVolume(playVolume), IsLoop(isLoop), _clip(std::move(clip)) {}

// Takes just the settings from the file; the clip is left to Clip(), since the file may still have
// to load. Without settings, IntroTime and ResourceVolume keep their initial values.
SoundData::SoundData(std::shared_ptr<ISoundAssetFile> file, SoundPlayModes playmode, float playVolume, bool isLoop)
    : File(std::move(file)), PlayMode(playmode), PlayVolume(playVolume), IsLoop(isLoop) {
    if (File)
        if (auto setting = File->SoundSettingData()) {
            IntroTime = setting->IntroTime;
            ResourceVolume = setting->Volume;
        }
}

// A clip once found is kept, while a null result is asked for again on the next call. That lets
// Init call this before the file has loaded and PlaySub call it again afterwards.
const std::shared_ptr<audio::AudioClip>& SoundData::Clip() {
    if (!_clip && File) _clip = File->Sound();
    return _clip;
}

std::string SoundData::Name() const {
    if (File) return File->FileName();
    return _clip ? _clip->Name() : std::string();
}

// ---- SoundAudio ----

void SoundAudio::Init(SoundAudioPlayer& player, SoundData soundData) {
    _player = yk::Ref<SoundAudioPlayer>(player);
    _data.emplace(std::move(soundData));
    auto& source = Owner().AddComponent<audio::AudioSource>();
    // Starting and PlaySub decide when the source sounds, after the delay, the loading and the
    // first volume.
    source.SetPlayOnAwake(false);
    _audio0 = yk::Ref<audio::AudioSource>(source);
    source.SetClip(_data->Clip());
    // An intro plays once whole; the loop then repeats from the intro's end, joined on the audio clock.
    source.SetLoop(_data->IsLoop);
    if (_data->File) _data->File->AddReferenceComponent(Owner());
}

void SoundAudio::Play(float fadeInTime, float delay) {
    if (_ended) return;
    StartRoutine(Starting(fadeInTime, delay));
}

yk::Routine SoundAudio::Starting(float fadeInTime, float delay) {
    std::shared_ptr<ISoundAssetFile> file = _data->File;
    IsLoading = file && !file->IsLoadEnd();
    // Loading begins before the delay, so the two overlap: with a delay of 0.2 and a load of 0.5
    // seconds the sound starts after about 0.5, not 0.7.
    if (IsLoading) file->Load(this);
    if (delay > 0) co_await yk::WaitForSeconds{delay};
    if (IsLoading) {
        // The file is captured by value, so the condition holds its own share of it while it is
        // polled.
        co_await yk::WaitUntil{[file] { return file->IsLoadEnd(); }};
        // Pairs with the Load above. IsLoading remembers whether that call was made, so it is
        // cleared only after this block.
        file->Unuse(this);
    }
    IsLoading = false;
    PlaySub(fadeInTime);
}

void SoundAudio::PlaySub(float fadeInTime) {
    auto* source = _audio0.Get();
    const auto& clip = _data->Clip();
    if (!source || !clip) {
        End();  // nothing to play: it would never end by itself
        return;
    }
    // Set again because Init may have run before the file had a clip.
    source->SetClip(clip);
    if (fadeInTime > 0) {
        status = SoundStreamStatus::FadeIn;
        fadeValue.Init(fadeInTime, fadeValue.GetValue(), 1);
    } else {
        status = SoundStreamStatus::Play;
        fadeValue.Init(0, 1, 1);
    }
    // At the level its ramp starts from: a sound asked for during a frame's logic gets its first late step only in
    // the next frame, and would be mixed silent until then.
    source->SetVolume(GetVolume());
    // Without an audio device there is no clock to schedule on, so the sound takes the plain Play
    // and no loop start is set.
    if (_data->EnableIntroLoop() && audio::AudioDevice::Exists()) {
        // The loop start is counted in samples: an intro of 2.5 seconds at 44100 Hz gives 110250.
        // The product is taken in double because a float cannot hold every whole number above
        // 16777216.
        source->SetLoopStart(static_cast<std::int64_t>(static_cast<double>(_data->IntroTime) * clip->Frequency()));
        source->PlayScheduled(audio::AudioDevice::Current().DspTime() + kIntroLoopLead);
    } else {
        source->Play();
    }
}

void SoundAudio::FadeOut(float fadeTime) {
    if (_ended) return;
    // The ramp starts from the present level, so stopping halfway through a fade-in makes no jump.
    // A sound that is still waiting to start or is already fading out falls through to End, so a
    // second stop cuts the fade short.
    if (fadeTime > 0 && (status == SoundStreamStatus::FadeIn || status == SoundStreamStatus::Play)) {
        status = SoundStreamStatus::FadeOut;
        fadeValue.Init(fadeTime, fadeValue.GetValue(), 0);
        return;
    }
    End();
}

void SoundAudio::End() {
    // Raised first, which makes a second End do nothing and hides the sound from AudioList even
    // while its object still exists.
    if (std::exchange(_ended, true)) return;
    // Ends a Starting that is still waiting, so a sound stopped during its delay does not start
    // later.
    StopAllRoutines();
    if (auto* source = _audio0.Get()) source->Stop();
    if (auto* player = _player.Get()) player->Remove(*this);
    yk::Runtime::Current().Destroy(Owner());
}

// Worked out afresh on each call, so a change to a group, master or tagged volume reaches sounds
// already playing. A fade of 0.5, a data volume of 0.8 and a group result of 0.5 give 0.2; without
// a group that factor is 1.
float SoundAudio::GetVolume() const {
    auto* player = _player.Get();
    auto* group = player ? player->Group() : nullptr;
    return fadeValue.GetValue() * _data->Volume() * (group ? group->GetVolume(_data->Tag) : 1.0f);
}

// Compares the clip objects, not their names, and a null clip equals nothing.
bool SoundAudio::IsEqualClip(const std::shared_ptr<audio::AudioClip>& clip) const {
    auto* source = _audio0.Get();
    return source && clip && source->Clip() == clip;
}

bool SoundAudio::IsPlaying() const {
    return !_ended && (status == SoundStreamStatus::FadeIn || status == SoundStreamStatus::Play);
}

// Stricter than the form without a clip: a sound still fading in does not count, so a NotPlaySame
// request for its clip goes on to replace it.
bool SoundAudio::IsPlaying(const std::shared_ptr<audio::AudioClip>& clip) const {
    return !_ended && IsEqualClip(clip) && status == SoundStreamStatus::Play;
}

// A silent source alone is not proof of the end, so its position must also be at the clip's end,
// at 0 or at the intro's end. For a 3 second clip, 2.9995 counts as finished because 0.0005 is
// below the margin, while 1.2 normally does not.
bool SoundAudio::IsEndCurrentAudio() const {
    auto* source = _audio0.Get();
    if (!source || !source->Clip() || source->IsPlaying()) return false;
    float position = source->Time();
    return source->Clip()->Length() - position < kEndMargin || Approximately(position, 0) ||
           Approximately(position, _data->IntroTime);
}

void SoundAudio::Update() {
    if (_ended) return;
    switch (status) {
        case SoundStreamStatus::None: break;
        case SoundStreamStatus::FadeIn:
            fadeValue.IncTime();
            if (fadeValue.IsEnd()) status = SoundStreamStatus::Play;
            break;
        case SoundStreamStatus::Play:
            // The clip's end is looked for in this state alone: a 0.1 second clip with a 0.5
            // second fade-in is removed once the fade is over. A looping sound runs until it is
            // stopped or replaced.
            if (!_data->IsLoop && IsEndCurrentAudio()) End();
            break;
        case SoundStreamStatus::FadeOut:
            fadeValue.IncTime();
            if (fadeValue.IsEnd()) End();
            break;
    }
}

// Runs after Update, so the fade step of this frame is already in the value written.
void SoundAudio::LateUpdate() {
    auto* source = _audio0.Get();
    if (!source || _ended) return;
    float v = GetVolume();
    if (!Approximately(v, source->Volume())) source->SetVolume(v);
}

// ---- SoundAudioPlayer ----

void SoundAudioPlayer::Init(std::string label, SoundGroup& group) {
    _label = std::move(label);
    _group = yk::Ref<SoundGroup>(group);
    _audioList.clear();
}

// Returns a separate list, which lets Stop and StopIgnoreLoop walk it while End erases entries
// from _audioList. Sounds that have ended are left out.
std::vector<SoundAudio*> SoundAudioPlayer::AudioList() const {
    std::vector<SoundAudio*> live;
    for (auto& audio : _audioList)
        if (auto* a = audio.Get(); a && !a->Ended()) live.push_back(a);
    return live;
}

void SoundAudioPlayer::Play(SoundData data, float fadeInTime, float fadeOutTime) {
    switch (data.PlayMode) {
        case SoundPlayModes::Add: PlayAdd(std::move(data), fadeInTime); break;
        case SoundPlayModes::Replay: PlayFade(std::move(data), fadeInTime, fadeOutTime, true); break;
        case SoundPlayModes::NotPlaySame: {
            SoundAudio* current = Audio();
            // If the data has no clip yet, nothing matches and the request goes on to PlayFade.
            if (current && !current->Ended() && current->IsPlaying(data.Clip())) return;
            PlayFade(std::move(data), fadeInTime, fadeOutTime, false);
            break;
        }
    }
}

// The new sound does not become _audio, so a later Replay or NotPlaySame does not fade it out;
// Stop still reaches it through the list.
void SoundAudioPlayer::PlayAdd(SoundData data, float fadeInTime) {
    CreateNewAudio(std::move(data)).Play(fadeInTime, 0);
}

// Keeps at most one current and one outgoing sound. With a fadeOutTime of 0.5 and corssFade set,
// both sound together for that half second; without it the new one waits 0.5 seconds, until the
// old one is silent. With no current sound the new one starts without that wait.
void SoundAudioPlayer::PlayFade(SoundData data, float fadeInTime, float fadeOutTime, bool corssFade) {
    if (auto* fading = _fadeOutAudio.Get()) fading->End();  // cut without more fading
    _fadeOutAudio = {};
    SoundAudio* current = Audio();
    if (!current || current->Ended()) {
        SoundAudio& next = CreateNewAudio(std::move(data));
        _audio = yk::Ref<SoundAudio>(next);
        next.Play(fadeInTime, 0);
        return;
    }
    // The new sound is listed before the old one fades. A fade time of 0 ends the old one inside
    // FadeOut, and a player that destroys itself when empty would otherwise go while this method
    // still uses it.
    SoundAudio& next = CreateNewAudio(std::move(data));
    _fadeOutAudio = yk::Ref<SoundAudio>(current);
    // Moved on before FadeOut, because Remove clears _audio if it still points at the sound that
    // ends.
    _audio = yk::Ref<SoundAudio>(next);
    current->FadeOut(fadeOutTime);
    next.Play(fadeInTime, corssFade ? 0 : fadeOutTime);
}

SoundAudio& SoundAudioPlayer::CreateNewAudio(SoundData soundData) {
    // Read first, since the data is moved into the new sound below.
    std::string name = soundData.Name();
    auto& audio = EngineUtility::AddChildObjectComponent<SoundAudio>(GetTransform(), name);
    audio.Init(*this, std::move(soundData));
    _audioList.emplace_back(audio);
    return audio;
}

void SoundAudioPlayer::Stop(float fadeTime) {
    for (auto* audio : AudioList()) audio->FadeOut(fadeTime);
}

void SoundAudioPlayer::StopIgnoreLoop(float fadeTime) {
    for (auto* audio : AudioList())
        if (!audio->Data().IsLoop) audio->FadeOut(fadeTime);
}

// A sound that is waiting to start counts as playing; one that is fading out does not.
bool SoundAudioPlayer::IsPlaying() const {
    return std::ranges::any_of(AudioList(), [](SoundAudio* a) { return a->IsPlaying() || a->Waiting(); });
}

// Called from End. It also drops references to sounds whose objects are already gone, so the
// emptiness test below sees live sounds only.
void SoundAudioPlayer::Remove(SoundAudio& audio) {
    std::erase_if(_audioList, [&](const yk::Ref<SoundAudio>& a) { return a.Get() == &audio || !a; });
    if (_audio.Get() == &audio) _audio = {};
    if (_fadeOutAudio.Get() == &audio) _fadeOutAudio = {};
    auto* group = _group.Get();
    if (group && group->AutoDestoryPlayer() && AudioList().empty()) {
        // Gone from the group at once, so that a request in this frame makes a new player.
        group->Remove(_label, this);
        yk::Runtime::Current().Destroy(Owner());
    }
}

void SoundAudioPlayer::OnDestroy() {
    // Covers a player destroyed from elsewhere. After Remove has already taken it out, this second
    // call finds no entry or a newer player, and leaves that one alone.
    if (auto* group = _group.Get()) group->Remove(_label, this);
}

// ---- SoundGroup ----

void SoundGroup::Init(SoundManagerSystem& soundManagerSystem) {
    _system = &soundManagerSystem;
    _duckVolume = 1;
    _duckVelocity = 1;
}

Mirrorleaf::NovelSoundManager* SoundGroup::SoundManager() const {
    return _system ? _system->SoundManager() : nullptr;
}

std::size_t SoundGroup::PlayerCount() const {
    // Entries whose player has been destroyed may still be in the map and are not counted.
    return static_cast<std::size_t>(std::ranges::count_if(_playerList, [](auto& entry) { return bool(entry.second); }));
}

void SoundGroup::Play(const std::string& label, SoundData data, float fadeInTime, float fadeOutTime) {
    // With multiPlay, labels sound side by side; without it, a request for one label fades out the
    // players of the others. In both cases one label has one player, and the play mode decides
    // what happens within it.
    SoundAudioPlayer& player = multiPlay ? GetPlayerOrCreateIfMissing(label) : GetOnlyOnePlayer(label, fadeOutTime);
    player.Play(std::move(data), fadeInTime, fadeOutTime);
}

void SoundGroup::Stop(const std::string& label, float fadeTime) {
    if (auto* player = GetPlayer(label)) player->Stop(fadeTime);
}

void SoundGroup::StopAll(float fadeTime) {
    // A stop without a fade can end a player's last sound and erase the player from _playerList,
    // which would break a loop over the map itself. The copies are references, so a player
    // destroyed meanwhile tests as empty.
    std::vector<yk::Ref<SoundAudioPlayer>> players;
    for (auto& [label, player] : _playerList) players.push_back(player);
    for (auto& player : players)
        if (player) player->Stop(fadeTime);
}

void SoundGroup::StopAllIgnoreLoop(float fadeTime) {
    // Copied first for the same reason as in StopAll.
    std::vector<yk::Ref<SoundAudioPlayer>> players;
    for (auto& [label, player] : _playerList) players.push_back(player);
    for (auto& player : players)
        if (player) player->StopIgnoreLoop(fadeTime);
}

bool SoundGroup::IsPlaying(const std::string& label) {
    auto* player = GetPlayer(label);
    return player && player->IsPlaying();
}

SoundAudioPlayer* SoundGroup::GetPlayer(const std::string& label) {
    auto it = _playerList.find(label);
    return it == _playerList.end() ? nullptr : it->second.Get();
}

SoundAudioPlayer& SoundGroup::GetPlayerOrCreateIfMissing(const std::string& label) {
    if (auto* player = GetPlayer(label)) return *player;
    auto& player = EngineUtility::AddChildObjectComponent<SoundAudioPlayer>(GetTransform(), label);
    player.Init(label, *this);
    // Overwrites an entry left by a destroyed player, which GetPlayer reports as missing.
    _playerList[label] = yk::Ref<SoundAudioPlayer>(player);
    return player;
}

SoundAudioPlayer& SoundGroup::GetOnlyOnePlayer(const std::string& label, float fadeOutTime) {
    SoundAudioPlayer& player = GetPlayerOrCreateIfMissing(label);
    if (PlayerCount() >= 2) {
        std::vector<yk::Ref<SoundAudioPlayer>> others;
        for (auto& [other, ref] : _playerList)
            if (ref && ref.Get() != &player) others.push_back(ref);
        // The other players fade while the requested one starts, so with a fade of 0.05 two voices
        // overlap for that long. The wait of NotPlaySame applies only within one player.
        for (auto& other : others)
            if (other) other->Stop(fadeOutTime);
    }
    return player;
}

// Multiplies all the levels together: a group volume of 0.8, a master of 1, a front master of 0.5,
// one matching tag at 0.5 and no ducking give 0.2. Several entries with the same tag all apply,
// and the result is not clamped here.
float SoundGroup::GetVolume(const std::string& tag) const {
    float volume = groupVolume * masterVolume;
    if (auto* front = SoundManager()) {
        volume *= front->MasterVolume();
        for (const auto& tagged : front->TaggedMasterVolumes())
            if (tagged.Tag == tag) volume *= tagged.Volume;
    }
    return volume * _duckVolume;
}

void SoundGroup::Remove(const std::string& label, const SoundAudioPlayer* player) {
    auto it = _playerList.find(label);
    if (it == _playerList.end()) return;
    // A newer player may already hold this label when an older one is destroyed, so only the
    // caller's own entry or a dead one is erased.
    if (it->second && it->second.Get() != player) return;
    _playerList.erase(it);
}

// ---- SoundManagerSystem ----

void SoundManagerSystem::Init(Mirrorleaf::NovelSoundManager& soundManager, std::vector<std::string>) {
    // Keeps the front alone; a group is made when a sound or a volume first needs it.
    _soundManager = yk::Ref<yk::Component>(soundManager);
}

Mirrorleaf::NovelSoundManager* SoundManagerSystem::SoundManager() const {
    return dynamic_cast<Mirrorleaf::NovelSoundManager*>(_soundManager.Get());
}

// Gives null for an unknown name and for a destroyed group alike, and creates nothing.
SoundGroup* SoundManagerSystem::GetGroup(const std::string& name) {
    auto it = _groups.find(name);
    return it == _groups.end() ? nullptr : it->second.Get();
}

SoundGroup& SoundManagerSystem::GetGroupAndCreateIfMissing(const std::string& name) {
    if (auto* group = GetGroup(name)) return *group;
    auto* front = SoundManager();
    // Groups are children of the front, so Init must have run and the front must still exist.
    if (!front) throw std::logic_error("the mixer has no sound front");
    // A group already under the front is taken over with the settings it has; the ones chosen by
    // name below go only to groups made here.
    SoundGroup* group = Extensions::TransformExtensions::Find<SoundGroup>(front->GetTransform(), name);
    if (!group) {
        group = &EngineUtility::AddChildObjectComponent<SoundGroup>(front->GetTransform(), name);
        if (name == Mirrorleaf::NovelSoundManager::IdBgm || name == Mirrorleaf::NovelSoundManager::IdAmbience) {
            // Ducking needs the voice group to exist, so it is made first. The recursion stops
            // there, as the voice group asks for no other.
            SoundGroup& voice = GetGroupAndCreateIfMissing(Mirrorleaf::NovelSoundManager::IdVoice);
            group->DuckGroups().emplace_back(voice);
        } else if (name == Mirrorleaf::NovelSoundManager::IdVoice) {
            // Voice labels vary by character, so finished players would otherwise pile up under
            // the group.
            group->SetAutoDestoryPlayer(true);
        } else if (name == Mirrorleaf::NovelSoundManager::IdSe) {
            group->SetAutoDestoryPlayer(true);
            group->SetMultiPlay(true);
        }
    }
    // Run for a found group as well, to tie it to this mixer and reset its ducking to 1.
    group->Init(*this);
    _groups[name] = yk::Ref<SoundGroup>(group);
    return *group;
}

void SoundManagerSystem::Play(const std::string& groupName, const std::string& label, SoundData soundData,
                              float fadeInTime, float fadeOutTime) {
    // Checked before the group is touched, so an empty request neither creates a group nor stops
    // what is playing.
    if (!soundData.HasSource()) return;
    GetGroupAndCreateIfMissing(groupName).Play(label, std::move(soundData), fadeInTime, fadeOutTime);
}

void SoundManagerSystem::Stop(const std::string& groupName, const std::string& label, float fadeTime) {
    if (auto* group = GetGroup(groupName)) group->Stop(label, fadeTime);
}

void SoundManagerSystem::StopAll(float fadeTime) {
    // No copy is needed here: stopping sounds can remove players from a group but does not change
    // _groups.
    for (auto& [name, group] : _groups)
        if (group) group->StopAll(fadeTime);
}

void SoundManagerSystem::StopGroup(const std::string& groupName, float fadeTime) {
    Debug::Log("StopGroup SoundManagerSystem. : groupName=" + groupName);
    if (auto* group = GetGroup(groupName)) group->StopAll(fadeTime);
}

bool SoundManagerSystem::IsPlaying(const std::string& groupName, const std::string& label) {
    auto* group = GetGroup(groupName);
    return group && group->IsPlaying(label);
}

void SoundManagerSystem::StopGroupIgnoreLoop(const std::string& groupName, float fadeTime) {
    if (auto* group = GetGroup(groupName)) group->StopAllIgnoreLoop(fadeTime);
}

// Unlike SetGroupVolume this does not create the group: before its first use it logs an error and
// answers 1.
float SoundManagerSystem::GetGroupVolume(const std::string& groupName) {
    if (auto* group = GetGroup(groupName)) return group->GroupVolume();
    Debug::LogError(groupName + " is not created");
    return 1;
}

void SoundManagerSystem::SetGroupVolume(const std::string& groupName, float volume) {
    // Creates the group if needed, so a volume set before the first sound, say 0.4 for effects,
    // already applies when that sound starts.
    GetGroupAndCreateIfMissing(groupName).SetGroupVolume(volume);
}

}  // namespace OrvLib::Modules
