// The game's link to its server, the saves on the device and the shell's answers to the link's questions.
#pragma once

namespace yk {

class GameHost;

/// Hosts the server on a free loopback port unless the options name one, then binds the connection, the master
/// data, the user data and the device's records into the application's container, with the shell's dialogs,
/// title return, battle pause and maintenance flag behind the error filter, and starts them.
void InstallServices(GameHost& host);

}  // namespace yk
