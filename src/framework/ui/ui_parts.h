// Small display pieces: a page dot with a small and a large look, and a text that plays its animation once and goes.
#pragma once

#include "platform/animation/animator.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"
#include "platform/ui/text.h"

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
