// The default folder and file extension of every kind of story resource, below the resource root given at boot.
#pragma once

#include <string>
#include <string_view>

namespace story {

struct DefaultDirInfo {
    std::string defaultDir;
    std::string defaultExt;

    /// The resource path of a file name: folder, optional localise folder, name, the default extension when the name
    /// has none, and the platform's sound format. An absolute URI keeps its place; an empty name stays empty.
    std::string FileNameToPath(std::string_view fileName, std::string_view localize = {}) const;
};

class BootSetting {
public:
    void BootInit(std::string_view resourceDir, std::string_view assetRoot = {});

    /// The voice folder's path of a voice file.
    std::string GetLocalizeVoiceFilePath(std::string_view file) const { return VoiceDirInfo.FileNameToPath(file); }

    std::string ResourceDir;
    DefaultDirInfo CharacterDirInfo;
    DefaultDirInfo BgDirInfo;
    DefaultDirInfo EventDirInfo;
    DefaultDirInfo SpriteDirInfo;
    DefaultDirInfo ThumbnailDirInfo;
    DefaultDirInfo BgmDirInfo;
    DefaultDirInfo SeDirInfo;
    DefaultDirInfo AmbienceDirInfo;
    DefaultDirInfo VoiceDirInfo;
    DefaultDirInfo ParticleDirInfo;
    DefaultDirInfo OtherObjectDirInfo;
    DefaultDirInfo VideoDirInfo;
};

}  // namespace story
