/*
 * Runs a paged tutorial from the master data's picture rows. Initialize must come first: it
 * collects the pages of one type, resets the page and arrows and calls OpenTutorial, which loads
 * the current picture and shows the panel if the type has not been closed before. The arrow
 * handlers move the page and call OpenTutorial again for the next picture. Closing adds the type
 * to the seen list in the shared settings, which is what the next OpenTutorial checks.
 */
#include "shell/core/tutorial_popup.h"

#include <algorithm>

#include "framework/util/engine_utility.h"
#include "platform/assets/content.h"
#include "platform/input/input.h"
#include "platform/objects/runtime.h"
#include "platform/render/atlas.h"
#include "shell/core/game_manager.h"
#include "shell/core/system_sounds.h"

YK_COMPONENT(TutorialPopup)

namespace {

using OrvLib::Extensions::Utility::EngineUtility;

// The panel's second child carries the page; a dot's first child is its highlight.
constexpr std::size_t kPageImageChild = 1;
constexpr std::size_t kDotHighlightChild = 0;

// Null for a missing parent or too few children, so callers can test each lookup on an incomplete
// layout.
yk::GameObject* Child(yk::GameObject* parent, std::size_t index) {
    if (!parent || parent->Children().size() <= index) return nullptr;
    return parent->Children()[index].get();
}

}  // namespace

void TutorialPopup::Describe(yk::Type<TutorialPopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_tutorialPanel", &TutorialPopup::_tutorialPanel)
        .Field("_btnClose", &TutorialPopup::_btnClose)
        .Field("_btnPage", &TutorialPopup::_btnPage)
        .Field("_left", &TutorialPopup::_left)
        .Field("_right", &TutorialPopup::_right)
        .Field("_btnPageParent", &TutorialPopup::_btnPageParent)
        .Inject(&TutorialPopup::_systemDataEntity)
        .Method("OnTapRight", &TutorialPopup::OnTapRight)
        .Method("OnTapLeft", &TutorialPopup::OnTapLeft)
        .Method("OnTapClose", &TutorialPopup::OnTapClose);
}

void TutorialPopup::Initialize(std::uint32_t type) {
    _type = type;
    _page = 0;
    _file.clear();
    if (auto* manager = GameManager::Instance())
        if (const auto db = manager->DB())
            for (const master::Tutorial& row : db->TutorialTable().Rows())
                if (row.Type == type) _file.push_back(row);
    // A second start (the event's help button) begins on the first page with the arrows and dots to match.
    for (std::size_t i = 0; i < _btnPageList.size(); ++i) Highlight(i, i == 0);
    SetArrow(_left.Get(), false);
    SetArrow(_right.Get(), _file.size() >= 2);
    OpenTutorial();
}

void TutorialPopup::OpenTutorial() {
    if (_file.empty()) return;
    const auto settings = _systemDataEntity ? _systemDataEntity->SystemData() : nullptr;
    // The list is created here so that the dereference in the search below is valid; without
    // settings the type counts as not seen.
    if (settings && !settings->AlreadySeenTutorial) settings->AlreadySeenTutorial = std::vector<std::uint32_t>{};
    const bool seen =
        settings && std::ranges::find(*settings->AlreadySeenTutorial, _type) != settings->AlreadySeenTutorial->end();
    if (!seen) {
        const std::string address = _file[static_cast<std::size_t>(_page)].FilePath.Str();
        if (!address.empty() && yk::Resources::Exists<render::Sprite>(address)) {
            // The callback holds the panel's reference instead of `this`, as the load may end
            // after the popup is gone; it then checks the panel before using it.
            const yk::Ref<yk::GameObject> panel = _tutorialPanel;
            yk::Resources::LoadAsync<render::Sprite>(address).Then(
                [panel](const yk::Task<std::shared_ptr<render::Sprite>>& loaded) {
                    if (loaded.IsFaulted() || !panel) return;
                    if (auto* page = Child(panel.Get(), kPageImageChild))
                        if (auto* image = page->GetComponent<yk::ui::Image>()) image->SetSprite(loaded.Result());
                });
        }
        if (_tutorialPanel) _tutorialPanel->SetActive(true);
    }
    // Only the last page offers the close button: with three pages it appears at _page 2.
    if (_btnClose) _btnClose->SetActive(static_cast<std::size_t>(_page) + 1 == _file.size());
    // The dots are built once, on the first opening with two or more pages; the empty-list test
    // keeps page turns from adding more.
    if (_file.size() >= 2 && _btnPageList.empty()) {
        for (std::size_t i = 0; i < _file.size(); ++i)
            if (auto* dot = EngineUtility::Instantiate(_btnPageParent.Get(), _btnPage)) _btnPageList.emplace_back(dot);
        for (std::size_t i = 0; i < _btnPageList.size(); ++i) Highlight(i, i == 0);
        SetArrow(_right.Get(), true);
    }
}

