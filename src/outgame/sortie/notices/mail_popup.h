// The mail window: the user's mails from the server, five to a page, the chosen mail's text and attachments, and the
// attachments received through the server once.
#pragma once

#include <optional>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/popups/window.h"
#include "framework/util/installer.h"
#include "masterdata/master_db_entity.h"
#include "platform/assets/template.h"
#include "platform/async/observable.h"
#include "platform/objects/container.h"
#include "platform/objects/type.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "service/userdata/account_entity.h"
#include "service/userdata/server_data_stores.h"
#include "service/userdata/user_entities.h"

class MailPopup;

namespace Popup::MailPopup {

inline constexpr std::size_t kMailsPerPage = 5;
inline constexpr const char* kReceivedText = "受け取りました。";

/// The picture of an attachment: the item's or the piece's thumbnail, or the gold and orb icons. Throws
/// std::out_of_range for a kind that is none of the four.
std::string AttachmentPicture(const master::MemoryDatabase& db, const userdata::UserMailEntity::Item& item);

namespace Presentation::View {

class MailPopupView : public yk::Component {
public:
    static void Describe(yk::Type<MailPopupView>& type);
    void SetTitle(const std::string& title);
    void SetActiveTitle(bool active);
    void SetContent(const std::string& content);
    void SetActiveItemReceiveButton(bool active);
    yk::ui::Button* ReceiveButton() const { return _btnReceive.Get(); }
    yk::GameObject* RowParent() const { return _rowParent.Get(); }
    const yk::TemplateRef& RowTemplate() const { return _rowTemplate; }
    yk::GameObject* PresentParent() const { return _presentParent.Get(); }
    const yk::TemplateRef& PresentTemplate() const { return _presentTemplate; }
    /// Sizes the attachment cells so that `count` of them show at once in the attachment area, as large as they fit
    /// and never larger than the template's own cells.
    void FitPresents(std::size_t count);

private:
    yk::Ref<yk::ui::Text> _txtTitle;
    yk::Ref<yk::GameObject> _titleArea;
    yk::Ref<yk::ui::Text> _txtContent;
    yk::Ref<yk::ui::Button> _btnReceive;
    yk::Ref<yk::GameObject> _rowParent;
    yk::TemplateRef _rowTemplate;
    yk::Ref<yk::GameObject> _presentParent;
    yk::TemplateRef _presentTemplate;
    std::optional<float> _largestPresent;
};

class MailListView : public yk::Component {
public:
    static void Describe(yk::Type<MailListView>& type);
    void SetPageNum(const std::string& text);
    void SetActiveArrow(bool active);
    /// The line that says there is no mail, over the rows' area.
    void SetActiveEmpty(bool active);
    yk::ui::Button* Left() const { return _left.Get(); }
    yk::ui::Button* Right() const { return _right.Get(); }

private:
    yk::Ref<yk::ui::Text> _txtPage;
    yk::Ref<yk::ui::Button> _left, _right;
    yk::Ref<yk::GameObject> _empty;
};

/// One row of the list: the mail's title on a button.
class MailListNodeView : public yk::Component {
public:
    static void Describe(yk::Type<MailListNodeView>& type);
    void SetTitle(const std::string& title);
    void SetActive(bool active) { Owner().SetActive(active); }
    yk::ui::Button* Button() const { return _button.Get(); }

private:
    yk::Ref<yk::ui::Text> _txtTitle;
    yk::Ref<yk::ui::Button> _button;
};

/// One attachment: its picture and the received mark.
class MailPresentView : public yk::Component {
public:
    static void Describe(yk::Type<MailPresentView>& type);
    yk::Ref<yk::ui::Image> Image() const { return _image; }
    void SetIsReceived(bool received);

private:
    yk::Ref<yk::ui::Image> _image;
    yk::Ref<yk::GameObject> _received;
};

}  // namespace Presentation::View

namespace Domain::Entity {

/// The fetched mails and the page on show.
class MailListEntity {
public:
    std::int32_t CurrentPageNum = 1;
    std::int32_t MaxPageNum = 1;
    std::vector<std::shared_ptr<userdata::UserMailEntity>> UserMailEntities;
    yk::Subject<yk::Unit> OnUpdateUserMails;
    yk::Subject<std::shared_ptr<userdata::UserMailEntity>> OnTapNode;

