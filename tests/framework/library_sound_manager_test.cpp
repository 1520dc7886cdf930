/*
 * Plays music and effects through the sound manager on a silent device and a hand-driven clock, so
 * that delays, fades and clip lengths can be checked by counting frames. Music goes through the
 * one player given to the manager, whereas effects rent players made from a template, which return
 * to a pool when they finish. Warnings are caught by a log listener and compared as text. Volumes
 * are saved to a temporary preferences file that is removed after each test.
 */
#include "framework/sound/library_sound_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/assets/content.h"
#include "platform/audio/audio_device.h"
#include "platform/os/clock.h"
#include "platform/os/files.h"
#include "platform/os/log.h"
#include "platform/os/preferences.h"
#include "platform/runtime_fixture.h"

namespace OrvLib::SoundManagement {
namespace {

namespace fs = std::filesystem;

/// The manager on an object of its own with its music player as a child, over the silent audio back end, on a
/// clock that moves one frame per frame. Music "a" and "b" last 2 s, effect "hit" 1 s.
class LibrarySoundTest : public yk::testing::RuntimeTest {
protected:
    LibrarySoundTest() {
        yk::Clock::SetCurrent(&clock);
        device.Attach(Rt());
        yk::Content::Mount(yk::ContentFolderBesideProgram());
        yk::UseMountedContent();
        Rt().Services().BindInstance(preferences);
        _listener = yk::Log::AddListener([this](const yk::LogEntry& entry) { lines.push_back(entry.message); });

        auto& object = Rt().CreateObject("SoundManager");
        // The object stays off until every field below is filled in, so that its components first
        // wake with their player, template and clips in place.
        object.SetActive(false);
        auto& musicObject = Rt().CreateObject("Bgm", &object);
        music = &musicObject.AddComponent<BackGroundMusicPlayer>();
        manager = &object.AddComponent<SoundManager>();
        manager->MainBgmPlayer = yk::Ref<BackGroundMusicPlayer>(music);
        manager->SoundData._soundEffectTemplate.address = "Prefab/Sound/SoundEffectPlayer";
        manager->SoundAssetInScene._backGroundMusics = {audio::AudioClip::Silence("a", 2),
                                                        audio::AudioClip::Silence("b", 2)};
        manager->SoundAssetInScene._soundEffects = {audio::AudioClip::Silence("hit", 1)};
        object.SetActive(true);
    }
    ~LibrarySoundTest() override {
        yk::Log::RemoveListener(_listener);
        // The runtime goes first, while the clock and the device it was attached to still exist;
        // left to the base class it would outlive both, as members of this class are destroyed
        // earlier.
        _runtime.reset();
        yk::Clock::SetCurrent(nullptr);
        fs::remove(_prefsFile);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // The clock moves before the frame, so the frame already sees the new time. Sixty
            // steps make one second.
            clock.Advance(1.0 / 60);
            Rt().Frame();
        }
    }
    std::vector<SoundEffectPlayer*> Effects() const {
        // The true includes inactive players, so those resting in the pool are counted too.
        return manager->Owner().GetComponentsInChildren<SoundEffectPlayer>(true);
    }
    bool Logged(const std::string& text) const { return std::ranges::find(lines, text) != lines.end(); }

