// The quest screen of the scene table, which no flow of the game leads to, and the house screen, which does nothing.
#pragma once

#include <optional>
#include <vector>

#include "framework/scenes/scene_base.h"
#include "framework/ui/faders.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"

/// Switches from its chapter panel to its stage panel, and from a stage to the battle scene. The battle reads its
/// stage from an argument of its own, which this one does not carry.
class QuestScene : public yk::Component {
public:
    class SceneArg : public OrvLib::Modules::SceneManagement::ISceneArgument {
    public:
        std::optional<Scenes> Identifier() const override { return _identifier; }
        void SetIdentifier(std::optional<Scenes> identifier) { _identifier = identifier; }
        std::vector<Scenes> PreLoadScenes() const override { return {}; }
        bool Cache() const override { return false; }

    private:
        std::optional<Scenes> _identifier;
    };

    static void Describe(yk::Type<QuestScene>& type);

    void OnClickChapter();
    /// Once the panels have swapped, the stage panel takes the touches.
    void OnFadeEnd();
    void OnClickStage();

private:
    yk::Ref<OrvLib::UI::UIFader> _chapterFader;
    yk::Ref<OrvLib::UI::UIFader> _stageFader;
};

/// The house screen's component: it has no behaviour.
class HouseScene : public yk::Component {
public:
    static void Describe(yk::Type<HouseScene>&) {}
};
