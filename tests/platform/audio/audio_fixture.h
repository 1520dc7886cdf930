// A device that mixes only when asked, and clips whose every sample tells where it came from.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/sound_source.h"

namespace audio::testing {

/// Sample i of channel c holds (i + 1) * step, negated on the right, so a sample read back names its position.
inline std::shared_ptr<AudioClip> Ramp(int frames, int channels = 1, int step = 7) {
    std::vector<std::int16_t> samples;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) samples.push_back(static_cast<std::int16_t>((c ? -1 : 1) * (i + 1) * step));
    return std::make_shared<AudioClip>("ramp", channels, AudioDevice::kSampleRate, std::move(samples));
}

/// The position in a Ramp(…, step) clip that an output sample came from, or -1 for silence.
inline int RampIndex(float sample, int step = 7) {
    return static_cast<int>(std::lround(sample * 32768.0f / static_cast<float>(step))) - 1;
}

/// The folder that the content build wrote for the preset these tests were built with.
inline std::filesystem::path CompiledContent() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "content";
}

class ManualDeviceTest : public ::testing::Test {
protected:
    /// Mixes `frames` frames and returns the left channel.
    std::vector<float> Left(int frames) {
        auto stereo = device.Render(frames);
        std::vector<float> left(static_cast<std::size_t>(frames));
        for (int i = 0; i < frames; ++i) left[static_cast<std::size_t>(i)] = stereo[2 * static_cast<std::size_t>(i)];
        return left;
    }

    AudioDevice device{AudioOutput::Manual};
};

}  // namespace audio::testing
