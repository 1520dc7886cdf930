/*
 * Plays labelled Theora videos on a canvas placed in front of a story camera. VideoManager::Play
 * opens the clip, builds the canvas under the camera and hands the video to a StoryVideoPlayer,
 * whose Update then advances it by frame time. The record under the label links the calls: Cancel
 * marks it, IsEndPlay reads it, and Complete destroys the object and removes it. A finished or
 * canceled video keeps its record and object until Complete is called.
 */
#include "story/presentation/video_manager.h"

#include "platform/objects/runtime.h"
#include "platform/render/texture.h"
#include "platform/stage/camera.h"
#include "platform/ui/canvas.h"
#include "story/presentation/effect_manager.h"
#include "story/presentation/novel_camera.h"
#include "story/scenario/adv_engine.h"
#include "story/scenario/external_resources_file.h"

namespace story {

namespace {

constexpr int VideoSortingOrder = 30000;  // over every story layer, under the story's UI
constexpr float InFrontOfCamera = 1;

}  // namespace

// Needs a non-null video. The first frame is decoded and shown before this returns, so the image
// has a picture without waiting for Update.
void StoryVideoPlayer::Play(std::unique_ptr<render::TheoraVideo> video, bool loop, yk::ui::RawImage& image) {
    _video = std::move(video);
    _loop = loop;
    _image = yk::Ref<yk::ui::RawImage>(&image);
    _texture = std::make_shared<render::Texture>(_video->Width(), _video->Height());
    _time = 0;
    _isPlaying = true;
    _video->AdvanceTo(0);
    Show();
    _isStarted = true;
}

void StoryVideoPlayer::Update() {
    if (!_isPlaying || !_video) return;
    _time += yk::Runtime::Current().Time().deltaTime;
    // A false result means the clip has run out. Without looping, the last shown frame stays on
    // the image; with looping, the time past the end is dropped and playback restarts at exactly
    // 0.
    if (!_video->AdvanceTo(_time)) {
        if (!_loop) {
            _isPlaying = false;
            return;
        }
        _video->Rewind();
        _time = 0;
        _video->AdvanceTo(0);
    }
    Show();
}

void StoryVideoPlayer::Show() {
    _texture->Update(_video->Frame());
    if (auto* image = _image.Get()) {
        // The texture object is the same for each frame and only its pixels change; clearing it
        // first makes the second call a real change of value.
        image->SetTexture(nullptr);
        image->SetTexture(_texture);
    }
}

AdvEngine* VideoManager::Engine() {
    if (!_engine) _engine = yk::Ref<AdvEngine>(Owner().GetComponentInParent<AdvEngine>(true));
    return _engine.Get();
}

void VideoManager::Play(const std::string& label, const std::string& cameraName, const AssetFile& file, bool loop,
                        bool cancel) {
    // Only a video file holds a video: a data file at the address plays nothing.
    const auto* videoFile = dynamic_cast<const ExternalResourcesEngineObjectFile*>(file.get());
    // A null clip is passed on as well, so that the label still gets a record and IsEndPlay
    // reports it as ended.
    Play(label, cameraName, videoFile ? videoFile->Video() : nullptr, loop, cancel);
}

void VideoManager::Play(const std::string& label, const std::string& cameraName,
                        const std::shared_ptr<const render::VideoAsset>& clip, bool loop, bool cancel) {
    if (Videos.contains(label)) LogError("Video " + label + " is already playing");
    VideoInfo& info = Videos[label];
    info = VideoInfo{.Cancel = cancel};
    AdvEngine* engine = Engine();
    yk::GameObject* target =
        engine ? engine->EffectManager().FindTarget(EffectTargetTypes::Camera, cameraName) : nullptr;
    auto* camera = target ? target->GetComponentInChildren<yk::stage::Camera>(true) : nullptr;
    auto video = clip ? render::TheoraVideo::Open(clip->bytes) : nullptr;
    if (!camera || !video) {
        LogError("Video " + label + (camera ? " cannot be played" : " has no camera " + cameraName));
        // The record stays behind, marked canceled, so whoever waits on this label is released at
        // once.
        info.Canceled = true;
        return;
    }
    // A canvas in front of the camera, as large as its view; the picture keeps its own aspect ratio.
    auto& object = yk::Runtime::Current().CreateObject(label, &camera->Owner(), true);
    object.SetLayer(camera->Owner().Layer());
    auto& canvas = object.AddComponent<yk::ui::Canvas>();
    canvas.SetMode(yk::ui::RenderMode::WorldSpace);
    canvas.SetSortingOrder(VideoSortingOrder);
    const auto* letterBox = camera->GetComponent<LetterBoxCamera>();
    const glm::vec2 screen = letterBox ? letterBox->CurrentSize() : glm::vec2(1280, 720);
    const float units = letterBox ? letterBox->PixelsToUnits() : 100;
    // The smaller ratio lets the whole picture fit: a 640x480 video on a 1280x720 view gives
    // min(2, 1.5) = 1.5, hence 960x720.
    const float fit =
        std::min(screen.x / static_cast<float>(video->Width()), screen.y / static_cast<float>(video->Height()));
    if (auto* rect = object.GetRectTransform()) {
        rect->sizeDelta = {static_cast<float>(video->Width()) * fit, static_cast<float>(video->Height()) * fit};
        rect->MarkDirty();
    }
    object.GetTransform().SetLocalPosition({0, 0, InFrontOfCamera});
    // Sizes above are in pixels; this brings them to world units, so at 100 pixels per unit a
    // width of 1280 becomes 12.8.
    object.GetTransform().SetLocalScale(glm::vec3(1 / units));
    auto& image = object.AddComponent<yk::ui::RawImage>();
    // Presses pass through the picture to whatever lies beneath it.
    image.SetRaycastTarget(false);
    auto& player = object.AddComponent<StoryVideoPlayer>();
    // The video is moved away here, so its width and height have to be read before this call.
    player.Play(std::move(video), loop, image);
    info.Player = yk::Ref<StoryVideoPlayer>(&player);
    info.Started = player.IsStarted();
}

void VideoManager::Cancel(const std::string& label) {
    const auto found = Videos.find(label);
    // Only videos started with the cancel flag can be canceled; for others, and for unknown
    // labels, the call does nothing.
    if (found == Videos.end() || !found->second.Cancel) return;
    found->second.Canceled = true;
    if (auto* player = found->second.Player.Get()) player->Stop();
}

// An unknown label, a canceled video or a vanished player counts as ended, so a wait cannot hang
// on them. A looping video does not end by running out, because Update clears _isPlaying only when
// not looping.
bool VideoManager::IsEndPlay(const std::string& label) const {
    const auto found = Videos.find(label);
    if (found == Videos.end() || found->second.Canceled) return true;
    const StoryVideoPlayer* player = found->second.Player.Get();
    if (!player) return true;
    if (!found->second.Started) return false;
    return player->Time() > 0 && !player->IsPlaying();
}

void VideoManager::Complete(const std::string& label) {
    const auto found = Videos.find(label);
    if (found == Videos.end()) return;
    // The player's owner is the object built in Play, so the canvas and image go with it. A failed
    // start has no player, and only its record is erased.
    if (auto* player = found->second.Player.Get()) yk::Runtime::Current().Destroy(player->Owner());
    Videos.erase(found);
}

YK_COMPONENT(StoryVideoPlayer)
YK_COMPONENT(VideoManager)

}  // namespace story
