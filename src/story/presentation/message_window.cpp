/*
 * Keeps which message windows are active and which one is current, and shows page text in them.
 * The manager collects the views once, on first need, and wraps each in a MessageWindow that holds
 * the text state and passes changes on to the view. A view fills its text when told of a change,
 * then follows the page's visible length, the UI's visibility and the wait icons in its late
 * update. Several windows can be active, while one at most is current and receives page text.
 */
#include "story/presentation/message_window.h"

#include "framework/debug.h"
#include "story/presentation/adv_config.h"
#include "story/presentation/lib/novel_text.h"
#include "story/presentation/lib/unicode.h"
#include "story/presentation/page.h"
#include "story/presentation/ui_manager.h"
#include "story/scenario/adv_engine.h"

namespace story {

MessageWindow::MessageWindow(IMessageWindow& window)
    : _messageWindow(&window), _name(window.gameObject().Name()), _text(std::make_shared<TextData>(u"")) {}

void MessageWindow::Clear() {
    _text = std::make_shared<TextData>(u"");
    _nameText.clear();
    _characterLabel.clear();
    _textLength = -1;
}

void MessageWindow::Reset() {
    Clear();
    _messageWindow->OnReset();
}

// The state is cleared before the view is told, so a deactivated window holds no old text when it
// is shown again.
void MessageWindow::ChangeActive(bool isActive) {
    if (!isActive) Clear();
    _messageWindow->OnChangeActive(isActive);
}

void MessageWindow::ChangeCurrent(bool isCurrent) {
    _messageWindow->OnChangeCurrent(isCurrent);
}

// The fields are filled first because the view reads text, name and length back from this object
// in OnTextChanged.
void MessageWindow::PageTextChange(Page& page) {
    _text = page.GetTextData();
    _nameText = page.NameText();
    _characterLabel = page.CharacterLabel();
    _textLength = page.CurrentTextLength();
    _messageWindow->OnTextChanged(*this);
}

void MessageWindowManager::InitWindows() {
    if (_isInit) return;
    std::vector<IMessageWindow*> windows;
    for (auto* window : Owner().GetComponentsInChildren<CanvasMessageWindow>(true)) windows.push_back(window);
    for (auto* window : windows)
        _allWindows.emplace_back(window->gameObject().Name(), std::make_unique<MessageWindow>(*window));
    // Taken from the activity found at first use, in the order of the search; OnClear makes the
    // first name the current window.
    for (auto* window : windows) {
        if (window->gameObject().ActiveSelf()) _defaultActiveWindowNameList.push_back(window->gameObject().Name());
    }
    for (auto* window : windows) window->OnInit(*this);
    _isInit = true;
}

const MessageWindowManager::WindowTable& MessageWindowManager::AllWindows() {
    InitWindows();
    return _allWindows;
}

const std::vector<std::string>& MessageWindowManager::DefaultActiveWindowNameList() {
    InitWindows();
    return _defaultActiveWindowNameList;
}

// Does not collect the windows itself, so callers run InitWindows first. With duplicate names the
// first one wins.
MessageWindow* MessageWindowManager::Find(const std::string& name) const {
    for (const auto& [key, window] : _allWindows) {
        if (key == name) return window.get();
    }
    return nullptr;
}

// A window outside the active set takes the place of the current one there. With A and B active
// and A current, asking for C leaves B and C active, C current and A as the last window. An empty
// name or the current window's own name changes nothing.
void MessageWindowManager::ChangeCurrentWindow(const std::string& name) {
    InitWindows();
    if (name.empty() || (_currentWindow && _currentWindow->Name() == name)) return;
    MessageWindow* next = nullptr;
    if (IsActiveWindow(name)) {
        for (auto& [key, window] : _activeWindows) {
            if (key == name) next = window;
        }
    } else {
        next = Find(name);
        if (!next) {
            Debug::LogWarning(name + "is not found in window manager");
            if (_defaultActiveWindowNameList.empty()) return;
            // This name came from the collected windows themselves, so the lookup finds one and
            // next is set below.
            next = Find(_defaultActiveWindowNameList.front());
        }
        if (_currentWindow)
            std::erase_if(_activeWindows, [this](const auto& entry) { return entry.second == _currentWindow; });
        _activeWindows.emplace_back(next->Name(), next);
        AnnounceActive();
    }
    if (!next || next == _currentWindow) return;
    _lastWindow = _currentWindow;
    _currentWindow = next;
    // The old window gives up the role first, so no two views hold it at once.
    if (_lastWindow) _lastWindow->ChangeCurrent(false);
    _currentWindow->ChangeCurrent(true);
    OnChangeCurrentWindow.Invoke(*this);
}

void MessageWindowManager::OnPageTextChange(Page& page) {
    if (_currentWindow) _currentWindow->PageTextChange(page);
    OnTextChange.Invoke(*this);
}

// Replaces the whole set and leaves _currentWindow as it is. Unknown names are logged and skipped.
void MessageWindowManager::ChangeActiveWindows(const std::vector<std::string>& names) {
    InitWindows();
    _activeWindows.clear();
    for (const auto& name : names) {
        if (MessageWindow* window = Find(name))
            _activeWindows.emplace_back(name, window);
        else
            Debug::LogError(name + " is not found in message windows");
    }
    AnnounceActive();
}

void MessageWindowManager::AnnounceActive() {
    // Inactive windows are told too, since that call is what clears and hides those dropped from
    // the set.
    for (auto& [name, window] : _allWindows) window->ChangeActive(IsActiveWindow(name));
    OnChangeActiveWindows.Invoke(*this);
}

bool MessageWindowManager::IsActiveWindow(const std::string& name) const {
    return std::ranges::any_of(_activeWindows, [&](const auto& entry) { return entry.first == name; });
}

void MessageWindowManager::OnClear() {
    InitWindows();
    if (_defaultActiveWindowNameList.empty()) {
        Debug::LogWarning("defaultWindowNameList is zero");
        return;
    }
    // Order matters: once the default set is active, the switch finds its first name there and
    // replaces no entry. The reset follows, because activation alone leaves old text in a window.
    ChangeActiveWindows(_defaultActiveWindowNameList);
    ChangeCurrentWindow(_defaultActiveWindowNameList.front());
    for (auto& [name, window] : _allWindows) window->Reset();
    OnReset.Invoke(*this);
}

void CanvasMessageWindow::Describe(yk::Type<CanvasMessageWindow>& type) {
    type.Field("_engine", &CanvasMessageWindow::_engine)
        .Field("_nameText", &CanvasMessageWindow::_nameText)
        .Field("_readColorMode", &CanvasMessageWindow::_readColorMode)
        .Field("_readColor", &CanvasMessageWindow::_readColor)
        .Field("_text", &CanvasMessageWindow::_text)
        .Field("_iconWaitInput", &CanvasMessageWindow::_iconWaitInput)
        .Field("_iconBrPage", &CanvasMessageWindow::_iconBrPage)
        .Field("_rootChildren", &CanvasMessageWindow::_rootChildren)
        .Field("_isLinkPositionIconBrPage", &CanvasMessageWindow::_isLinkPositionIconBrPage)
        .Field("_translateMessageWindowRoot", &CanvasMessageWindow::_translateMessageWindowRoot)
        .Method("OnTapBackLog", &CanvasMessageWindow::OnTapBackLog);
}

std::span<const std::pair<CanvasMessageWindow::ReadColorModes, const char*>> EnumNames(
    CanvasMessageWindow::ReadColorModes) {
    static constexpr std::pair<CanvasMessageWindow::ReadColorModes, const char*> names[] = {
        {CanvasMessageWindow::ReadColorModes::None, "None"}, {CanvasMessageWindow::ReadColorModes::Change, "Change"}};
    return names;
}

// Looks the engine up on first use and again on each call while none is found; callers handle
// null.
AdvEngine* CanvasMessageWindow::Engine() {
    if (!_engine) _engine = yk::Ref<AdvEngine>(Owner().GetComponentInParent<AdvEngine>(true));
    return _engine.Get();
}

void CanvasMessageWindow::Awake() {
    if (auto* root = _rootChildren.Get(); root && !root->ActiveSelf()) {
        root->SetActive(true);
        root->SetActive(false);
    }
}

void CanvasMessageWindow::OnInit(MessageWindowManager& /*manager*/) {
    // Read before a page can recolour the texts, because unread pages return to these colours.
    if (auto* text = _text.Get()) _defaultTextColor = text->Color();
    if (auto* name = _nameText.Get()) _defaultNameTextColor = name->Color();
    Clear();
}

void CanvasMessageWindow::Clear() {
    if (auto* text = _text.Get()) {
        text->SetText("");
        text->SetLengthOfView(0);
    }
    if (auto* name = _nameText.Get()) name->SetText("");
    if (auto* icon = _iconWaitInput.Get()) icon->SetActive(false);
    if (auto* icon = _iconBrPage.Get()) icon->SetActive(false);
    if (auto* root = _rootChildren.Get()) root->SetActive(false);
}

void CanvasMessageWindow::OnChangeActive(bool isActive) {
    Owner().SetActive(isActive);
    if (isActive) {
        if (auto* root = _rootChildren.Get()) root->SetActive(true);
    } else {
        Clear();
    }
}

void CanvasMessageWindow::OnTextChanged(MessageWindow& window) {
    if (auto* text = _text.Get()) {
        text->SetText("");
        // Sets the full tagged text once; LateUpdate then moves the visible length alone as the
        // page advances.
        text->SetText(ToUtf8(window.Text()->OriginalText()));
        text->SetLengthOfView(window.TextLength());
    }
    // When the name sits directly under the root, its parent is no plate, and hiding it for
    // narration would hide the whole window.
    if (auto* name = _nameText.Get()) {
        name->SetText("");
        name->SetText(window.NameText());
        // Narration has no speaker: its plate (the name's own frame, when it has one) goes with the name.
        if (auto* plate = name->Owner().Parent(); plate && plate != _rootChildren.Get())
            plate->SetActive(!window.NameText().empty());
    }
    // Both colours are set on each change, so an unread page after a read one gets its default
    // colour back. Without an engine the page counts as unread.
    if (_readColorMode == ReadColorModes::Change) {
        const bool read = Engine() && Engine()->Page().CheckReadPage();
        if (auto* text = _text.Get()) text->SetColor(read ? _readColor : _defaultTextColor);
        if (auto* name = _nameText.Get()) name->SetColor(read ? _readColor : _defaultNameTextColor);
    }
    LinkIcon();
}

void CanvasMessageWindow::LateUpdate() {
    AdvEngine* engine = Engine();
    if (!engine) return;
    UiManager* ui = engine->UiManager();
    // In any other UI status this poll leaves the window as it is.
    if (!ui || ui->Status() != UiManager::UiStatus::Default) return;
    const bool shown = ui->IsShowingMessageWindow();
    if (auto* root = _rootChildren.Get(); root && root->ActiveSelf() != shown) root->SetActive(shown);
    if (shown) {
        if (auto* group = _translateMessageWindowRoot.Get()) group->SetAlpha(engine->Config().MessageWindowAlpha());
    }
    // A window that is active but not current keeps its length of view and icons; page progress
    // belongs to the current one.
    if (!_isCurrent) return;
    if (shown) {
        if (auto* text = _text.Get()) text->SetLengthOfView(engine->Page().CurrentTextLength());
    }
    LinkIcon();
}

void CanvasMessageWindow::LinkIcon() {
    AdvEngine* engine = Engine();
    if (!engine) return;
    UiManager* ui = engine->UiManager();
    const bool shown = ui && ui->IsShowingMessageWindow();
    Page& page = engine->Page();
    yk::GameObject* waitInput = _iconWaitInput.Get();
    yk::GameObject* brPage = _iconBrPage.Get();
    bool showWaitInput = false;
    bool showBrPage = false;
    if (shown) {
        // Without an icon for waits inside the page, the page-break icon serves both kinds of
        // wait.
        if (!waitInput) {
            showBrPage = page.IsWaitInputInPage() || page.IsWaitBrPage();
        } else {
            showWaitInput = page.IsWaitInputInPage();
            showBrPage = page.IsWaitBrPage();
        }
    }
    const auto place = [this](yk::GameObject* icon, bool show) {
        if (!icon) return;
        if (icon->ActiveSelf() != show) icon->SetActive(show);
        if (!show || !_isLinkPositionIconBrPage || !_text) return;
        const glm::vec2 end = _text->CurrentEndPosition();
        if (auto* rect = icon->GetRectTransform()) {
            // Compared first, so a text end that stays put does not mark the layout dirty each
            // frame.
            if (rect->anchoredPosition != end) {
                rect->anchoredPosition = end;
                rect->MarkDirty();
            }
        }
    };
    place(waitInput, showWaitInput);
    place(brPage, showBrPage);
}

void CanvasMessageWindow::OnTapBackLog() {
    AdvEngine* engine = Engine();
    if (!engine || engine->Config().IsSkip()) return;
    if (auto* ui = engine->UiManager(); ui && ui->Status() != UiManager::UiStatus::Backlog)
        ui->SetStatus(UiManager::UiStatus::Backlog);
}

YK_COMPONENT(MessageWindowManager)
YK_COMPONENT(CanvasMessageWindow)
YK_COMPONENT(CanvasMessageWindowManager)

}  // namespace story
