// Videos of the story by label: each plays an Ogg Theora clip over the picture of a named camera until it ends or
// the reader cancels it.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/objects/component.h"
#include "platform/render/theora_video.h"
#include "platform/ui/image.h"
#include "story/scenario/command_base.h"

namespace story {

class AdvEngine;

/// Plays one clip onto a raw image, on scaled game time.
class StoryVideoPlayer : public yk::Component {
public:
    void Play(std::unique_ptr<render::TheoraVideo> video, bool loop, yk::ui::RawImage& image);
    void Stop() { _isPlaying = false; }
    bool IsStarted() const { return _isStarted; }
    bool IsPlaying() const { return _isPlaying; }
    double Time() const { return _time; }
    void Update() override;

private:
    void Show();

    std::unique_ptr<render::TheoraVideo> _video;
    std::shared_ptr<render::Texture> _texture;
    yk::Ref<yk::ui::RawImage> _image;
    bool _loop = false;
    bool _isStarted = false;
    bool _isPlaying = false;
    double _time = 0;
};

class VideoManager : public yk::Component {
public:
    struct VideoInfo {
        bool Cancel = true;
        bool Started = false;
        bool Canceled = false;
        yk::Ref<StoryVideoPlayer> Player;
    };

    /// A clip, camera or file that cannot be played is logged and counts as ended.
    void Play(const std::string& label, const std::string& cameraName, const AssetFile& file, bool loop, bool cancel);
    /// Plays the clip (none when the file held no video) onto the named camera.
    void Play(const std::string& label, const std::string& cameraName,
              const std::shared_ptr<const render::VideoAsset>& clip, bool loop, bool cancel);
    void Cancel(const std::string& label);
    bool IsEndPlay(const std::string& label) const;
    void Complete(const std::string& label);

private:
    AdvEngine* Engine();

    yk::Ref<AdvEngine> _engine;
    std::map<std::string, VideoInfo> Videos;
};

}  // namespace story
