/*
 * Runs sources as components of game objects: each frame's sound phase hands their waiting
 * commands to an attached device, and the tests then read voices, samples and clock time. One
 * fixture builds an object from an in-memory template and mixes by hand; the other lets the frames
 * mix while the test moves the clock. Both change process-wide state, such as the template source
 * or the current clock, and undo it in their destructors so that nothing leaks into the next test.
 */
#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "platform/assets/content.h"
#include "platform/assets/template.h"
#include "platform/audio/audio_source.h"
#include "platform/os/clock.h"
#include "platform/runtime_fixture.h"

namespace audio {
namespace {

/// A run time whose sound phase applies the commands to a manual device, and a template with a sound on it.
class AudioSourceTest : public yk::testing::RuntimeTest {
protected:
    AudioSourceTest() {
        yk::Content::Mount(testing::CompiledContent());
        device.Attach(Rt());
        yk::TemplateLibrary::Instance().SetSource([](const std::string& address) -> std::optional<yk::Data> {
            if (address != "Prefab/Chime") return std::nullopt;
            return yk::Data::Map(
                {{"components",
                  yk::Data::Map({{"AudioSource", yk::Data::Map({
                                                     {"clip", yk::Data::String("Sound/SE/System/se_ok.wav")},
                                                     {"volume", yk::Data::Float(0.5)},
                                                     {"loop", yk::Data::Bool(true)},
                                                     {"playOnAwake", yk::Data::Bool(true)},
                                                 })}})}});
        });
    }
    ~AudioSourceTest() override {
        yk::TemplateLibrary::Instance().SetSource(nullptr);
        yk::Content::Unmount();
    }

    AudioDevice device{AudioOutput::Manual};
};

TEST_F(AudioSourceTest, ATemplateSetsTheSourceUpAndTheFrameStartsIt) {
    auto* chime = yk::Instantiate("Prefab/Chime");
    ASSERT_TRUE(chime);
    auto* source = chime->GetComponent<AudioSource>();
    ASSERT_TRUE(source);
    // The template names the file with its extension and this load does without it, so the
    // comparison also shows that both forms lead to the same clip.
    auto clip = yk::Resources::Load<AudioClip>("Sound/SE/System/se_ok");
    EXPECT_EQ(source->Clip(), clip);
    EXPECT_FLOAT_EQ(source->Volume(), 0.5f);
    EXPECT_TRUE(source->Loop());
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(device.VoiceCount(), 0u) << "commands wait for the sound phase";

    Frames(1);
    EXPECT_EQ(device.VoiceCount(), 1u);
    auto output = device.Render(64);
    // Output is interleaved stereo, so clip sample i is read at 2 * i on the left. Dividing by
    // 32768 turns 16-bit samples into floats: 16384 at volume 0.5 comes out as 0.25.
    for (std::size_t i = 0; i < 64; ++i) EXPECT_FLOAT_EQ(output[2 * i], 0.5f * clip->Samples()[i] / 32768.0f) << i;

    chime->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    Frames(1);
    EXPECT_EQ(device.VoiceCount(), 0u);
    // There is no Play call here: becoming active is enough to start the source again.
    chime->SetActive(true);
    Frames(1);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(device.VoiceCount(), 1u);

    yk::Destroy(chime);
    Frames(1);
    EXPECT_EQ(device.VoiceCount(), 0u);
}

/// The silent back end in a run: the sound phase mixes as the steady clock moves, whatever the game's time scale.
class SilentRunTest : public yk::testing::RuntimeTest {
protected:
    SilentRunTest() { device.Attach(Rt()); }
    // The destructor body runs before the members are destroyed, so the clock is withdrawn while
    // it still exists.
    ~SilentRunTest() override { yk::Clock::SetCurrent(nullptr); }

    yk::ManualClock clock;
    // Members are initialised in the order of their declaration, so the manual clock is current
    // before the device is built. Moving this below the device would break that.
    bool installed = (yk::Clock::SetCurrent(&clock), true);
    AudioDevice device{AudioOutput::Silent};
};

TEST_F(SilentRunTest, SoundRunsOnAtTimeScaleZero) {
    auto& source = Rt().CreateObject("Voice").AddComponent<AudioSource>();
    source.SetClip(AudioClip::Silence("rest", 1.0f));
    Rt().SetTimeScale(0);
    source.Play();
    Frames(1);
    for (int i = 0; i < 30; ++i) {
        clock.Advance(1.0 / 60);
        Frames(1);
    }
    EXPECT_NEAR(device.DspTime(), 0.5, 1e-6);
    EXPECT_NEAR(source.Time(), 0.5f, 1e-4f);
    // Thirty more steps would end right on the clip's length of one second; the 31st takes the
    // clock to 61/60 s, past the end whatever the rounding.
    for (int i = 0; i < 31; ++i) {
        clock.Advance(1.0 / 60);
        Frames(1);
    }
    EXPECT_FALSE(source.IsPlaying());
}

}  // namespace
}  // namespace audio
