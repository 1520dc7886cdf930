// Small display pieces: a page dot with a small and a large look, a text that plays its animation once and goes,
// and the trigger that views hand to presenters.
#pragma once

#include "platform/animation/animator.h"
#include "platform/async/observable.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace OrvLib::Modules::UI {

class DotUI : public yk::Component {
public:
    static void Describe(yk::Type<DotUI>& type) {
        type.Field("_smallUI", &DotUI::_smallUI).Field("_largeUI", &DotUI::_largeUI);
    }
    void SetDisp(bool isLarge);

private:
    yk::Ref<yk::GameObject> _smallUI;
    yk::Ref<yk::GameObject> _largeUI;
};

}  // namespace OrvLib::Modules::UI

namespace OrvLib::UI {

/// Something that fires, such as a button: a presenter that only needs to know when holds one of these.
class ITrigger {
public:
    virtual ~ITrigger() = default;
    virtual yk::Observable<yk::Unit> OnTriggerAsObservable() = 0;
};

/// The toggles that screens name by these names are the plain toggle and its group.
using ExtensionsToggle = yk::ui::Toggle;
using ExtensionsToggleGroup = yk::ui::ToggleGroup;

/// Lives exactly as long as one play of the clip its animator plays when it starts; without a clip it goes at once.
class FloatingText : public yk::Component {
public:
    static void Describe(yk::Type<FloatingText>& type) {
        type.Field("animator", &FloatingText::animator).Field("txtDamage", &FloatingText::txtDamage);
    }
    void Start() override;
    void SetText(std::string txt);

private:
    yk::Ref<yk::anim::Animator> animator;
    yk::Ref<yk::ui::Text> txtDamage;
};

}  // namespace OrvLib::UI
