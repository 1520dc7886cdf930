/*
 * Turns the stored speeds, from 0 for slow to 1 for fast, into delays and combines the skip flags
 * into one answer.
 */
#include "story/presentation/adv_config.h"

#include "framework/debug.h"
#include "platform/input/input.h"

namespace story {

void AdvConfig::Describe(yk::Type<AdvConfig>& type) {
    type.Field("forceSkipInputCtl", &AdvConfig::_forceSkipInputCtl)
        .Field("skipSpeed", &AdvConfig::_skipSpeed)
        .Field("skipVoiceAndSe", &AdvConfig::_skipVoiceAndSe)
        .Field("sendCharWaitSecMax", &AdvConfig::_sendCharWaitSecMax)
        .Field("skipToggle", &AdvConfig::_skipToggle);
}

float AdvConfig::GetTimeSendChar(bool isReadPage) const {
    // The separate speed for read pages counts only while SetUseMessageSpeedRead has it switched
    // on.
    const float speed = isReadPage && _useMessageSpeedRead ? _current.MessageSpeedRead : _current.MessageSpeed;
    return (1 - speed) * _sendCharWaitSecMax;
}

float AdvConfig::AutoPageWaitTime() const {
    // At the default speed of 0.5 the wait is 0 + 0.5 x 2.5 = 1.25 seconds; speed 1 leaves just
    // the minimum.
    return _autoPageWaitSecMin + (1 - _current.AutoBrPageSpeed) * (_autoPageWaitSecMax - _autoPageWaitSecMin);
}

bool AdvConfig::CheckSkip(bool isReadPage) const {
    if (_forceSkipInputCtl) {
        if (const auto* input = yk::input::Input::Find(); input && input->ControlHeld()) return true;
    }
    if (!_isSkip) return false;
    Debug::Log(std::string("_isSkip:") + (_isSkip ? "True" : "False"));
    Debug::Log(std::string("IsSkipUnread:") + (_current.isSkipUnread ? "True" : "False"));
    return _current.isSkipUnread || isReadPage;
}

void AdvConfig::ToggleSkip() {
    _isSkip = !_isSkip;
    // From the starting values both flags turn true, so CheckSkip then passes unread pages too.
    _current.isSkipUnread = !_current.isSkipUnread;
    if (auto* toggle = _skipToggle.Get()) toggle->SetIsOn(!toggle->IsOn());
}

YK_COMPONENT(AdvConfig)

}  // namespace story
