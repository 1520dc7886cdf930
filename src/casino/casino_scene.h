// The casino hall between home and the poker table.
#pragma once

#include <memory>

#include "framework/scenes/scene_base.h"
#include "platform/assets/content.h"
#include "platform/audio/audio_clip.h"
#include "platform/objects/type.h"

/// Plays the casino's music and offers the poker table and the way home. The music keeps playing while the player
/// sits at the table (the sound front does not restart a clip that already plays) and fades out over 0.3 s when the
/// player goes home. It reads no user data and calls no server.
class CasinoScene : public OrvLib::Modules::SceneManagement::SceneBase {
public:
    static void Describe(yk::Type<CasinoScene>& type);

    void SetArgument(OrvLib::Modules::SceneManagement::SceneArgument argument) override;
    yk::Observable<yk::Unit> Initialize() override;
    yk::Observable<yk::Unit> Prepare(bool isSceneBack) override;
    void Enter(bool isSceneBack) override;
    yk::Observable<yk::Unit> Leave() override;
    void Reload() override;

    void OnClickPoker();
    void OnClickBack();

    bool StopsBgm() const { return m_stopBgm; }

private:
    std::shared_ptr<audio::AudioClip> _bgm;
    bool m_stopBgm = true;
};
