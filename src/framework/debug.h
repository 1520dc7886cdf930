// The game's log: every line that the game's own code writes goes through `Debug`, which passes it on to the engine's
// log only in a debug build. A release build writes nothing, but still reports its errors and exceptions unseen, so
// that the driver and the tests count them in every build.
#pragma once

#include <fmt/format.h>

#include <exception>
#include <functional>
#include <optional>
#include <string_view>

#include <glm/vec3.hpp>

#include "platform/objects/game_object.h"
#include "platform/render/color.h"

/// Forwards to the engine's log while `isDebugBuild()` holds; otherwise errors and exceptions go to it unseen
/// (`yk::Log::Unseen`) and the rest nowhere. The flag is read from the engine once, on the first use or at start-up,
/// and never changes during the run.
class Debug {
public:
    /// True in a debug build. Filled from the engine's flag on the first read and cached for the run.
    static bool isDebugBuild();
    /// Run once by the app at start: fills the cache when nothing has yet.
    static void OnStartup();

    static void Log(std::string_view message);
    static void Log(std::string_view message, const yk::Object& context);
    static void LogWarning(std::string_view message);
    static void LogWarning(std::string_view message, const yk::Object& context);
    static void LogError(std::string_view message);
    static void LogError(std::string_view message, const yk::Object& context);
    static void LogException(const std::exception_ptr& exception);
    static void LogException(const std::exception_ptr& exception, const yk::Object& context);

    template <class... A>
    static void LogFormat(fmt::format_string<A...> format, A&&... args) {
        if (isDebugBuild()) Log(fmt::format(format, std::forward<A>(args)...));
    }
    /// The line points to `context`: it carries the path of the object.
    template <class... A>
    static void LogFormat(const yk::Object& context, fmt::format_string<A...> format, A&&... args) {
        if (isDebugBuild()) Log(fmt::format(format, std::forward<A>(args)...), context);
    }
    template <class... A>
    static void LogWarningFormat(fmt::format_string<A...> format, A&&... args) {
        if (isDebugBuild()) LogWarning(fmt::format(format, std::forward<A>(args)...));
    }
    template <class... A>
    static void LogWarningFormat(const yk::Object& context, fmt::format_string<A...> format, A&&... args) {
        if (isDebugBuild()) LogWarning(fmt::format(format, std::forward<A>(args)...), context);
    }
    template <class... A>
    static void LogErrorFormat(fmt::format_string<A...> format, A&&... args) {
        LogError(fmt::format(format, std::forward<A>(args)...));
    }
    template <class... A>
    static void LogErrorFormat(const yk::Object& context, fmt::format_string<A...> format, A&&... args) {
        LogError(fmt::format(format, std::forward<A>(args)...), context);
    }

    /// Assertions write nothing in any build; they only read the flag.
    static void LogAssertion(std::string_view message);
    static void LogAssertion(std::string_view message, const yk::Object& context);
    template <class... A>
    static void LogAssertionFormat(fmt::format_string<A...>, A&&...) {
        isDebugBuild();
    }
    static void Assert(bool condition, std::string_view message = {});

    /// Asks an attached debugger to stop here (a debug trap signal only when one is attached).
    static void Break();

    /// A debug line in world space, for `duration` seconds, handed to the line sink (the game's debug overlay).
    static void DrawLine(glm::vec3 start, glm::vec3 end, render::Color color = render::Color::White(),
                         float duration = 0, bool depthTest = true);

    struct Line {
        glm::vec3 start, end;
        render::Color color;
        float duration;
        bool depthTest;
    };
    using LineSink = std::function<void(const Line&)>;
    static void SetLineSink(LineSink sink);

    /// The engine's debug-build flag: on unless the app turns it off before the first log call (a release build
    /// started without --debug).
    static void SetEngineFlag(bool debugBuild);
    /// Forgets the cached flag, so that a new run reads the engine's flag again.
    static void ResetForNewRun();

private:
    static std::optional<bool>& isDevlopmentBuild();
};
