/*
 * Runs the mail window. The window fetches the mails while hidden and hands them to a list entity
 * shared by two use cases in its container. One use case pages the titles through a fixed set of
 * rows and publishes a tapped mail on that entity; the other hears it, shows the text and
 * attachments and remembers the mail as selected. Receiving asks the server to hand over the
 * selected mail's attachments, then updates the icons, the cached mail and the user's gold and
 * orbs. Input is blocked during both server calls, and receiving relies on the selection staying
 * put meanwhile.
 */
#include "outgame/sortie/notices/mail_popup.h"

#include <algorithm>
#include <cmath>

#include "outgame/collection/common/sprite_loading.h"
#include "outgame/sortie/notices/paging.h"
#include "outgame/sortie/screen_helpers.h"
#include "platform/objects/runtime.h"
#include "platform/ui/layout.h"
#include "shell/core/app_popups.h"
#include "shell/core/system_sounds.h"

YK_COMPONENT(Popup::MailPopup::Presentation::View::MailPopupView)
YK_COMPONENT(Popup::MailPopup::Presentation::View::MailListView)
YK_COMPONENT(Popup::MailPopup::Presentation::View::MailListNodeView)
YK_COMPONENT(Popup::MailPopup::Presentation::View::MailPresentView)
YK_COMPONENT(Popup::MailPopup::Application::Installer::MailPopupInstaller)
YK_COMPONENT(MailPopup)

