// One voice of the game's sound.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>

#include <glm/vec3.hpp>

namespace audio {

class AudioClip;
class AudioDevice;

/// How a source placed in space fades with its distance from the listener, beyond its min distance d0.
enum class AudioRolloffMode : std::uint8_t {
    Logarithmic,  // d0 / d of its volume at distance d, as sound fades in the open
    Linear,       // falling evenly from its volume at d0 to silence at the max distance
};

/// Names of the roll-off modes as data writes them.
inline std::span<const std::pair<AudioRolloffMode, const char*>> EnumNames(AudioRolloffMode) {
    static constexpr std::pair<AudioRolloffMode, const char*> names[] = {{AudioRolloffMode::Logarithmic, "Logarithmic"},
                                                                         {AudioRolloffMode::Linear, "Linear"}};
    return names;
}

/// Plays one clip at a time: volume, pitch, loop, position, play, pause, stop and a start at a given instant on the
/// audio clock. A source costs nothing while stopped, so there may be any number of them; only those that sound (or
/// wait for their start) hold one of the device's voices.
///
/// Everything asked of a source waits for the device's next ApplyCommands and is then applied with the rest of the
/// frame's commands, so a source started at volume 0 and given its real volume in the same frame is never heard at 0.
/// Reads answer with what has been asked for: a source told to play (or scheduled) counts as playing at once, and
/// a position just set reads back as set. One that has finished is not playing and reads position 0.
///
/// Positions are sample frames of the clip (or seconds); the game's time scale does not touch a source.
class SoundSource {
public:
    /// On the current device when none is given.
    SoundSource();
    explicit SoundSource(AudioDevice& device);
    ~SoundSource();
    SoundSource(const SoundSource&) = delete;
    SoundSource& operator=(const SoundSource&) = delete;

    const std::shared_ptr<AudioClip>& Clip() const { return _clip; }
    /// A different clip stops the source.
    void SetClip(std::shared_ptr<AudioClip> clip);

    float Volume() const { return _volume; }
    void SetVolume(float volume);  // clamped to [0, 1]
    float Pitch() const { return _pitch; }
    void SetPitch(float pitch);  // a factor on speed and pitch, clamped to [0, 10]
    bool Loop() const { return _loop; }
    void SetLoop(bool loop);
    /// Where a loop starts again: a looping source plays its clip whole once, then repeats from here to the end.
    /// 0 loops the whole clip. Takes effect at the next start.
    std::int64_t LoopStart() const { return _loopStart; }
    void SetLoopStart(std::int64_t sample);

    /// How far the source is placed in space: 0 sounds flat, the same on both sides at any distance (the default);
    /// 1 at its position, panned and fading with its distance from the listener; between, at that share of the way
    /// from the listener to its position.
    float SpatialBlend() const { return _spatialBlend; }
    void SetSpatialBlend(float blend);  // clamped to [0, 1]
    AudioRolloffMode RolloffMode() const { return _rolloff; }
    void SetRolloffMode(AudioRolloffMode mode);
    /// Within the min distance a placed source sounds at its volume; beyond the max distance it fades no more
    /// (silent there when linear). In world units.
    float MinDistance() const { return _minDistance; }
    void SetMinDistance(float distance);
    float MaxDistance() const { return _maxDistance; }
    void SetMaxDistance(float distance);
    /// Where the source is in the world; heard only with a spatial blend above 0.
    glm::vec3 Position() const { return _position; }
    void SetPosition(glm::vec3 position);

    /// Starts the clip from the position set while stopped, or from its beginning; restarts a playing or paused one.
    void Play();
    /// As Play, but the first sample sounds exactly at `dspTime` seconds of the audio clock (at once if that is past).
    void PlayScheduled(double dspTime);
    void Pause();
    void UnPause();
    /// Stops and goes back to the beginning.
    void Stop();

    /// Playing or waiting for a scheduled start; false once a clip that does not loop has played to its end.
    bool IsPlaying() const;
    bool IsPaused() const { return _device && _state == State::Paused; }

    std::int64_t TimeSamples() const;
    /// Moves a playing or paused source; sets where the next Play begins on a stopped one.
    void SetTimeSamples(std::int64_t sample);
    float Time() const;
    void SetTime(float seconds);

private:
    friend class AudioDevice;
    enum class State : std::uint8_t { Stopped, Playing, Paused };

    // Called by the device with mixing held back.
    void Apply();
    void Detach();

    void StartVoice();
    void DropVoice();
    void PushSettings() const;
    void PushPlacement() const;
    /// The device's listener has moved: a source placed part of the way to it is placed again.
    void ListenerMoved();
    void Changed();
    std::int64_t ClampToClip(std::int64_t sample) const;
    /// Where the voice starts in its buffer: a stream's first piece already begins at the clip's position.
    std::int64_t VoiceOffset() const { return _streaming ? 0 : _voiceOffset; }

    AudioDevice* _device;
    std::shared_ptr<AudioClip> _clip;
    float _volume = 1;
    float _pitch = 1;
    bool _loop = false;
    std::int64_t _loopStart = 0;
    float _spatialBlend = 0;
    AudioRolloffMode _rolloff = AudioRolloffMode::Logarithmic;
    float _minDistance = 1;
    float _maxDistance = 500;
    glm::vec3 _position{0};

    // As asked for.
    State _state = State::Stopped;
    bool _start = false;                   // Play or PlayScheduled since the last apply
    std::optional<std::int64_t> _startAt;  // the sample of the audio clock for a scheduled start
    std::optional<std::int64_t> _seek;     // a position set since the last apply, or for the next Play
    bool _settingsChanged = false;
    bool _stateChanged = false;
    bool _pending = false;  // something above waits for the device

    // As applied.
    unsigned _voice = 0;
    unsigned _buffer = 0;           // 0 for a stream
    bool _streaming = false;        // the clip is queued on the voice a piece at a time
    std::int64_t _voiceStart = 0;   // the sample of the audio clock at which the voice starts
    std::int64_t _voiceOffset = 0;  // where in the clip it starts, reported until it sounds
};

}  // namespace audio
