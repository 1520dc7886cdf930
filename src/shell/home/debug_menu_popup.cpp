/*
 * Grants things to the account from a debug menu and edits the running game from a small panel.
 * The menu's Start fills two dropdowns from the master data and keeps the chosen records; a grant
 * handler then checks that the account and the services are there, awaits the debug service and,
 * except for characters, passes the answer to the player's local data. The panel goes through the
 * shared DebugOptions instead, whose level and free-continue setters change the live objects and
 * publish a property name, on which the panel redraws its texts. Releasing all stages sends a
 * story read for every stage under the loading panel.
 */
#include "shell/home/debug_menu_popup.h"

#include <algorithm>
#include <charconv>

#include "framework/debug.h"
#include "platform/input/input.h"
#include "shell/core/app_popups.h"
#include "shell/core/app_scene.h"
#include "shell/core/game_manager.h"

YK_COMPONENT(DebugMenuPopup)
YK_COMPONENT(DebugOptionsPanel)

namespace {

// The character list's first entry is the second character: the first is every player's from the start.
constexpr std::uint32_t kFirstGrantedCharacter = 2;

}  // namespace

namespace shell {

// The whole text must be a decimal number that fits 32 bits: "250" gives 250, while an empty text,
// "12a", "-5" and "4294967296" all give 0.
std::uint32_t ParseDebugCount(const std::string& text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() ? value : 0;
}

}  // namespace shell

void DebugMenuPopup::Describe(yk::Type<DebugMenuPopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_characterDropdown", &DebugMenuPopup::_characterDropdown)
        .Field("_itemListDropdown", &DebugMenuPopup::_itemListDropdown)
        .Field("_itemNum", &DebugMenuPopup::_itemNum)
        .Field("_equipmentListDropdown", &DebugMenuPopup::_equipmentListDropdown)
        .Field("_orbNum", &DebugMenuPopup::_orbNum)
        .Field("_goldNum", &DebugMenuPopup::_goldNum)
        .Inject(&DebugMenuPopup::_context)
        .Inject(&DebugMenuPopup::_accountEntity)
        .Inject(&DebugMenuPopup::_systemDataEntity)
        .Inject(&DebugMenuPopup::_userEquipmentListEntity)
        .Inject(&DebugMenuPopup::_masterDbEntity)
        .Inject(&DebugMenuPopup::_userItemListEntity)
        .Inject(&DebugMenuPopup::_userUseCase)
        .Inject(&DebugMenuPopup::_userRepository)
        .Inject(&DebugMenuPopup::_userEntity)
        .Method("OnTapAddCharacter", &DebugMenuPopup::OnTapAddCharacter)
        .Method("OnTapAddItem", &DebugMenuPopup::OnTapAddItem)
        .Method("OnTapAddEquipment", &DebugMenuPopup::OnTapAddEquipment)
        .Method("OnTapAddOrb", &DebugMenuPopup::OnTapAddOrb)
        .Method("OnTapAddGold", &DebugMenuPopup::OnTapAddGold)
        .Method("OnClickResetUserData", &DebugMenuPopup::OnClickResetUserData)
        .Method("OnClickStoryDebug", &DebugMenuPopup::OnClickStoryDebug)
        .Method("OnClickClose", &DebugMenuPopup::OnClickClose)
        .Method("DebugAllStoryAndAllBattleRelease", &DebugMenuPopup::DebugAllStoryAndAllBattleRelease);
}

std::shared_ptr<const master::MemoryDatabase> DebugMenuPopup::Database() const {
    return _masterDbEntity ? _masterDbEntity->DB() : nullptr;
}

// Shared guard of the grant handlers. The master data is required for all of them, although the
// handlers for characters, orbs and gold do not read it.
bool DebugMenuPopup::CanGrant() const {
    return Database() && _accountEntity && _accountEntity->HasAccount() && _context;
}

