// Tabs: each tab button shows its panel and hides the others; the chosen tab is drawn as selected and cannot be
// pressed again. Every press plays the game's tap sound.
#pragma once

#include <vector>

#include "platform/objects/component.h"
#include "platform/objects/type.h"
#include "platform/ui/selectable.h"

namespace OrvLib::UI {

/// The game's tap sound; the app binds it in the run's container.
class ITapSound {
public:
    virtual ~ITapSound() = default;
    virtual void PlayTapSE() = 0;
};

class TabController : public yk::Component {
public:
    struct Optionals {
        static void Describe(yk::Type<Optionals>& type) { type.Field("selectedTab", &Optionals::selectedTab); }
        /// Drawn in place of the button while the tab is chosen; may be none.
        yk::Ref<yk::GameObject> selectedTab;
    };
    struct TabContentsPair {
        static void Describe(yk::Type<TabContentsPair>& type) {
            type.Field("tab", &TabContentsPair::tab)
                .Field("contentBody", &TabContentsPair::contentBody)
                .Field("optionals", &TabContentsPair::optionals);
        }
        /// Pressable when true; with a selected look, that look shows instead of the button when false.
        void SetTabInteractable(bool b);

        yk::Ref<yk::ui::Button> tab;
        yk::Ref<yk::GameObject> contentBody;
        Optionals optionals;
    };

    static void Describe(yk::Type<TabController>& type) {
        type.Field("tabContentsPairs", &TabController::tabContentsPairs);
    }
    void Start() override;

    std::vector<TabContentsPair> tabContentsPairs;

private:
    void Choose(std::size_t index);
};

}  // namespace OrvLib::UI
