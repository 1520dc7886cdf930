// yoiakari-sheet: renders one animation of a compiled rig as a grid of frames, to look at a motion.
#include <CLI/CLI.hpp>

#include "platform/animation/contact_sheet.h"
#include "platform/assets/content.h"
#include "platform/render/content_assets.h"

// Returns 0 once the picture is written and 1 when the rig, animation or skin is not found or
// something throws; for command-line errors CLI11 chooses the code.
int main(int argc, char** argv) {
    CLI::App app{"Renders an animation of a rig as a contact sheet (PNG)"};
    std::filesystem::path content, output;
    std::string rigAddress, animation, skin;
    // Options not given on the command line keep the defaults of this struct.
    yk::anim::ContactSheetOptions options;
    app.add_option("--content", content, "The compiled content folder")->required()->check(CLI::ExistingDirectory);
    app.add_option("--rig", rigAddress, "The rig's address, as Rig/Hero/Hero")->required();
    app.add_option("--animation", animation, "The animation's name")->required();
    app.add_option("--skin", skin, "A skin to wear");
    app.add_option("--frames", options.frames, "Frames, from the start to the end")->check(CLI::Range(1, 200));
    app.add_option("--columns", options.columns, "Frames in a row")->check(CLI::Range(1, 50));
    app.add_option("--cell", options.cellPixels, "Pixels across a cell")->check(CLI::Range(16, 1024));
    app.add_option("--units", options.cellUnits, "World units across a cell")->check(CLI::PositiveNumber);
    app.add_option("--out", output, "The picture to write")->required();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Asking for help also arrives here as a ParseError; exit prints the help or the message
        // and returns the matching code.
        return app.exit(error);
    }
    try {
        // The content is mounted and the loaders are registered before the first Load below.
        yk::Content::Mount(content);
        yk::UseMountedContent();
        render::Window window({.offscreen = true});
        render::Renderer renderer(window);
        render::RegisterContentLoaders();
        auto rig = yk::Resources::Load<yk::anim::SkeletonData>(rigAddress);
        if (!rig) {
            fmt::print(stderr, "no rig \"{}\" in {}\n", rigAddress, content.string());
            return 1;
        }
        if (!rig->FindAnimation(animation)) {
            fmt::print(stderr, "rig \"{}\" has no animation \"{}\"\n", rigAddress, animation);
            return 1;
        }
        // An empty skin means that none was asked for, so it is not looked up.
        if (!skin.empty() && !rig->FindSkin(skin)) {
            fmt::print(stderr, "rig \"{}\" has no skin \"{}\"\n", rigAddress, skin);
            return 1;
        }
        options.skin = skin;
        // Owns every sprite handed out below. The lookup returns bare pointers, so this map has to
        // outlive the rendering.
        std::map<std::string, std::shared_ptr<render::Sprite>> loaded;
        auto sprites = [&](const std::string& address) {
            // The first request for an address inserts a null entry and fills it; later ones reuse
            // the sprite. An entry still null after loading is tried again at the next request.
            auto& sprite = loaded[address];
            if (!sprite) sprite = yk::Resources::Load<render::Sprite>(address);
            return sprite.get();
        };
        render::SavePng(yk::anim::RenderContactSheet(renderer, rig, animation, options, sprites), output);
    } catch (const std::exception& error) {
        fmt::print(stderr, "{}\n", error.what());
        return 1;
    }
    return 0;
}
