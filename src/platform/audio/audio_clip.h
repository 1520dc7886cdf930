// Sounds in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace audio {

/// A decoded sound: 16-bit samples, mono or stereo, at their own rate. A clip never changes once made, so it is shared
/// freely between sources, scenes and threads. Loaded by address through `yk::Resources` (kind "audio"), one address
/// gives one clip for as long as anyone holds it, so two clips compare equal exactly when they are the same sound.
class AudioClip {
public:
    /// `samples` interleaved, `channels` 1 or 2. Throws std::invalid_argument on anything else.
    AudioClip(std::string name, int channels, int frequency, std::vector<std::int16_t> samples);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    /// Decodes a compiled sound (Ogg Vorbis) from memory. Throws std::runtime_error on bad data.
    static std::shared_ptr<AudioClip> Decode(std::string name, std::span<const std::uint8_t> bytes);
    /// A clip of silence, as a stand-in for a missing sound.
    static std::shared_ptr<AudioClip> Silence(std::string name, float seconds, int frequency = 44100);

    /// The last part of its address ("se_tap").
    const std::string& Name() const { return _name; }
    int Channels() const { return _channels; }
    int Frequency() const { return _frequency; }
    /// Sample frames: one per channel at each instant.
    std::int64_t SampleCount() const { return static_cast<std::int64_t>(_samples.size()) / _channels; }
    /// Seconds.
    float Length() const { return static_cast<float>(static_cast<double>(SampleCount()) / _frequency); }
    /// Interleaved by channel.
    std::span<const std::int16_t> Samples() const { return _samples; }
    /// Unique for the process and never reused.
    std::uint64_t Id() const { return _id; }

    static bool IsKind(std::string_view kind) { return kind == "audio"; }

private:
    std::string _name;
    int _channels;
    int _frequency;
    std::vector<std::int16_t> _samples;
    std::uint64_t _id;
};

}  // namespace audio