    void UpdateUserMails(std::vector<std::shared_ptr<userdata::UserMailEntity>> mails);
    std::string GetPageNumStr() const;
};

}  // namespace Domain::Entity

namespace Domain::UseCase {

/// The list of mail titles: five rows, the page text and the arrows.
class MailListUseCase : public yk::IInitializable {
public:
    MailListUseCase(std::shared_ptr<Entity::MailListEntity> list, yk::Ref<Presentation::View::MailPopupView> popup,
                    yk::Ref<Presentation::View::MailListView> view);
    void Initialize() override;
    void OnUpdateUserMails();
    void OnChangePage();
    void UpPage();
    void DownPage();

private:
    std::shared_ptr<Entity::MailListEntity> _list;
    yk::Ref<Presentation::View::MailPopupView> _popup;
    yk::Ref<Presentation::View::MailListView> _view;
    std::vector<yk::Ref<Presentation::View::MailListNodeView>> _rows;
    std::vector<std::shared_ptr<userdata::UserMailEntity>> _rowMails;
    yk::CompositeSubscription _subscriptions;
};

/// The chosen mail: its text, its attachments and their receipt.
class MailPopupUseCase : public yk::IInitializable {
public:
    MailPopupUseCase(std::shared_ptr<Entity::MailListEntity> list, yk::Ref<Presentation::View::MailPopupView> view,
                     std::shared_ptr<master::IMasterDbEntity> masterDb);
    void Initialize() override;
    void OpenContent(const std::shared_ptr<userdata::UserMailEntity>& mail);
    /// The mail whose attachments may be received now, or none.
    std::shared_ptr<userdata::UserMailEntity> Receivable() const;
    /// After the server has handed the attachments over: every icon is marked, and the mail says so from now on.
    void MarkReceived();

private:
    std::shared_ptr<Entity::MailListEntity> _list;
    yk::Ref<Presentation::View::MailPopupView> _view;
    std::shared_ptr<master::IMasterDbEntity> _masterDb;
    std::shared_ptr<userdata::UserMailEntity> _selected;
    std::vector<yk::Ref<Presentation::View::MailPresentView>> _presents;
    yk::CompositeSubscription _subscriptions;
};

}  // namespace Domain::UseCase

namespace Application::Installer {

/// Builds the window's own container from the template's views; it lives as long as the window.
class MailPopupInstaller : public OrvLib::Extensions::Utility::Installer {
public:
    static void Describe(yk::Type<MailPopupInstaller>& type);
    void Awake() override;

private:
    yk::Ref<Presentation::View::MailPopupView> _popupView;
    yk::Ref<Presentation::View::MailListView> _listView;
};

}  // namespace Application::Installer

}  // namespace Popup::MailPopup

/// The mail window. It is made hidden, fetches the mails and opens itself on the scene's layer; when the fetch fails
/// it goes without showing. Receiving blocks input for the call, then shows the new gold and orbs and says so. It is
/// deleted when closed.
class MailPopup : public OrvLib::UI::Window {
public:
    static void Describe(yk::Type<MailPopup>& type);
    void Awake() override;
    void OnClickClose();
    yk::Task<> OnTapReceiveItem();

private:
    yk::Task<> Open();
    Popup::MailPopup::Domain::UseCase::MailPopupUseCase* Content() const;

    std::shared_ptr<userdata::AccountEntity> _accountEntity;
    std::shared_ptr<userdata::IUserMailRepository> _mailRepository;
    std::shared_ptr<userdata::UserEntity> _userEntity;
};
