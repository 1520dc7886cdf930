// The game manager's system sounds: each shortcut plays its clip from the content, and a clip that the content
// lacks is an error rather than a silent tap.
#include <gtest/gtest.h>

#include "framework/debug.h"
#include "framework/sound/novel_sound_manager.h"
#include "platform/assets/content.h"
#include "platform/os/files.h"
#include "platform/runtime_fixture.h"
#include "shell/core/game_manager.h"

namespace {

class SystemSoundsTest : public yk::testing::RuntimeTest {
protected:
    SystemSoundsTest() {
        Debug::SetEngineFlag(true);
        Debug::ResetForNewRun();
        auto& object = Rt().CreateObject("GameManager");
        manager = &object.AddComponent<GameManager>();
        front = &Rt().CreateObject("Sound", &object).AddComponent<Mirrorleaf::NovelSoundManager>();
        manager->SetSoundManager(front);
    }
    ~SystemSoundsTest() override { yk::Content::Unmount(); }

    /// The effects started so far, by name.
    std::vector<std::string> Effects() {
        std::vector<std::string> names;
        if (auto* group = front->GetTransform().Find("Se"))
            group->Owner().ForEachInTree([&](yk::GameObject& object) {
                if (object.GetComponent<OrvLib::Modules::SoundAudio>()) names.push_back(object.Name());
            });
        return names;
    }

    GameManager* manager = nullptr;
    Mirrorleaf::NovelSoundManager* front = nullptr;
};

TEST_F(SystemSoundsTest, AShortcutPlaysItsClipAndAMissingClipIsAnError) {
    yk::Content::Mount(yk::ContentFolderBesideProgram());
    manager->PlayTapSE();
    manager->PlayUpgradeSE(3);
    EXPECT_EQ(Effects(), (std::vector<std::string>{"se_tap", "se_Seikou"}));

    yk::Content::Unmount();
    ExpectErrors(1);
    manager->PlayOkSE();
    EXPECT_EQ(Effects().size(), 2u);
    EXPECT_EQ(yk::Log::ErrorCount(), 1);
}

}  // namespace
