// The page: turns the text commands of one scenario page into text that appears character by character, and holds
// the scenario thread until the reader gives input, effects end, auto page runs out or skip lets it through. It
// also answers, for the whole engine, whether the current page is being skipped.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/objects/component.h"
#include "platform/objects/event.h"
#include "story/presentation/lib/enum_text.h"
#include "story/presentation/lib/story_event.h"
#include "story/presentation/lib/text_parser.h"

namespace story {

class AdvEngine;
class CharacterInfo;
class CommandText;
class ScenarioPageData;

// The numbers are written out and no two are alike; InputBrPage is 0, so a value-initialised
// variable of this type reads as InputBrPage.
enum class PageControllerTypes { InputBrPage = 0, KeepText = 1, Next = 2, Input = 3, Br = 4, InputBr = 5, BrPage = 6 };

// Pairs the spelling of a type with its enumerator. The table is kept by hand beside the enum, so
// a new enumerator needs its own entry here before its text can be found.
template <>
struct EnumTable<PageControllerTypes> {
    static constexpr std::pair<std::string_view, PageControllerTypes> entries[] = {
        {"InputBrPage", PageControllerTypes::InputBrPage},
        {"KeepText", PageControllerTypes::KeepText},
        {"Next", PageControllerTypes::Next},
        {"Input", PageControllerTypes::Input},
        {"Br", PageControllerTypes::Br},
        {"InputBr", PageControllerTypes::InputBr},
        {"BrPage", PageControllerTypes::BrPage},
    };
};

/// The flags of the most recent text.
class PageController {
public:
    bool IsKeepText = false;
    bool IsWaitInput = false;
    bool IsBr = false;

    // The chained assignment drops all three flags together, which returns the object to the state
    // it was constructed in.
    void Clear() { IsKeepText = IsWaitInput = IsBr = false; }
    void Update(PageControllerTypes type);
    static bool IsWaitInputType(PageControllerTypes type);
    static bool IsPageEndType(PageControllerTypes type);
    static bool IsBrType(PageControllerTypes type);
    static bool IsKeepTextType(PageControllerTypes type);
};

// Other classes can read the status but not set it, because SetStatus is private. Reader input
// comes in as a flag through InputSendMessage, and progress goes out through the events, which
// hand over the page itself so that a handler can query it.
class Page : public yk::Component {
public:
    // The phases of a page. A page object starts at None, and the Is... queries below compare
    // against single members, so a new phase has to be weighed against each of them.
    enum class PageStatus {
        None = 0,
        SendChar = 1,
        WaitEffectOnInputInPage = 2,
        WaitInputInPage = 3,
        OtherCommandInPage = 4,
        WaitEffectOnEndPage = 5,
        WaitInputBrPage = 6
    };
    using PageEvent = StoryEvent<Page&>;

    PageStatus Status() const { return _status; }
    const PageController& Contoller() const { return _contoller; }
    ScenarioPageData* CurrentData() const { return _currentData; }
    // A borrowed pointer to an object the page shares ownership of; it is null until a text has
    // been set. Code that keeps the text longer needs a shared pointer of its own.
    CommandText* CurrentTextDataInPage() const { return _currentTextDataInPage.get(); }
    const std::shared_ptr<TextData>& GetTextData() const { return _textData; }
    const std::shared_ptr<const CharacterInfo>& GetCharacterInfo() const { return _characterInfo; }
    void SetCharacterInfo(std::shared_ptr<const CharacterInfo> info) { _characterInfo = std::move(info); }
    int CurrentTextLength() const { return _currentTextLength; }
    int CurrentTextLengthMax() const { return _currentTextLengthMax; }
    bool LastInputSendMessage() const { return _lastInputSendMessage; }
    const std::string& SaveDataTitle() const { return _saveDataTitle; }

    std::string ScenarioLabel() const;
    int PageNo() const;
    std::string NameText() const;
    std::string CharacterLabel() const;
    const CharData* CurrentCharData() const;
    bool IsNoWaitAllText() const;
    bool IsSendChar() const { return _status == PageStatus::SendChar; }
    bool IsWaitBrPage() const { return _status == PageStatus::WaitInputBrPage; }
    // True in either of two cases: the status itself says so, or the command flag is up. With
    // status OtherCommandInPage and the flag set, the answer is still true.
    bool IsWaitInputInPage() const { return _status == PageStatus::WaitInputInPage || _isWaitingInputCommand; }
    bool IsWaitTextCommand() const;

    void BeginPage(ScenarioPageData& pageData);
    void UpdatePageTextData(const std::shared_ptr<CommandText>& text);
    void UpdateText();
    // Only raises a flag; the call itself advances nothing.
    void InputSendMessage() { _isInputSendMessage = true; }
    void EndPage();
    void Clear();

    bool CheckSkip() const;
    bool CheckReadPage() const;
    float ToSkippedTime(float time) const;
    float SkippedSpeed() const;
    // Skipping counts as input: with no click at all this is true as long as CheckSkip holds.
    bool IsInputSendMessage() const { return _isInputSendMessage || CheckSkip(); }

    PageEvent OnBeginPage, OnChangeStatus, OnTrigWaitInputInPage, OnTrigWaitInputBrPage, OnTrigInput, OnUpdateSendChar,
        OnBeginText, OnChangeText, OnEndText, OnEndPage;

private:
    AdvEngine& Engine() const;
    void SetStatus(PageStatus status);
    void RemakeText();
    void RemakeTextData();
    void UpdateSendChar();
    void SendChar(float time);
    void EndSendChar();
    void ToNextCommand();
    void UpdateWaitInput();
    void StopVoiceOnClick();
    bool IsCurrentTextPageEnd() const;

    PageStatus _status = PageStatus::None;
    float _deltaTimeSendMessage = 0;
    float _waitingTimeInput = 0;
    PageController _contoller;
    std::vector<std::shared_ptr<CommandText>> _textDataList;
    bool _isInputSendMessage = false;
    std::string _saveDataTitle;
    // Not owned: the page data must outlive its use here. Null until a page has been set.
    ScenarioPageData* _currentData = nullptr;
    std::shared_ptr<CommandText> _currentTextDataInPage;
    // Starts as an empty text, not as null, so GetTextData can be dereferenced before the first
    // page begins.
    std::shared_ptr<TextData> _textData = std::make_shared<TextData>(u"");
    std::shared_ptr<const CharacterInfo> _characterInfo;
    int _currentTextLength = 0;
    int _currentTextLengthMax = 0;
    bool _lastInputSendMessage = false;
    bool _isWaitingInputCommand = false;
};

}  // namespace story