// Fills the dropdowns with names in table order, so an option's index is also the index of its
// record in the copied lists. Without master data the dropdowns are left without options.
void DebugMenuPopup::Start() {
    _itemMasters.clear();
    _equipmentMasters.clear();
    if (const auto db = Database()) {
        _itemMasters = db->ItemTable().Rows();
        _equipmentMasters = db->EquipmentTable().Rows();
    }
    // The listeners outlive this call, so they capture a reference that they can test instead of a
    // bare `this`.
    const yk::Ref<DebugMenuPopup> self(this);
    if (_itemListDropdown) {
        std::vector<std::string> names;
        for (const auto& item : _itemMasters) names.push_back(item.Name.Str());
        _itemListDropdown->ClearOptions();
        _itemListDropdown->AddOptions(names);
        _itemListDropdown->SetValueWithoutNotify(0);
        // An index outside the list, such as 0 with an empty table or a negative one, clears the
        // selection, and the add handler then does nothing.
        auto select = [self](int index) {
            if (!self) return;
            const auto at = static_cast<std::size_t>(index);
            self->_selectedItemData =
                index >= 0 && at < self->_itemMasters.size() ? std::optional(self->_itemMasters[at]) : std::nullopt;
        };
        // The value was set without notifying, so the first record is selected by hand; otherwise
        // a tap before any change would add nothing.
        select(0);
        _itemListDropdown->onValueChanged.AddListener(select);
    }
    if (_equipmentListDropdown) {
        std::vector<std::string> names;
        for (const auto& equipment : _equipmentMasters) names.push_back(equipment.Name.Str());
        _equipmentListDropdown->ClearOptions();
        _equipmentListDropdown->AddOptions(names);
        _equipmentListDropdown->SetValueWithoutNotify(0);
        auto select = [self](int index) {
            if (!self) return;
            const auto at = static_cast<std::size_t>(index);
            self->_selectedEquipmentRecord = index >= 0 && at < self->_equipmentMasters.size()
                                                 ? std::optional(self->_equipmentMasters[at])
                                                 : std::nullopt;
        };
        select(0);
        _equipmentListDropdown->onValueChanged.AddListener(select);
    }
}

yk::Task<> DebugMenuPopup::OnTapAddCharacter() {
    if (!CanGrant() || !_characterDropdown) co_return;
    // Index 0 stands for character 2 and index 3 for character 5, so the dropdown's entries must
    // stay in id order without gaps.
    const auto characterId = static_cast<std::uint32_t>(_characterDropdown->Value()) + kFirstGrantedCharacter;
    // Taken before the wait: the popup can be closed and destroyed while the request runs, and the
    // code after it must not read members.
    const auto useCase = _userUseCase;
    co_await _context->DebugService().AddCharacter(_accountEntity->Account().UserID, characterId);
    co_await useCase->GetAsync();
}

yk::Task<> DebugMenuPopup::OnTapAddItem() {
    if (!CanGrant() || !_selectedItemData) co_return;
    const auto items = _userItemListEntity;
    const std::uint32_t count = shell::ParseDebugCount(_itemNum ? _itemNum->GetText() : std::string());
    const auto granted =
        co_await _context->DebugService().AddItem(_accountEntity->Account().UserID, _selectedItemData->ID, count);
    items->Add(granted);
}

yk::Task<> DebugMenuPopup::OnTapAddEquipment() {
    if (!CanGrant() || !_selectedEquipmentRecord) co_return;
    auto* manager = GameManager::Instance();
    // The manager's list is preferred, with the injected one used when there is no manager. The
    // choice is made before the wait.
    const auto equipments = manager ? manager->Equipments() : _userEquipmentListEntity;
    const auto granted =
        co_await _context->DebugService().AddEquipment(_accountEntity->Account().UserID, _selectedEquipmentRecord->ID);
    if (equipments) equipments->Add(granted);
}