    yk::ManualClock clock;
    audio::AudioDevice device{audio::AudioOutput::Silent};
    // The process number keeps test programs that run side by side from sharing a file. It is
    // declared before the preferences, whose initialiser uses it.
    fs::path _prefsFile = fs::temp_directory_path() / ("yk-library-sound-" + std::to_string(getpid()) + ".json");
    std::shared_ptr<yk::Preferences> preferences = std::make_shared<yk::Preferences>(_prefsFile);
    SoundManager* manager = nullptr;
    BackGroundMusicPlayer* music = nullptr;
    std::vector<std::string> lines;
    int _listener = 0;
};

TEST_F(LibrarySoundTest, MusicWaitsItsDelayAndAnUnknownNameLeavesItPlaying) {
    int starts = 0;
    // The delay is 0.5 s, or 30 frames: after 10 the music still waits, after 40 it plays.
    EXPECT_EQ(manager->PlayBackgroundMusic("a", 1, 0.5f, true, 0, 0, [&] { ++starts; }), music);
    Step(10);
    EXPECT_EQ(music->CurrentState, SoundPlayState::Stop) << "waiting its delay, never Await";
    Step(30);
    EXPECT_EQ(music->CurrentState, SoundPlayState::Playing);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(manager->PlayBackgroundMusic("nothing"), nullptr);
    EXPECT_TRUE(Logged("BGM with that name does not exist :nothing"));
    EXPECT_EQ(music->CurrentState, SoundPlayState::Playing);
    // That makes 170 frames, about 2.8 s. The first pass began at 0.5 s and lasts 2 s, so the
    // second began at about 2.5 s and the third is not yet due.
    Step(130);
    EXPECT_EQ(starts, 2) << "a looping track starts a new pass after its length";
}

TEST_F(LibrarySoundTest, AFadeOutStopsAtOnceGoesSilentAndNeverReachesTheNextTrack) {
    // The last argument is the fade-out, one second long, which StopBGM uses further down.
    manager->PlayBackgroundMusic("a", 1, 0, true, 0, 1.0f);
    Step(2);
    manager->StopBGM();
    // The state says Stop from the first moment, while the loudness still falls: 30 frames later
    // it is halfway, near 0.5.
    EXPECT_EQ(music->CurrentState, SoundPlayState::Stop);
    Step(30);
    EXPECT_NEAR(music->FadeVolume, 0.5f, 0.05f);
    manager->StopBGM();  // stopped already: nothing

    manager->PlayBackgroundMusic("b");
    EXPECT_EQ(music->FadeVolume, 1.0f) << "a new track starts at full loudness";
    // The old fade had about half a second left, so a full second is long enough for it to stop or
    // quieten the new track if it were still running.
    Step(60);
    EXPECT_EQ(music->CurrentState, SoundPlayState::Playing) << "the old fade-out did not stop the new track";
    EXPECT_EQ(music->Clip->Name(), "b");
    EXPECT_EQ(music->FadeVolume, 1.0f);
}

TEST_F(LibrarySoundTest, EffectsFinishAfterTheirLengthOverPitchAndRepeatersStayOutOfThePool) {
    int completed = 0, after = 0;
    // The fourth argument is the pitch. At 2 the one-second clip takes half a second, 30 frames,
    // which lies between the checks at 25 and 35.
    manager->PlaySoundEffect(
        "hit", 1, 0, 2, false, 0, 0, 0, false, glm::vec3(0.0f), nullptr, nullptr, nullptr, [&] { ++completed; },
        [&] { ++after; });
    Step(25);
    EXPECT_EQ(completed, 0);
    Step(10);
    EXPECT_EQ(completed, 1) << "half its clip at pitch 2";
    EXPECT_EQ(after, 1);
    ASSERT_EQ(Effects().size(), 1u);
    EXPECT_FALSE(Effects()[0]->Owner().ActiveSelf());

    // Three passes of one second: the player stays rented until the last ends.
    manager->PlaySoundEffect("hit", 1, 0, 1, false, 3);
    // After 70 frames the second of three passes is running. Had the player gone back to the pool
    // after the first, the next effect would take it and the count would stay at one.
    Step(70);
    manager->PlaySoundEffect("hit", 1);
    Step(1);
    EXPECT_EQ(Effects().size(), 2u) << "the repeating player was still busy";
    // By now some 271 frames have passed since the repeating effect began and it needed 180, so
    // both players are free and the next effect needs no third.
    Step(200);
    manager->PlaySoundEffect("hit", 1);
    Step(1);
    EXPECT_EQ(Effects().size(), 2u) << "both came back to the pool";
}

TEST_F(LibrarySoundTest, AThreeDimensionalEffectIsPlacedAndFadesLinearlyAFlatOneNot) {
    manager->PlaySoundEffect("hit", 1, 0, 1, false, 0, 0, 0, true, glm::vec3(6, 1, 0));
    Step(1);
    ASSERT_EQ(Effects().size(), 1u);
    // The pointer is kept through the player's return to the pool, so the later checks look at the
    // very source that was placed in space before.
    const audio::AudioSource* placed = Effects()[0]->Source.Get();
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->SpatialBlend(), 1.0f);
    EXPECT_EQ(placed->RolloffMode(), audio::AudioRolloffMode::Linear);
    EXPECT_EQ(Effects()[0]->GetTransform().Position(), glm::vec3(6, 1, 0));

