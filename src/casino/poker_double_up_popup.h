// The poker table's result dialog.
#pragma once

#include <memory>
#include <vector>

#include "framework/popups/window.h"
#include "platform/animation/animator.h"
#include "platform/objects/type.h"
#include "platform/ui/image.h"

namespace OrvPoker {

class PorkerManager;

/// Says how a hand or a double-up try ended and offers the next step: Yes and No after a win or a draw, Restart
/// after a loss or the tenth try. It stays in the scene between games and is shown by the table, never deleted.
/// Every way out of it closes it; No and Restart collect the win.
class PokerDoubleUpPopup : public OrvLib::UI::Window {
public:
    /// Dialog types, as the table opens them.
    static constexpr int TypeDoubleUpWon = 0;
    static constexpr int TypeLost = 1;
    static constexpr int TypeDoubleUpDraw = 2;
    static constexpr int TypeWinningHand = 3;
    static constexpr int TypeTenthTry = 4;
    static constexpr const char* CongratulationClip = "Congratulation";

    static void Describe(yk::Type<PokerDoubleUpPopup>& type);

    void SetManager(PorkerManager& manager);
    void SetPopupTxt(int type, bool lose);
    void PlayAnimation(yk::anim::ClipPlayer* anime, bool play);

    void OnClickPlyaDoubleup();
    void OnClickClose();
    void OnClickRestart();

private:
    void CloseWindow();
    void HidePicture();

    yk::Ref<yk::ui::Image> _image;
    std::vector<std::shared_ptr<render::Sprite>> _imageType;
    yk::Ref<yk::GameObject> _doubleupYes, _doubleupNo, _reStart;
    yk::Ref<yk::GameObject> _congratulations;
    yk::Ref<yk::anim::ClipPlayer> _anime;
    yk::Ref<PorkerManager> _manager;
    bool _play = false;
};

}  // namespace OrvPoker
