/*
 * Runs a page of story text: joins the text of its commands, reveals it character by character and
 * waits for input. BeginPage comes first, then UpdatePageTextData for each text command, with
 * UpdateText moving things on as time passes, and EndPage last. The status starts at SendChar for
 * each text, may wait for effects and then input, and ends at None or OtherCommandInPage. The text
 * object already holds the whole page, while _currentTextLengthMax limits what is shown to the
 * commands issued so far.
 */
#include "story/presentation/page.h"

#include "framework/sound/novel_sound_manager.h"
#include "platform/objects/runtime.h"
#include "story/presentation/adv_config.h"
#include "story/presentation/backlog.h"
#include "story/presentation/effect_manager.h"
#include "story/presentation/lib/unicode.h"
#include "story/presentation/message_window.h"
#include "story/presentation/save_objects.h"
#include "story/presentation/ui_manager.h"
#include "story/scenario/adv_engine.h"
#include "story/scenario/commands.h"
#include "story/scenario/scenario_data.h"
#include "story/scenario/scenario_player.h"

namespace story {

void PageController::Update(PageControllerTypes type) {
    // InputBr sets all three flags; BrPage sets none of them.
    IsKeepText = IsKeepTextType(type);
    IsWaitInput = IsWaitInputType(type);
    IsBr = IsBrType(type);
}

bool PageController::IsWaitInputType(PageControllerTypes type) {
    return type == PageControllerTypes::InputBrPage || type == PageControllerTypes::Input ||
           type == PageControllerTypes::InputBr;
}

bool PageController::IsPageEndType(PageControllerTypes type) {
    return type == PageControllerTypes::InputBrPage || type == PageControllerTypes::BrPage;
}

bool PageController::IsBrType(PageControllerTypes type) {
    return type == PageControllerTypes::Br || type == PageControllerTypes::InputBr;
}

bool PageController::IsKeepTextType(PageControllerTypes type) {
    // The exact opposite of IsPageEndType, written out separately, so a new page-ending type has
    // to be added in both.
    return type != PageControllerTypes::InputBrPage && type != PageControllerTypes::BrPage;
}

AdvEngine& Page::Engine() const {
    // The result is dereferenced untested, so a Page must sit on the same object as its AdvEngine.
    return *GetComponent<AdvEngine>();
}

std::string Page::ScenarioLabel() const {
    return _currentData ? _currentData->GetScenarioLabelData().ScenarioLabel() : std::string();
}

int Page::PageNo() const {
    return _currentData ? _currentData->PageNo() : 0;
}

std::string Page::NameText() const {
    return _characterInfo ? _characterInfo->LocalizeNameText() : std::string();
}

std::string Page::CharacterLabel() const {
    return _characterInfo ? _characterInfo->Label() : std::string();
}

const CharData* Page::CurrentCharData() const {
    const auto& chars = _textData->CharList();
    if (chars.empty()) return nullptr;
    // The number of characters shown is also the index of the next one: with 3 of 10 shown this is
    // index 3, the fourth. At the end it stays on the last character.
    const int index = std::clamp(_currentTextLength, 0, static_cast<int>(chars.size()) - 1);
    return &chars[static_cast<std::size_t>(index)];
}

bool Page::IsNoWaitAllText() const {
    if (_textData->IsNoWaitAll()) return true;
    // A speed tag somewhere in the text rules out showing it at once, even when the configured
    // time is 0.
    if (_textData->ContainsSpeedTag()) return false;
    return Engine().Config().GetTimeSendChar(CheckReadPage()) <= 0;
}

bool Page::IsWaitTextCommand() const {
    // An open selection holds the text command whatever the page status is.
    if (Engine().SelectionManager().IsWaitInput()) return true;
    switch (_status) {
        case PageStatus::SendChar:
        case PageStatus::WaitEffectOnInputInPage:
        case PageStatus::WaitInputInPage:
        case PageStatus::WaitEffectOnEndPage:
        case PageStatus::WaitInputBrPage: return true;
        case PageStatus::None:
        case PageStatus::OtherCommandInPage: return false;
    }
    return false;
}

void Page::SetStatus(PageStatus status) {
    // Setting the same status again raises no events. Otherwise the field is stored first, so
    // listeners already read the new status.
    if (status == _status) return;
    _status = status;
    OnChangeStatus.Invoke(*this);
    if (status == PageStatus::WaitInputBrPage)
        OnTrigWaitInputBrPage.Invoke(*this);
    else if (status == PageStatus::WaitInputInPage)
        OnTrigWaitInputInPage.Invoke(*this);
}

void Page::BeginPage(ScenarioPageData& pageData) {
    _lastInputSendMessage = false;
    _currentData = &pageData;
    _currentTextLength = 0;
    _currentTextLengthMax = 0;
    _deltaTimeSendMessage = 0;
    _contoller.Clear();
    _textData = std::make_shared<TextData>(u"");
    _textDataList.clear();
    // With the status at None, as EndPage leaves it, this only drops pending input, so an earlier
    // click does not cut short the new page's first text.
    UpdateText();
    // No command has been issued yet, so the text is built wholly from the page data and the
    // maximum length stays 0. The title below falls back on this text.
    RemakeTextData();
    const std::string title = pageData.GetScenarioLabelData().SaveTitle();
    _saveDataTitle = title.empty() ? ToUtf8(_textData->NoneMetaString()) : title;
    OnBeginPage.Invoke(*this);
    AdvEngine& engine = Engine();
    if (UiManager* ui = engine.UiManager()) ui->OnBeginPage();
    if (auto* windows = engine.MessageWindowManager()) windows->ChangeCurrentWindow(pageData.MessageWindowName());
    if (!pageData.IsEmptyText()) engine.BacklogManager().AddPage();
}

void Page::UpdatePageTextData(const std::shared_ptr<CommandText>& text) {
    // The command and its control flags must be in place before RemakeText, because that may call
    // EndSendChar at once, which reads both.
    _currentTextDataInPage = text;
    _textDataList.push_back(text);
    _contoller.Update(text->PageCtrlType());
    RemakeText();
    AdvEngine& engine = Engine();
    if (UiManager* ui = engine.UiManager()) ui->ShowMessageWindow();
    engine.BacklogManager().AddCurrentPageLog(*text, _characterInfo.get());
}

void Page::RemakeText() {
    if (!_currentData) return;
    RemakeTextData();
    // The shown length is not reset, so earlier text of the page stays visible and only the newly
    // issued part is typed.
    SetStatus(PageStatus::SendChar);
    if (_currentTextLength == 0) OnBeginText.Invoke(*this);
    // Runs before the change events so that windows get the full length straight away.
    // _lastInputSendMessage carries a click over to a text issued before the next UpdateText, so
    // that text is completed too.
    if (IsNoWaitAllText() || CheckSkip() || _lastInputSendMessage) EndSendChar();
    OnChangeText.Invoke(*this);
    AdvEngine& engine = Engine();
    if (auto* windows = engine.MessageWindowManager()) windows->OnPageTextChange(*this);
    engine.OnPageTextChange.Invoke(engine);
}

void Page::RemakeTextData() {
    std::string text;
    const auto append = [&text](const CommandText& command) {
        text += command.ParseCellLocalizedText();
        if (command.IsNextBr()) text += '\n';
    };
    for (const auto& command : _textDataList) append(*command);
    // Measured before the coming commands are added. With "ab" issued and "cd" still to come, the
    // limit is 2 while the text built below has 4 characters.
    _currentTextLengthMax = TextData(ToUtf16(text)).Length();
    if (_currentData) {
        for (const auto& command : _currentData->TextDataList()) {
            // Issued commands were already added by the first loop; without this test they would
            // appear twice.
            if (std::ranges::find(_textDataList, command) == _textDataList.end()) append(*command);
        }
    }
    _textData = std::make_shared<TextData>(ToUtf16(text));
}

void Page::UpdateText() {
    _lastInputSendMessage = false;
    switch (_status) {
        case PageStatus::SendChar:
            UpdateSendChar();
            // Copied here because the input flag is cleared at the end of this method.
            _lastInputSendMessage = _isInputSendMessage;
            break;
        case PageStatus::WaitEffectOnInputInPage:
            // Input given while an effect is still running is dropped below, so the player has to
            // click again once the wait for input starts.
            if (!Engine().ScenarioPlayer().MainThread().GetWaitManager().IsWaitingInputEffect())
                SetStatus(PageStatus::WaitInputInPage);
            break;
        case PageStatus::WaitInputInPage:
        case PageStatus::WaitInputBrPage: UpdateWaitInput(); break;
        case PageStatus::WaitEffectOnEndPage:
            if (!Engine().ScenarioPlayer().MainThread().GetWaitManager().IsWaitingPageEndEffect())
                SetStatus(PageStatus::WaitInputBrPage);
            break;
        case PageStatus::None:
        case PageStatus::OtherCommandInPage: break;
    }
    // Input counts for one update only.
    _isInputSendMessage = false;
}

void Page::UpdateSendChar() {
    OnUpdateSendChar.Invoke(*this);
    const CharData* current = CurrentCharData();
    const bool speedTagged = current && current->CustomInfo.IsSpeed;
    // Input finishes the text at once unless the next character carries a speed tag; then typing
    // goes on at the tagged pace.
    if (!IsInputSendMessage() || speedTagged) {
        float time = Engine().Config().GetTimeSendChar(CheckReadPage());
        // An interval on the character beats its speed tag, which beats the configured time. A
        // negative tag speed leaves the configured time in force.
        if (current && current->CustomInfo.IsSpeed && current->CustomInfo.speed >= 0) time = current->CustomInfo.speed;
        if (current && current->CustomInfo.IsInterval) time = current->CustomInfo.Interval;
        SendChar(time);
        if (_currentTextLength < _currentTextLengthMax) return;
    }
    EndSendChar();
}

void Page::SendChar(float time) {
    if (time <= 0) {
        if (IsNoWaitAllText()) {
            _currentTextLength = _currentTextLengthMax;
            return;
        }
        time = 0;
    }
    // Time left over carries to the next update. At 0.05 a character, 0.12 of elapsed time
    // starting from 0 shows 3 characters and leaves -0.03.
    _deltaTimeSendMessage += yk::Runtime::Current().Time().deltaTime;
    const auto& chars = _textData->CharList();
    // At a time of 0 the remainder never falls, so the loop ends only at the length limit or
    // before a tagged character.
    while (_deltaTimeSendMessage >= 0) {
        _deltaTimeSendMessage -= time;
        ++_currentTextLength;
        if (_currentTextLength > _currentTextLengthMax) {
            _currentTextLength = _currentTextLengthMax;
            break;
        }
        if (_currentTextLength < static_cast<int>(chars.size())) {
            // Stops when the next character has its own timing, so that the following update can
            // look that timing up.
            const auto& info = chars[static_cast<std::size_t>(_currentTextLength)].CustomInfo;
            if (info.IsInterval || info.IsSpeed) break;
        }
    }
}

bool Page::IsCurrentTextPageEnd() const {
    return _currentTextDataInPage && _currentTextDataInPage->IsPageEnd();
}

void Page::EndSendChar() {
    OnEndText.Invoke(*this);
    _currentTextLength = _currentTextLengthMax;
    const bool pageEnd = IsCurrentTextPageEnd();
    // The selection is asked only at a page end; if it takes over the input, the page does not
    // wait for a click as well. A command type without input also goes straight on.
    if ((pageEnd && Engine().SelectionManager().TryStartWaitInputIfShowing()) || !_contoller.IsWaitInput) {
        ToNextCommand();
        return;
    }
    // Unfinished effects put their own waiting status first; UpdateText moves on to the input wait
    // when they are done.
    const WaitManager& waits = Engine().ScenarioPlayer().MainThread().GetWaitManager();
    if (pageEnd)
        SetStatus(waits.IsWaitingPageEndEffect() ? PageStatus::WaitEffectOnEndPage : PageStatus::WaitInputBrPage);
    else
        SetStatus(waits.IsWaitingInputEffect() ? PageStatus::WaitEffectOnInputInPage : PageStatus::WaitInputInPage);
    // Starts the automatic page turn afresh for each wait; the count does not advance during an
    // effect wait.
    _waitingTimeInput = 0;
}

void Page::ToNextCommand() {
    _currentTextLength = _currentTextLengthMax;
    // Neither status counts as waiting in IsWaitTextCommand, so only an open selection can still
    // hold the command.
    SetStatus(IsCurrentTextPageEnd() ? PageStatus::None : PageStatus::OtherCommandInPage);
}

void Page::UpdateWaitInput() {
    AdvEngine& engine = Engine();
    AdvConfig& config = engine.Config();
    auto* sound = engine.SoundManager();
    const bool voicePlaying = sound && sound->IsPlayingVoice();
    if (config.IsAutoBrPage() && !voicePlaying && _waitingTimeInput >= config.AutoPageWaitTime()) {
        ToNextCommand();
        return;
    }
    // Sent for real input only; skipping moves on without it.
    if (_isInputSendMessage) OnTrigInput.Invoke(*this);
    if (_isInputSendMessage || CheckSkip()) {
        StopVoiceOnClick();
        ToNextCommand();
        return;
    }
    // In automatic mode the count stands still while a voice plays. With a wait time of 2 and 5
    // seconds of voice left, the page moves on after about 7.
    if (!(config.IsAutoBrPage() && voicePlaying)) _waitingTimeInput += yk::Runtime::Current().Time().deltaTime;
}

void Page::StopVoiceOnClick() {
    AdvEngine& engine = Engine();
    if (engine.Config().VoiceStopType() != VoiceStopTypes::OnClick) return;
    if (auto* sound = engine.SoundManager()) sound->StopVoiceIgnoreLoop(sound->DefaultVoiceFadeTime());
}

void Page::EndPage() {
    SetStatus(PageStatus::None);
    // A page that issued no text leaves a playing voice alone.
    if (!_textDataList.empty()) StopVoiceOnClick();
    AdvEngine& engine = Engine();
    // The label and page number come from _currentData, so the page has to be marked as read
    // before that is set to null. Listeners of OnEndPage below can still ask for them too.
    engine.SystemSaveData().ReadData().AddReadPage(ScenarioLabel(), PageNo());
    if (UiManager* ui = engine.UiManager()) ui->OnEndPage();
    OnEndPage.Invoke(*this);
    _currentData = nullptr;
    _currentTextLength = 0;
    _currentTextLengthMax = 0;
    _deltaTimeSendMessage = 0;
    _contoller.Clear();
}

// Drops the page without marking it as read and without the end-of-page calls; OnChangeStatus
// still fires if the status was not None.
void Page::Clear() {
    SetStatus(PageStatus::None);
    _currentData = nullptr;
    _currentTextLength = 0;
    _currentTextLengthMax = 0;
    _deltaTimeSendMessage = 0;
    _contoller.Clear();
}

bool Page::CheckSkip() const {
    // The answer can differ from page to page, since the configuration is told whether this one
    // was read before.
    return Engine().Config().CheckSkip(CheckReadPage());
}

bool Page::CheckReadPage() const {
    return Engine().SystemSaveData().ReadData().CheckReadPage(ScenarioLabel(), PageNo());
}

float Page::ToSkippedTime(float time) const {
    // With a skip speed of 20, a time of 1 becomes 0.05; SkippedSpeed gives the matching factor of
    // 20.
    return CheckSkip() ? time / Engine().Config().SkipSpped() : time;
}

float Page::SkippedSpeed() const {
    return CheckSkip() ? Engine().Config().SkipSpped() : 1;
}

YK_COMPONENT(Page)

}  // namespace story
