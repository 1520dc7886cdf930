/*
 * Loads sounds from the compiled content, plays them on a device that the tests drive by hand, and
 * compares the rendered output with the decoded samples. A test sets up a source, applies its
 * commands, renders a number of frames and checks them one by one, so loops, moves and streaming
 * are held to exact sample positions. The last tests need no device and check that damaged or
 * impossible sound data is refused.
 */
#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "platform/assets/content.h"
#include "platform/os/files.h"

namespace audio {
namespace {

using testing::ManualDeviceTest;

/// The game's compiled content, mounted for one test.
class CompiledSoundTest : public ManualDeviceTest {
protected:
    // Content is mounted globally, so the destructor has to unmount it before another test mounts
    // its own.
    CompiledSoundTest() { yk::Content::Mount(testing::CompiledContent()); }
    ~CompiledSoundTest() override { yk::Content::Unmount(); }
};

TEST_F(CompiledSoundTest, OneAddressLoadsOneClip) {
    auto tap = yk::Resources::Load<AudioClip>("Sound/SE/System/se_tap");
    ASSERT_TRUE(tap);
    // Equal pointers are wanted here, not just equal sound: differing case or extension must still
    // lead to the one loaded clip.
    EXPECT_EQ(tap, yk::Resources::Load<AudioClip>("Sound/SE/System/se_tap.wav"))
        << "the extension asked for is ignored";
    EXPECT_EQ(tap, yk::Resources::Load<AudioClip>("sound/se/system/SE_TAP.ogg"));
    EXPECT_EQ(tap->Name(), "se_tap");
    EXPECT_EQ(tap->Channels(), 1);
    EXPECT_EQ(tap->Frequency(), 44100);
    EXPECT_GT(tap->Length(), 0.0f);
    EXPECT_LT(tap->Length(), 2.0f);

    auto title = yk::Resources::Load<AudioClip>("Sound/BGM/bgm_title.wav");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->Channels(), 2);
    EXPECT_NE(title, tap);

    // A missing sound gives a null clip, not an exception.
    EXPECT_FALSE(yk::Resources::Load<AudioClip>("Sound/SE/System/se_nothing"));
    EXPECT_FALSE(yk::Resources::Load<AudioClip>(""));
    EXPECT_TRUE(yk::Resources::Exists<AudioClip>("Sound/Voice/Vessa/sys_0001vessa_101.wav"));
}

/// Sixteen bars of 4/4 at 76 crotchets a minute, folded onto themselves: the loop is the whole file, and played on
/// a loop its end runs into its start with no step bigger than the music's own.
TEST_F(CompiledSoundTest, CompiledLoopsPlayOnWithoutAGap) {
    struct Case {
        const char* address;
        std::int64_t length;
    };
    // Sixteen bars are 64 beats; at 76 a minute that is 50.526 s, or 2228210.5 frames at 44100 a
    // second, rounded up to 2228211. The rain lasts 8 s.
    for (auto [address, length] : {Case{"Sound/BGM/bgm_title", 2228211}, Case{"Sound/Ambience/amb_rain", 8 * 44100}}) {
        auto clip = yk::Resources::Load<AudioClip>(address);
        ASSERT_TRUE(clip) << address;
        EXPECT_EQ(clip->SampleCount(), length) << address;

        SoundSource source(device);
        source.SetClip(clip);
        source.SetLoop(true);
        // Starting 2000 frames before the end puts the seam in the middle of the 4000 rendered:
        // output frame 1999 is the clip's last, frame 2000 its first.
        source.SetTimeSamples(length - 2000);
        source.Play();
        device.ApplyCommands();
        auto output = device.Render(4000);

        auto samples = clip->Samples();
        int channels = clip->Channels();
        // Wraps the frame round the loop, and maps both output channels to channel 0 when the clip
        // is mono.
        auto at = [&](std::int64_t frame, int channel) {
            return samples[static_cast<std::size_t>((frame % length) * channels + channel % channels)];
        };
        int mismatches = 0;
        float seamStep = 0, largestStep = 0;
        for (std::int64_t i = 0; i < 4000; ++i)
            for (int c = 0; c < 2; ++c) {
                float heard = output[static_cast<std::size_t>(2 * i + c)];
                // Exact comparison works because a 16-bit sample divided by 32768 has an exact
                // float value.
                mismatches += heard != at(length - 2000 + i, c) / 32768.0f;
                // The first frame has no predecessor to measure a step from.
                if (i == 0) continue;
                float step = std::abs(heard - output[static_cast<std::size_t>(2 * (i - 1) + c)]);
                (i == 2000 ? seamStep : largestStep) = std::max(i == 2000 ? seamStep : largestStep, step);
            }
        EXPECT_EQ(mismatches, 0) << address << ": what is heard is the clip, round the loop";
        // The jump across the seam is measured against the largest jump elsewhere in the same
        // output, so the limit adapts to how lively the sound is.
        EXPECT_LE(seamStep, largestStep) << address << ": the seam clicks";
    }
}

/// Music is played from its file a piece at a time; what is heard is still the clip decoded whole, sample for
/// sample, across the pieces, round a loop that starts past the beginning, and after a move back while it plays.
TEST_F(CompiledSoundTest, LongClipsPlayFromTheirFileAsTheyDecode) {
    auto title = yk::Resources::Load<AudioClip>("Sound/BGM/bgm_title");
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->Streams());
    EXPECT_FALSE(yk::Resources::Load<AudioClip>("Sound/SE/System/se_tap")->Streams());
    // Decoded whole, as the reference that the streamed output is compared with.
    const auto samples = title->Samples();
    const std::int64_t length = title->SampleCount();
    ASSERT_EQ(static_cast<std::int64_t>(samples.size()), 2 * length);

