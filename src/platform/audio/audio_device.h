// The sound output and the audio clock.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <glm/vec3.hpp>

namespace yk {
class Runtime;
}

namespace audio {

class AudioClip;
class SoundSource;

enum class AudioOutput : std::uint8_t {
    Automatic,  // the system's sound device, or Silent when there is none
    Silent,     // mixes as time passes on yk::Clock and throws the sound away
    Manual,     // mixes only when asked to (tests read the samples back)
};

/// Every sound of the game is mixed here, at 44100 Hz in stereo, by OpenAL Soft on a loopback device that is rendered
/// block by block: into the system's device when there is one, into nothing otherwise, or into memory for tests. So
/// sources behave the same with or without hardware: clips end, loops wrap and the clock advances.
///
/// The audio clock counts the sample frames mixed since the device opened. It ignores the game's time scale and
/// pauses. A scheduled start lands exactly on its sample: mixing stops there, the source starts, mixing goes on.
///
/// Commands to sources wait until `ApplyCommands`, which applies all of them between two blocks, so what a frame asks
/// for is heard together. Attached to a run time, that happens in its sound phase, after the late update.
///
/// At most one device is open at a time (`Current`). Sources and clips may outlive it; sources then fall silent.
class AudioDevice {
public:
    static constexpr int kSampleRate = 44100;

    explicit AudioDevice(AudioOutput output = AudioOutput::Automatic);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// The open device; throws std::logic_error when there is none.
    static AudioDevice& Current();
    static bool Exists();

    /// Automatic resolves to what was found: Silent when no sound device opened.
    AudioOutput Output() const { return _output; }

    /// The audio clock, in sample frames and in seconds.
    std::int64_t DspSamples() const { return _clock.load(); }
    double DspTime() const { return static_cast<double>(DspSamples()) / kSampleRate; }

    /// Applies the commands given to sources since the last call. A silent device first mixes up to the present.
    void ApplyCommands();
    /// Calls ApplyCommands in every frame's sound phase until this device closes or the run time ends.
    void Attach(yk::Runtime& runtime);

    /// Manual output: mixes the next `frames` sample frames and returns them, left and right interleaved, in [-1, 1].
    std::vector<float> Render(int frames);

    /// Where the sources placed in space are heard from, in world units; the origin until set. Facing the screen,
    /// with +x to the right.
    glm::vec3 ListenerPosition() const { return _listener; }
    void SetListenerPosition(glm::vec3 position);

    /// Sources that hold a voice now (playing, paused or waiting for their start).
    std::size_t VoiceCount() const;

private:
    friend class SoundSource;
    struct Impl;

    // For SoundSource, on the main thread.
    void Register(SoundSource& source);
    void Unregister(SoundSource& source);
    unsigned AcquireVoice();
    void ReleaseVoice(unsigned voice);
    unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip, std::int64_t loopStart);
    void ReleaseBuffer(unsigned buffer);
    /// Queues the first piece of a clip that streams on a voice, from `from`; false when it cannot be played.
    bool StartStream(unsigned voice, const std::shared_ptr<const AudioClip>& clip, std::int64_t loopStart, bool loop,
                     std::int64_t from);
    /// Where a stream's voice plays in its clip; takes the mixing lock.
    std::int64_t StreamPosition(unsigned voice);
    /// Plays a stream on from `frame`, in the state its voice was in.
    void SeekStream(unsigned voice, std::int64_t frame);
    void SetStreamLoop(unsigned voice, bool loop);
    /// Lets a stream's pieces go; its voice holds none of them.
    void DropStream(unsigned voice);
    /// Starts the voice at `sample` of the clock, `offset` frames into its clip.
    void Schedule(unsigned voice, std::int64_t sample, std::int64_t offset);
    void Unschedule(unsigned voice);
    static void StartVoice(unsigned voice, std::int64_t offset);
    /// Holds back mixing while a batch of commands is applied.
    std::unique_lock<std::mutex> LockMixing() { return std::unique_lock(_mixing); }

    void MixLocked(float* out, std::int64_t frames);
    /// Queues on every stream that plays what a render of `frames` frames will reach.
    void FeedStreams(std::int64_t frames);
    bool QueuePiece(unsigned voice);
    void Feed();
    void CatchUpSilently();
    void CollectBuffers();

    AudioOutput _output;
    std::unique_ptr<Impl> _impl;
    std::mutex _mixing;
    std::atomic<std::int64_t> _clock{0};
    std::vector<SoundSource*> _sources;
    yk::Runtime* _runtime = nullptr;
    int _hook = 0;
    double _silentStart = 0;  // yk::Clock steady seconds when the silent clock started
    glm::vec3 _listener{0};
};

}  // namespace audio
