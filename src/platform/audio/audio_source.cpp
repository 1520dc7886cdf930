/*
 * Gives a scene object a sound by keeping its settings in the component and passing them to a
 * SoundSource, made once a device is open. Setters store the value before they call Source, so a
 * source made in that very call already has it, and without a device the value waits in its field.
 * Enabling, disabling, the late update and destruction start, stop, move and release the sound.
 */
#include "platform/audio/audio_source.h"

#include "platform/assets/content.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"

namespace audio {

// The loop start has no entry here, so a source made from a template keeps 0 until code calls
// SetLoopStart.
void AudioSource::Describe(yk::Type<AudioSource>& type) {
    type.Field("clip", &AudioSource::_clip);
    type.Field("volume", &AudioSource::_volume);
    type.Field("pitch", &AudioSource::_pitch);
    type.Field("loop", &AudioSource::_loop);
    type.Field("playOnAwake", &AudioSource::_playOnAwake);
    type.Field("spatialBlend", &AudioSource::_spatialBlend);
    type.Field("rolloffMode", &AudioSource::_rolloff);
    type.Field("minDistance", &AudioSource::_minDistance);
    type.Field("maxDistance", &AudioSource::_maxDistance);
    type.Method("Play", &AudioSource::Play);
    type.Method("Pause", &AudioSource::Pause);
    type.Method("UnPause", &AudioSource::UnPause);
    type.Method("Stop", &AudioSource::Stop);
}

// Makes the source once and keeps it until OnDestroy. Without a device nothing is stored, so the
// next call tries again and then carries over whatever was set meanwhile.
SoundSource* AudioSource::Source() {
    if (_source) return _source.get();
    if (!AudioDevice::Exists()) return nullptr;
    _source = std::make_unique<SoundSource>(AudioDevice::Current());
    _source->SetClip(_clip);
    _source->SetVolume(_volume);
    _source->SetPitch(_pitch);
    _source->SetLoop(_loop);
    _source->SetLoopStart(_loopStart);
    _source->SetSpatialBlend(_spatialBlend);
    _source->SetRolloffMode(_rolloff);
    _source->SetMinDistance(_minDistance);
    _source->SetMaxDistance(_maxDistance);
    _source->SetPosition(GetTransform().Position());
    return _source.get();
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    _clip = std::move(clip);
    if (auto* source = Source()) source->SetClip(_clip);
}

// After SetVolume(1.5) this reads 1, the source's clamped value, but 1.5 while there is no source.
float AudioSource::Volume() const {
    return _source ? _source->Volume() : _volume;
}

void AudioSource::SetVolume(float volume) {
    _volume = volume;
    if (auto* source = Source()) source->SetVolume(volume);
}

float AudioSource::Pitch() const {
    return _source ? _source->Pitch() : _pitch;
}

void AudioSource::SetPitch(float pitch) {
    _pitch = pitch;
    if (auto* source = Source()) source->SetPitch(pitch);
}

void AudioSource::SetLoop(bool loop) {
    _loop = loop;
    if (auto* source = Source()) source->SetLoop(loop);
}

void AudioSource::SetLoopStart(std::int64_t sample) {
    _loopStart = sample;
    if (auto* source = Source()) source->SetLoopStart(sample);
}

void AudioSource::SetSpatialBlend(float blend) {
    // Clamped here as well, because SpatialBlend and LateUpdate read this field and not the
    // source's copy.
    _spatialBlend = std::clamp(blend, 0.0f, 1.0f);
    if (auto* source = Source()) source->SetSpatialBlend(_spatialBlend);
}

void AudioSource::SetRolloffMode(AudioRolloffMode mode) {
    _rolloff = mode;
    if (auto* source = Source()) source->SetRolloffMode(mode);
}

void AudioSource::SetMinDistance(float distance) {
    _minDistance = distance;
    if (auto* source = Source()) source->SetMinDistance(distance);
}

void AudioSource::SetMaxDistance(float distance) {
    _maxDistance = distance;
    if (auto* source = Source()) source->SetMaxDistance(distance);
}

void AudioSource::Play() {
    if (auto* source = Source()) {
        // LateUpdate follows the object only while the blend is above 0, so the position may be
        // out of date here.
        source->SetPosition(GetTransform().Position());
        source->Play();
    }
}

void AudioSource::PlayScheduled(double dspTime) {
    if (auto* source = Source()) source->PlayScheduled(dspTime);
}

void AudioSource::Pause() {
    if (auto* source = Source()) source->Pause();
}

void AudioSource::UnPause() {
    if (auto* source = Source()) source->UnPause();
}

void AudioSource::Stop() {
    // Does not call Source, since a source that was never made has nothing to stop.
    if (_source) _source->Stop();
}

void AudioSource::SetTimeSamples(std::int64_t sample) {
    if (auto* source = Source()) source->SetTimeSamples(sample);
}

void AudioSource::SetTime(float seconds) {
    if (auto* source = Source()) source->SetTime(seconds);
}

void AudioSource::Awake() {
    Source();  // takes over the settings that the template gave
}

// Starts the clip anew instead of resuming it, because OnDisable stops it and Stop forgets the
// position.
void AudioSource::OnEnable() {
    if (_playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::LateUpdate() {
    // Where its object went this frame, before the frame's sound commands.
    if (_spatialBlend > 0 && _source) _source->SetPosition(GetTransform().Position());
}

void AudioSource::OnDestroy() {
    _source.reset();
}

YK_COMPONENT(AudioSource)

}  // namespace audio