namespace Popup::MailPopup {

namespace {

using OrvLib::Extensions::Utility::EngineUtility;

constexpr const char* kGoldIcon = "Texture/UI/icon_gold256";
constexpr const char* kOrbIcon = "Texture/UI/icon_orb256";

}  // namespace

// OpenContent catches what this throws for each attachment separately, so one bad attachment does
// not stop the others.
std::string AttachmentPicture(const master::MemoryDatabase& db, const userdata::UserMailEntity::Item& item) {
    switch (item.MailItemType) {
        case ServerShared::MailItemType::Item: return db.ItemTable().FindByID(item.ItemID)->ThumbnailName.Str();
        case ServerShared::MailItemType::Gold: return kGoldIcon;
        case ServerShared::MailItemType::Orb: return kOrbIcon;
        case ServerShared::MailItemType::Equipment:
            return db.EquipmentTable().FindByID(item.ItemID)->ThumbnailName.Str();
    }
    // Reached when the value matches none of the cases. The switch has no default, which lets a
    // compiler warn when an enumerator is added without a picture.
    throw std::out_of_range("no picture for attachment kind " + std::to_string(static_cast<int>(item.MailItemType)));
}

namespace Presentation::View {

void MailPopupView::Describe(yk::Type<MailPopupView>& type) {
    type.Field("_txtTitle", &MailPopupView::_txtTitle)
        .Field("_titleArea", &MailPopupView::_titleArea)
        .Field("_txtContent", &MailPopupView::_txtContent)
        .Field("_btnReceive", &MailPopupView::_btnReceive)
        .Field("_rowParent", &MailPopupView::_rowParent)
        .Field("_rowTemplate", &MailPopupView::_rowTemplate)
        .Field("_presentParent", &MailPopupView::_presentParent)
        .Field("_presentTemplate", &MailPopupView::_presentTemplate);
}

void MailPopupView::SetTitle(const std::string& title) {
    if (_txtTitle) _txtTitle->SetText(title);
}

void MailPopupView::SetActiveTitle(bool active) {
    if (_titleArea) _titleArea->SetActive(active);
}

void MailPopupView::SetContent(const std::string& content) {
    if (_txtContent) _txtContent->SetText(content);
}

// Switches the button's whole object, so it disappears rather than turning grey.
void MailPopupView::SetActiveItemReceiveButton(bool active) {
    if (_btnReceive) _btnReceive->Owner().SetActive(active);
}

// Tries every column count and keeps the largest square cell. For 5 presents in a 500 by 200 area
// with spacing 10 and a template width of 160, three columns need two rows: wide is (500 - 20) / 3
// = 160, tall is (200 - 10) / 2 = 95, so the cell is 95. Five columns in one row would give 92, a
// single column 32. The grid's horizontal spacing is used in both directions.
void MailPopupView::FitPresents(std::size_t count) {
    auto* grid = _presentParent ? _presentParent->GetComponent<yk::ui::GridLayoutGroup>() : nullptr;
    const auto* rect = _presentParent ? _presentParent->GetRectTransform() : nullptr;
    // Zero presents leave the cell size as it was; otherwise best would stay 0 and the cells would
    // be set to nothing.
    if (!grid || !rect || count == 0) return;
    // Remembered on the first call, because SetCellSize below overwrites the template's size.
    // Reading it afresh each time would let cells shrink for a full mail and not grow back for the
    // next.
    if (!_largestPresent) _largestPresent = grid->CellSize().x;
    const glm::vec2 area = rect->Size();
    const float spacing = grid->Spacing().x;
    // The fewest rows whose cells, as wide as a row of them allows and as tall as the rows allow, are the largest.
    float best = 0;
    for (std::size_t columns = 1; columns <= count; ++columns) {
        // Division rounded up: 5 presents in 3 columns give (5 + 2) / 3 = 2 rows.
        const std::size_t rows = (count + columns - 1) / columns;
        const float wide = (area.x - spacing * static_cast<float>(columns - 1)) / static_cast<float>(columns);
        const float tall = (area.y - spacing * static_cast<float>(rows - 1)) / static_cast<float>(rows);
        best = std::max(best, std::min({wide, tall, *_largestPresent}));
    }
    // Rounded down so that the cells still fit the area.
    grid->SetCellSize({std::floor(best), std::floor(best)});
}

void MailListView::Describe(yk::Type<MailListView>& type) {
    type.Field("_txtPage", &MailListView::_txtPage)
        .Field("_left", &MailListView::_left)
        .Field("_right", &MailListView::_right)
        .Field("_empty", &MailListView::_empty);
}

void MailListView::SetPageNum(const std::string& text) {
    if (_txtPage) _txtPage->SetText(text);
}

void MailListView::SetActiveArrow(bool active) {
    if (_left) _left->Owner().SetActive(active);
    if (_right) _right->Owner().SetActive(active);
}

void MailListView::SetActiveEmpty(bool active) {
    if (_empty) _empty->SetActive(active);
}

void MailListNodeView::Describe(yk::Type<MailListNodeView>& type) {
    type.Field("_txtTitle", &MailListNodeView::_txtTitle).Field("_button", &MailListNodeView::_button);
}

void MailListNodeView::SetTitle(const std::string& title) {
    if (_txtTitle) _txtTitle->SetText(title);
}

void MailPresentView::Describe(yk::Type<MailPresentView>& type) {
    type.Field("_image", &MailPresentView::_image).Field("_received", &MailPresentView::_received);
}

void MailPresentView::SetIsReceived(bool received) {
    if (_received) _received->SetActive(received);
}

}  // namespace Presentation::View

namespace Domain::Entity {

// Both page numbers are set before the event goes out, since the subscriber reads them at once to
// draw the first page.
void MailListEntity::UpdateUserMails(std::vector<std::shared_ptr<userdata::UserMailEntity>> mails) {
    UserMailEntities = std::move(mails);
    MaxPageNum = sortie::PageCount(UserMailEntities.size(), kMailsPerPage);
    CurrentPageNum = 1;
    OnUpdateUserMails.OnNext({});
}

std::string MailListEntity::GetPageNumStr() const {
    return sortie::PageText(CurrentPageNum, MaxPageNum);
}

}  // namespace Domain::Entity

namespace Domain::UseCase {

MailListUseCase::MailListUseCase(std::shared_ptr<Entity::MailListEntity> list,
                                 yk::Ref<Presentation::View::MailPopupView> popup,
                                 yk::Ref<Presentation::View::MailListView> view)
    : _list(std::move(list)), _popup(std::move(popup)), _view(std::move(view)) {}

// Builds the rows once; turning a page refills them instead of making new ones. A missing popup
// view or row template throws, while a missing list view merely leaves the arrows unconnected.
void MailListUseCase::Initialize() {
    // Sized up front because the click handlers and OnChangePage index it by row.
    _rowMails.resize(kMailsPerPage);
    for (std::size_t i = 0; i < kMailsPerPage; ++i) {
        auto* row = _popup ? EngineUtility::Instantiate<Presentation::View::MailListNodeView>(_popup->RowParent(),
                                                                                              _popup->RowTemplate())
                           : nullptr;
        if (!row) throw std::runtime_error("no mail row template");
        // Rows stay hidden until OnChangePage has a mail for them.
        row->SetActive(false);
        _rows.emplace_back(row);
        // The handler captures the row's index, not a mail, so a tap picks whichever mail the row
        // holds on the current page.
        _subscriptions.Add(
            sortie::ClickStream(yk::Ref<yk::ui::Button>(row->Button())).Subscribe([this, i](const yk::Unit&) {
                if (_rowMails[i]) _list->OnTapNode.OnNext(_rowMails[i]);
            }));
    }
    _subscriptions.Add(
        _list->OnUpdateUserMails.AsObservable().Subscribe([this](const yk::Unit&) { OnUpdateUserMails(); }));
    if (_view) {
        _subscriptions.Add(
            sortie::ClickStream(yk::Ref<yk::ui::Button>(_view->Left())).Subscribe([this](const yk::Unit&) {
                // Down and up refer to the page number: the left arrow lowers it, the right one
                // raises it.
                DownPage();
            }));
        _subscriptions.Add(
            sortie::ClickStream(yk::Ref<yk::ui::Button>(_view->Right())).Subscribe([this](const yk::Unit&) {
                UpPage();
            }));
    }
}

void MailListUseCase::OnUpdateUserMails() {
    if (_view) {
        // With a single page there is nowhere to turn to, so both arrows go.
        _view->SetActiveArrow(_list->MaxPageNum != 1);
        _view->SetActiveEmpty(_list->UserMailEntities.empty());
    }
    OnChangePage();
}

void MailListUseCase::OnChangePage() {
    if (_view) _view->SetPageNum(_list->GetPageNumStr());
    const auto& mails = _list->UserMailEntities;
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        // Pages count from 1. With 7 mails, page 2 covers indices 5 to 9: the first two rows get
        // mails 5 and 6, the other three get null and are hidden.
        const std::size_t index = static_cast<std::size_t>(_list->CurrentPageNum - 1) * kMailsPerPage + i;
        // Set before the row itself is checked, so that _rowMails matches the page even where a
        // row object is gone.
        _rowMails[i] = index < mails.size() ? mails[index] : nullptr;
        if (!_rows[i]) continue;
        _rows[i]->SetActive(_rowMails[i] != nullptr);
        if (_rowMails[i]) _rows[i]->SetTitle(_rowMails[i]->Title().value_or(""));
    }
}

void MailListUseCase::UpPage() {
    shell::PlayPageSE();
    // What happens past the last page is up to NextPage; the sound plays and the rows are redrawn
    // either way.
    _list->CurrentPageNum = sortie::NextPage(_list->CurrentPageNum, _list->MaxPageNum);
    OnChangePage();
}

void MailListUseCase::DownPage() {
    shell::PlayPageSE();
    _list->CurrentPageNum = sortie::PrevPage(_list->CurrentPageNum, _list->MaxPageNum);
    OnChangePage();
}

MailPopupUseCase::MailPopupUseCase(std::shared_ptr<Entity::MailListEntity> list,
                                   yk::Ref<Presentation::View::MailPopupView> view,
                                   std::shared_ptr<master::IMasterDbEntity> masterDb)
    : _list(std::move(list)), _view(std::move(view)), _masterDb(std::move(masterDb)) {}

// Listens for taps published by MailListUseCase. The two use cases know nothing of each other and
// meet only in the list entity.
void MailPopupUseCase::Initialize() {
    _subscriptions.Add(_list->OnTapNode.AsObservable().Subscribe(
        [this](const std::shared_ptr<userdata::UserMailEntity>& mail) { OpenContent(mail); }));
}

void MailPopupUseCase::OpenContent(const std::shared_ptr<userdata::UserMailEntity>& mail) {
    // Must come before the button is set below, because Receivable looks at _selected.
    _selected = mail;
    if (!_view) return;
    _view->SetTitle(mail->Title().value_or(""));
    _view->SetContent(mail->Content().value_or(""));
    _view->SetActiveTitle(true);
    _view->SetActiveItemReceiveButton(Receivable() != nullptr);
    auto& runtime = yk::Runtime::Current();
    // Icons of the mail shown before are destroyed first; otherwise they would stay under the same
    // parent and _presents would count them in.
    for (auto& icon : _presents)
        if (icon) runtime.Destroy(icon->Owner());
    _presents.clear();
    const auto db = _masterDb ? _masterDb->DB() : nullptr;
    for (const auto& item : mail->Items()) {
        auto* icon = EngineUtility::Instantiate<Presentation::View::MailPresentView>(_view->PresentParent(),
                                                                                     _view->PresentTemplate());
        if (!icon) throw std::runtime_error("no attachment template");
        _presents.emplace_back(icon);
        icon->SetIsReceived(mail->IsReceivedItems());
        // A kind without a picture, or a row the tables lack, leaves this icon blank and the others as they are.
        std::string picture;
        try {
            if (db) picture = AttachmentPicture(*db, item);
        } catch (const std::exception&) {
            // The icon is already in _presents, so it keeps its cell and is counted by
            // FitPresents.
            continue;
        }
        collection::LoadSpriteInto(icon->Image(), picture, collection::ShowOpaque(icon->Image()));
    }
    // Done after the loop, when the final number of icons is known.
    _view->FitPresents(_presents.size());
}

// Null when no mail has been chosen, its attachments are already received, or it has none. The
// same test decides whether the button shows and whether a tap on it does anything.
std::shared_ptr<userdata::UserMailEntity> MailPopupUseCase::Receivable() const {
    if (!_selected || _selected->IsReceivedItems() || _selected->Items().empty()) return nullptr;
    return _selected;
}

// Marks the icons on show and then the selected mail, so it expects the selection to be the mail
// the server call was made for.
void MailPopupUseCase::MarkReceived() {
    for (auto& icon : _presents)
        if (icon) icon->SetIsReceived(true);
    if (!_selected) return;
    // The mail is not offered again in this window: the cached copy learns what the server did.
    ServerShared::UserMail record;
    // Update takes a whole server record, so the mail's present values are copied into one and
    // IsReceivedItems alone is forced to true.
    record.Id = _selected->Id();
    record.Title = _selected->Title();
    record.Content = _selected->Content();
    record.IsRead = _selected->IsRead();
    record.IsReceivedItems = true;
    auto items = std::vector<std::shared_ptr<ServerShared::MailItem>>{};
    for (const auto& item : _selected->Items()) {
        auto copy = std::make_shared<ServerShared::MailItem>();
        copy->MailItemType = item.MailItemType;
        copy->ItemID = item.ItemID;
        copy->Num = item.Num;
        items.push_back(std::move(copy));
    }
    record.Items = std::move(items);
    // The list's rows share this same object, so choosing the mail again shows its attachments as
    // received and no button.
    _selected->Update(record);
}

}  // namespace Domain::UseCase

