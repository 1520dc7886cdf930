/*
 * Loads the game's compiled pictures by address and checks what comes back: shared sprites,
 * atlases and textures, fresh objects after a remount, and refusals of damaged data. Each test
 * opens an offscreen window before it mounts a content folder, and unmounts while that window is
 * still open. The last test mounts a temporary folder instead, holding copies of built files with
 * one thing spoiled in each, and listens to the log to see how a refusal is reported.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>

#include "platform/assets/content.h"
#include "platform/assets/data_io.h"
#include "platform/os/files.h"
#include "platform/os/log.h"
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
    // EXPECT_EQ compares the shared pointers here, so an equal sprite in a second object would
    // fail: the address spelled differently must lead to the object already loaded.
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
    // Declared outside the inner block so that the first sprite and its texture are still alive
    // when the second are made. Their memory cannot be reused, so the pointer comparisons at the
    // end cannot be fooled by a recycled address.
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
    // The loaders are not registered again, so the load below also shows that their registration
    // outlives an unmount.
    yk::Content::Mount(yk::ContentFolderBesideProgram());
    auto second = yk::Resources::Load<Sprite>("Sprite/Kit/btn_main");
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_NE(second->texture, first->texture);
    yk::Content::Unmount();
}

// A texture or atlas file that lacks a key, or holds a list of the wrong length, is refused with its address and the
// key, never read through: the game goes on without the picture.
TEST(ContentAssetsTest, ASpoiledTextureOrAtlasIsRefusedWithItsAddressAndTheKey) {
    namespace fs = std::filesystem;
    const fs::path built = yk::ContentFolderBesideProgram();
    const fs::path root = fs::path(::testing::TempDir()) / ("yoiakari-spoiled-pictures-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "spoiled");
    // The built files appear under the temporary root through a link, without being copied. The
    // remove_all at the end deletes the link itself and does not follow it into the built content.
    fs::create_directory_symlink(built / "files", root / "files");
    const yk::Data texture = yk::DecodeData(*yk::ReadFile(built / "files/Texture/Title/logo.texture"));
    const yk::Data atlas = yk::DecodeData(*yk::ReadFile(built / "files/Sprite/Kit.atlas"));

    const struct {
        // Also tells the kind of file: both loops compare it with &texture to choose the extension
        // or the address.
        const yk::Data* base;
        const char* key;
        std::function<void(yk::Data&)> spoil;
    } spoiled[] = {
        {&texture, "pages", [](yk::Data& d) { d.Remove("pages"); }},
        {&texture, "pages", [](yk::Data& d) { d.Set("pages", yk::Data::List()); }},
        {&texture, "wrap", [](yk::Data& d) { d.Remove("wrap"); }},
        {&texture, "rect", [](yk::Data& d) { d.Set("rect", yk::Data::List({yk::Data::Int(0), yk::Data::Int(0)})); }},
        {&texture, "pivot", [](yk::Data& d) { d.Remove("pivot"); }},
        {&texture, "border", [](yk::Data& d) { d.Set("border", yk::Data::String("wide")); }},
        {&atlas, "sprites", [](yk::Data& d) { d.Remove("sprites"); }},
        {&atlas, "page", [](yk::Data& d) { d.Find("sprites")->Items().at(0).Set("page", yk::Data::Int(7)); }},
        {&atlas, "pages", [](yk::Data& d) { d = yk::Data::Int(3); }},
    };
    std::string catalog;
    for (std::size_t i = 0; i < std::size(spoiled); ++i) {
        yk::Data data = *spoiled[i].base;
        spoiled[i].spoil(data);
        const bool isTexture = spoiled[i].base == &texture;
        const std::string file = fmt::format("spoiled/{}.{}", i, isTexture ? "texture" : "atlas");
        yk::ReplaceFile(root / file, std::span<const std::uint8_t>(yk::EncodeData(data)));
        // Catalogue lines are address, kind and file, separated by tabs. A texture needs one line;
        // an atlas needs a second for the sprite inside it, so case 6 gives Spoiled/6 as an atlas
        // and Spoiled/6/btn_main as a sprite, both naming spoiled/6.atlas.
        catalog += isTexture
                       ? fmt::format("Spoiled/{}\ttexture\t{}\n", i, file)
                       : fmt::format("Spoiled/{}\tatlas\t{}\nSpoiled/{}/btn_main\tsprite\t{}\n", i, file, i, file);
    }
    yk::ReplaceFile(root / "catalog", catalog);

    WindowSettings settings;
    settings.offscreen = true;
    Window window(settings);
    yk::Content::Mount(root);
    RegisterContentLoaders();
    std::vector<std::string> errors;
    const int listener = yk::Log::AddListener([&](const yk::LogEntry& entry) {
        if (entry.type == yk::LogType::Error) errors.push_back(entry.message);
    });
    for (std::size_t i = 0; i < std::size(spoiled); ++i) {
        const bool isTexture = spoiled[i].base == &texture;
        const std::string address = fmt::format("Spoiled/{}{}", i, isTexture ? "" : "/btn_main");
        errors.clear();
        EXPECT_FALSE(yk::Resources::Load<Sprite>(address)) << address;
        // Exactly one error is wanted per refused load, and ASSERT also keeps errors[0] below from
        // being read in an empty list.
        ASSERT_EQ(errors.size(), 1u) << address;
        EXPECT_NE(errors[0].find(fmt::format("Spoiled/{}", i)), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(fmt::format("\"{}\"", spoiled[i].key)), std::string::npos) << errors[0];
    }
    // The listener refers to the local list of errors, so it has to go before that list does.
    yk::Log::RemoveListener(listener);
    yk::Content::Unmount();
    fs::remove_all(root);
}

}  // namespace
}  // namespace render
