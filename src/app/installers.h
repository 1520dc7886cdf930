// Where the parts of the game join a run: each part adds its installer here, in the order the parts need.
#pragma once

namespace yk {

class GameHost;

/// Adds every part of the game to the host; the game and the driver both call it.
void InstallGame(GameHost& host);

}  // namespace yk
