/*
 * Shows the help table through a small set of reused buttons. Initialize copies the rows out of
 * the master database and draws the first page; each page turn then relabels the buttons and
 * renews their click listeners. A tap runs through its listener to OnTapIcon, which writes the
 * text and keeps the row's id in _shown, from which RefreshHelpList restores the pressed button.
 */
#include "shell/home/help_popup.h"

#include <cmath>

#include "shell/core/app_popups.h"
#include "shell/core/game_manager.h"
#include "shell/core/system_sounds.h"

YK_COMPONENT(HelpPopup)

void HelpPopup::Describe(yk::Type<HelpPopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_txtContent", &HelpPopup::_txtContent)
        .Field("_txtPageNum", &HelpPopup::_txtPageNum)
        .Field("_btnList", &HelpPopup::_btnList)
        .Method("OnTapRight", &HelpPopup::OnTapRight)
        .Method("OnTapLeft", &HelpPopup::OnTapLeft)
        .Method("OnTapClose", &HelpPopup::OnTapClose);
}

void HelpPopup::Initialize() {
    // Emptied first, so a repeated call refills the list instead of doubling it.
    _masters.clear();
    if (auto* manager = GameManager::Instance())
        if (const auto db = manager->DB())
            for (const master::Help& row : db->HelpTable().Rows()) _masters.push_back(row);
    // The float division lets ceil count a partly filled page: 11 rows give 2.2, so 3 pages.
    _maxPageNum = static_cast<int>(std::ceil(static_cast<float>(_masters.size()) / ItemsInPage));
    _currentPageNum = 0;
    _shown.reset();
    if (_txtContent) _txtContent->SetText("");
    ShowPageNum();
    RefreshHelpList();
}

void HelpPopup::ShowPageNum() {
    if (_txtPageNum) _txtPageNum->SetText(std::to_string(_currentPageNum + 1) + "/" + std::to_string(_maxPageNum));
}

void HelpPopup::RefreshHelpList() {
    for (std::size_t i = 0; i < kButtons && i < _btnList.size(); ++i) {
        yk::ui::Button* button = _btnList[i].Get();
        if (!button) continue;
        // The listener of the previous page must go first, or one tap would also show that page's
        // row. -1 means none is registered.
        if (_iconTapSubscription[i] >= 0) button->onClick.RemoveListener(_iconTapSubscription[i]);
        _iconTapSubscription[i] = -1;
        // On the third page (_currentPageNum 2) button 3 stands for row 2 * 5 + 3 = 13.
        const std::size_t index = static_cast<std::size_t>(_currentPageNum) * kButtons + i;
        if (index >= _masters.size()) {
            button->Owner().SetActive(false);
            continue;
        }
        // An empty _shown equals no id, so before the first tap every title can be pressed.
        button->SetInteractable(_shown != _masters[index].ID);
        button->Owner().SetActive(true);
        if (!button->Owner().Children().empty())
            if (auto* label = button->Owner().Children().front()->GetComponent<yk::ui::Text>())
                label->SetText(_masters[index].Title.Str());
        const yk::Ref<HelpPopup> self(this);
        // The listener keeps its own copy of the row, so refilling _masters cannot invalidate it.
        const master::Help row = _masters[index];
        _iconTapSubscription[i] = button->onClick.AddListener([self, i, row] {
            if (self) self->OnTapIcon(i, row);
        });
    }
}

void HelpPopup::OnTapRight() {
    shell::PlayPageSE();
    // The guard avoids a modulo by zero when there are no rows.
    if (_maxPageNum > 0) _currentPageNum = (_currentPageNum + 1) % _maxPageNum;
    ShowPageNum();
    RefreshHelpList();
}

void HelpPopup::OnTapLeft() {
    shell::PlayPageSE();
    // Adding the page count first keeps the dividend from going negative: from page 0 of 3, (0 + 3
    // - 1) % 3 gives 2.
    if (_maxPageNum > 0) _currentPageNum = (_currentPageNum + _maxPageNum - 1) % _maxPageNum;
    ShowPageNum();
    RefreshHelpList();
}

void HelpPopup::OnTapIcon(std::size_t buttonIndex, const master::Help& help) {
    shell::PlayTapSE();
    for (std::size_t i = 0; i < _btnList.size(); ++i)
        if (auto* button = _btnList[i].Get()) button->SetInteractable(i != buttonIndex);
    _shown = help.ID;
    if (_txtContent) _txtContent->SetText(help.Contents.Str());
}

void HelpPopup::OnTapClose() {
    shell::PlayCancelSE();
    DeleteOnClose = true;
    Close(true).Subscribe();
}
