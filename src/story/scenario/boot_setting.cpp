/*
 * Turns the bare file names of story sheets into resource paths. BootInit runs first and gives
 * each kind of resource a folder below the resource root and an extension; FileNameToPath then
 * fills in what a name leaves out. Before BootInit the folders and extensions are empty strings,
 * so paths built then lack both.
 */
#include "story/scenario/boot_setting.h"

#include "story/presentation/lib/parser_utility.h"
#include "story/presentation/lib/path_utility.h"
#include "story/presentation/lib/story_log.h"

namespace story {

std::string DefaultDirInfo::FileNameToPath(std::string_view fileName, std::string_view localize) const {
    if (fileName.empty()) return {};
    if (PathUtility::IsAbsoluteUri(fileName)) return ExtensionUtility::ChangeSoundExt(fileName);
    std::string name(fileName);
    try {
        // An extension already in the name wins over the default: with ".wav" as the default, "a"
        // becomes "a.wav" here and "a.ogg" stays as it is.
        if (PathUtility::GetExtension(name).empty()) name += defaultExt;
    } catch (const std::exception& error) {
        // The failure is only logged; the name goes on without the default extension.
        LogError(std::string(fileName) + "  " + error.what());
    }
    // A name with a folder names its file from the content's root, as the sheets do: the kind's folder is not put
    // in front of it a second time.
    if (name.find('/') != std::string::npos) return ExtensionUtility::ChangeSoundExt(name);
    return ExtensionUtility::ChangeSoundExt(defaultDir + std::string(localize) + "/" + name);
}

void BootSetting::BootInit(std::string_view resourceDir, std::string_view assetRoot) {
    ResourceDir = std::string(resourceDir);
    const auto make = [&](std::string_view folder, std::string_view extension) {
        return DefaultDirInfo{PathUtility::Combine({resourceDir, assetRoot, folder}), std::string(extension)};
    };
    CharacterDirInfo = make("Texture/Character", ".png");
    BgDirInfo = make("Texture/BG", ".jpg");
    EventDirInfo = make("Texture/Event", ".jpg");
    SpriteDirInfo = make("Texture/Sprite", ".png");
    ThumbnailDirInfo = make("Texture/Thumbnail", ".jpg");
    BgmDirInfo = make("Sound/BGM", ".wav");
    SeDirInfo = make("Sound/SE", ".wav");
    AmbienceDirInfo = make("Sound/Ambience", ".wav");
    VoiceDirInfo = make("Sound/Voice", ".wav");
    ParticleDirInfo = make("Particle", ".prefab");
    OtherObjectDirInfo = make("OtherObject", ".prefab");
    VideoDirInfo = make("Video", ".mp4");
}

}  // namespace story
