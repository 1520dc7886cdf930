#include "app/installers.h"

#include "app/game_host.h"
#include "platform/audio/audio_device.h"

namespace yk {

namespace {

// The driver runs on a virtual clock: its sound is mixed silently as that clock moves, so runs repeat.
void InstallSound(GameHost& host) {
    const auto output = host.Settings().offscreen ? audio::AudioOutput::Silent : audio::AudioOutput::Automatic;
    host.Keep(std::make_unique<audio::AudioDevice>(output)).Attach(host.Rt());
}

}  // namespace

void InstallGame(GameHost& host) {
    InstallSound(host);
}

}  // namespace yk
