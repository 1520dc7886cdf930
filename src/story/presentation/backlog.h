// The backlog: the text of the last pages read in this story scene, newest first in its view, in memory only.
#pragma once

#include <deque>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "framework/ui/layout.h"
#include "platform/assets/template.h"
#include "platform/objects/component.h"
#include "platform/objects/event.h"
#include "platform/objects/type.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "story/presentation/lib/novel_text.h"
#include "story/presentation/lib/story_event.h"
#include "story/presentation/save_objects.h"

namespace story {

class AdvEngine;
class CharacterInfo;
class CommandText;
class NovelText;

/// The texts of one page.
class Backlog {
public:
    struct BacklogDataInPage {
        std::string LogText;
        std::string CharacterLabel;
        std::string CharacterNameText;
        std::string VoiceFileName;
    };

    void AddData(const CommandText& text, const CharacterInfo* characterInfo);
    /// The log texts joined, trailing line breaks removed.
    std::string Text() const;
    std::string MainCharacterNameText() const;
    int CountVoice() const;
    std::string MainVoiceFileName() const;
    std::string FindCharacerLabel(const std::string& voiceFileName) const;
    const std::vector<BacklogDataInPage>& DataList() const { return _dataList; }

private:
    std::vector<BacklogDataInPage> _dataList;
};

class BacklogManager : public yk::Component, public UnsavedBinaryIO<ISaveData> {
public:
    /// Raised with the manager on every new page and every new text.
    using BacklogEvent = StoryEvent<BacklogManager&>;

    static void Describe(yk::Type<BacklogManager>& type);

    int MaxLog() const { return _maxLog; }
    bool IgnoreLog() const { return _ignoreLog; }
    void SetIgnoreLog(bool value) { _ignoreLog = value; }
    const std::deque<Backlog>& Backlogs() const { return _backlogs; }
    const Backlog* LastLog() const { return _backlogs.empty() ? nullptr : &_backlogs.back(); }
    BacklogEvent& OnAddPage() { return _onAddPage; }
    BacklogEvent& OnAddData() { return _onAddData; }

    void AddPage();
    void AddLog(Backlog log);
    void AddCurrentPageLog(const CommandText& text, const CharacterInfo* characterInfo);
    void Clear() { _backlogs.clear(); }
    void OnClear() override { Clear(); }

private:
    int _maxLog = 10;
    bool _ignoreLog = false;
    BacklogEvent _onAddPage;
    BacklogEvent _onAddData;
    std::deque<Backlog> _backlogs;
};

/// One entry of the backlog view.
class CanvasBacklog : public yk::Component {
public:
    static void Describe(yk::Type<CanvasBacklog>& type);
    void Init(const Backlog& data, AdvEngine& engine);

private:
    void OnClicked(const std::string& voiceFileName);

    Backlog _data;
    yk::Ref<AdvEngine> _engine;
    yk::Ref<NovelText> _text;
    yk::Ref<yk::ui::Text> _characterName;
    yk::Ref<yk::GameObject> _soundIcon;
    bool _isMultiTextInPage = false;
    int _clickListener = -1;
};

/// The backlog view: a scrolling list of the kept pages, newest at the top, and an optional full-screen text.
class CanvasBacklogManager : public yk::Component {
public:
    /// The view's layout; both build the same list.
    enum class BacklogTypes { MessageWindow = 0, FullScreenText = 1 };

    static void Describe(yk::Type<CanvasBacklogManager>& type);
    friend std::span<const std::pair<BacklogTypes, const char*>> EnumNames(BacklogTypes);

    BacklogTypes Type() const { return _type; }
    OrvLib::Modules::OrvListView* ListView() const { return _listView.Get(); }
    NovelText* FullScreenLogText() const { return fullScreenLogText.Get(); }

    void Open();
    void Close();
    void OnTapBack();
    void Back() { OnTapBack(); }

private:
    AdvEngine* Engine();

    BacklogTypes _type = BacklogTypes::MessageWindow;
    yk::Ref<AdvEngine> _engine;
    yk::Ref<OrvLib::Modules::OrvListView> _listView;
    yk::Ref<NovelText> fullScreenLogText;
};

}  // namespace story
