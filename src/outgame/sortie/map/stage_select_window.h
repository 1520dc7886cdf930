// The stage list of one map node, its two kinds of stage button, and the short fade in front of a story stage.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/popups/window.h"
#include "masterdata/master_db_entity.h"
#include "platform/assets/template.h"
#include "platform/audio/audio_clip.h"
#include "platform/objects/type.h"
#include "platform/ui/image.h"
#include "service/userdata/account_entity.h"
#include "service/userdata/list_entities.h"
#include "service/userdata/user_repository.h"

/// A battle stage's button: one of three marks shows.
class ChapterNode : public yk::Component {
public:
    enum class ClearStatus : std::int32_t { New = 0, Clear = 1, Complete = 2 };
    static void Describe(yk::Type<ChapterNode>& type);
    void SetClearStatus(ClearStatus status);

private:
    yk::Ref<yk::GameObject> _imageNew;
    yk::Ref<yk::GameObject> _imageClear;
    yk::Ref<yk::GameObject> _imageComplete;
};

/// A story stage's button: new or read.
class StoryNode : public yk::Component {
public:
    enum class ClearStatus : std::int32_t { New = 0, Clear = 1 };
    static void Describe(yk::Type<StoryNode>& type);
    void SetClearStatus(ClearStatus status);
    yk::GameObject* ImageNew() const { return _imageNew.Get(); }
    yk::GameObject* ImageClear() const { return _imageClear.Get(); }

private:
    yk::Ref<yk::GameObject> _imageNew;
    yk::Ref<yk::GameObject> _imageClear;
};

/// Lists the node's opened stages with their marks. A battle stage opens its stand-by window; a story stage is
/// reported as read and its story starts behind the fade popup, after which the list takes no more taps.
class StageSelectWindow : public OrvLib::UI::Window {
public:
    static void Describe(yk::Type<StageSelectWindow>& type);

    void CreateStageButtons(std::vector<master::Stage> stages, master::StageNode node);
    yk::Task<> OnClickButton(master::Stage stage);
    void OnTapClose();
    bool CanTapButton() const { return _canTapBtn; }

protected:
    yk::Observable<yk::Unit> Prepare() override;
    yk::Observable<yk::Unit> OnOpen() override;

private:
    void SetClearStatus(const master::Stage& stage, const userdata::UserStageEntity& record, yk::GameObject& button,
                        std::int32_t stageType);

    yk::TemplateRef _stageButtonPrefab;
    yk::TemplateRef _storyButtonPrefab;
    yk::Ref<yk::GameObject> _stageButtonParent;
    yk::Ref<yk::ui::Image> _imgStage;
    yk::Ref<yk::ui::Image> _imgTitle;

    std::shared_ptr<userdata::AccountEntity> _accountEntity;
    std::shared_ptr<userdata::IUserRepository> _userRepository;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
    std::shared_ptr<userdata::UserStageListEntity> _userStageListEntity;

    std::vector<master::Stage> _stages;
    master::StageNode _stageNode;
    bool _canTapBtn = true;
};

/// The curtain that falls between the stage list and a story: the stage's title over a story or battle decoration.
/// Its template's animation plays the start sound and fires it; the scene change takes it away.
class FadeAnimPopup : public OrvLib::UI::Window {
public:
    static void Describe(yk::Type<FadeAnimPopup>& type);

    void SelectStage(master::Stage stage);
    void OnStandBySe();
    void SetAnim(std::int32_t animIndex);
    void OnTapYes();

private:
    yk::Ref<yk::ui::Image> StageNameImage;
    std::vector<yk::Ref<yk::GameObject>> StageImage;
    std::string _fadeStartSe;
    master::Stage _selectedStageData;
};
