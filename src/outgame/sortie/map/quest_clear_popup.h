// The small window at the end of a quest: a treasure box to open, a close, and the way back to the chapter map.
#pragma once

#include "framework/popups/window.h"
#include "outgame/sortie/result/stage_clear_popup.h"
#include "platform/objects/type.h"

/// Ends a quest. It keeps the result window it was given but does nothing with it; the box it opens is the paid-box
/// question, handed no data.
class QuestClearPopup : public OrvLib::UI::Window {
public:
    static constexpr const char* kTreasureBoxTemplate = "Prefab/Home/OpenTreasureBoxPopup";

    static void Describe(yk::Type<QuestClearPopup>& type);

    void SetData(StageClearPopup* stageClearPopup);
    void OpenTreasureBox();
    void OnTapClose();
    void OnTapEnd();

    /// The box window last opened, while it exists.
    OrvLib::UI::Window* Popup() const { return popup.Get(); }

private:
    yk::Ref<StageClearPopup> _stageClearPopup;
    yk::Ref<OrvLib::UI::Window> popup;
};
