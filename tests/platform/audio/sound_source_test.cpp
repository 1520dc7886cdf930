/*
 * Drives sources directly against a device, mostly one that mixes only on request, and checks what
 * comes out. A call on a source changes what the source reports at once, but the sound follows
 * only after ApplyCommands, and rendering then moves the device's clock and the play positions.
 * Ramp clips let the first tests turn output samples back into clip positions and compare them
 * with a computed list. The last tests use a clip of constant level instead, so that the mean of
 * each channel shows the gain and pan of a source placed in space.
 */
#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "platform/os/clock.h"

namespace audio {
namespace {

using testing::ManualDeviceTest;
using testing::Ramp;
using testing::RampIndex;

using SoundSourceTest = ManualDeviceTest;

/// The clip positions that rendered output came from.
std::vector<int> Positions(const std::vector<float>& left) {
    // Fits only default ramps at full volume, because the level carries the position. At half
    // volume, position 9 (value 70) would come out as 35 and read back as 4.
    std::vector<int> positions;
    for (float sample : left) positions.push_back(RampIndex(sample));
    return positions;
}

// Builds the positions that a looping clip should give: `count` entries upwards from `from`, going
// to `loopStart` in place of `length`. Expected(9, 4, 11, 2) gives 9, 10, 2, 3. The wrap tests for
// equality, so a `from` beyond `length` would never wrap.
std::vector<int> Expected(int from, int count, int length, int loopStart = 0) {
    std::vector<int> positions;
    for (int i = 0, at = from; i < count; ++i, ++at) {
        if (at == length) at = loopStart;
        positions.push_back(at);
    }
    return positions;
}

TEST_F(SoundSourceTest, ALoopRepeatsWithoutAGapAtTheSeam) {
    struct Case {
        int channels;
        std::int64_t loopStart;
    };
    // 2600 frames cross the seam more than once. Looping from 0 it falls at output frames 1000 and
    // 2000; looping from 300 each later round is 700 frames long, so it falls at 1000, 1700 and
    // 2400.
    for (auto [channels, loopStart] : {Case{1, 0}, Case{2, 0}, Case{1, 300}}) {
        SoundSource source(device);
        source.SetClip(Ramp(1000, channels));
        source.SetLoop(true);
        source.SetLoopStart(loopStart);
        source.Play();
        device.ApplyCommands();
        auto stereo = device.Render(2600);
        std::vector<int> left, right;
        for (std::size_t i = 0; i < stereo.size(); i += 2) {
            left.push_back(RampIndex(stereo[i]));
            // A stereo ramp is negated on the right and has to be turned back before decoding. A
            // mono clip puts the same value in both channels.
            right.push_back(channels == 2 ? RampIndex(-stereo[i + 1]) : RampIndex(stereo[i + 1]));
        }
        auto expected = Expected(0, 2600, 1000, static_cast<int>(loopStart));
        EXPECT_EQ(left, expected) << channels << " channels, loop from " << loopStart;
        EXPECT_EQ(right, expected) << channels << " channels, loop from " << loopStart;
        EXPECT_TRUE(source.IsPlaying());
    }
}

TEST_F(SoundSourceTest, AScheduledStartLandsOnItsSample) {
    Left(123);  // the clock is not at a block boundary
    SoundSource intro(device), loop(device);
    intro.SetClip(Ramp(700));
    // With a step of 13 against the intro's 7, samples of the wrong clip would decode to wrong
    // positions instead of passing unnoticed.
    loop.SetClip(Ramp(500, 1, 13));
    loop.SetLoop(true);
    double start = device.DspTime() + 0.01;
    // The start as a whole sample number. At 44100 samples a second, 0.01 s is 441 samples, so
    // from sample 123 the start is sample 564; the loop is then scheduled for 564 + 700 = 1264.
    auto first = std::llround(start * AudioDevice::kSampleRate);
    intro.PlayScheduled(start);
    // The second part follows the first without a sample between them.
    loop.PlayScheduled(static_cast<double>(first + 700) / AudioDevice::kSampleRate);
    device.ApplyCommands();
    EXPECT_TRUE(intro.IsPlaying()) << "a scheduled source counts as playing";
    EXPECT_EQ(intro.TimeSamples(), 0);
    loop.SetTimeSamples(9);  // moves where the waiting start begins
    device.ApplyCommands();
    EXPECT_EQ(loop.TimeSamples(), 9);

    // Applying commands did not move the manual clock, so this renders the 441 samples before the
    // start, which must be silent, and 1700 after it: 700 of the intro and 1000 of the loop.
    auto left = Left(static_cast<int>(first - device.DspSamples()) + 1700);
    std::size_t at = left.size() - 1700;
    EXPECT_TRUE(
        std::all_of(left.begin(), left.begin() + static_cast<std::ptrdiff_t>(at), [](float s) { return s == 0; }));
    std::vector<int> introPart(1700), loopPart(1700);
    for (std::size_t i = 0; i < 1700; ++i) {
        introPart[i] = i < 700 ? RampIndex(left[at + i]) : -1;
        loopPart[i] = i < 700 ? -1 : RampIndex(left[at + i], 13);
    }
    EXPECT_EQ(std::vector<int>(introPart.begin(), introPart.begin() + 700), Expected(0, 700, 700));
    // The loop enters at position 9 because of the move made while it waited, but wraps to 0: 491
    // samples up to the seam, a full round of 500, then 9 more.
    EXPECT_EQ(std::vector<int>(loopPart.begin() + 700, loopPart.end()), Expected(9, 1000, 500));

    device.ApplyCommands();
    EXPECT_FALSE(intro.IsPlaying());
    EXPECT_TRUE(loop.IsPlaying());
}

TEST_F(SoundSourceTest, AStartInThePastPlaysAtOnce) {
    Left(1000);
    SoundSource source(device);
    source.SetClip(Ramp(100));
    // The clock already stands at sample 1000. The time missed is not skipped in the clip: playing
    // begins at position 0, not 1000.
    source.PlayScheduled(0.0);
    device.ApplyCommands();
    EXPECT_EQ(Positions(Left(3)), (std::vector<int>{0, 1, 2}));
}

TEST_F(SoundSourceTest, AFrameCommandsSoundTogether) {
    SoundSource source(device);
    source.SetClip(Ramp(1000));
    source.SetVolume(0);
    source.Play();
    EXPECT_TRUE(source.IsPlaying()) << "playing as soon as asked";
    EXPECT_EQ(Left(10), std::vector<float>(10, 0.0f)) << "nothing sounds before the commands are applied";
    // The last volume set before the commands are applied is the one that counts. The very first
    // sample is already at half level, with no fade up from 0, and the ten silent frames have used
    // up nothing of the clip.
    source.SetVolume(0.5f);
    device.ApplyCommands();
    auto left = Left(4);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(left[static_cast<std::size_t>(i)], 0.5f * (i + 1) * 7 / 32768.0f);
}

TEST_F(SoundSourceTest, AFinishedClipIsNotPlayingAndGivesItsVoiceBack) {
    SoundSource source(device);
    source.SetClip(Ramp(300));
    source.Play();
    device.ApplyCommands();
    EXPECT_EQ(device.VoiceCount(), 1u);
    Left(200);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(source.TimeSamples(), 200);
    // The clip has 100 frames left, so it ends half way through this block. The source reports the
    // end right after the mix, with its position back at 0, while the voice is given back by the
    // next ApplyCommands.
    Left(200);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.TimeSamples(), 0);
    device.ApplyCommands();
    EXPECT_EQ(device.VoiceCount(), 0u);
}

TEST_F(SoundSourceTest, PositionPauseAndStop) {
    SoundSource source(device);
    // The last sample is 2000 * 7 = 14000, which fits the 16 bits that Ramp casts to. With a step
    // of 7 a ramp can have up to 4681 frames; beyond that its values wrap and no longer name their
    // positions.
    source.SetClip(Ramp(2000));
    source.SetTimeSamples(500);  // stopped: where the next Play begins
    EXPECT_EQ(source.TimeSamples(), 500);
    source.Play();
    device.ApplyCommands();
    EXPECT_EQ(Positions(Left(3)), (std::vector<int>{500, 501, 502}));

    source.SetTimeSamples(1200);  // playing: a jump
    // The new position is reported before the device has been told of it.
    EXPECT_EQ(source.TimeSamples(), 1200);
    device.ApplyCommands();
    EXPECT_EQ(Positions(Left(2)), (std::vector<int>{1200, 1201}));

    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    device.ApplyCommands();
    EXPECT_EQ(Left(50), std::vector<float>(50, 0.0f));
    // The two samples heard after the jump to 1200 count; the fifty silent frames during the pause
    // do not.
    EXPECT_EQ(source.TimeSamples(), 1202);
    source.UnPause();
    device.ApplyCommands();
    EXPECT_EQ(Positions(Left(2)), (std::vector<int>{1202, 1203}));

    source.Pause();
    source.SetTimeSamples(40);  // paused: where it goes on from
    device.ApplyCommands();
    EXPECT_EQ(source.TimeSamples(), 40);
    source.UnPause();
    device.ApplyCommands();
    EXPECT_EQ(Positions(Left(2)), (std::vector<int>{40, 41}));

    // Unlike UnPause, Play on a source that is already playing does not go on from 42 but starts
    // over at 0.
    source.Play();  // restarts
    device.ApplyCommands();
    EXPECT_EQ(Positions(Left(1)), (std::vector<int>{0}));

    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.TimeSamples(), 0);
    device.ApplyCommands();
    EXPECT_EQ(Left(5), std::vector<float>(5, 0.0f));
    EXPECT_EQ(device.VoiceCount(), 0u);
}