    // The same player, back from the pool, plays flat.
    Step(70);
    // The count stays at one, so the player was used again, and its blend and rolloff must have
    // been set back for the flat sound, not left over from the last one.
    manager->PlaySoundEffect("hit", 1);
    Step(1);
    ASSERT_EQ(Effects().size(), 1u);
    EXPECT_EQ(placed->SpatialBlend(), 0.0f);
    EXPECT_EQ(placed->RolloffMode(), audio::AudioRolloffMode::Logarithmic);
}

TEST_F(LibrarySoundTest, AnEffectMovesToItsChaseObjectOnlyWhenAsked) {
    auto& target = Rt().CreateObject("Target");
    target.GetTransform().SetPosition(glm::vec3(3, 0, 0));
    // The effect starts at the position given, x = 1, and not at the target's x = 3; the target
    // matters only once the player is updated.
    manager->PlaySoundEffect("hit", 1, 0, 1, false, 0, 0, 0, true, glm::vec3(1, 0, 0), &target);
    Step(1);
    ASSERT_EQ(Effects().size(), 1u);
    SoundEffectPlayer& player = *Effects()[0];
    target.GetTransform().SetPosition(glm::vec3(5, 0, 0));
    Step(5);
    EXPECT_EQ(player.GetTransform().Position(), glm::vec3(1, 0, 0)) << "the frames alone do not move it";
    // This call is what takes over the target's present position, so a chasing effect follows only
    // as often as someone makes it.
    player.PlayerUpdate();
    EXPECT_EQ(player.GetTransform().Position(), glm::vec3(5, 0, 0));
}

TEST_F(LibrarySoundTest, TheTableFormReadsFloatsOnlyAndUnknownEffectsWarn) {
    // Neither value is a float: 2.0 is a double and the volume a string. Each is reported and
    // passed over, so both settings keep their 1.0.
    manager->PlaySoundEffect("hit", {{HashParamSE::Pitch, 2.0}, {HashParamSE::Volume, std::string("loud")}});
    Step(1);
    const auto volume = std::ranges::find(lines, "Volume type is different.");
    const auto pitch = std::ranges::find(lines, "Pitch type is different.");
    // Both are asserted first because the comparison below means nothing if one of them was not
    // found.
    ASSERT_NE(volume, lines.end());
    ASSERT_NE(pitch, lines.end()) << "a double is not a float";
    EXPECT_LT(volume, pitch) << "reported in the order of the keys";
    ASSERT_EQ(Effects().size(), 1u);
    EXPECT_EQ(Effects()[0]->Volume(), 1.0f);
    EXPECT_EQ(Effects()[0]->Pitch, 1.0f);
    manager->PlaySoundEffect("nope", 1);
    EXPECT_TRUE(Logged("Sound effect [nope] not exist in dictionary!"));
}

TEST_F(LibrarySoundTest, VolumesAreClampedSavedAndAMissingKeyKeepsTheCurrentValue) {
    manager->SoundData._isChangeToSave = true;
    manager->SetVolumeBGM(1.5f);
    EXPECT_EQ(manager->VolumeBGM(), 1.0f);
    // A second Preferences object reads the file anew, which shows that the clamped 1.0 reached
    // the disk and not just memory; -1 would mean the key was missing.
    EXPECT_EQ(yk::Preferences(_prefsFile).GetFloat("VolumeBgm", -1), 1.0f);

    preferences->DeleteKey("VolumeSe");
    // The fields are set directly, past SetVolumeBGM, so nothing is saved. The load then finds no
    // effect volume and leaves 0.3, but does find the saved music volume and puts 1.0 in place of
    // 0.2.
    manager->SoundData._volumeSe = 0.3f;
    manager->SoundData._volumeBGM = 0.2f;
    manager->LoadVolume();
    EXPECT_EQ(manager->VolumeSe(), 0.3f);
    EXPECT_EQ(manager->VolumeBGM(), 1.0f);
}

}  // namespace
}  // namespace OrvLib::SoundManagement
