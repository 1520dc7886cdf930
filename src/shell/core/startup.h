#pragma once

/// The program's start-up hook for serialisation. Before anything reads a save file, a server answer or the master
/// data, it registers the chain of formatter resolvers that all serialisation uses and makes it the default of the
/// serializer options. The game's host calls it once when the app starts, before the first scene loads; later calls
/// return at once, so the chain is registered once per run and never changed.
class Startup {
public:
    static void Initialize();

    static inline bool serializerRegistered = false;
};
