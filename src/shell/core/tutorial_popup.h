// The picture pages of a tutorial, shown the first time its screen opens.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/popups/window.h"
#include "masterdata/item_records.h"
#include "platform/assets/template.h"
#include "platform/objects/type.h"
#include "platform/ui/image.h"
#include "service/userdata/account_entity.h"

/// Sits on a screen's tutorial panel and shows the pages of one tutorial type by activating the panel, unless the
/// player has closed that type before. Closing records the type as seen (in memory; the next save of the settings
/// keeps it), except the event's type, which shows every time. The arrows answer a press in their own half of the
/// screen. A type without pages shows nothing.
class TutorialPopup : public OrvLib::UI::Window {
public:
    static constexpr std::uint32_t EVENT_TYPE = 99;

    static void Describe(yk::Type<TutorialPopup>& type);

    void Initialize(std::uint32_t type);
    void OpenTutorial();
    void OnTapRight();
    void OnTapLeft();
    void OnTapClose();

    int Page() const { return _page; }
    std::size_t PageCount() const { return _file.size(); }

private:
    void Highlight(std::size_t dot, bool on);
    void SetArrow(yk::ui::Image* arrow, bool on);
    bool PressedInHalf(bool right) const;

    yk::Ref<yk::GameObject> _tutorialPanel;
    yk::Ref<yk::GameObject> _btnClose;
    yk::TemplateRef _btnPage;
    yk::Ref<yk::ui::Image> _left;
    yk::Ref<yk::ui::Image> _right;
    yk::Ref<yk::GameObject> _btnPageParent;
    std::shared_ptr<userdata::SystemDataEntity> _systemDataEntity;

    std::uint32_t _type = 0;
    int _page = 0;
    std::vector<master::Tutorial> _file;
    std::vector<yk::Ref<yk::GameObject>> _btnPageList;
};
