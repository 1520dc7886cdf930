// Sounds in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace audio {

/// A sound: 16-bit samples, mono or stereo, at their own rate. A clip never changes once made, so it is shared freely
/// between sources, scenes and threads. Loaded by address through `yk::Resources` (kind "audio"), one address gives one
/// clip for as long as anyone holds it, so two clips compare equal exactly when they are the same sound.
///
/// A clip read from a compiled sound keeps the file's bytes. A short one is decoded at once and holds its samples
/// until the sound device has its own copy of them; a long one (music, the story's beds) is never decoded whole: it
/// plays from its file a piece at a time (`Streams`).
class AudioClip {
public:
    /// A clip whose samples would take more than this many bytes decoded streams from its file.
    static constexpr std::int64_t kStreamBytes = 1 << 20;

    /// `samples` interleaved, `channels` 1 or 2. Throws std::invalid_argument on anything else.
    AudioClip(std::string name, int channels, int frequency, std::vector<std::int16_t> samples);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    /// Reads a compiled sound (Ogg Vorbis). Throws std::runtime_error on bad data.
    static std::shared_ptr<AudioClip> Decode(std::string name, std::span<const std::uint8_t> bytes);
    /// A clip of silence, as a stand-in for a missing sound.
    static std::shared_ptr<AudioClip> Silence(std::string name, float seconds, int frequency = 44100);

    /// The last part of its address ("se_tap").
    const std::string& Name() const { return _name; }
    int Channels() const { return _channels; }
    int Frequency() const { return _frequency; }
    /// Sample frames: one per channel at each instant.
    std::int64_t SampleCount() const { return _frames; }
    /// Seconds.
    float Length() const { return static_cast<float>(static_cast<double>(SampleCount()) / _frequency); }
    /// Every sample, interleaved by channel: those held, or decoded again from the file.
    std::vector<std::int16_t> Samples() const;
    /// Played from its file a piece at a time rather than from one buffer of the whole.
    bool Streams() const { return _streams; }
    /// Unique for the process and never reused.
    std::uint64_t Id() const { return _id; }

    static bool IsKind(std::string_view kind) { return kind == "audio"; }

private:
    friend class AudioDevice;
    friend class ClipReader;
    struct FileTag {};

    AudioClip(FileTag, std::string name, std::vector<std::uint8_t> file);

    /// The samples held, or decoded now (and not kept).
    std::shared_ptr<const std::vector<std::int16_t>> HeldSamples() const;
    /// Lets the samples of a clip read from a file go: the device has copied them.
    void LetSamplesGo() const;

    std::string _name;
    int _channels = 1;
    int _frequency = 1;
    std::int64_t _frames = 0;
    bool _streams = false;
    std::vector<std::uint8_t> _file;  // the compiled sound, for a clip read from one
    mutable std::mutex _mutex;
    mutable std::shared_ptr<const std::vector<std::int16_t>> _samples;
    std::uint64_t _id;
};

/// Reads a clip's samples in order, a piece at a time, from any position: those it holds, or decoded from its file.
/// Each sample read is the one that decoding the whole clip gives at that position.
class ClipReader {
public:
    ClipReader(std::shared_ptr<const AudioClip> clip, std::int64_t from);
    ~ClipReader();
    ClipReader(const ClipReader&) = delete;
    ClipReader& operator=(const ClipReader&) = delete;

    /// Up to `frames` sample frames from the position on, interleaved into `out`; fewer only at the clip's end.
    std::int64_t Read(std::int16_t* out, std::int64_t frames);
    /// Moves to `frame`, clamped to the clip.
    void Seek(std::int64_t frame);
    std::int64_t Position() const { return _position; }

private:
    struct File;
    void Open();

    std::shared_ptr<const AudioClip> _clip;
    std::shared_ptr<const std::vector<std::int16_t>> _samples;  // for a clip that holds them
    std::unique_ptr<File> _file;
    std::int64_t _position = 0;
};

}  // namespace audio