namespace Application::Installer {

void MailPopupInstaller::Describe(yk::Type<MailPopupInstaller>& type) {
    type.Field("_popupView", &MailPopupInstaller::_popupView).Field("_listView", &MailPopupInstaller::_listView);
}

// Both use cases must resolve the same MailListEntity, as taps and updates travel through its
// subjects. The views are copied into locals so that the factories do not capture the installer.
void MailPopupInstaller::Awake() {
    using namespace Domain;
    yk::Container& c = MakeContainer(&yk::Runtime::Current().Services());
    c.Bind<Entity::MailListEntity>();
    auto popupView = _popupView;
    auto listView = _listView;
    c.BindFactory<UseCase::MailPopupUseCase>([popupView](yk::Container& in) {
        return std::make_shared<UseCase::MailPopupUseCase>(in.Resolve<Entity::MailListEntity>(), popupView,
                                                           in.Resolve<master::IMasterDbEntity>());
    });
    c.BindFactory<UseCase::MailListUseCase>([popupView, listView](yk::Container& in) {
        return std::make_shared<UseCase::MailListUseCase>(in.Resolve<Entity::MailListEntity>(), popupView, listView);
    });
    c.Initialize();
}

}  // namespace Application::Installer

}  // namespace Popup::MailPopup

// Inject registers the members to be supplied from outside. Open checks the repository before
// using it, and OnTapReceiveItem checks the user entity.
void MailPopup::Describe(yk::Type<MailPopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Inject(&MailPopup::_accountEntity)
        .Inject(&MailPopup::_mailRepository)
        .Inject(&MailPopup::_userEntity)
        .Method("OnClickClose", &MailPopup::OnClickClose)
        .Method("OnTapReceiveItem", &MailPopup::OnTapReceiveItem);
}

