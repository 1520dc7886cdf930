/*
 * Records what a sound should do and carries it out later on an OpenAL voice borrowed from the
 * device. Setters and playback calls change only fields and flags; Apply turns these into calls on
 * the voice, first start or state, then settings, then position. Queries look at pending commands
 * before they ask the voice. A voice is held from a start until DropVoice returns it or Detach
 * forgets it, and 0 means none.
 */
#include "platform/audio/sound_source.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alext.h>

#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/os/log.h"

namespace audio {
namespace {

constexpr float kMaxPitch = 10.0f;

ALint VoiceState(unsigned voice) {
    ALint state = AL_STOPPED;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    return state;
}

}  // namespace

SoundSource::SoundSource() : SoundSource(AudioDevice::Current()) {}

SoundSource::SoundSource(AudioDevice& device) : _device(&device) {
    _device->Register(*this);
}

SoundSource::~SoundSource() {
    if (!_device) return;
    auto lock = _device->LockMixing();
    DropVoice();
    _device->Unregister(*this);
}

void SoundSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == _clip) return;
    // Stop also clears a position set earlier, so a start position has to be set after the clip.
    Stop();
    _clip = std::move(clip);
}

void SoundSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    _settingsChanged = true;
    Changed();
}

void SoundSource::SetPitch(float pitch) {
    _pitch = std::clamp(pitch, 0.0f, kMaxPitch);
    _settingsChanged = true;
    Changed();
}

void SoundSource::SetLoop(bool loop) {
    _loop = loop;
    _settingsChanged = true;
    Changed();
}

void SoundSource::SetSpatialBlend(float blend) {
    _spatialBlend = std::clamp(blend, 0.0f, 1.0f);
    _settingsChanged = true;
    Changed();
}

void SoundSource::SetRolloffMode(AudioRolloffMode mode) {
    _rolloff = mode;
    _settingsChanged = true;
    Changed();
}

void SoundSource::SetMinDistance(float distance) {
    _minDistance = std::max(distance, 0.0f);
    _settingsChanged = true;
    Changed();
}

void SoundSource::SetMaxDistance(float distance) {
    _maxDistance = std::max(distance, 0.0f);
    _settingsChanged = true;
    Changed();
}

void SoundSource::SetPosition(glm::vec3 position) {
    if (position == _position) return;
    _position = position;
    _settingsChanged = true;
    Changed();
}

// Raises no change flag: only StartVoice reads the value, so it takes effect at the next Play.
void SoundSource::SetLoopStart(std::int64_t sample) {
    _loopStart = std::max<std::int64_t>(sample, 0);
}

// Restarts a sound that is playing or paused, since Apply drops its voice on _start. A position
// still waiting in _seek becomes the starting point.
void SoundSource::Play() {
    _state = State::Playing;
    _start = true;
    _startAt.reset();
    Changed();
}

void SoundSource::PlayScheduled(double dspTime) {
    Play();
    // Set after Play, which clears it. A time of 1.5 s becomes sample 1.5 * 44100 = 66150.
    _startAt = std::llround(dspTime * AudioDevice::kSampleRate);
}

// Leaves _start alone, so Play and then Pause before the next Apply prepares a voice without
// starting it.
void SoundSource::Pause() {
    if (_state != State::Playing) return;
    _state = State::Paused;
    _stateChanged = true;
    Changed();
}

void SoundSource::UnPause() {
    if (_state != State::Paused) return;
    _state = State::Playing;
    _stateChanged = true;
    Changed();
}

void SoundSource::Stop() {
    _state = State::Stopped;
    _start = false;
    _startAt.reset();
    _seek.reset();
    _stateChanged = true;
    Changed();
}

bool SoundSource::IsPlaying() const {
    if (!_device || _state != State::Playing) return false;
    if (_start) return _clip != nullptr;
    if (!_voice) return false;
    ALint state = VoiceState(_voice);
    return state == AL_PLAYING || state == AL_INITIAL;  // initial: waiting for its scheduled start
}

