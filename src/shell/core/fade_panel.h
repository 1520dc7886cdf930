// The full-screen panel that covers every scene change and shows a tip meanwhile.
#pragma once

#include "framework/ui/faders.h"
#include "framework/util/singleton.h"
#include "platform/async/observable.h"
#include "platform/objects/type.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"

/// Covers the screen while scenes change. Its fader's group sits on a child that is switched off while the panel is
/// transparent; each fade starts from the far end and steps by the fader's amount once per frame, whatever the time
/// scale. Made once by the game manager and kept with it.
class FadePanel : public OrvLib::Extensions::Behaviour::SingletonBehaviour<FadePanel> {
public:
    static void Describe(yk::Type<FadePanel>& type);

    void Awake() override;

    /// True while the alpha is above 0.
    bool Actice() const { return Alpha() > 0; }
    float Alpha() const { return _fade ? _fade->Alpha() : 0; }
    void SetAlpha(float value);

    /// A random row of the master `Tips` table; empty without a database or rows.
    void SetRandomTips();
    const std::string& TipText() const;

    /// From transparent to opaque; completes when the panel covers the screen. Both arguments are ignored.
    yk::Observable<yk::Unit> FadeIn(bool didEnd = false, bool bImmediate = false);
    /// From opaque to transparent; completes when the scene shows.
    yk::Observable<yk::Unit> FadeOut(bool didEnd = false, bool bImmediate = false);

    yk::Ref<yk::ui::Canvas> PanelCanvas() const { return _canvas; }

private:
    yk::Observable<yk::Unit> Fade(float from, bool in);

    yk::Ref<yk::ui::Canvas> _canvas;
    yk::Ref<OrvLib::Modules::UI::CanvasFade> _fade;
    yk::Ref<yk::ui::Text> _txtTips;
};
