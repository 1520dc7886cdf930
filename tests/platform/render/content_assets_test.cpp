#include <gtest/gtest.h>

#include "platform/assets/content.h"
#include "platform/os/files.h"
#include "platform/render/content_assets.h"
#include "platform/render/window.h"

namespace render {
namespace {

/// The game's own compiled pictures, loaded through the catalogue as the screens load them.
TEST(ContentAssetsTest, SpritesAtlasesAndTexturesLoadByAddress) {
    WindowSettings settings;
    settings.offscreen = true;
    Window window(settings);
    yk::Content::Mount(yk::ContentFolderBesideProgram());
    RegisterContentLoaders();

    auto button = yk::Resources::Load<Sprite>("Sprite/Kit/btn_main");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->Size(), glm::vec2(176, 64));
    EXPECT_EQ(button->border, glm::vec4(24, 28, 24, 24));  // authored left top right bottom
    EXPECT_EQ(yk::Resources::Load<Sprite>("sprite/kit/BTN_MAIN.png"), button) << "shared, case and extension ignored";

    auto kit = yk::Resources::Load<SpriteAtlas>("Sprite/Kit");
    ASSERT_TRUE(kit);
    EXPECT_EQ(kit->Find("btn_main")->texture, button->texture);

    auto title = yk::Resources::Load<Sprite>("Texture/Title/title_bg");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->Size(), glm::vec2(1280, 720));
    EXPECT_TRUE(yk::Resources::Load<Texture>("Texture/Title/title_bg"));

    EXPECT_FALSE(yk::Resources::Load<Sprite>("Sprite/Kit/no_such_picture"));
    EXPECT_FALSE(yk::Resources::Load<Texture>("Sprite/Kit/btn_main")) << "an atlas sprite is not a texture of its own";
    yk::Content::Unmount();
}

// A second run of the game in the process has a new window, whose texture names mean other textures: what the
// first run loaded must not be handed out again.
TEST(ContentAssetsTest, AnotherMountLoadsPicturesAfreshInTheNewWindow) {
    WindowSettings settings;
    settings.offscreen = true;
    std::shared_ptr<Sprite> first;
    {
        Window window(settings);
        yk::Content::Mount(yk::ContentFolderBesideProgram());
        RegisterContentLoaders();
        first = yk::Resources::Load<Sprite>("Sprite/Kit/btn_main");
        ASSERT_TRUE(first);
        yk::Content::Unmount();
    }
    Window window(settings);
    yk::Content::Mount(yk::ContentFolderBesideProgram());
    auto second = yk::Resources::Load<Sprite>("Sprite/Kit/btn_main");
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_NE(second->texture, first->texture);
    yk::Content::Unmount();
}

}  // namespace
}  // namespace render