TEST_F(SoundSourceTest, PitchChangesTheSpeed) {
    SoundSource source(device);
    source.SetClip(Ramp(1000));
    source.SetPitch(2);
    source.Play();
    device.ApplyCommands();
    auto positions = Positions(Left(3));
    EXPECT_EQ(positions, (std::vector<int>{0, 2, 4}));
    // With the three frames above this makes 500 output frames, which at two clip frames each use
    // up exactly the 1000 frames of the clip.
    Left(497);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(SoundSourceTest, OnlySoundingSourcesHoldVoices) {
    std::vector<std::unique_ptr<SoundSource>> sources;
    auto clip = Ramp(100);
    for (int i = 0; i < 3000; ++i) {
        sources.push_back(std::make_unique<SoundSource>(device));
        sources.back()->SetClip(clip);
    }
    // Every seventieth source plays; the last index is 39 * 70 = 2730, within the 3000. The idle
    // ones must take no voice, so the count below is 40.
    for (int i = 0; i < 40; ++i) sources[static_cast<std::size_t>(i) * 70]->Play();
    device.ApplyCommands();
    EXPECT_EQ(device.VoiceCount(), 40u);
    // Forty copies of the same ramp, summed.
    EXPECT_FLOAT_EQ(Left(1)[0], 40 * 7 / 32768.0f);
    // Destroying a source gives its voice back at once, without ApplyCommands. The device belongs
    // to the fixture and so outlives the sources.
    sources.clear();
    EXPECT_EQ(device.VoiceCount(), 0u);
}

TEST_F(SoundSourceTest, ChangingTheClipStops) {
    SoundSource source(device);
    source.SetClip(Ramp(1000));
    source.Play();
    device.ApplyCommands();
    // Both ramps are nonzero from their first sample, so the silence below shows that neither the
    // old clip goes on nor the new one starts by itself.
    source.SetClip(Ramp(1000, 1, 3));
    EXPECT_FALSE(source.IsPlaying());
    device.ApplyCommands();
    EXPECT_EQ(Left(5), std::vector<float>(5, 0.0f));
}

TEST(SilentDevice, TheClockFollowsTheSteadyClockAndSourcesRunOut) {
    yk::ManualClock clock;
    yk::Clock::SetCurrent(&clock);
    {
        // The inner scope destroys the source and the device before the manual clock is withdrawn.
        AudioDevice device(AudioOutput::Silent);
        EXPECT_EQ(device.Output(), AudioOutput::Silent);
        SoundSource source(device);
        source.SetClip(AudioClip::Silence("rest", 0.25f));
        device.ApplyCommands();  // the clock starts here
        source.Play();
        device.ApplyCommands();
        clock.Advance(0.2);
        device.ApplyCommands();
        // 0.2 s at 44100 samples a second. No Render call is needed here: with silent output,
        // ApplyCommands itself mixes as far as the clock has moved.
        EXPECT_EQ(device.DspSamples(), 8820);
        EXPECT_TRUE(source.IsPlaying());
        EXPECT_NEAR(source.Time(), 0.2f, 1e-4f);
        // This takes the clock to 0.3 s, past the clip's 0.25 s. The device's time runs on to 0.3
        // and does not stop where the sound ended.
        clock.Advance(0.1);
        device.ApplyCommands();
        EXPECT_FALSE(source.IsPlaying());
        EXPECT_NEAR(device.DspTime(), 0.3, 1e-9);
        // A long stall is not mixed in full: the clock goes on from where it was.
        clock.Advance(3600);
        // Of the hour, one second counts: the device goes from 0.3 to 1.3.
        device.ApplyCommands();
        EXPECT_NEAR(device.DspTime(), 1.3, 1e-9);
    }
    yk::Clock::SetCurrent(nullptr);
}

TEST(AutomaticDevice, FallsBackToSilenceWithoutASoundDevice) {
    AudioDevice device;
    // Which output is chosen depends on the machine, so the test only rules out Manual. Render
    // belongs to the manual device and throws on the others.
    EXPECT_NE(device.Output(), AudioOutput::Manual);
    EXPECT_THROW(device.Render(10), std::logic_error);
    SoundSource source;  // on the current device
    EXPECT_FALSE(source.IsPlaying());
    device.ApplyCommands();
}

}  // namespace
}  // namespace audio

