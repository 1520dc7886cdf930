/*
 * Shows the result of a hand or a double-up try and passes the player's choice back to the table.
 * SetManager supplies the table, and SetPopupTxt sets the picture and buttons for one result type.
 * A click then calls DoubleUp or ReStart on the manager, hides the picture and closes the window.
 * Because the same dialog is reused, SetPopupTxt first clears the buttons left from the previous
 * result.
 */
#include "casino/poker_double_up_popup.h"

#include "casino/casino_log.h"
#include "casino/porker_manager.h"

YK_COMPONENT(OrvPoker::PokerDoubleUpPopup)

namespace OrvPoker {

void PokerDoubleUpPopup::Describe(yk::Type<PokerDoubleUpPopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_image", &PokerDoubleUpPopup::_image)
        .Field("_imageType", &PokerDoubleUpPopup::_imageType)
        .Field("_doubleupYes", &PokerDoubleUpPopup::_doubleupYes)
        .Field("_doubleupNo", &PokerDoubleUpPopup::_doubleupNo)
        .Field("_reStart", &PokerDoubleUpPopup::_reStart)
        .Field("_congratulations", &PokerDoubleUpPopup::_congratulations)
        .Method("OnClickPlyaDoubleup", &PokerDoubleUpPopup::OnClickPlyaDoubleup)
        .Method("OnClickClose", &PokerDoubleUpPopup::OnClickClose)
        .Method("OnClickRestart", &PokerDoubleUpPopup::OnClickRestart);
}

void PokerDoubleUpPopup::SetManager(PorkerManager& manager) {
    _manager = yk::Ref<PorkerManager>(manager);
}

void PokerDoubleUpPopup::SetPopupTxt(int type, bool lose) {
    // Looked up again on each call; without a congratulations object the reference is empty.
    _anime = _congratulations ? yk::Ref<yk::anim::ClipPlayer>(_congratulations->GetComponent<yk::anim::ClipPlayer>())
                              : yk::Ref<yk::anim::ClipPlayer>();
    for (auto* button : {&_doubleupYes, &_doubleupNo, &_reStart})
        if (*button) (*button)->SetActive(false);
    if (_image) {
        // The sprite list must follow the order of the type constants; a type beyond its end makes
        // at() throw.
        _image->SetSprite(_imageType.at(type));
        _image->Owner().SetActive(true);
    }
    const auto show = [](yk::Ref<yk::GameObject>& button) {
        if (button) button->SetActive(true);
    };
    switch (type) {
        case TypeDoubleUpWon:
        case TypeDoubleUpDraw:
            show(_doubleupYes);
            show(_doubleupNo);
            casino::DebugLog("ダブルアップを続けますか？");
            break;
        case TypeLost:
            show(_reStart);
            casino::DebugLog("ゲームのはじめに戻ります");
            break;
        case TypeWinningHand:
            show(_doubleupYes);
            show(_doubleupNo);
            casino::DebugLog("ダブルアップにチャレンジしますか？");
            break;
        case TypeTenthTry:
            show(_reStart);
            casino::DebugLog("Congratulation！！");
            // The lose argument matters for this type alone: _play keeps it, and the celebration
            // runs only when it is false.
            _play = lose;
            PlayAnimation(_anime.Get(), !_play);
            break;
        default: break;
    }
}

void PokerDoubleUpPopup::PlayAnimation(yk::anim::ClipPlayer* anime, bool play) {
    if (!play || !_congratulations) return;
    _congratulations->SetActive(true);
    // The object is shown even when it has no clip player; just the animation is skipped.
    if (anime) anime->Play(CongratulationClip);
}

void PokerDoubleUpPopup::OnClickPlyaDoubleup() {
    if (_manager) _manager->DoubleUp();
    HidePicture();
    CloseWindow();
}

void PokerDoubleUpPopup::OnClickClose() {
    // Declining goes through the same ReStart call as the restart button.
    if (_manager) _manager->ReStart();
    HidePicture();
    CloseWindow();
}

void PokerDoubleUpPopup::OnClickRestart() {
    if (_manager) _manager->ReStart();
    HidePicture();
    // SetPopupTxt shows this object only for the tenth try, where Restart is the one button on
    // offer, so the other two handlers leave it alone.
    if (_congratulations) _congratulations->SetActive(false);
    CloseWindow();
}

void PokerDoubleUpPopup::HidePicture() {
    // Switches off the picture's object, which SetPopupTxt turns on again for the next result.
    if (_image) _image->Owner().SetActive(false);
}

void PokerDoubleUpPopup::CloseWindow() {
    Close(true).Subscribe();
}

}  // namespace OrvPoker
