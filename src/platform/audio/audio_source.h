// A sound on an object of the scene.
#pragma once

#include <memory>

#include "platform/audio/sound_source.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"

namespace audio {

/// A SoundSource that templates can set up: "clip" (an address), "volume", "pitch", "loop", "playOnAwake",
/// "spatialBlend", "rolloffMode" (Logarithmic or Linear), "minDistance" and "maxDistance", and
/// the methods Play, Pause, UnPause and Stop for events. It plays whenever it is enabled if it plays on awake, and
/// stops when it is disabled or its object leaves the active hierarchy. Without an open audio device it is silent and
/// never playing.
class AudioSource : public yk::Component {
public:
    static void Describe(yk::Type<AudioSource>& type);

    const std::shared_ptr<AudioClip>& Clip() const { return _clip; }
    void SetClip(std::shared_ptr<AudioClip> clip);
    float Volume() const;
    void SetVolume(float volume);
    float Pitch() const;
    void SetPitch(float pitch);
    bool Loop() const { return _loop; }
    void SetLoop(bool loop);
    std::int64_t LoopStart() const { return _loopStart; }
    void SetLoopStart(std::int64_t sample);
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }
    /// Placement in space (SoundSource): a source with a spatial blend above 0 sounds from its object's position,
    /// followed once a frame.
    float SpatialBlend() const { return _spatialBlend; }
    void SetSpatialBlend(float blend);
    AudioRolloffMode RolloffMode() const { return _rolloff; }
    void SetRolloffMode(AudioRolloffMode mode);
    float MinDistance() const { return _minDistance; }
    void SetMinDistance(float distance);
    float MaxDistance() const { return _maxDistance; }
    void SetMaxDistance(float distance);

    void Play();
    void PlayScheduled(double dspTime);
    void Pause();
    void UnPause();
    void Stop();
    bool IsPlaying() const { return _source && _source->IsPlaying(); }

    std::int64_t TimeSamples() const { return _source ? _source->TimeSamples() : 0; }
    void SetTimeSamples(std::int64_t sample);
    float Time() const { return _source ? _source->Time() : 0.0f; }
    void SetTime(float seconds);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    /// The source, made on the current device with this component's settings; nullptr without a device.
    SoundSource* Source();

    std::unique_ptr<SoundSource> _source;
    std::shared_ptr<AudioClip> _clip;
    float _volume = 1;
    float _pitch = 1;
    bool _loop = false;
    std::int64_t _loopStart = 0;
    bool _playOnAwake = false;
    float _spatialBlend = 0;
    AudioRolloffMode _rolloff = AudioRolloffMode::Logarithmic;
    float _minDistance = 1;
    float _maxDistance = 500;
};

}  // namespace audio
