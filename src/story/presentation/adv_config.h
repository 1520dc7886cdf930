// The reader's settings of the story engine and the formulas that turn them into times: text speed, the auto-page
// wait, skipping, the message window's transparency, the wheel, and when voices stop. Nothing is saved: every story
// scene starts from these values.
#pragma once

#include "platform/objects/component.h"
#include "platform/objects/type.h"
#include "platform/ui/toggle.h"
#include "story/presentation/lib/binary_io.h"

namespace story {

enum class VoiceStopTypes { OnNextVoice = 0, OnClick = 1 };

struct ConfigSaveData {
    float MessageSpeed = 0.5f;
    float MessageSpeedRead = 0.5f;
    float MessageWindowTransparency = 0.3f;
    float AutoBrPageSpeed = 0.5f;
    bool IsAutoBrPage = false;
    bool isMouseWheelSendMessage = true;
    bool isSkipUnread = false;
    VoiceStopTypes VoiceStopType = VoiceStopTypes::OnNextVoice;
};

class AdvConfig : public yk::Component, public UnsavedBinaryIO<> {
public:
    static void Describe(yk::Type<AdvConfig>& type);

    float MessageSpeed() const { return _current.MessageSpeed; }
    void SetMessageSpeed(float value) { _current.MessageSpeed = value; }
    float MessageSpeedRead() const { return _current.MessageSpeedRead; }
    void SetMessageSpeedRead(float value) { _current.MessageSpeedRead = value; }
    float MessageWindowTransparency() const { return _current.MessageWindowTransparency; }
    float AutoBrPageSpeed() const { return _current.AutoBrPageSpeed; }
    void SetAutoBrPageSpeed(float value) { _current.AutoBrPageSpeed = value; }
    bool IsAutoBrPage() const { return _current.IsAutoBrPage; }
    void SetIsAutoBrPage(bool value) { _current.IsAutoBrPage = value; }
    bool IsMouseWheelSendMessage() const { return _current.isMouseWheelSendMessage; }
    bool IsSkipUnread() const { return _current.isSkipUnread; }
    void SetIsSkipUnread(bool value) { _current.isSkipUnread = value; }
    VoiceStopTypes VoiceStopType() const { return _current.VoiceStopType; }
    void SetVoiceStopType(VoiceStopTypes type) { _current.VoiceStopType = type; }
    float SkipSpped() const { return _skipSpeed; }
    bool SkipVoiceAndSe() const { return _skipVoiceAndSe; }
    bool IsSkip() const { return _isSkip; }
    void SetIsSkip(bool value) { _isSkip = value; }
    void SetUseMessageSpeedRead(bool value) { _useMessageSpeedRead = value; }
    yk::ui::Toggle* SkipToggle() const { return _skipToggle.Get(); }

    /// 1 - transparency.
    float MessageWindowAlpha() const { return 1 - _current.MessageWindowTransparency; }
    /// Seconds per character: (1 - speed) x the slowest time.
    float GetTimeSendChar(bool isReadPage) const;
    float AutoPageWaitTime() const;
    /// A held Control key forces skip; otherwise skip mode and either a read page or skip-unread.
    bool CheckSkip(bool isReadPage) const;
    /// Inverts skip and skip-unread and flips the toggle.
    void ToggleSkip();

private:
    bool _forceSkipInputCtl = true;
    float _skipSpeed = 20;
    bool _skipVoiceAndSe = false;
    float _autoPageWaitSecMax = 2.5f;
    float _autoPageWaitSecMin = 0;
    float _sendCharWaitSecMax = 0.1f;
    bool _useMessageSpeedRead = false;
    yk::Ref<yk::ui::Toggle> _skipToggle;
    bool _isSkip = false;
    ConfigSaveData _current;
};

}  // namespace story
