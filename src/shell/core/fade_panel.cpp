/*
 * Drives the cover's alpha and its tip text. FadeIn and FadeOut both go through Fade, which
 * differs only in the starting alpha and the direction, and does its work on subscription rather
 * than on the call.
 */
#include "shell/core/fade_panel.h"

#include <algorithm>

#include "platform/os/random.h"
#include "shell/core/game_manager.h"

YK_COMPONENT(FadePanel)

void FadePanel::Describe(yk::Type<FadePanel>& type) {
    type.Field("_canvas", &FadePanel::_canvas)
        .Field("_fade", &FadePanel::_fade)
        .Field("_txtTips", &FadePanel::_txtTips);
}

void FadePanel::Awake() {
    SingletonBehaviour::Awake();
}

void FadePanel::SetAlpha(float value) {
    if (_fade) _fade->SetAlpha(value);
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
    // The row count was checked above, so there is at least one row to draw from.
    const int index = yk::Random::Shared().Range(0, rows.Count());
    _txtTips->SetText(rows[index].Content.Str());
}

const std::string& FadePanel::TipText() const {
    // The method returns a reference, so the empty answer needs a string that outlives the call.
    static const std::string none;
    return _txtTips ? _txtTips->GetText() : none;
}

yk::Observable<yk::Unit> FadePanel::FadeIn(bool, bool) {
    return Fade(0, true);
}

yk::Observable<yk::Unit> FadePanel::FadeOut(bool, bool) {
    return Fade(1, false);
}

yk::Observable<yk::Unit> FadePanel::Fade(float from, bool in) {
    yk::Ref<FadePanel> self(this);
    return yk::Observable<yk::Unit>([self, from, in](yk::Observer<yk::Unit> done) -> yk::Subscription {
        // The panel may be gone by the time of the subscription. Completing at once keeps a
        // waiting transition from hanging.
        if (!self || !self->_fade) {
            done.OnNext({});
            done.OnCompleted();
            return {};
        }
        self->_fade->SetAlpha(from);
        return (in ? self->_fade->FadeIn() : self->_fade->FadeOut()).Subscribe(done);
    });
}