namespace audio {
namespace {

/// A source placed in space, as the listener hears it: the mean level of each channel once the mixer's gain has
/// settled.
struct Heard {
    float left = 0, right = 0;
};

// Measures one source at a time. The device is shared by all Hear calls of a test, so a listener
// position set between them stays in force for the calls that follow.
class PlacedSourceTest : public ManualDeviceTest {
protected:
    // Plays the constant clip from `at`, renders it and returns the mean level of each channel.
    // The source is stopped, and the stop applied, before returning, so that the next call
    // measures its own source alone.
    Heard Hear(float blend, AudioRolloffMode mode, glm::vec3 at, float maxDistance = 500) {
        SoundSource source(device);
        source.SetClip(_clip);
        source.SetLoop(true);
        source.SetSpatialBlend(blend);
        source.SetRolloffMode(mode);
        source.SetMaxDistance(maxDistance);
        source.SetPosition(at);
        source.Play();
        device.ApplyCommands();
        const auto stereo = device.Render(4096);
        Heard heard;
        // 4096 frames are 8192 interleaved values. Index 4096 is therefore frame 2048: the first
        // half is left for the gain to settle and the mean is taken over the other 2048 frames.
        for (std::size_t i = 4096; i < stereo.size(); i += 2) {
            heard.left += std::abs(stereo[i]) / 2048;
            heard.right += std::abs(stereo[i + 1]) / 2048;
        }
        source.Stop();
        device.ApplyCommands();
        return heard;
    }

private:
    // Every sample is 8192, a level of 8192 / 32768 = 0.25 at full gain, so the measured level
    // depends on gain alone and not on the position in the clip.
    std::shared_ptr<AudioClip> _clip =
        std::make_shared<AudioClip>("level", 1, AudioDevice::kSampleRate, std::vector<std::int16_t>(8192, 8192));
};

TEST_F(PlacedSourceTest, AFlatSourceIgnoresItsPlaceAndAPlacedOneIsPannedAndFades) {
    const Heard flat = Hear(0, AudioRolloffMode::Logarithmic, {0, 0, 0});
    // At 40 units with a max distance of 10, a placed linear source would be silent. With a blend
    // of 0 neither its place nor its rolloff may count.
    const Heard flatFar = Hear(0, AudioRolloffMode::Linear, {40, 0, 0}, 10);
    EXPECT_NEAR(flat.left, 0.25f, 0.01f);
    EXPECT_NEAR(flat.right, flat.left, 1e-4f);
    EXPECT_NEAR(flatFar.left, flat.left, 1e-4f) << "no distance, no side";
    EXPECT_NEAR(flatFar.right, flat.right, 1e-4f);

    // To the right at two and four units: on the right only, and at four half as loud as at two (min distance 1).
    const Heard two = Hear(1, AudioRolloffMode::Logarithmic, {2, 0, 0});
    const Heard four = Hear(1, AudioRolloffMode::Logarithmic, {4, 0, 0});
    EXPECT_GT(two.right, 0.1f);
    EXPECT_LT(two.left, 0.1f * two.right);
    EXPECT_NEAR(four.right / two.right, 0.5f, 0.03f);

    // Linear: evenly down to silence at the max distance, and silent beyond it.
    const Heard linearTwo = Hear(1, AudioRolloffMode::Linear, {2, 0, 0}, 8);
    const Heard linearFive = Hear(1, AudioRolloffMode::Linear, {5, 0, 0}, 8);
    // Linear gain is 1 - (distance - 1) / (8 - 1), with the min distance of 1: 6/7 at two units
    // and 3/7 at five, so the ratio is 0.5.
    EXPECT_NEAR(linearFive.right / linearTwo.right, (1 - 4.0f / 7) / (1 - 1.0f / 7), 0.03f);
    EXPECT_LT(Hear(1, AudioRolloffMode::Linear, {9, 0, 0}, 8).right, 1e-4f);

    // Half blended: heard half way between the listener and its place.
    const Heard half = Hear(0.5f, AudioRolloffMode::Logarithmic, {4, 0, 0});
    EXPECT_NEAR(half.right, two.right, 0.01f);
    EXPECT_NEAR(half.left, two.left, 0.01f);
}

TEST_F(PlacedSourceTest, TheListenerCarriesTheSceneWithIt) {
    const Heard two = Hear(1, AudioRolloffMode::Logarithmic, {2, 0, 0});
    device.SetListenerPosition({10, 0, 0});
    // Only the offset from the listener counts: 12 - 10 is the same two units to the right as
    // before, and the source at 8 below is two units to the left.
    const Heard moved = Hear(1, AudioRolloffMode::Logarithmic, {12, 0, 0});
    EXPECT_NEAR(moved.right, two.right, 0.01f);
    EXPECT_NEAR(moved.left, two.left, 0.01f);
    const Heard left = Hear(1, AudioRolloffMode::Logarithmic, {8, 0, 0});
    EXPECT_GT(left.left, 0.1f) << "now the source at 8 is on the listener's left";
    EXPECT_LT(left.right, 0.1f * left.left);
}

}  // namespace
}  // namespace audio
