#include "shell/core/fade_panel.h"

#include <algorithm>

#include "platform/os/random.h"
#include "shell/core/game_manager.h"

YK_COMPONENT(FadePanel)

void FadePanel::Describe(yk::Type<FadePanel>& type) {
    type.Field("_canvas", &FadePanel::_canvas)
        .Field("_fade", &FadePanel::_fade)
        .Field("_txtTips", &FadePanel::_txtTips)
        .Field("_fadeAmount", &FadePanel::_fadeAmount);
}

void FadePanel::Awake() {
    SingletonBehaviour::Awake();
    if (_fade) _alpha = _fade->Owner().ActiveSelf() ? _fade->Alpha() : 0;
}

void FadePanel::SetAlpha(float value) {
    _alpha = std::clamp(value, 0.0f, 1.0f);
    if (!_fade) return;
    _fade->SetAlpha(_alpha);
    _fade->Owner().SetActive(_alpha > 0);
}

void FadePanel::SetRandomTips() {
    if (!_txtTips) return;
    GameManager* manager = GameManager::Instance();
    const auto db = manager ? manager->DB() : nullptr;
    if (!db || db->TipsTable().Count() == 0) {
        _txtTips->SetText("");
        return;
    }
    const auto rows = db->TipsTable().All();
    const int index = yk::Random::Shared().Range(0, rows.Count());
    _txtTips->SetText(rows[index].Content.Str());
}

const std::string& FadePanel::TipText() const {
    static const std::string none;
    return _txtTips ? _txtTips->GetText() : none;
}

yk::Observable<yk::Unit> FadePanel::FadeIn(bool, bool) {
    return Fade(0, 1);
}

yk::Observable<yk::Unit> FadePanel::FadeOut(bool, bool) {
    return Fade(1, 0);
}

yk::Observable<yk::Unit> FadePanel::Fade(float from, float to) {
    yk::Ref<FadePanel> self(this);
    return yk::Observable<yk::Unit>([self, from, to](yk::Observer<yk::Unit> done) {
        if (!self) return yk::Subscription();
        // A newer fade takes over from one still running.
        const std::uint64_t token = ++self->_fadeToken;
        self->SetAlpha(from);
        if (self->_fade) self->_fade->Owner().SetActive(true);
        self->StartRoutine(Step(self, to, token, done));
        return yk::Subscription();
    });
}

yk::Routine FadePanel::Step(yk::Ref<FadePanel> self, float to, std::uint64_t token, yk::Observer<yk::Unit> done) {
    while (self && self->_fadeToken == token) {
        const float step = self->_fadeAmount;
        const float next = to > self->_alpha ? std::min(to, self->_alpha + step) : std::max(to, self->_alpha - step);
        self->SetAlpha(next);
        if (next == to) {
            done.OnNext({});
            done.OnCompleted();
            co_return;
        }
        co_await yk::NextFrame();
    }
}
