// The message windows: the set known by name, which are active, which is current, and the page's text, speaker
// name, read colour and wait icons shown in the current one.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/objects/component.h"
#include "platform/objects/event.h"
#include "platform/objects/type.h"
#include "platform/render/color.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "story/presentation/lib/novel_text.h"
#include "story/presentation/lib/story_event.h"
#include "story/presentation/lib/text_parser.h"
#include "story/presentation/save_objects.h"

namespace story {

class AdvEngine;
class MessageWindow;
class MessageWindowManager;
class NovelText;
class Page;

/// The UI side of one window; its object's name is the window's name.
class IMessageWindow {
public:
    // Deleting through this interface reaches the implementing component's own destructor.
    virtual ~IMessageWindow() = default;
    virtual yk::GameObject& gameObject() = 0;
    virtual void OnInit(MessageWindowManager& manager) = 0;
    virtual void OnReset() = 0;
    virtual void OnChangeCurrent(bool isCurrent) = 0;
    virtual void OnChangeActive(bool isActive) = 0;
    // Hands over the whole window instead of the text, so the UI reads text, speaker name and
    // shown length together from its accessors.
    virtual void OnTextChanged(MessageWindow& window) = 0;
};

class MessageWindow {
public:
    explicit MessageWindow(IMessageWindow& window);

    const std::string& Name() const { return _name; }
    const std::shared_ptr<TextData>& Text() const { return _text; }
    const std::string& NameText() const { return _nameText; }
    const std::string& CharacterLabel() const { return _characterLabel; }
    int TextLength() const { return _textLength; }

    void Clear();
    void Reset();
    void ChangeActive(bool isActive);
    void ChangeCurrent(bool isCurrent);
    void PageTextChange(Page& page);

private:
    // A plain pointer that this class does not own, so the UI object has to outlive the window.
    IMessageWindow* _messageWindow;
    std::string _name;
    // Page builds a new TextData at each change and never edits the old one, so a holder of this
    // pointer keeps a consistent text until it takes the next.
    std::shared_ptr<TextData> _text;
    std::string _nameText;
    std::string _characterLabel;
    // A count is never negative, so -1 can be told apart from a text of which 0 characters are
    // shown.
    int _textLength = -1;
};

// Owns the windows in one table; the active list, the current and the last window are plain
// pointers. Page names the current window when it begins, then reports each rebuilt text, so the
// window is chosen before the page's text commands arrive.
class MessageWindowManager : public yk::Component, public UnsavedBinaryIO<ISaveData> {
public:
    using MessageWindowEvent = StoryEvent<MessageWindowManager&>;
    using WindowTable = std::vector<std::pair<std::string, std::unique_ptr<MessageWindow>>>;

    // Each event passes the manager itself, so a listener reads the new state from its accessors.
    MessageWindowEvent OnReset, OnChangeActiveWindows, OnChangeCurrentWindow, OnTextChange;

    const WindowTable& AllWindows();
    // Refers to the live list, so a loop over it must not change which windows are active.
    const std::vector<std::pair<std::string, MessageWindow*>>& ActiveWindows() const { return _activeWindows; }
    const std::vector<std::string>& DefaultActiveWindowNameList();
    // Null as long as no window has been made current, so callers have to test it.
    MessageWindow* CurrentWindow() const { return _currentWindow; }
    MessageWindow* LastWindow() const { return _lastWindow; }

    void ChangeCurrentWindow(const std::string& name);
    // Page calls this after its status and shown length are settled; a text shown without delay
    // therefore arrives with its full length.
    void OnPageTextChange(Page& page);
    void ChangeActiveWindows(const std::vector<std::string>& names);
    bool IsActiveWindow(const std::string& name) const;
    void OnClear() override;

private:
    void InitWindows();
    MessageWindow* Find(const std::string& name) const;
    void AnnounceActive();

    bool _isInit = false;
    // The unique_ptr keeps each window at a fixed address when the vector grows, which the plain
    // pointers below rely on.
    WindowTable _allWindows;
    // Borrowed pointers; a window taken out of the owning table has to leave this list as well.
    std::vector<std::pair<std::string, MessageWindow*>> _activeWindows;
    std::vector<std::string> _defaultActiveWindowNameList;
    MessageWindow* _currentWindow = nullptr;
    MessageWindow* _lastWindow = nullptr;
};

/// The one window implementation on UI elements.
class CanvasMessageWindow : public yk::Component, public IMessageWindow {
public:
    enum class ReadColorModes { None = 0, Change = 1 };

    static void Describe(yk::Type<CanvasMessageWindow>& type);
    // The unnamed argument only picks the overload for this enum; its value carries nothing.
    friend std::span<const std::pair<ReadColorModes, const char*>> EnumNames(ReadColorModes);

    yk::GameObject& gameObject() override { return Owner(); }
    void OnInit(MessageWindowManager& manager) override;
    void OnReset() override { Clear(); }
    // Only stores the flag for IsCurrent(); nothing on screen changes at this call.
    void OnChangeCurrent(bool isCurrent) override { _isCurrent = isCurrent; }
    void OnChangeActive(bool isActive) override;
    void OnTextChanged(MessageWindow& window) override;
    bool IsCurrent() const { return _isCurrent; }
    NovelText* Text() const { return _text.Get(); }

    void OnTapBackLog();
    void Awake() override;
    void LateUpdate() override;

private:
    AdvEngine* Engine();
    void Clear();
    void LinkIcon();

    yk::Ref<AdvEngine> _engine;
    yk::Ref<yk::ui::Text> _nameText;
    ReadColorModes _readColorMode = ReadColorModes::None;
    render::Color _readColor{0.8f, 0.8f, 0.8f, 1};
    yk::Ref<NovelText> _text;
    yk::Ref<yk::GameObject> _iconWaitInput;
    yk::Ref<yk::GameObject> _iconBrPage;
    yk::Ref<yk::GameObject> _rootChildren;
    bool _isLinkPositionIconBrPage = true;
    yk::Ref<yk::ui::CanvasGroup> _translateMessageWindowRoot;
    render::Color _defaultNameTextColor = render::Color::White();
    render::Color _defaultTextColor = render::Color::White();
    bool _isCurrent = false;
};

/// The UI object under which the window objects sit.
class CanvasMessageWindowManager : public yk::Component {
public:
    // Switches the parent object only, so the manager's list of active windows stays as it was.
    void Open() { Owner().SetActive(true); }
    void Close() { Owner().SetActive(false); }
};

}  // namespace story
