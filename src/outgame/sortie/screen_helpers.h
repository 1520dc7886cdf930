// What the sortie screens share: making a window from its template and opening it, the sound front, and an input
// block around server calls.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "framework/popups/window.h"
#include "framework/util/engine_utility.h"
#include "platform/async/observable.h"
#include "platform/objects/object.h"
#include "platform/render/atlas.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/toggle.h"

namespace Mirrorleaf {
class NovelSoundManager;
}

namespace sortie {

/// Whether the stage is one of the event's: its id is in the event's stage table (the ids of the two tables never
/// meet). False before the master data is there.
bool IsEventStage(std::uint32_t stageID);

/// Leaves a battle or its result for where its stage was chosen: the event scene for an event stage, otherwise the
/// chapter map (with its stage list open when `toStageSelect`).
void LeaveBattle(std::uint32_t stageID, bool toStageSelect);

/// The game's sound front, or none before the game manager has found it.
Mirrorleaf::NovelSoundManager* Sound();

/// A new copy of the template carrying T at its root, made without a parent. Throws when the template or the
/// component is missing.
template <class T>
T& MakeFromTemplate(std::string_view path) {
    T* made = OrvLib::Extensions::Utility::EngineUtility::Instantiate<T>(nullptr, path);
    if (!made) throw std::runtime_error("no " + std::string(path));
    return *made;
}

/// Opens a window through the popup manager, input protected, on the scene's layer or the global one.
void OpenWindow(OrvLib::UI::Window& window, bool isGlobal = false);
/// Closes it with input protection, deleting it afterwards when asked.
void CloseWindow(OrvLib::UI::Window& window, bool deleteOnClose);

/// Keeps every touch off the screen for as long as it lives: around a server call, on every way out of it.
class InputBlock {
public:
    InputBlock();
    ~InputBlock();
    InputBlock(const InputBlock&) = delete;
    InputBlock& operator=(const InputBlock&) = delete;
    /// Lifts the block early; the destructor then does nothing.
    void Release();

private:
    bool _held = false;
};

/// The clicks of a button as a stream; nothing ever comes from a button that is none or gone.
yk::Observable<yk::Unit> ClickStream(yk::Ref<yk::ui::Button> button);
/// The moments a toggle is turned on, by a tap or from code, as a stream; nothing comes from a toggle that is none or
/// gone.
yk::Observable<yk::Unit> TurnedOnStream(yk::Ref<yk::ui::Toggle> toggle);

}  // namespace sortie
