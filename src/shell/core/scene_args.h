// The game's scene table and the arguments of its transitions: each argument names its target scene and carries
// what that scene needs. No argument asks for background loads or for its scene to stay cached.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/scenes/scene_base.h"

namespace Constants {

using ::Scenes;

/// Where each scene is loaded from: "Scenes/<Name>", and the story test scene under "Scenes/Debug/".
class SceneDefinition {
public:
    static const std::map<Scenes, std::string>& ScenePaths();
};

/// The common part of the game's arguments: a fixed target, no background loads, no caching.
template <Scenes Target>
class FixedSceneArgument : public OrvLib::Modules::SceneManagement::ISceneArgument {
public:
    std::optional<Scenes> Identifier() const override { return Target; }
    std::vector<Scenes> PreLoadScenes() const override { return {}; }
    bool Cache() const override { return false; }
};

/// Groups the argument classes; it has no state.
class SceneArgs {
public:
    class ToTitle : public FixedSceneArgument<Scenes::Title> {};

    class ToHome : public FixedSceneArgument<Scenes::Home> {
    public:
        bool IsNewDay = false;
    };

    class ToStory : public FixedSceneArgument<Scenes::Story> {
    public:
        /// The story's sheet, which tells one story's scene from another's, so that each is read ahead with the
        /// pictures that it showed itself.
        std::vector<std::string> ReadAhead() const override {
            if (!_storyTitle) return {};
            return {"Story/" + *_storyTitle};
        }
        const std::optional<std::string>& ChapterName() const { return _chapterName; }
        void SetChapterName(std::optional<std::string> name) { _chapterName = std::move(name); }
        const std::optional<std::string>& StoryTitle() const { return _storyTitle; }
        void SetStoryTitle(std::optional<std::string> title) { _storyTitle = std::move(title); }

    private:
        std::optional<std::string> _chapterName;
        std::optional<std::string> _storyTitle;
    };

    class ToSortie : public FixedSceneArgument<Scenes::Sortie> {
    public:
        bool FromBattleOrStory() const { return _fromBattleOrStory; }
        void SetFromBattleOrStory(bool value) { _fromBattleOrStory = value; }

    private:
        bool _fromBattleOrStory = false;
    };

    class ToStageSelect : public FixedSceneArgument<Scenes::Sortie> {};
    class ToCharacter : public FixedSceneArgument<Scenes::Character> {};
    class ToMission : public FixedSceneArgument<Scenes::Mission> {};
    class ToCasino : public FixedSceneArgument<Scenes::Casino> {};
    class ToPoker : public FixedSceneArgument<Scenes::Poker> {};

    class ToValentine : public FixedSceneArgument<Scenes::Valentine> {
    public:
        bool IsNewDay = false;
    };
};

}  // namespace Constants