yk::Task<> DebugMenuPopup::OnTapAddOrb() {
    if (!CanGrant()) co_return;
    const auto user = _userEntity;
    const std::uint32_t amount = shell::ParseDebugCount(_orbNum ? _orbNum->GetText() : std::string());
    const auto balances = co_await _context->DebugService().AddOrb(_accountEntity->Account().UserID, amount);
    // The answer is looked up by name; a balance it does not contain leaves the local one as it
    // was.
    if (const auto paid = balances.find("Orb"); paid != balances.end()) user->UpdateOrb(paid->second);
    if (const auto free = balances.find("FreeOrb"); free != balances.end()) user->UpdateFreeOrb(free->second);
}

yk::Task<> DebugMenuPopup::OnTapAddGold() {
    if (!CanGrant()) co_return;
    const auto user = _userEntity;
    const std::uint32_t amount = shell::ParseDebugCount(_goldNum ? _goldNum->GetText() : std::string());
    user->UpdateGold(co_await _context->DebugService().AddGold(_accountEntity->Account().UserID, amount));
}

void DebugMenuPopup::OnClickResetUserData() {
    if (_accountEntity) _accountEntity->Delete();
    if (_systemDataEntity) _systemDataEntity->Delete();
    Close(true).Subscribe();
}

void DebugMenuPopup::OnClickStoryDebug() {
    Close(true).Subscribe();
    AppSceneManager::Instance().Transition(SceneArg{}, false);
}

void DebugMenuPopup::OnClickClose() {
    Close(true).Subscribe();
}

yk::Task<> DebugMenuPopup::DebugAllStoryAndAllBattleRelease() {
    const auto db = Database();
    // CanGrant is not used because this path goes through the repository and needs no service
    // context.
    if (!db || !_accountEntity || !_accountEntity->HasAccount()) co_return;
    auto* manager = GameManager::Instance();
    if (manager) manager->EnableLoadingPanel();
    // A copy is sorted, so the master table keeps its own order. Awaiting each read in turn then
    // sends the stages in ascending id.
    std::vector<master::Stage> stages = db->StageTable().Rows();
    std::ranges::sort(stages, {}, &master::Stage::ID);
    const auto repository = _userRepository;
    const auto userId = _accountEntity->Account().UserID;
    try {
        for (const master::Stage& stage : stages) {
            Debug::Log("解放されたStageID = " + std::to_string(stage.ID));
            co_await repository->ReadStoryAsync(userId, stage.ID,
                                                stage.OpenCharacterIDs.value_or(std::vector<std::uint32_t>{}));
        }
    } catch (...) {
        // The manager is looked up again, as it may have gone during the waits. A failure ends the
        // loop, so later stages stay unsent, and the panel must be hidden before the error goes on
        // to the caller.
        if (auto* current = GameManager::Instance()) current->DisableLoadingPanel();
        throw;
    }
    if (auto* current = GameManager::Instance()) current->DisableLoadingPanel();
}

// One instance for the whole run, created on first use; the panel's handlers and its subscription
// must share it for changes to be seen.
DebugOptions& DebugOptions::Instance() {
    static DebugOptions options;
    return options;
}

std::shared_ptr<userdata::UserCharacterEntity> DebugOptions::Selected() const {
    auto* manager = GameManager::Instance();
    if (!manager || !manager->Characters()) return nullptr;
    const auto& list = *manager->Characters()->List();
    // The sign is tested first because the cast would turn -1 into a huge index. An index past the
    // current end also gives null.
    if (_selectedCharacterIndex < 0 || static_cast<std::size_t>(_selectedCharacterIndex) >= list.size()) return nullptr;
    return list[static_cast<std::size_t>(_selectedCharacterIndex)];
}

// -1 means that no character is selected; the panel shows it as "-" and the tests of the level
// buttons reject it.
std::int32_t DebugOptions::CjracterLevel() const {
    const auto character = Selected();
    return character ? static_cast<std::int32_t>(character->Level()) : -1;
}

// Changes only the local character; nothing is sent from here. The cast would wrap a negative
// level, and the panel's buttons keep it at 1 or more.
void DebugOptions::SetCjracterLevel(std::int32_t level) {
    const auto character = Selected();
    if (!character) return;
    character->UpdateLevel(static_cast<std::uint32_t>(level));
    // Published after the change, since the panel answers by reading the values back.
    _propertyChanged.OnNext("CjracterLevel");
}