void TutorialPopup::Highlight(std::size_t dot, bool on) {
    if (dot >= _btnPageList.size()) return;
    if (auto* highlight = Child(_btnPageList[dot].Get(), kDotHighlightChild))
        if (auto* image = highlight->GetComponent<yk::ui::Image>()) image->SetEnabled(on);
}

void TutorialPopup::SetArrow(yk::ui::Image* arrow, bool on) {
    if (arrow) arrow->SetEnabled(on);
}

bool TutorialPopup::PressedInHalf(bool right) const {
    const auto input = yk::Runtime::Current().Services().TryResolve<yk::input::Input>();
    if (!input || !input->GetMouseButtonDown(yk::input::MouseButton::Left)) return false;
    const int half = static_cast<int>(input->ScreenSize().x) / 2;
    const float x = input->MousePosition().x;
    // Both halves include the middle: on a screen 1080 wide, x = 540 passes for the right and for
    // the left.
    return right ? x >= static_cast<float>(half) : x <= static_cast<float>(half);
}

void TutorialPopup::OnTapRight() {
    // Without pages this is -1, so the test below returns before any page is touched.
    const int last = static_cast<int>(_file.size()) - 1;
    if (_page >= last) {
        SetArrow(_right.Get(), false);
        return;
    }
    if (!PressedInHalf(true)) return;
    shell::PlayTapSE();
    // The old dot goes dark before the page moves, since the page number is also the dot's index.
    Highlight(static_cast<std::size_t>(_page), false);
    ++_page;
    Highlight(static_cast<std::size_t>(_page), true);
    if (_file.size() > 1) SetArrow(_left.Get(), true);
    if (_page == last) SetArrow(_right.Get(), false);
    OpenTutorial();
}

void TutorialPopup::OnTapLeft() {
    if (_page <= 0) {
        SetArrow(_left.Get(), false);
        return;
    }
    if (!PressedInHalf(false)) return;
    shell::PlayTapSE();
    Highlight(static_cast<std::size_t>(_page), false);
    --_page;
    Highlight(static_cast<std::size_t>(_page), true);
    // A step back always leaves a page to the right, so that arrow can be lit without a test.
    SetArrow(_right.Get(), true);
    if (_page == 0) SetArrow(_left.Get(), false);
    OpenTutorial();
}

void TutorialPopup::OnTapClose() {
    if (_type != EVENT_TYPE)
        if (const auto settings = _systemDataEntity ? _systemDataEntity->SystemData() : nullptr) {
            // OpenTutorial returns before creating the list when there are no pages, so it may
            // still be missing here.
            if (!settings->AlreadySeenTutorial) settings->AlreadySeenTutorial = std::vector<std::uint32_t>{};
            settings->AlreadySeenTutorial->push_back(_type);
        }
    if (_tutorialPanel) _tutorialPanel->SetActive(false);
    shell::PlayCancelSE();
}