// The window stays hidden until the mails are in; the installer on the same object has built its parts by now.
void MailPopup::Awake() {
    DeleteOnClose = true;
    Owner().SetActive(false);
    // Starts the fetch without waiting for it; Open handles a failed fetch itself, as nobody
    // awaits the task.
    Open().Forget();
}

// The pointer does not own the use case, which belongs to the window's container. Null means that
// the installer or its container is absent.
Popup::MailPopup::Domain::UseCase::MailPopupUseCase* MailPopup::Content() const {
    auto* installer = GetComponent<Popup::MailPopup::Application::Installer::MailPopupInstaller>();
    if (!installer || !installer->Container()) return nullptr;
    return installer->Container()->Resolve<Popup::MailPopup::Domain::UseCase::MailPopupUseCase>().get();
}

yk::Task<> MailPopup::Open() {
    auto* installer = GetComponent<Popup::MailPopup::Application::Installer::MailPopupInstaller>();
    if (!installer || !installer->Container() || !_mailRepository) co_return;
    if (auto* view = GetComponent<Popup::MailPopup::Presentation::View::MailPopupView>()) {
        // No mail is chosen yet, so the title area and the button stay off until OpenContent sets
        // them.
        view->SetActiveTitle(false);
        view->SetActiveItemReceiveButton(false);
    }
    // Held from before the request until the mails are in the list.
    sortie::InputBlock block;
    ServerShared::Outputs::GetMailsOutput output;
    try {
        output = co_await _mailRepository->GetAsync(_accountEntity->Account().UserID);
    } catch (...) {
        // The error filter has told the player; a window without mails is not shown.
        yk::Runtime::Current().Destroy(Owner());
        co_return;
    }
    std::vector<std::shared_ptr<userdata::UserMailEntity>> mails;
    // A reply without a mail list still goes on to UpdateUserMails with an empty vector, which
    // brings up the line for an empty list.
    if (output.Mails)
        for (const auto& mail : *output.Mails) {
            // Null entries are dropped so that a null in _rowMails can mean just one thing, an
            // unused row.
            if (!mail) continue;
            auto entity = std::make_shared<userdata::UserMailEntity>();
            entity->Update(*mail);
            mails.push_back(std::move(entity));
        }
    // Fills the rows before the window opens, so the first page is there when it appears.
    installer->Container()->Resolve<Popup::MailPopup::Domain::Entity::MailListEntity>()->UpdateUserMails(
        std::move(mails));
    block.Release();
    sortie::OpenWindow(*this);
}