std::int64_t SoundSource::TimeSamples() const {
    if (_seek) return *_seek;
    if (!_device || _start || _state == State::Stopped || !_voice) return 0;
    ALint state = VoiceState(_voice);
    if (state == AL_INITIAL) return _voiceOffset;
    if (state == AL_STOPPED) return 0;
    // A stream's voice holds queued pieces, so its own offset is no position in the clip.
    // StreamPosition takes the mixing lock, so the caller must not hold it already.
    if (_streaming) return _device->StreamPosition(_voice);
    ALint offset = 0;
    alGetSourcei(_voice, AL_SAMPLE_OFFSET, &offset);
    return offset;
}

void SoundSource::SetTimeSamples(std::int64_t sample) {
    _seek = ClampToClip(sample);
    Changed();
}

float SoundSource::Time() const {
    if (!_clip) return 0;
    return static_cast<float>(static_cast<double>(TimeSamples()) / _clip->Frequency());
}

void SoundSource::SetTime(float seconds) {
    if (!_clip) return;
    SetTimeSamples(std::llround(static_cast<double>(seconds) * _clip->Frequency()));
}

// With 44100 frames, 50000 becomes 44099 and -5 becomes 0. Without a clip, or with an empty one,
// the result is 0.
std::int64_t SoundSource::ClampToClip(std::int64_t sample) const {
    std::int64_t last = _clip ? std::max<std::int64_t>(_clip->SampleCount() - 1, 0) : 0;
    return std::clamp<std::int64_t>(sample, 0, last);
}

void SoundSource::Changed() {
    _pending = true;
}

// Looks for a finished clip before testing _pending, because an ending raises no flag. A Play
// waiting in _start is exempt, or replaying a clip that has just ended would leave the source
// marked as stopped.
void SoundSource::Apply() {
    // A clip that has played out gives its voice back.
    if (_voice && !_start && _state == State::Playing && VoiceState(_voice) == AL_STOPPED) {
        DropVoice();
        _state = State::Stopped;
    }
    if (!_pending) return;
    _pending = false;

    if (_start) {
        _start = false;
        DropVoice();
        StartVoice();
    } else if (_stateChanged) {
        if (_state == State::Stopped) {
            DropVoice();
        } else if (_voice && _state == State::Paused) {
            _device->Unschedule(_voice);
            if (VoiceState(_voice) == AL_PLAYING) alSourcePause(_voice);
        } else if (_voice && _state == State::Playing) {
            bool started = VoiceState(_voice) != AL_INITIAL;
            AudioDevice::StartVoice(_voice, started ? 0 : VoiceOffset());
        }
    }
    _stateChanged = false;

    // Without a voice the flag can be cleared unused, since StartVoice pushes the full set of
    // settings.
    if (_settingsChanged && _voice) PushSettings();
    _settingsChanged = false;

    if (_seek && _voice) {
        ALint state = VoiceState(_voice);
        // A voice that has not begun changes its offset but keeps its start sample. A paused one
        // has nothing scheduled, so it is not scheduled here.
        if (state == AL_INITIAL) {
            _voiceOffset = *_seek;
            if (_streaming) _device->SeekStream(_voice, _voiceOffset);
            if (_state == State::Playing) {
                _device->Unschedule(_voice);
                _device->Schedule(_voice, _voiceStart, VoiceOffset());
            }
        } else if (state != AL_STOPPED) {
            if (_streaming)
                _device->SeekStream(_voice, *_seek);
            else
                alSourcei(_voice, AL_SAMPLE_OFFSET, static_cast<ALint>(*_seek));
        }
        _seek.reset();
    }
    // Without a voice, a position set is where the next Play begins, so it stays.
}