    struct Case {
        const char* what;
        std::int64_t from;
        std::int64_t loopStart;       // -1: no loop
        std::int64_t seekAt, seekTo;  // after seekAt frames, moved to seekTo (-1: not moved)
        int frames;
    };
    const std::int64_t intro = 1'000'000;
    // The second case plays the last 45,000 frames and then 25,000 from the loop start at
    // 1,000,000. The third plays 900,000 to 920,000, moves to 30,000 and goes on to 60,000.
    for (auto [what, from, loopStart, seekAt, seekTo, frames] : {
             Case{"from the start", 0, -1, -1, -1, 60'000},
             Case{"round a loop from past the start", length - 45'000, intro, -1, -1, 70'000},
             Case{"moved back while playing", 900'000, -1, 20'000, 30'000, 50'000},
         }) {
        SoundSource source(device);
        source.SetClip(title);
        if (loopStart >= 0) {
            source.SetLoop(true);
            source.SetLoopStart(loopStart);
        }
        source.SetTimeSamples(from);
        source.Play();
        device.ApplyCommands();
        std::vector<float> heard;
        std::vector<std::int64_t> expected;
        std::int64_t at = from;
        for (int done = 0; done < frames;) {
            // Rendering stops exactly at the move: 20,000 frames, then the remaining 30,000.
            // Without a move seekAt is -1, the first test fails and everything is rendered in one
            // block.
            const int block = done < seekAt && seekAt < frames ? static_cast<int>(seekAt) - done : frames - done;
            auto output = device.Render(block);
            heard.insert(heard.end(), output.begin(), output.end());
            // On reaching the end, the position itself is set to the loop start and then recorded,
            // so it counts on from there. Cases without a loop stop short of the end, so the -1 is
            // not used.
            for (int i = 0; i < block; ++i, ++at) expected.push_back(at >= length ? at = loopStart : at);
            done += block;
            // The position reported is the next frame to be played, not the last one heard.
            EXPECT_EQ(source.TimeSamples(), at) << what << " after " << done;
            if (done == seekAt) {
                source.SetTimeSamples(seekTo);
                device.ApplyCommands();
                at = seekTo;
            }
        }
        int mismatches = 0;
        for (std::size_t i = 0; i < expected.size(); ++i)
            for (std::size_t c = 0; c < 2; ++c)
                mismatches += heard[2 * i + c] !=
                              static_cast<float>(samples[static_cast<std::size_t>(2 * expected[i]) + c]) / 32768.0f;
        EXPECT_EQ(mismatches, 0) << what;
        // No case runs out of sound, so a source that has stopped means the stream broke off.
        EXPECT_TRUE(source.IsPlaying()) << what;
    }
}

/// A short clip gives its samples up once the device holds them, and is heard the same each time it plays.
TEST_F(CompiledSoundTest, AShortClipSoundsTheSameOnceItsSamplesAreGivenUp) {
    auto tap = yk::Resources::Load<AudioClip>("Sound/SE/System/se_tap");
    ASSERT_TRUE(tap);
    // Taken before the first play, while the clip still has its samples, to compare with both
    // rounds.
    const auto samples = tap->Samples();
    const int frames = static_cast<int>(tap->SampleCount());
    SoundSource source(device);
    source.SetClip(tap);
    // The first round plays the clip to its end; the second has to start it afresh after the
    // samples were given up.
    for (int round = 0; round < 2; ++round) {
        source.Play();
        device.ApplyCommands();
        auto output = device.Render(frames);
        int mismatches = 0;
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < 2; ++c)
                mismatches +=
                    output[static_cast<std::size_t>(2 * i + c)] != samples[static_cast<std::size_t>(i)] / 32768.0f;
        EXPECT_EQ(mismatches, 0) << "round " << round;
    }
    EXPECT_EQ(tap->Samples(), samples) << "decoded again from its file";
}

// A compiled sound cut short (a damaged install) is refused with its name and why, not read to a length it lacks.
TEST(AudioClip, RejectsASoundFileCutShort) {
    auto file = yk::ReadFile(testing::CompiledContent() / "files/Sound/BGM/bgm_title.ogg");
    ASSERT_TRUE(file);
    file->resize(file->size() / 2);
    // Caught by hand because the message matters too: it must name the clip and give the reason.
    try {
        AudioClip::Decode("bgm_title", *file);
        ADD_FAILURE() << "a cut file decoded";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("bgm_title: its length is unknown"), std::string::npos)
            << error.what();
    }
}

TEST(AudioClip, RejectsWhatIsNotASound) {
    std::vector<std::uint8_t> junk(100, 7);
    EXPECT_THROW(AudioClip::Decode("junk", junk), std::runtime_error);
    // Nine samples divide evenly by three, so it is the channel count that is refused here. In the
    // next line two channels are fine, but nine samples leave half a frame over.
    EXPECT_THROW(AudioClip("three", 3, 44100, std::vector<std::int16_t>(9)), std::invalid_argument);
    EXPECT_THROW(AudioClip("half", 2, 44100, std::vector<std::int16_t>(9)), std::invalid_argument);
    auto silence = AudioClip::Silence("quiet", 0.5f);
    // Half a second at 44100 frames a second.
    EXPECT_EQ(silence->SampleCount(), 22050);
    EXPECT_FLOAT_EQ(silence->Length(), 0.5f);
}

}  // namespace
}  // namespace audio