yk::Task<> MailPopup::OnTapReceiveItem() {
    auto* content = Content();
    if (!content) co_return;
    // The shared pointer keeps the mail alive across the wait below.
    const auto mail = content->Receivable();
    if (!mail) co_return;
    if (auto* view = GetComponent<Popup::MailPopup::Presentation::View::MailPopupView>())
        view->SetActiveItemReceiveButton(false);
    sortie::InputBlock block;
    // The steps below depend on a reply: if the call throws, nothing is marked and no balance
    // changes.
    const auto output = co_await _mailRepository->ReceiveItemAsync(mail->Id());
    content->MarkReceived();
    if (_userEntity) {
        // The reply's after-values replace the balances; they are not amounts to add.
        _userEntity->UpdateGold(output.AfterGold);
        _userEntity->UpdateFreeOrb(output.AfterFreeOrb);
    }
    // Released before the message window is made, because the player has to be able to tap its
    // button.
    block.Release();
    auto& done = sortie::MakeFromTemplate<OKPopup>(shell::kOkPopupPath);
    done.SetTitle(Popup::MailPopup::kReceivedText);
    sortie::OpenWindow(done);
}

// DeleteOnClose was set in Awake, so closing also discards the window and its cached mails; a new
// window fetches them again.
void MailPopup::OnClickClose() {
    shell::PlayCancelSE();
    sortie::CloseWindow(*this, true);
}