bool DebugOptions::FreeContinueMode() const {
    auto* manager = GameManager::Instance();
    return manager && manager->FreeContinueMode();
}

void DebugOptions::SetFreeContinueMode(bool value) {
    auto* manager = GameManager::Instance();
    if (!manager) return;
    manager->SetFreeContinueMode(value);
    _propertyChanged.OnNext("FreeContinueMode");
}

void DebugOptionsPanel::Describe(yk::Type<DebugOptionsPanel>& type) {
    type.Field("_panel", &DebugOptionsPanel::_panel)
        .Field("_txtIndex", &DebugOptionsPanel::_txtIndex)
        .Field("_txtLevel", &DebugOptionsPanel::_txtLevel)
        .Field("_txtFreeContinue", &DebugOptionsPanel::_txtFreeContinue)
        .Method("OnTapPrevCharacter", &DebugOptionsPanel::OnTapPrevCharacter)
        .Method("OnTapNextCharacter", &DebugOptionsPanel::OnTapNextCharacter)
        .Method("OnTapLevelDown", &DebugOptionsPanel::OnTapLevelDown)
        .Method("OnTapLevelUp", &DebugOptionsPanel::OnTapLevelUp)
        .Method("OnTapFreeContinue", &DebugOptionsPanel::OnTapFreeContinue);
}

void DebugOptionsPanel::Awake() {
    // The property name is ignored: one Refresh rereads everything the panel shows.
    DebugOptions::Instance().OnPropertyChangedAsObservable().Subscribe(*this,
                                                                       [this](const std::string&) { Refresh(); });
}

void DebugOptionsPanel::Update() {
    const auto* input = yk::input::Input::Find();
    if (!input || !input->GetKeyDown(kToggleKey) || !_panel) return;
    _panel->SetActive(!_panel->ActiveSelf());
    // The level may have changed elsewhere (a battle's growth) while the panel was hidden.
    if (_panel->ActiveSelf()) Refresh();
}

void DebugOptionsPanel::Refresh() {
    const DebugOptions& options = DebugOptions::Instance();
    if (_txtIndex) _txtIndex->SetText(std::to_string(options.SelectedCharacterIndex()));
    const std::int32_t level = options.CjracterLevel();
    if (_txtLevel) _txtLevel->SetText(level < 0 ? "-" : std::to_string(level));
    if (_txtFreeContinue) _txtFreeContinue->SetText(options.FreeContinueMode() ? "ON" : "OFF");
}

void DebugOptionsPanel::OnTapPrevCharacter() {
    DebugOptions& options = DebugOptions::Instance();
    if (options.SelectedCharacterIndex() > 0) options.SetSelectedCharacterIndex(options.SelectedCharacterIndex() - 1);
}

void DebugOptionsPanel::OnTapNextCharacter() {
    DebugOptions& options = DebugOptions::Instance();
    // There is no upper bound: past the last character Selected gives null and the level reads "-"
    // until the index comes back.
    options.SetSelectedCharacterIndex(options.SelectedCharacterIndex() + 1);
}

void DebugOptionsPanel::OnTapLevelDown() {
    DebugOptions& options = DebugOptions::Instance();
    // Level 2 goes to 1 and stays there; with no character the level is -1 and the tap does
    // nothing.
    if (options.CjracterLevel() > 1) options.SetCjracterLevel(options.CjracterLevel() - 1);
}

void DebugOptionsPanel::OnTapLevelUp() {
    DebugOptions& options = DebugOptions::Instance();
    if (options.CjracterLevel() >= 1) options.SetCjracterLevel(options.CjracterLevel() + 1);
}

void DebugOptionsPanel::OnTapFreeContinue() {
    DebugOptions& options = DebugOptions::Instance();
    options.SetFreeContinueMode(!options.FreeContinueMode());
}
