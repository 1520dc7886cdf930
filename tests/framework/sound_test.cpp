/*
 * Drives the sound front frame by frame on a hand-moved clock and reads back which sounds live and
 * at what status, volume and position. SoundTest builds the runtime, the device and the front;
 * MixedSoundTest reuses it with manual output, so that a frame can be rendered and its peak
 * measured. Tests ask for sounds through calls such as PlayBgm and PlaySe, or through
 * System().Play where they need a play mode and fade times. Step then lets time pass, and Sounds
 * has to be called again after a change, since its list holds just what was live at the call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/sound/novel_sound_manager.h"
#include "framework/util/mathf.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/os/clock.h"
#include "platform/runtime_fixture.h"

namespace Mirrorleaf {
namespace {

using OrvLib::Modules::SoundAudio;
using OrvLib::Modules::SoundData;
using OrvLib::Modules::SoundGroup;
using OrvLib::Modules::SoundPlayModes;

/// A run with the silent audio back end (or another) on a manual clock that moves one frame per frame, and the
/// sound front on a kept object, as the game manager's child carries it.
class SoundTest : public yk::testing::RuntimeTest {
protected:
    explicit SoundTest(audio::AudioOutput output = audio::AudioOutput::Silent) : device(output) {
        // The manual clock is made current before the device is attached and before the first
        // object exists, so both start on the test's time.
        yk::Clock::SetCurrent(&clock);
        device.Attach(Rt());
        auto& manager = Rt().CreateObject("GameManager");
        Rt().KeepAcrossScenes(manager);
        front = &Rt().CreateObject("Sound", &manager).AddComponent<NovelSoundManager>();
    }
    ~SoundTest() override {
        // The runtime belongs to the base class and would by itself outlive this class's members.
        // It is reset here while the clock and the device still exist, and the clock is withdrawn
        // only after that.
        _runtime.reset();
        yk::Clock::SetCurrent(nullptr);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // The clock moves before the frame runs, so the frame sees the new time. Counts turn
            // into seconds by dividing by 60: Step(6) is 0.1 s.
            clock.Advance(1.0 / 60);
            Rt().Frame();
        }
    }
    yk::GameObject* Child(yk::GameObject& parent, std::string_view name) {
        auto* t = parent.GetTransform().Find(name);
        return t ? &t->Owner() : nullptr;
    }
    /// The live sounds of a group's label, oldest first.
    std::vector<SoundAudio*> Sounds(std::string_view group, std::string_view label) {
        std::vector<SoundAudio*> found;
        // A missing group and a missing player both give an empty list, so a test that must know
        // the player is gone has to ask GetPlayer itself.
        auto* g = Child(front->Owner(), group);
        auto* player = g ? g->GetComponent<SoundGroup>()->GetPlayer(std::string(label)) : nullptr;
        if (!player) return found;
        for (auto& child : player->Owner().Children())
            if (auto* a = child->GetComponent<SoundAudio>(); a && !a->Ended()) found.push_back(a);
        return found;
    }
    static std::shared_ptr<audio::AudioClip> Clip(const char* name, float seconds) {
        return audio::AudioClip::Silence(name, seconds);
    }

    yk::ManualClock clock;
    audio::AudioDevice device;
    // Owned by its object in the runtime, so it dangles once the destructor has reset the runtime.
    NovelSoundManager* front = nullptr;
};

TEST_F(SoundTest, MusicChangesAfterTheFadeAndTheSameClipChangesNothing) {
    int creations = 0;
    bool groupsBefore = true;
    // The listener looks for the "Bgm" group at the moment of the event: it must run once, and
    // before the groups are made.
    front->OnCreateSoundSystem().AddListener([&](NovelSoundManager*) {
        ++creations;
        groupsBefore = Child(front->Owner(), "Bgm") != nullptr;
    });
    auto a = Clip("a", 10), b = Clip("b", 10);
    front->PlayBgm(a, true);
    // Asked again with no frame in between; one sound must come of the two requests.
    front->PlayBgm(a, true);
    EXPECT_EQ(creations, 1);
    EXPECT_FALSE(groupsBefore);
    ASSERT_NE(Child(front->Owner(), "Voice"), nullptr);  // made for the music's duck list
    Step();
    auto first = Sounds("Bgm", "Bgm");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(first[0]->Source()->IsPlaying());
    EXPECT_FLOAT_EQ(first[0]->Source()->Volume(), 1);  // full level from the first frame
    front->PlayBgm(a, true);
    Step();
    // Compares pointers: the same SoundAudio goes on, not a new one with the same clip.
    EXPECT_EQ(Sounds("Bgm", "Bgm"), first);

    front->PlayBgm(b, true);
    Step(6);  // 0.1 s
    auto both = Sounds("Bgm", "Bgm");
    ASSERT_EQ(both.size(), 2u);
    // Half the level after 0.1 s means a fade of about 0.2 s. One frame moves the level by about
    // 0.08, which the tolerance of 0.1 covers.
    EXPECT_NEAR(both[0]->Source()->Volume(), 0.5f, 0.1f);
    EXPECT_EQ(both[1]->Status(), SoundAudio::SoundStreamStatus::None);  // waits for the fade-out
    // Fourteen frames since the change make 0.23 s, past the fade, so the old sound has ended and
    // the waiting one has started at full level.
    Step(8);
    auto after = Sounds("Bgm", "Bgm");
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0]->Source()->Clip(), b);
    EXPECT_FLOAT_EQ(after[0]->Source()->Volume(), 1);
}

TEST_F(SoundTest, StoppingAndReplayingTheSameMusicInOneFrameKeepsItPlaying) {
    auto a = Clip("a", 10);
    front->PlayBgm(a, true);
    Step(2);
    // No frame runs between the stop and the new request. The test asks for exactly one playing
    // sound afterwards and leaves open whether it is the same object.
    front->StopBgm(0);
    front->PlayBgm(a, true);
    Step(2);
    auto sounds = Sounds("Bgm", "Bgm");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_TRUE(sounds[0]->Source()->IsPlaying());
}

TEST_F(SoundTest, VoicesOfOneCharacterReplaceEachOtherAndTakeTheirTaggedVolume) {
    // "Others" serves a label without an entry of its own: "Guide" below gets 0.25, while "Hero"
    // gets its own 0.5.
    front->TaggedMasterVolumes() = {{"Hero", 0.5f}, {"Others", 0.25f}};
    front->PlayVoice("Hero", Clip("v1", 3), false);
    Step();
    front->PlayVoice("Hero", Clip("v2", 3), false);
    // Read before the next Step, so the first voice must have ended inside the PlayVoice call and
    // not in a later frame.
    auto hero = Sounds("Voice", "Hero");
    ASSERT_EQ(hero.size(), 1u);  // the first ended at once
    Step();
    EXPECT_FLOAT_EQ(hero[0]->Source()->Volume(), 0.5f);
    EXPECT_TRUE(front->IsPlayingVoice());

    front->PlayVoice("Guide", Clip("v3", 3), false);
    Step();
    auto guide = Sounds("Voice", "Guide");
    ASSERT_EQ(guide.size(), 1u);
    EXPECT_FLOAT_EQ(guide[0]->Source()->Volume(), 0.25f);
    // With the Step above this is five frames, about 0.08 s, and the fade-out of "Hero" must be
    // over by then.
    Step(4);
    EXPECT_TRUE(Sounds("Voice", "Hero").empty());  // another label fades the previous one out
    EXPECT_FALSE(front->IsPlayingVoice("Hero"));
}

TEST_F(SoundTest, EffectsOverlapEndByThemselvesAndTheirPlayerGoes) {
    auto tap = Clip("tap", 0.05f);
    front->PlaySe(tap, false, "");
    front->PlaySe(tap, false, "");
    EXPECT_EQ(Sounds("Se", "").size(), 2u);
    // The clip lasts three frames, so ten leave ample time for both sounds to end and for the
    // player to be removed.
    Step(10);
    EXPECT_TRUE(Sounds("Se", "").empty());
    // The group object stays when its last player goes; only the lookup by label comes back null.
    EXPECT_EQ(Child(front->Owner(), "Se")->GetComponent<SoundGroup>()->GetPlayer(""), nullptr);
    front->PlaySe(tap, false, "");  // a new player under the same label
    EXPECT_EQ(Sounds("Se", "").size(), 1u);
}

TEST_F(SoundTest, GroupVolumesAndAdoptedGroups) {
    ExpectErrors(1);
    EXPECT_EQ(front->GetGroupVolume("Se"), 1);  // logs "Se is not created"
    // Setting a volume makes the missing group, where reading it gave 1 and an error.
    front->SetGroupVolume("Se", 0.5f);
    EXPECT_EQ(front->GetGroupVolume("Se"), 0.5f);
    auto* se = Child(front->Owner(), "Se")->GetComponent<SoundGroup>();
    EXPECT_TRUE(se->MultiPlay());
    EXPECT_TRUE(se->AutoDestoryPlayer());

    // Placed under the front's object by hand with the group's name, so the front takes this one
    // and makes no second. Its own settings stay, unlike the "Se" group above, which has the
    // preset flags.
    auto& laid = Rt().CreateObject("Ambience", &front->Owner()).AddComponent<SoundGroup>();
    front->PlayAmbience(nullptr, true);  // no clip and no file: refused, nothing made
    EXPECT_EQ(laid.PlayerCount(), 0u);
    front->SetGroupVolume("Ambience", 0.7f);
    EXPECT_EQ(laid.GroupVolume(), 0.7f);
    EXPECT_FALSE(laid.AutoDestoryPlayer());
    EXPECT_TRUE(laid.DuckGroups().empty());  // adopted without the preset
    EXPECT_THROW(front->SaveKey(), OrvLib::NotImplementedError);
}

TEST_F(SoundTest, FadesStopAtTimeScaleZero) {
    front->PlayBgm(Clip("a", 10), true);
    Step(2);
    front->StopBgm(0.5f);
    // A fifth of the half-second fade has run, so the level is on its way down but not at zero.
    Step(6);
    auto sounds = Sounds("Bgm", "Bgm");
    ASSERT_EQ(sounds.size(), 1u);
    float level = sounds[0]->Source()->Volume();
    Rt().SetTimeScale(0);
    // A full second of clock time, twice the fade's length: a fade that ignored the time scale
    // would have finished here.
    Step(60);
    EXPECT_FLOAT_EQ(sounds[0]->Source()->Volume(), level);
    EXPECT_TRUE(sounds[0]->Source()->IsPlaying());
    Rt().SetTimeScale(1);
    // The fade goes on from where it stood: 0.1 s before the pause and 0.5 s now exceed its 0.5 s.
    Step(30);
    EXPECT_TRUE(Sounds("Bgm", "Bgm").empty());
}

TEST_F(SoundTest, ReplayCrossFadesAndAThirdRequestCutsTheOldest) {
    auto& mixer = front->System();
    auto a = Clip("a", 10), b = Clip("b", 10), c = Clip("c", 10);
    // The last two arguments are the fade-in and the fade-out in seconds.
    mixer.Play("Ambience", "Ambience", SoundData(a, SoundPlayModes::Replay, 1, true), 0, 0.5f);
    Step(2);
    mixer.Play("Ambience", "Ambience", SoundData(b, SoundPlayModes::Replay, 1, true), 0, 0.5f);
    Step(6);  // 0.1 s of the half-second fade
    auto both = Sounds("Ambience", "Ambience");
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0]->Status(), SoundAudio::SoundStreamStatus::FadeOut);
    // 0.1 s of 0.5 s takes a fifth off the full level, leaving 0.8; a frame more or less is 0.033,
    // inside the tolerance.
    EXPECT_NEAR(both[0]->Source()->Volume(), 0.8f, 0.05f);
    EXPECT_TRUE(both[1]->Source()->IsPlaying()) << "the new sound starts at once, beside the old";
    EXPECT_FLOAT_EQ(both[1]->Source()->Volume(), 1);

    mixer.Play("Ambience", "Ambience", SoundData(c, SoundPlayModes::Replay, 1, true), 0, 0.5f);
    // No Step since the request: the cut of the first sound and the start of the second one's
    // fade-out both happen within Play. The list therefore moves up by one, and its first entry is
    // the former second.
    auto cut = Sounds("Ambience", "Ambience");
    ASSERT_EQ(cut.size(), 2u) << "the one still fading is cut without more fading";
    EXPECT_EQ(cut[0], both[1]);
    EXPECT_EQ(cut[0]->Status(), SoundAudio::SoundStreamStatus::FadeOut);
    EXPECT_FALSE(both[0]->Source()->IsPlaying());
}

TEST_F(SoundTest, TheSameClipWhileFadingInReplacesItAndAnUnstartedOrFadingSoundEndsAtOnce) {
    auto& mixer = front->System();
    auto a = Clip("a", 10);
    mixer.Play("Bgm", "Bgm", SoundData(a, SoundPlayModes::NotPlaySame, 1, true), 0.5f, 0.2f);
    // 0.05 s into a fade-in of 0.5 s, so the sound is audible but far from full level.
    Step(3);
    auto first = Sounds("Bgm", "Bgm");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->Status(), SoundAudio::SoundStreamStatus::FadeIn);
    mixer.Play("Bgm", "Bgm", SoundData(a, SoundPlayModes::NotPlaySame, 1, true), 0.5f, 0.2f);
    auto two = Sounds("Bgm", "Bgm");
    ASSERT_EQ(two.size(), 2u) << "not yet at full level: the same clip replaces it";
    EXPECT_EQ(two[0]->Status(), SoundAudio::SoundStreamStatus::FadeOut);
    EXPECT_EQ(two[1]->Status(), SoundAudio::SoundStreamStatus::None) << "waits for the fade-out";

    // A second of fading is asked for, yet both end within the call: the first is already fading
    // out and the second has not started.
    two[0]->FadeOut(1);
    two[1]->FadeOut(1);
    EXPECT_TRUE(two[0]->Ended());
    EXPECT_TRUE(two[1]->Ended());
    Step();
    EXPECT_TRUE(Sounds("Bgm", "Bgm").empty());

    mixer.Play("Bgm", "Bgm", SoundData(a, SoundPlayModes::NotPlaySame, 1, true), 0, 0);
    Step();
    auto playing = Sounds("Bgm", "Bgm");
    ASSERT_EQ(playing.size(), 1u);
    // A fade of zero on a sound at full level also ends it and stops its source at once, without
    // waiting for a frame.
    playing[0]->FadeOut(0);
    EXPECT_TRUE(playing[0]->Ended());
    EXPECT_FALSE(playing[0]->Source()->IsPlaying());
}

TEST_F(SoundTest, ALoopWithAnIntroStartsATenthLaterPlaysWholeOnceThenRepeatsFromTheIntrosEnd) {
    SoundData data(Clip("theme", 1), SoundPlayModes::NotPlaySame, 1, true);
    // Playback starts 0.1 s after the request. The first pass covers the whole second, later ones
    // only the 0.6 s from 0.4 to 1.0.
    data.IntroTime = 0.4f;
    front->System().Play("Bgm", "Bgm", data, 0, 0);
    Step(3);  // 0.05 s
    auto sounds = Sounds("Bgm", "Bgm");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]->Status(), SoundAudio::SoundStreamStatus::Play);
    EXPECT_FLOAT_EQ(sounds[0]->Source()->Time(), 0) << "not before a tenth of a second";
    Step(9);  // 0.2 s
    EXPECT_NEAR(sounds[0]->Source()->Time(), 0.1f, 0.02f);
    Step(60);  // 1.2 s: the whole clip once, then a tenth past the intro
    EXPECT_NEAR(sounds[0]->Source()->Time(), 0.5f, 0.02f);
    Step(18);  // 1.5 s
    EXPECT_NEAR(sounds[0]->Source()->Time(), 0.8f, 0.02f);
    // 126 frames are 2.1 s, so 2.0 s have been played: 1.0 for the first pass, 0.6 for a loop, and
    // 0.4 more, which lands at 0.4 + 0.4 = 0.8.
    Step(36);  // 2.1 s: one more pass of the loop, from the intro's end
    EXPECT_NEAR(sounds[0]->Source()->Time(), 0.8f, 0.02f);
    EXPECT_EQ(Sounds("Bgm", "Bgm"), sounds) << "a looping sound never ends by itself";
}

/// The same front on a device that mixes only when asked, so that a frame's samples can be read back.
class MixedSoundTest : public SoundTest {
protected:
    MixedSoundTest() : SoundTest(audio::AudioOutput::Manual) {}
    /// Runs a frame and mixes what it lasts; the loudest sample of the left channel.
    float FramePeak() {
        Step();
        // Renders as much sound as Step moved the clock, one sixtieth of a second, so sound and
        // game time stay level.
        const auto stereo = device.Render(audio::AudioDevice::kSampleRate / 60);
        float peak = 0;
        // The samples are interleaved left and right, hence the step of two.
        for (std::size_t i = 0; i < stereo.size(); i += 2) peak = std::max(peak, std::abs(stereo[i]));
        return peak;
    }
    /// A steady tone at half of full scale.
    static std::shared_ptr<audio::AudioClip> Tone(const char* name) {
        // Constant samples give the same peak wherever in the clip a frame falls. 16000 of 32768
        // is about 0.49, which is why the test's bar of 0.4 is passed.
        return std::make_shared<audio::AudioClip>(name, 1, audio::AudioDevice::kSampleRate,
                                                  std::vector<std::int16_t>(audio::AudioDevice::kSampleRate, 16000));
    }
};

/// Plays an effect from its update, as the game's logic asks for sounds in the middle of a frame.
class PlaysInUpdate : public yk::Component {
public:
    void Update() override {
        // The exchange empties the request as it takes it, so one assignment plays one effect and
        // not one per frame.
        if (auto clip = std::exchange(pending, nullptr)) front->PlaySe(clip, false, "");
    }
    NovelSoundManager* front = nullptr;
    std::shared_ptr<audio::AudioClip> pending;
};
YK_COMPONENT(PlaysInUpdate)

TEST_F(MixedSoundTest, ASoundWithoutFadeSoundsFromItsFirstFrameWheneverItWasAskedFor) {
    front->PlaySe(Tone("before"), false, "");
    const float asked = FramePeak();
    EXPECT_GT(asked, 0.4f);
    // The tone lasts a second and only one frame has passed; left running it would hide whether
    // the next tone sounds.
    front->StopSeAll(0);
    auto& logic = Rt().CreateObject("Logic").AddComponent<PlaysInUpdate>();
    logic.front = front;
    EXPECT_EQ(FramePeak(), 0);
    logic.pending = Tone("during");
    EXPECT_FLOAT_EQ(FramePeak(), asked) << "asked for during the frame's update";
}

}  // namespace
}  // namespace Mirrorleaf
