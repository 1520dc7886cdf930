// The help window: the articles of the help table, five titles a page, and the text of the one tapped.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "framework/popups/window.h"
#include "masterdata/character_records.h"
#include "platform/objects/type.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

/// Pages wrap at both ends. Tapping a title shows its text and leaves only that title's button pressed; turning a
/// page keeps the text shown, and the shown title's button stays pressed whenever its page is shown. Without rows
/// there is no title and the indicator reads "1/0".
class HelpPopup : public OrvLib::UI::Window {
public:
    static constexpr float ItemsInPage = 5.0f;
    static constexpr std::size_t kButtons = 5;

    static void Describe(yk::Type<HelpPopup>& type);

    /// Called by the opener before opening.
    void Initialize();
    void OnTapRight();
    void OnTapLeft();
    void OnTapIcon(std::size_t buttonIndex, const master::Help& help);
    void OnTapClose();

    int CurrentPageNum() const { return _currentPageNum; }
    int MaxPageNum() const { return _maxPageNum; }

private:
    void RefreshHelpList();
    void ShowPageNum();

    yk::Ref<yk::ui::Text> _txtContent;
    yk::Ref<yk::ui::Text> _txtPageNum;
    std::vector<yk::Ref<yk::ui::Button>> _btnList;
    std::vector<master::Help> _masters;
    int _currentPageNum = 0;
    int _maxPageNum = 0;
    /// The id of the row whose text shows.
    std::optional<std::uint32_t> _shown;
    std::array<int, kButtons> _iconTapSubscription{-1, -1, -1, -1, -1};
};
