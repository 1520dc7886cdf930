#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "platform/assets/content.h"

namespace audio {
namespace {

using testing::ManualDeviceTest;

/// The game's compiled content, mounted for one test.
class CompiledSoundTest : public ManualDeviceTest {
protected:
    CompiledSoundTest() { yk::Content::Mount(testing::CompiledContent()); }
    ~CompiledSoundTest() override { yk::Content::Unmount(); }
};

TEST_F(CompiledSoundTest, OneAddressLoadsOneClip) {
    auto tap = yk::Resources::Load<AudioClip>("Sound/SE/System/se_tap");
    ASSERT_TRUE(tap);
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
    for (auto [address, length] : {Case{"Sound/BGM/bgm_title", 2228211}, Case{"Sound/Ambience/amb_rain", 8 * 44100}}) {
        auto clip = yk::Resources::Load<AudioClip>(address);
        ASSERT_TRUE(clip) << address;
        EXPECT_EQ(clip->SampleCount(), length) << address;

        SoundSource source(device);
        source.SetClip(clip);
        source.SetLoop(true);
        source.SetTimeSamples(length - 2000);
        source.Play();
        device.ApplyCommands();
        auto output = device.Render(4000);

        auto samples = clip->Samples();
        int channels = clip->Channels();
        auto at = [&](std::int64_t frame, int channel) {
            return samples[static_cast<std::size_t>((frame % length) * channels + channel % channels)];
        };
        int mismatches = 0;
        float seamStep = 0, largestStep = 0;
        for (std::int64_t i = 0; i < 4000; ++i)
            for (int c = 0; c < 2; ++c) {
                float heard = output[static_cast<std::size_t>(2 * i + c)];
                mismatches += heard != at(length - 2000 + i, c) / 32768.0f;
                if (i == 0) continue;
                float step = std::abs(heard - output[static_cast<std::size_t>(2 * (i - 1) + c)]);
                (i == 2000 ? seamStep : largestStep) = std::max(i == 2000 ? seamStep : largestStep, step);
            }
        EXPECT_EQ(mismatches, 0) << address << ": what is heard is the clip, round the loop";
        EXPECT_LE(seamStep, largestStep) << address << ": the seam clicks";
    }
}

TEST(AudioClip, RejectsWhatIsNotASound) {
    std::vector<std::uint8_t> junk(100, 7);
    EXPECT_THROW(AudioClip::Decode("junk", junk), std::runtime_error);
    EXPECT_THROW(AudioClip("three", 3, 44100, std::vector<std::int16_t>(9)), std::invalid_argument);
    EXPECT_THROW(AudioClip("half", 2, 44100, std::vector<std::int16_t>(9)), std::invalid_argument);
    auto silence = AudioClip::Silence("quiet", 0.5f);
    EXPECT_EQ(silence->SampleCount(), 22050);
    EXPECT_FLOAT_EQ(silence->Length(), 0.5f);
}

}  // namespace
}  // namespace audio
