/*
 * Gathers the texts of each story page and shows them again as a list whose voiced lines can be
 * replayed. AddPage opens an empty page and AddCurrentPageLog appends to the last one, so a page
 * has to be opened before its texts arrive. CanvasBacklogManager::Open reads the pages from the
 * engine's BacklogManager and gives each list item its page through CanvasBacklog::Init. A tap on
 * a voiced entry or line ends in OnClicked, which plays the voice through the engine's sound
 * manager.
 */
#include "story/presentation/backlog.h"

#include "framework/sound/novel_sound_manager.h"
#include "platform/objects/runtime.h"
#include "resources/asset_file_manager.h"
#include "story/presentation/effect_manager.h"
#include "story/presentation/lib/novel_text.h"
#include "story/presentation/lib/unicode.h"
#include "story/presentation/ui_manager.h"
#include "story/scenario/adv_engine.h"
#include "story/scenario/commands.h"
#include "story/scenario/external_resources_file.h"

namespace story {

void Backlog::AddData(const CommandText& text, const CharacterInfo* characterInfo) {
    BacklogDataInPage data;
    if (characterInfo) {
        data.CharacterLabel = characterInfo->Label();
        data.CharacterNameText = characterInfo->LocalizeNameText();
    }
    std::u16string log = TextParser::MakeLogText(ToUtf16(text.ParseCellLocalizedText()));
    if (const auto& voice = text.VoiceFile()) {
        data.VoiceFileName = voice->FileName();
        // The tag carries the voice's file name with the text; CanvasBacklog::Init takes the Arg
        // of a tapped Sound area as that name.
        log = TextParser::AddTag(log, TextParser::TagSound, ToUtf16(data.VoiceFileName));
    }
    // Added after the tagging, so the line break is not part of the text handed to AddTag.
    if (text.IsNextBr()) log += u'\n';
    data.LogText = ToUtf8(log);
    _dataList.push_back(std::move(data));
}

std::string Backlog::Text() const {
    std::string text;
    // No separator is put in here: the only breaks are those in the log texts. Two texts without a
    // break run together on one line.
    for (const auto& data : _dataList) text += data.LogText;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

std::string Backlog::MainCharacterNameText() const {
    // With several speakers on a page the first named one stands for it; a page of pure narration
    // gives an empty name.
    for (const auto& data : _dataList) {
        if (!data.CharacterNameText.empty()) return data.CharacterNameText;
    }
    return {};
}

int Backlog::CountVoice() const {
    // Counts voiced texts, not different files: the same voice on two texts counts as 2.
    return static_cast<int>(std::ranges::count_if(_dataList, [](const auto& d) { return !d.VoiceFileName.empty(); }));
}

std::string Backlog::MainVoiceFileName() const {
    for (const auto& data : _dataList) {
        if (!data.VoiceFileName.empty()) return data.VoiceFileName;
    }
    return {};
}

std::string Backlog::FindCharacerLabel(const std::string& voiceFileName) const {
    for (const auto& data : _dataList) {
        // When two texts share a voice file, the label of the earlier one is returned.
        if (data.VoiceFileName == voiceFileName) return data.CharacterLabel;
    }
    return {};
}

void BacklogManager::Describe(yk::Type<BacklogManager>& type) {
    type.Field("maxLog", &BacklogManager::_maxLog);
}

void BacklogManager::AddPage() {
    // Listeners run before the page is added, so LastLog still gives them the previous page. They
    // are called even while logging is off, and one that calls SetIgnoreLog here decides whether
    // this page is kept.
    _onAddPage.Invoke(*this);
    if (!_ignoreLog) AddLog(Backlog());
}

void BacklogManager::AddLog(Backlog log) {
    if (_ignoreLog) return;
    // New pages go to the back and the oldest leave from the front: with a limit of 10, the
    // eleventh page pushes out the first.
    _backlogs.push_back(std::move(log));
    while (static_cast<int>(_backlogs.size()) > _maxLog) _backlogs.pop_front();
}

void BacklogManager::AddCurrentPageLog(const CommandText& text, const CharacterInfo* characterInfo) {
    _onAddData.Invoke(*this);
    // Without an open page there is nothing to append to, and the text is dropped although the
    // event was raised.
    if (_ignoreLog || _backlogs.empty()) return;
    _backlogs.back().AddData(text, characterInfo);
}

void CanvasBacklog::Describe(yk::Type<CanvasBacklog>& type) {
    type.Field("Text", &CanvasBacklog::_text)
        .Field("CharacterName", &CanvasBacklog::_characterName)
        .Field("SoundIcon", &CanvasBacklog::_soundIcon)
        .Field("IsMultiTextInPage", &CanvasBacklog::_isMultiTextInPage);
}

void CanvasBacklog::Init(const Backlog& data, AdvEngine& engine) {
    // The entry keeps its own copy, because the manager may drop or clear the page while the entry
    // is still on screen.
    _data = data;
    _engine = yk::Ref<AdvEngine>(&engine);
    if (auto* text = _text.Get()) {
        if (_isMultiTextInPage) {
            auto& rect = text->Rect();
            const float oldHeight = rect.sizeDelta.y;
            text->SetText(_data.Text());
            // Measured after SetText, since the height depends on the new text. The entry then
            // grows by the same difference: a text going from 40 to 100 adds 60 to the entry,
            // which keeps the space around the text.
            const float preferred = text->PreferredHeight();
            rect.sizeDelta.y = preferred;
            rect.MarkDirty();
            if (auto* own = Owner().GetRectTransform()) {
                own->sizeDelta.y += preferred - oldHeight;
                own->MarkDirty();
            }
        } else {
            text->SetText(_data.Text());
        }
    }
    if (auto* name = _characterName.Get()) name->SetText(_data.MainCharacterNameText());
    auto* button = GetComponent<yk::ui::Button>();
    const int voices = _data.CountVoice();
    if (voices == 0) {
        if (auto* icon = _soundIcon.Get()) icon->SetActive(false);
        if (button) button->SetInteractable(false);
        return;
    }
    if (voices == 1 && !_isMultiTextInPage) {
        // With a single voice the whole entry is the button, so the reader need not hit the text
        // itself.
        if (button) button->onClick.AddListener([this] { OnClicked(_data.MainVoiceFileName()); });
        return;
    }
    if (auto* text = _text.Get()) {
        // The text's voiced lines take the tap: the entry's button would take the press and keep the click from
        // them.
        if (button) button->SetEnabled(false);
        // Reached with several voices, or with any voice in the multi-text layout. The text must
        // receive raycasts itself for its tapped line to be found.
        text->SetRaycastTarget(true);
        auto* trigger = text->GetComponent<NovelTextEventTrigger>();
        if (!trigger) trigger = &text->Owner().AddComponent<NovelTextEventTrigger>();
        _clickListener = trigger->OnClick.AddListener([this](const NovelTextHitArea& area) {
            if (area.HitEventType == CharData::HitEventTypes::Sound) OnClicked(area.Arg);
        });
    }
}

void CanvasBacklog::OnClicked(const std::string& voiceFileName) {
    if (voiceFileName.empty() || !_engine) return;
    // Looked up by the tapped voice, so on a page with several speakers the line plays under its
    // own character's label and not the page's main one.
    const std::string label = _data.FindCharacerLabel(voiceFileName);
    using OrvLib::Modules::ExternalResources::AssetFileManager;
    auto file = AssetFileManager::GetFileCreateIfMissing(voiceFileName,
                                                         OrvLib::Modules::ExternalResources::AssetFileTypes::Sound);
    auto sound = ToSoundFile(file);
    if (!sound) return;
    AssetFileManager::Load(file, this);
    if (auto* front = _engine->SoundManager()) front->PlayVoice(label, sound);
}

std::span<const std::pair<CanvasBacklogManager::BacklogTypes, const char*>> EnumNames(
    CanvasBacklogManager::BacklogTypes) {
    using T = CanvasBacklogManager::BacklogTypes;
    // Static, because the returned span only points at the table and must stay valid after the
    // call.
    static constexpr std::pair<T, const char*> names[] = {{T::MessageWindow, "MessageWindow"},
                                                          {T::FullScreenText, "FullScreenText"}};
    return names;
}

void CanvasBacklogManager::Describe(yk::Type<CanvasBacklogManager>& type) {
    type.Field("_type", &CanvasBacklogManager::_type)
        .Field("_engine", &CanvasBacklogManager::_engine)
        .Field("_listView", &CanvasBacklogManager::_listView)
        .Field("fullScreenLogText", &CanvasBacklogManager::fullScreenLogText)
        .Method("OnTapBack", &CanvasBacklogManager::OnTapBack);
}

AdvEngine* CanvasBacklogManager::Engine() {
    // An engine set in the type's field wins; otherwise the one among the parents is searched for
    // and kept.
    if (!_engine) _engine = yk::Ref<AdvEngine>(Owner().GetComponentInParent<AdvEngine>(true));
    return _engine.Get();
}

void CanvasBacklogManager::Open() {
    // The view is activated before the checks, so without an engine or a list it still opens, only
    // with no new items.
    Owner().SetActive(true);
    AdvEngine* engine = Engine();
    OrvLib::Modules::OrvListView* list = _listView.Get();
    if (!engine || !list) return;
    const auto& logs = engine->BacklogManager().Backlogs();
    const int count = static_cast<int>(logs.size());
    // Pages are stored oldest first and shown in reverse: with 10 pages, item 0 takes page 9 and
    // item 9 takes page 0. The callback reads the manager's pages by reference, not a copy.
    list->CreateItems(count, [&logs, engine, count](yk::GameObject& item, int index) {
        if (auto* entry = item.GetComponent<CanvasBacklog>())
            entry->Init(logs.at(static_cast<std::size_t>(count - 1 - index)), *engine);
    });
}

void CanvasBacklogManager::Close() {
    if (auto* list = _listView.Get()) list->ClearItems();
    if (auto* text = fullScreenLogText.Get()) text->SetText("");
    Owner().SetActive(false);
}

void CanvasBacklogManager::OnTapBack() {
    // Closing comes first and does not depend on the engine; the UI status is reset only when it
    // is not already Default.
    Close();
    if (AdvEngine* engine = Engine()) {
        if (auto* ui = engine->UiManager(); ui && ui->Status() != UiManager::UiStatus::Default)
            ui->SetStatus(UiManager::UiStatus::Default);
    }
}

YK_COMPONENT(BacklogManager)
YK_COMPONENT(CanvasBacklog)
YK_COMPONENT(CanvasBacklogManager)

}  // namespace story
