/*
 * Turns each play request into a group name, a label and a SoundData, and hands these to the mixer
 * that System() returns. Music and ambience use their group name as the label too, so each has one
 * player whose sounds replace one another; a voice is labelled by its character, an effect by the
 * caller or by its clip. The shorter overloads fill in defaults and end in a longer form, for
 * voices PlayVoiceCore. Besides the settings and the mixer, what stays between calls is the label
 * of the last voice asked for.
 */
#include "framework/sound/novel_sound_manager.h"

#include <algorithm>

#include "framework/util/mathf.h"

namespace Mirrorleaf {

using OrvLib::Modules::SoundData;

YK_COMPONENT(NovelSoundManager)

void NovelSoundManager::Describe(yk::Type<NovelSoundManager>& type) {
    type.Field("_voicePlayMode", &NovelSoundManager::_voicePlayMode)
        .Field("_defaultVolume", &NovelSoundManager::_defaultVolume)
        .Field("_masterVolume", &NovelSoundManager::_masterVolume)
        .Field("_taggedMasterVolumes", &NovelSoundManager::_taggedMasterVolumes)
        .Field("defaultFadeTime", &NovelSoundManager::defaultFadeTime)
        .Field("_defaultVoiceFadeTime", &NovelSoundManager::_defaultVoiceFadeTime)
        .Field("_onCreateSoundSystem", &NovelSoundManager::_onCreateSoundSystem);
}

// A value that Approximately takes for equal is dropped and the old one kept exactly as it was.
void NovelSoundManager::TryChangeFloat(float& field, float value) {
    if (!OrvLib::Approximately(field, value)) field = value;
}

OrvLib::Modules::ISoundManagerSystem& NovelSoundManager::System() {
    // Listeners install their own mixer with SetSystem; calling System() from one would find no
    // mixer yet and raise the event again. A mixer set before the first call means that the event
    // is not raised.
    if (!_system) _onCreateSoundSystem.Invoke(this);
    if (!_system) _system = std::make_shared<OrvLib::Modules::SoundManagerSystem>();
    // The flag goes up before Init runs, so Init happens once, on whichever mixer is in place at
    // the first call.
    if (!std::exchange(_systemReady, true)) _system->Init(*this, {IdBgm, IdAmbience});
    return *_system;
}

// ---- music and ambience ----

void NovelSoundManager::PlayBgm(Clip clip, bool isLoop) {
    // With the default fade time of 0.2, other music fades out for 0.2 seconds and this clip then
    // starts without a fade-in; the same clip already playing just goes on.
    System().Play(IdBgm, IdBgm, SoundData(std::move(clip), SoundPlayModes::NotPlaySame, DefaultVolume(), isLoop), 0,
                  DefaultFadeTime());
}

void NovelSoundManager::PlayBgm(File file, float volume, float fadeInTime, float fadeOutTime) {
    System().Play(IdBgm, IdBgm, SoundData(std::move(file), SoundPlayModes::NotPlaySame, volume, true), fadeInTime,
                  fadeOutTime);
}

void NovelSoundManager::StopBgm(float fadeTime) {
    System().StopGroup(IdBgm, fadeTime);
}

void NovelSoundManager::PlayAmbience(File file, bool isLoop) {
    PlayAmbience(std::move(file), DefaultVolume(), isLoop, 0, DefaultFadeTime());
}

void NovelSoundManager::PlayAmbience(File file, bool isLoop, float fadeInTime, float fadeOutTime) {
    PlayAmbience(std::move(file), DefaultVolume(), isLoop, fadeInTime, fadeOutTime);
}

void NovelSoundManager::PlayAmbience(File file, float volume, bool isLoop, float fadeInTime, float fadeOutTime) {
    // Its own group and label keep ambience apart from music, so starting one does not replace the
    // other.
    System().Play(IdAmbience, IdAmbience, SoundData(std::move(file), SoundPlayModes::NotPlaySame, volume, isLoop),
                  fadeInTime, fadeOutTime);
}

void NovelSoundManager::StopAmbience(float fadeTime) {
    System().StopGroup(IdAmbience, fadeTime);
}

// ---- voices ----

void NovelSoundManager::PlayVoice(const std::string& characterLabel, File file) {
    PlayVoice(characterLabel, std::move(file), DefaultVolume(), false, 0, DefaultVoiceFadeTime());
}

void NovelSoundManager::PlayVoice(const std::string& characterLabel, File file, bool isLoop) {
    PlayVoice(characterLabel, std::move(file), DefaultVolume(), isLoop, 0, DefaultVoiceFadeTime());
}

void NovelSoundManager::PlayVoice(const std::string& characterLabel, File file, float fadeInTime, float fadeOutTime) {
    PlayVoice(characterLabel, std::move(file), DefaultVolume(), false, fadeInTime, fadeOutTime);
}

void NovelSoundManager::PlayVoice(const std::string& characterLabel, File file, float volume, bool isLoop) {
    PlayVoice(characterLabel, std::move(file), volume, isLoop, 0, DefaultVoiceFadeTime());
}

void NovelSoundManager::PlayVoice(const std::string& characterLabel, File file, float volume, bool isLoop,
                                  float fadeInTime, float fadeOutTime) {
    PlayVoiceCore(characterLabel, SoundData(std::move(file), VoicePlayMode(), volume, isLoop), fadeInTime, fadeOutTime);
}

void NovelSoundManager::PlayVoice(const std::string& characterLabel, Clip clip, bool isLoop) {
    PlayVoice(characterLabel, std::move(clip), isLoop, 0, DefaultVoiceFadeTime());
}

void NovelSoundManager::PlayVoice(const std::string& characterLabel, Clip clip, bool isLoop, float fadeInTime,
                                  float fadeOutTime) {
    PlayVoiceCore(characterLabel, SoundData(std::move(clip), VoicePlayMode(), DefaultVolume(), isLoop), fadeInTime,
                  fadeOutTime);
}

// A voice without a character passes the empty label, for which IsPlayingVoice answers false even
// while the voice sounds.
void NovelSoundManager::PlayVoice(Clip clip, bool isLoop) {
    PlayVoice("", std::move(clip), isLoop, 0, DefaultVoiceFadeTime());
}

void NovelSoundManager::PlayVoiceCore(const std::string& characterLabel, SoundData data, float fadeInTime,
                                      float fadeOutTime) {
    auto& system = System();
    // If the last voice belonged to the same character, it is cut without a fade, whatever
    // fadeOutTime says. The cut comes before the mixer looks at the data, so a request that the
    // mixer then ignores has still silenced the old voice.
    if (!_currentVoiceCharacterLabel.empty() && _currentVoiceCharacterLabel == characterLabel)
        system.Stop(IdVoice, characterLabel, 0);
    // Stopping a voice does not clear this label, so it names the last voice asked for, not one
    // that is sure to be sounding.
    _currentVoiceCharacterLabel = characterLabel;
    // With entries "hero" at 0.5 and "Others" at 0.8, a voice labelled "hero" is scaled by 0.5 and
    // one labelled "guard", which has no entry, by 0.8.
    bool tagged = std::ranges::any_of(_taggedMasterVolumes, [&](auto& t) { return t.Tag == characterLabel; });
    data.Tag = tagged ? characterLabel : TaggedMasterVolumeOthers;
    system.Play(IdVoice, characterLabel, std::move(data), fadeInTime, fadeOutTime);
}

void NovelSoundManager::StopVoice(float fadeTime) {
    System().StopGroup(IdVoice, fadeTime);
}

void NovelSoundManager::StopVoiceIgnoreLoop(float fadeTime) {
    System().StopGroupIgnoreLoop(IdVoice, fadeTime);
}

bool NovelSoundManager::IsPlayingVoice(const std::string& characterLabel) {
    // Answered before System() is reached, so asking when no voice has played yet does not create
    // the mixer.
    if (characterLabel.empty()) return false;
    return System().IsPlaying(IdVoice, characterLabel);
}

// ---- effects ----

void NovelSoundManager::PlaySe(Clip clip, bool isLoop, const std::string& label) {
    // Add lets repeated effects under one label overlap. An empty label stays empty here, unlike
    // in the file form with a volume.
    System().Play(IdSe, label, SoundData(std::move(clip), SoundPlayModes::Add, DefaultVolume(), isLoop), 0, 0);
}

void NovelSoundManager::PlaySe(File file, const std::string& label, SoundPlayModes playMode, bool isLoop) {
    PlaySe(std::move(file), DefaultVolume(), label, playMode, isLoop);
}

void NovelSoundManager::PlaySe(File file, float volume, std::string label, SoundPlayModes playMode, bool isLoop) {
    auto& system = System();
    // The name must be read before the file is moved into SoundData. Plays of one clip then share
    // a player, and StopSe finds them under the clip's name; a file that gives no clip leaves the
    // label empty.
    if (label.empty() && file) {
        auto clip = file->Sound();
        label = clip ? clip->Name() : std::string();
    }
    system.Play(IdSe, label, SoundData(std::move(file), playMode, volume, isLoop), 0, 0);
}

void NovelSoundManager::StopSe(const std::string& label, float fadeTime) {
    System().Stop(IdSe, label, fadeTime);
}

void NovelSoundManager::StopSeAll(float fadeTime) {
    System().StopGroup(IdSe, fadeTime);
}

// ---- general ----

void NovelSoundManager::StopAll(float fadeTime) {
    System().StopAll(fadeTime);
}

void NovelSoundManager::StopGroups(const std::vector<std::string>& groups, float fadeTime) {
    auto& system = System();
    for (const auto& name : groups) system.StopGroup(name, fadeTime);
}

void NovelSoundManager::SetGroupVolume(const std::string& groupName, float volume) {
    System().SetGroupVolume(groupName, volume);
}

float NovelSoundManager::GetGroupVolume(const std::string& groupName) {
    return System().GetGroupVolume(groupName);
}

std::string NovelSoundManager::SaveKey() const {
    throw OrvLib::NotImplementedError("NovelSoundManager.SaveKey");
}

void NovelSoundManager::OnWrite(std::vector<std::uint8_t>&) const {
    throw OrvLib::NotImplementedError("NovelSoundManager.OnWrite");
}

void NovelSoundManager::OnRead(const std::vector<std::uint8_t>&) {
    throw OrvLib::NotImplementedError("NovelSoundManager.OnRead");
}

}  // namespace Mirrorleaf