// Expects no voice to be held, as _voice is overwritten. When no voice or sound data can be had,
// the source ends up Stopped and _seek stays for the next Play.
void SoundSource::StartVoice() {
    if (!_clip) {
        _state = State::Stopped;
        return;
    }
    _voice = _device->AcquireVoice();
    _streaming = _clip->Streams();
    bool ready = false;
    if (_voice && _streaming) {
        ready = _device->StartStream(_voice, _clip, _loopStart, _loop, _seek.value_or(0));
    } else if (_voice) {
        _buffer = _device->BufferFor(_clip, _loopStart);
        ready = _buffer != 0;
        if (ready) alSourcei(_voice, AL_BUFFER, static_cast<ALint>(_buffer));
    }
    if (!ready) {
        if (_voice) _device->ReleaseVoice(_voice);
        _voice = 0;
        _streaming = false;
        _state = State::Stopped;
        yk::Log::Warning("audio: no voice left for {}", _clip->Name());
        return;
    }
    PushSettings();
    _voiceOffset = _seek.value_or(0);
    _seek.reset();
    // Puts the voice in AL_INITIAL, which the other methods read as waiting to start. Left in
    // AL_STOPPED, it would look like a finished clip to the next Apply and be dropped.
    alSourceRewind(_voice);
    if (_state == State::Paused) return;  // waits for UnPause, from its offset
    _voiceStart = _startAt.value_or(_device->DspSamples());
    _device->Schedule(_voice, _voiceStart, VoiceOffset());
}

void SoundSource::DropVoice() {
    if (!_voice) return;
    // The voice goes first, because OpenAL does not delete a buffer that a source still uses.
    _device->ReleaseVoice(_voice);
    if (_buffer) _device->ReleaseBuffer(_buffer);
    _voice = 0;
    _buffer = 0;
    _streaming = false;
}

void SoundSource::PushSettings() const {
    alSourcef(_voice, AL_GAIN, _volume);
    alSourcef(_voice, AL_PITCH, _pitch);
    // A stream loops by queueing its clip again; its voice plays on to the end of what is queued.
    alSourcei(_voice, AL_LOOPING, _loop && !_streaming ? AL_TRUE : AL_FALSE);
    if (_streaming) _device->SetStreamLoop(_voice, _loop);
    PushPlacement();
}

void SoundSource::PushPlacement() const {
    if (_spatialBlend <= 0) {
        // Flat: beside the listener, every channel straight to its speaker, at any distance.
        alSourcei(_voice, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(_voice, AL_POSITION, 0, 0, 0);
        alSourcei(_voice, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        alSourcei(_voice, AL_SOURCE_SPATIALIZE_SOFT, AL_AUTO_SOFT);
        alSourcei(_voice, AL_DISTANCE_MODEL, AL_NONE);
        return;
    }
    // A stereo clip is folded down and placed like a mono one. The listener faces the screen (-z), +x to its right.
    const glm::vec3 listener = _device->ListenerPosition();
    // Blending also shortens the distance used for the rolloff: with the listener at x = 10, the
    // source at x = 30 and a blend of 0.25, the sound comes from 10 + 20 * 0.25 = 15, 5 units
    // away.
    const glm::vec3 heard = listener + (_position - listener) * _spatialBlend;
    alSourcei(_voice, AL_SOURCE_RELATIVE, AL_FALSE);
    alSource3f(_voice, AL_POSITION, heard.x, heard.y, heard.z);
    alSourcei(_voice, AL_DIRECT_CHANNELS_SOFT, AL_FALSE);
    alSourcei(_voice, AL_SOURCE_SPATIALIZE_SOFT, AL_TRUE);
    // With a minimum of 1 and a maximum of 5, a sound 3 units away has gain 1 - 2/4 = 0.5 when
    // linear and 1/3 otherwise. Beyond 5 the first is silent, the second stays at 1/5.
    alSourcei(_voice, AL_DISTANCE_MODEL,
              _rolloff == AudioRolloffMode::Linear ? AL_LINEAR_DISTANCE_CLAMPED : AL_INVERSE_DISTANCE_CLAMPED);
    alSourcef(_voice, AL_REFERENCE_DISTANCE, _minDistance);
    alSourcef(_voice, AL_MAX_DISTANCE, std::max(_maxDistance, _minDistance));
    alSourcef(_voice, AL_ROLLOFF_FACTOR, 1);
}

void SoundSource::ListenerMoved() {
    if (_spatialBlend <= 0) return;
    _settingsChanged = true;
    Changed();
}

// Forgets the voice and buffer without returning them. The null device then makes IsPlaying false
// whatever _state says, and lets the destructor return early.
void SoundSource::Detach() {
    _device = nullptr;
    _voice = 0;
    _buffer = 0;
    _streaming = false;
}

}  // namespace audio
