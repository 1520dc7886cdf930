/*
 * Carries one battle from its argument to the result window. SetArgument must come before Prepare,
 * which builds the stage and notes the enter position; Enter then creates the party there, and
 * Start greys buttons by the number of members loaded. `_characterIndex` lists positions in
 * `_players` in party order, its front being the member on the field, and `_currentPlayerIndex`
 * repeats that front. Touching the goal starts a timed sequence that ends in OnGoal, which works
 * out the gains, sends the clear and opens the result. `_goal` and `_clearing` keep pauses and
 * repeated touches out of that ending.
 */
#include "battle/scene/battle_scene.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "battle/formulas/battle_utility.h"
#include "engine/player/player.h"
#include "engine/world/cinema.h"
#include "engine/world/combat/status_effect.h"
#include "engine/world/gameplay_system.h"
#include "engine/world/world.h"
#include "framework/debug.h"
#include "framework/sound/novel_sound_manager.h"
#include "framework/ui/orv_button.h"
#include "outgame/collection/event/valentine_stage_select.h"
#include "outgame/sortie/result/battle_dialogs.h"
#include "outgame/sortie/result/stage_clear_popup.h"
#include "platform/animation/animator.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/animation/skeleton_data.h"
#include "platform/assets/content.h"
#include "platform/audio/audio_clip.h"
#include "platform/input/input.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/atlas.h"
#include "platform/stage/camera_rig.h"
#include "platform/stage/sprite_renderer.h"
#include "platform/stage/stage.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "shell/core/app_popups.h"
#include "shell/core/fade_panel.h"
#include "shell/core/game_manager.h"
#include "shell/core/stage_content.h"

namespace battle {
namespace {

using TorvaneEngine::GameplaySystem;
using TorvaneEngine::GamePlay::Player;

constexpr const char* kPausePopup = "Prefab/Battle/Popup/PausePopup";
constexpr float kMusicFadeOut = 1.0f;
// These three delays are seconds counted from the touch of the goal. ClearSequence waits the
// differences between them, so they must stay in rising order.
constexpr float kGoalSeDelay = 0.5f;
constexpr float kGoalAnimDelay = 4.5f;
constexpr float kReportDelay = 8.0f;
constexpr float kGreyLevel = 72.0f / 255.0f;

// Gives null when there is no game manager, so callers test the result before playing anything.
Mirrorleaf::NovelSoundManager* Sound() {
    auto* manager = GameManager::Instance();
    return manager ? manager->SoundManager() : nullptr;
}

std::string Text(const master::Text& text) {
    return text.Str();
}

/// A window stands on either popup layer.
bool AnyWindowShown() {
    auto* popups = PopupManager::Instance();
    if (!popups) return false;
    // Only direct children of a layer count, and only active ones, so a window that is hidden but
    // not destroyed blocks nothing.
    for (yk::GameObject* layer : {popups->ParentInScene(), popups->ParentGlobal()})
        if (layer)
            for (const auto& child : layer->Children())
                if (child->ActiveInHierarchy() && child->GetComponent<OrvLib::UI::Window>()) return true;
    return false;
}

}  // namespace

void BattleScene::Describe(yk::Type<BattleScene>& type) {
    type.Base<AppSceneBase>()
        .Field("_stageClearPopup", &BattleScene::_stageClearPopup)
        .Field("_bgRenderer", &BattleScene::_bgRenderer)
        .Field("_camera", &BattleScene::_camera)
        .Field("_confiner", &BattleScene::_confiner)
        .Field("_backGroundController", &BattleScene::_backGroundController)
        .Field("_pauseButton", &BattleScene::_pauseButton)
        .Field("_popupCanvas", &BattleScene::_popupCanvas)
        .Field("_subCharacter", &BattleScene::_subCharacter)
        .Field("_swapShades", &BattleScene::_swapShades)
        .Field("_bgm_Normal", &BattleScene::_bgm_Normal)
        .Field("_bgm_Boss", &BattleScene::_bgm_Boss)
        .Field("_bgm_Goal", &BattleScene::_bgm_Goal)
        .Field("_bgm_Result", &BattleScene::_bgm_Result)
        .Field("_stageClearFadeImage", &BattleScene::_stageClearFadeImage)
        .Inject(&BattleScene::_masterDbEntity)
        .Inject(&BattleScene::_userPartyListEntity)
        .Inject(&BattleScene::_userCharacterListEntity)
        .Inject(&BattleScene::_userEquipmentListEntity)
        .Inject(&BattleScene::_userStageListEntity)
        .Inject(&BattleScene::_userEventStageListEntity)
        .Inject(&BattleScene::_systemDataEntity)
        .Inject(&BattleScene::_userRepository)
        .Inject(&BattleScene::_userEntity)
        .Method("OnTapPause", &BattleScene::OnTapPause)
        .Method("OnSwapCharacter", &BattleScene::OnSwapCharacter);
}

void BattleScene::SetArgument(OrvLib::Modules::SceneManagement::SceneArgument argument) {
    // Cleared first, so an argument of neither known type, or none at all, leaves no battle behind
    // and Prepare throws instead of replaying the previous stage.
    _arg.reset();
    if (const auto* battle = dynamic_cast<const sortie::BattleArgument*>(argument.get())) {
        _arg = *battle;
    } else if (const auto* event =
                   dynamic_cast<const collection::ValentineStandbyWindow::BattleSceneArg*>(argument.get())) {
        // The event's argument is rebuilt as an ordinary one, so the rest of the scene reads
        // `_arg` alone and needs to know about events only where the records differ.
        sortie::BattleArgument arg;
        arg.StageData = collection::EventStageAsStage(event->StageData);
        arg.UseHpUp = event->UseHpUp;
        arg.UseAttackUp = event->UseAttackUp;
        arg.UseSpeedUp = event->UseSpeedUp;
        _arg = std::move(arg);
    }
}

yk::Observable<yk::Unit> BattleScene::Initialize() {
    Debug::Log("Battle: Initialize");
    return yk::Return(yk::Unit{});
}

yk::Observable<yk::Unit> BattleScene::Prepare(bool) {
    // Checked before anything is created; the code further on, Enter and OnGoal included, uses
    // `_arg` without testing it.
    if (!_arg) throw std::logic_error("the battle scene was given no battle argument");
    const master::Stage& stage = _arg->StageData;
    if (auto* popups = PopupManager::Instance(); popups && _popupCanvas) popups->CreateInSceneParent(*_popupCanvas);
    // An event stage is played like any other; the pause window, the result and its restart find it as the
    // stage being played.
    _event = static_cast<bool>(_masterDbEntity->DB()->ValentineStageTable().TryFindByID(stage.ID));
    if (auto* manager = GameManager::Instance(); manager && _event) manager->SetCurrentStageData(stage);

    _stage = yk::Ref<yk::GameObject>(yk::Instantiate(Constants::StageTemplateAddress(stage.StageAssetName.View())));
    if (!_stage) throw std::runtime_error("no stage " + Text(stage.StageAssetName));
    if (auto* background = _stage->GetComponentInChildren<TorvaneEngine::BackGroundController>(true))
        background->SetCamera(_camera.Get());
    if (_confiner) {
        // A map's own camera outline holds the view inside the stage; a composite collider placed by hand wins.
        yk::Collider2D* bounds = _stage->GetComponentInChildren<yk::CompositeCollider2D>(true);
        if (auto* map = _stage->GetComponentInChildren<yk::stage::Stage>(true); !bounds && map)
            bounds = map->CameraBounds();
        if (bounds) _confiner->SetConfiner(bounds);
    }
    // The enter point is required because LoadCharacters places each member at its position, and
    // that runs only later, in Enter.
    auto* enter = _stage->GetComponentInChildren<StageEnterPoint>(true);
    if (!enter) throw std::runtime_error("the stage has no enter point");
    _stageEnterPos = enter->GetTransform().Position();
    GameplaySystem::StageClearType = stage.BattleStageClearType;

    // A stage without a background name keeps whatever sprite the renderer already has.
    if (_bgRenderer && !stage.StageBgName.View().empty())
        _bgRenderer->SetSprite(
            yk::Resources::Load<render::Sprite>(Constants::StageSkyAddress(stage.StageBgName.View())));
    // The portraits have to be loaded by the time Enter runs, because LoadCharacters hands them to
    // the player manager along with the players.
    LoadCharactrerWF();
    return yk::Return(yk::Unit{});
}

const userdata::UserPartyEntity& BattleScene::CurrentParty() const {
    const auto* manager = GameManager::Instance();
    const auto& parties = *_userPartyListEntity->List();
    // Without a game manager the first party is used. A number beyond the list makes at() throw
    // rather than pick another party.
    return *parties.at(static_cast<std::size_t>(manager ? manager->CurrentPartyNum() : 0));
}

// An absent ID, an empty one and one the user does not own all give null, which the loops over the
// party's slots take as a slot to skip.
std::shared_ptr<userdata::UserCharacterEntity> BattleScene::FindCharacter(const std::optional<std::string>& id) const {
    if (!id || id->empty()) return nullptr;
    for (const auto& character : *_userCharacterListEntity->List())
        if (character && character->ID() == id) return character;
    return nullptr;
}

// The result is borrowed from the user's list and not owned by the caller. Null stands for no
// piece, which the stat calculation and the skin building both accept.
const userdata::UserEquipmentEntity* BattleScene::FindEquipment(const std::optional<std::string>& id) const {
    if (!id || id->empty() || !_userEquipmentListEntity) return nullptr;
    for (const auto& piece : *_userEquipmentListEntity->List())
        if (piece && piece->ID() == id) return piece.get();
    return nullptr;
}

void BattleScene::LoadCharactrerWF() {
    const auto slots = CurrentParty().CharacterIDs();
    // Hiding goes by the raw slots of the party. The greying in Start goes by the members actually
    // loaded, so a button may be subject to both.
    const auto hidden = HiddenSwapButtons(slots);
    for (std::size_t i = 0; i < hidden.size() && i < _subCharacter.size(); ++i)
        if (hidden[i] && _subCharacter[i]) _subCharacter[i]->SetActive(false);
    _characterWFs.clear();
    // Slots without a character are skipped here just as in LoadCharacters, so portrait n belongs
    // to player n. With slots {"a", none, "c"} the portraits 0 and 1 are those of a and c. The ID
    // is padded to three digits: master ID 2 loads wf002.png.
    for (const auto& slot : slots)
        if (auto character = FindCharacter(slot))
            _characterWFs.push_back(yk::Resources::Load<render::Sprite>(
                fmt::format("Sprite/Character/WF/wf{:03}.png", character->MasterID())));
}

void BattleScene::Enter(bool isSceneBack) {
    if (auto* manager = GameManager::Instance()) manager->DisableLoadingPanel();
    AppSceneBase::Enter(isSceneBack);
    if (auto* sound = Sound()) {
        const auto* system = _systemDataEntity ? _systemDataEntity->SystemData().get() : nullptr;
        // Without system data the group volumes stay as they are, and the music still starts.
        if (system) {
            sound->SetGroupVolume(Mirrorleaf::NovelSoundManager::IdBgm, system->VolumeBGM);
            sound->SetGroupVolume(Mirrorleaf::NovelSoundManager::IdSe, system->VolumeSE);
            sound->SetGroupVolume(Mirrorleaf::NovelSoundManager::IdAmbience, system->VolumeSE);
            sound->SetGroupVolume(Mirrorleaf::NovelSoundManager::IdVoice, system->VolumeVoice);
        }
        const auto& clip = _arg->StageData.BattleStageClearType == 2 ? _bgm_Boss : _bgm_Normal;
        if (clip) sound->PlayBgm(clip, true);
    }
    if (_backGroundController) _backGroundController->SetScrollSpeed(_arg->StageData.StageScrollSpeed);
    // The members must exist before the camera is given a target: the first one loaded is the one
    // it follows.
    LoadCharacters();
    if (!_players.empty())
        if (auto* cinema = GameplaySystem::Cinema()) cinema->SetTrackingTarget(&_players.front()->GetTransform());
    // Emptied on entry because OnGoal sends this list with the clear; treasures left from an
    // earlier battle would be reported again.
    GameplaySystem::DropTreasureIDs.clear();
    if (FadePanel* panel = FadePanel::Instance()) panel->FadeOut().Subscribe();
}

std::string BattleScene::GetCharacterPrefabPath(std::uint32_t characterID) {
    switch (characterID) {
        case 2: return "Battle/Characters/002Tavi";
        case 3: return "Battle/Characters/003Ostrel";
        case 4: return "Battle/Characters/004Dovi";
        case 5: return "Battle/Characters/005Ylvan";
        // ID 1 comes here too, and so does any ID without a case of its own: a character added to
        // the master data but not here appears as 001Vessa instead of failing.
        default: return "Battle/Characters/001Vessa";
    }
}

void BattleScene::LoadCharacters() {
    const auto& db = *_masterDbEntity->DB();
    // Both lists are rebuilt together, since the entries of one are positions in the other.
    _characterIndex.clear();
    _players.clear();
    std::vector<Player*> players;
    const Boosts boosts{_arg->UseHpUp, _arg->UseAttackUp, _arg->UseSpeedUp};
    for (const auto& slot : CurrentParty().CharacterIDs()) {
        const auto character = FindCharacter(slot);
        // Skipping the slot before anything is added keeps the positions without gaps.
        if (!character) continue;
        // The size before the player is added is the position it is about to take, so the order
        // starts as 0, 1, 2. Moving this below the emplace_back would make each entry one too
        // high.
        _characterIndex.push_back(static_cast<int>(_players.size()));
        yk::GameObject* object = yk::Instantiate(GetCharacterPrefabPath(character->MasterID()));
        auto* player = object ? object->GetComponent<Player>() : nullptr;
        if (!player) throw std::runtime_error("no player in " + GetCharacterPrefabPath(character->MasterID()));
        object->GetTransform().SetPosition(_stageEnterPos);

        const std::array pieces{FindEquipment(character->WeaponID()), FindEquipment(character->CostumeID()),
                                FindEquipment(character->AccessoryID())};
        const MemberStats stats = ComputeMemberStats(db, *character, pieces, boosts);
        // The attack of the pieces goes onto the weapon and not into the strength below; adding it
        // to both would count it twice.
        player->Equipment().Weapon().AddDamage(TorvaneEngine::AttackType::Physical, stats.WeaponDamage);
        LoadCharacterSkin(*player, *character);
        TorvaneEngine::PlayerCharacterData data;
        data.AttributeData._vitality = stats.Vitality;
        data.AttributeData._strength = stats.Strength;
        data.AttributeData._spd = stats.Speed;
        player->LoadData(data);

        // The first member found leads, whatever slot it came from. This has to be asked before
        // the player joins the list.
        const bool main = _players.empty();
        player->SetIsMainCharacter(main);
        if (main) player->Appearance();
        player->OnTouchGoal().Add(this, &BattleScene::OnTouchGoal);
        player->OnBossGoal().Add(this, &BattleScene::OnBossGoal);
        // The skills are handed over in slot order, 01 to 03.
        player->SetOwndCharacterData({character->Skill01Id(), character->Skill02Id(), character->Skill03Id()});
        _players.emplace_back(player);
        players.push_back(player);
        // The members in reserve are switched off only after their data, handlers and skills are
        // set, so they are complete when a swap brings them in.
        if (!main) object->SetActive(false);
    }
    // The cast gives null for a missing manager or one of another kind; the members then stand in
    // the scene but are not registered for swapping.
    if (auto* party = dynamic_cast<TorvaneEngine::GamePlay::Systems::PlayerManager*>(GameplaySystem::PlayerManager())) {
        party->SetScene(this);
        // The raw pointers, the portraits and the order run in parallel, with one entry for each
        // loaded member.
        if (!players.empty()) party->Register(players, _characterWFs, _characterIndex);
    }
}

// Builds one combined skin from the skins named by the weapon and the costume, found on the
// character's own rig. A piece that is not worn, or whose skin the rig does not have, adds
// nothing. The accessory counts for stats but not for looks.
void BattleScene::LoadCharacterSkin(Player& player, const userdata::UserCharacterEntity& character) {
    auto* skeleton = player.Skeleton();
    if (!skeleton || !skeleton->Valid()) return;
    const auto& db = *_masterDbEntity->DB();
    auto skin = std::make_shared<yk::anim::Skin>("My Generated Skin");
    auto add = [&](const userdata::UserEquipmentEntity* piece) {
        if (!piece) return;
        const auto equipment = db.EquipmentTable().FindByID(piece->MasterID());
        if (auto found = skeleton->Rig()->FindSkin(Text(equipment->SkinName))) skin->AddSkin(*found);
    };
    add(FindEquipment(character.WeaponID()));
    if (const auto* costume = FindEquipment(character.CostumeID())) {
        Debug::Log("Costume:" + Text(db.EquipmentTable().FindByID(costume->MasterID())->SkinName));
        add(costume);
    }
    skeleton->SetSkin(std::shared_ptr<const yk::anim::Skin>(std::move(skin)));
    // The slots are reset after the new skin is set, so that they take their attachments from it,
    // and the pose is applied last. In another order the old look could stay on.
    skeleton->GetSkeleton().SetSlotsToSetupPose();
    skeleton->ApplyNow();
}

void BattleScene::Update() {
    // Comes before the input test, so the shades follow the member's state even where there is no
    // input to read.
    ShowSwapLock();
    // Keys stand in for the swap buttons, greyed or hidden ones included; the swap itself refuses what cannot be.
    auto* input = yk::input::Input::Find();
    if (!input) return;
    if (input->GetButtonDown("Swap1")) OnSwapCharacter(1);
    if (input->GetButtonDown("Swap2")) OnSwapCharacter(2);
    // Escape opens the pause as it is let go, as the escape key presses buttons, unless it pressed one (the pause's
    // close button answers the next one).
    if (input->GetKeyUp(yk::input::Key::Escape) && !OrvLib::UI::OrvButton::EscapeKeyTaken()) OnTapPause();
}

void BattleScene::Start() {
    // Counts the members LoadCharacters placed, so it gives the right answer only once Enter has
    // run: two members grey the second button, one greys both.
    const auto greyed = GreyedSwapButtons(_characterIndex.size());
    for (std::size_t i = 0; i < greyed.size() && i < _subCharacter.size(); ++i)
        if (greyed[i] && _subCharacter[i]) Grey(*_subCharacter[i]);
}

// Takes the button out of touch and darkens its face. It relies on the button's layout: the first
// two children, and the first child of the first one as the face. A child that is not there gives
// null, which the helper skips, so a simpler button is only partly changed.
void BattleScene::Grey(yk::GameObject& button) {
    auto untouchable = [](yk::Transform* at) {
        if (!at) return;
        if (auto* graphic = at->Owner().GetComponent<yk::ui::Graphic>()) graphic->SetRaycastTarget(false);
    };
    auto& root = button.GetTransform();
    untouchable(&root);
    untouchable(root.ChildCount() > 0 ? root.Child(0) : nullptr);
    untouchable(root.ChildCount() > 1 ? root.Child(1) : nullptr);
    yk::Transform* face = root.ChildCount() > 0 && root.Child(0)->ChildCount() > 0 ? root.Child(0)->Child(0) : nullptr;
    untouchable(face);
    // Only the face is darkened, to about 0.28 of full brightness and fully opaque; the root and
    // the other children keep their colours.
    if (face)
        if (auto* graphic = face->Owner().GetComponent<yk::ui::Graphic>())
            graphic->SetColor({kGreyLevel, kGreyLevel, kGreyLevel, 1.0f});
}

yk::Observable<yk::Unit> BattleScene::Leave() {
    Debug::Log("Battle: LeaveAsync");
    return yk::Return(yk::Unit{});
}

void BattleScene::Reload() {
    throw std::logic_error("BattleScene.Reload is not implemented");
}

std::vector<yk::GameObject*> BattleScene::SubCharacterButtons() {
    std::vector<yk::GameObject*> buttons;
    for (const auto& button : _subCharacter) buttons.push_back(button.Get());
    return buttons;
}

// The single test behind both the shades and the swap, so what the screen shows as locked is what
// a press refuses. It judges only the member on the field and the state of the battle; whether the
// incoming member can take over is checked in OnSwapCharacter.
bool BattleScene::SwapRefused() {
    auto* party = dynamic_cast<TorvaneEngine::GamePlay::Systems::PlayerManager*>(GameplaySystem::PlayerManager());
    // A window over the battle (the pause, a retry question) holds the keys as it covers the portraits.
    if (!party || !party->CanSwap() || AnyWindowShown() || _players.empty()) return true;
    // Reached only with a party that is not empty, which the test above ensures; at() would throw
    // otherwise. A player that no longer exists counts as refused.
    Player* current = _players.at(static_cast<std::size_t>(_currentPlayerIndex)).Get();
    return !current || !SwapAllowed(SwapCheck::Of(*current));
}

void BattleScene::ShowSwapLock() {
    const float alpha = SwapRefused() ? 1.0f : 0.0f;
    // Called every frame, so a shade is written only when its alpha differs: 1 covers the button
    // while swapping is refused, 0 clears it.
    for (const auto& shade : _swapShades)
        if (shade && shade->Color().a != alpha) shade->SetColor(shade->Color().WithAlpha(alpha));
}

void BattleScene::OnSwapCharacter(int pos) {
    if (SwapRefused()) return;
    // `pos` is a place in the party order, not a player number. Place 0 is the member already on
    // the field, so a party of two accepts only 1 and a party of one accepts nothing.
    if (pos < 1 || pos >= static_cast<int>(_characterIndex.size())) return;
    // With the order {2, 1, 0}, place 2 means player 0.
    const auto incoming = static_cast<std::size_t>(_characterIndex.at(static_cast<std::size_t>(pos)));
    if (!_players.at(incoming) || !_players.at(incoming)->IsAlive()) return;
    // Taken before the exchange, which overwrites `_currentPlayerIndex`; read afterwards, it would
    // name the incoming member and switch that one off again.
    Player& current = *_players.at(static_cast<std::size_t>(_currentPlayerIndex));
    // Not tested for null again, because SwapRefused has already turned away a missing manager.
    auto* party = dynamic_cast<TorvaneEngine::GamePlay::Systems::PlayerManager*>(GameplaySystem::PlayerManager());

    ExchangeOrder(_characterIndex, _currentPlayerIndex, pos);
    _players.at(static_cast<std::size_t>(_currentPlayerIndex))->SetIsMainCharacter(true);
    current.SetIsMainCharacter(false);
    // The manager gets the order as it is after the exchange, with the incoming member in front,
    // while `pos` tells where the outgoing one went.
    party->SwapPlayer(_currentPlayerIndex, _characterIndex, pos);
}

// Ends pausing and swapping but starts no clear sequence, so the result still waits for
// OnTouchGoal.
void BattleScene::OnBossGoal(const void*, const TorvaneEngine::EventActionArgs&) {
    _goal = true;
    EndControls();
}

void BattleScene::EndControls() {
    // Hiding the button also stops the Escape key, since OnTapPause does nothing while the button
    // is inactive.
    if (_pauseButton) _pauseButton->SetActive(false);
    if (auto* party = dynamic_cast<TorvaneEngine::GamePlay::Systems::PlayerManager*>(GameplaySystem::PlayerManager()))
        party->SetCanSwap(false);
}

void BattleScene::OnTouchGoal(const void*, const TorvaneEngine::EventActionArgs&) {
    // Each member reports to this handler and a goal can be touched more than once. Without the
    // guard a second touch would run the sequence again and send the clear twice.
    if (_clearing) return;
    _clearing = true;
    if (auto* sound = Sound()) sound->StopBgm(kMusicFadeOut);
    StartRoutine(ClearSequence());
    _goal = true;
    EndControls();
}

// The waits add up to the delays counted from the touch: 0.5 s to the goal tune, 4.0 s more to the
// fade image at 4.5 s, and 3.5 s more to the report at 8 s.
yk::Routine BattleScene::ClearSequence() {
    co_await yk::WaitForSeconds{kGoalSeDelay};
    if (auto* sound = Sound(); sound && _bgm_Goal) sound->PlayBgm(_bgm_Goal, false);
    co_await yk::WaitForSeconds{kGoalAnimDelay - kGoalSeDelay};
    if (_stageClearFadeImage) _stageClearFadeImage->SetActive(true);
    co_await yk::WaitForSeconds{kReportDelay - kGoalAnimDelay};
    // The task is started and left to run by itself; the routine ends here without waiting for the
    // server's answer.
    OnGoal().Forget();
}

// No value means that no earlier record was found, and CheckMissions then judges all three
// missions from the present play. Event stages are looked up in their own list, ordinary ones in
// the other, both by stage ID.
std::optional<std::array<bool, 3>> BattleScene::ClearedMissions() const {
    if (_event)
        return _userEventStageListEntity
                   ? battle::ClearedMissions(*_userEventStageListEntity->List(), _arg->StageData.ID)
                   : std::nullopt;
    if (!_userStageListEntity) return std::nullopt;
    return battle::ClearedMissions(*_userStageListEntity->List(), _arg->StageData.ID);
}

yk::Task<> BattleScene::OnGoal() {
    const auto db = _masterDbEntity->DB();
    const master::Stage stage = _arg->StageData;
    // Each clear gives the stage's base experience plus what the world counted for enemies: a base
    // of 100 and 40 from enemies make 140. Without a world only the base counts.
    const std::uint32_t gained = stage.BaseGetExp + (GameplaySystem::World() ? GameplaySystem::World()->EnemyExp() : 0);

    std::vector<std::shared_ptr<userdata::UserCharacterEntity>> before;
    std::vector<std::uint32_t> beforeExp, beforeLevel;
    for (const auto& slot : CurrentParty().CharacterIDs())
        if (auto character = FindCharacter(slot)) {
            // The entity is shared with the user's list, so its experience and level are also
            // copied as numbers. The result window needs the values from before the gain, which
            // the entity may no longer hold by then.
            before.push_back(character);
            beforeExp.push_back(character->Exp());
            beforeLevel.push_back(character->Level());
        }

    // Judged before the clear is sent, so the earlier flags come from the record as it stood
    // during the play.
    const auto missionFlags = CheckMissions(*db, stage, ClearedMissions(), BattleRecord::Current());
    const auto characters =
        BattleUtility::CalcCharacterExp(*db, CurrentParty(), *_userCharacterListEntity->List(), gained);
    // Must run before the clear is sent: the user's level and experience passed to the server are
    // read from the entity after this call.
    BattleUtility::CalcUserExp(*db, *_userEntity, stage.GetUserRankPoint);

    if (_stageClearFadeImage)
        if (auto* animator = _stageClearFadeImage->GetComponent<yk::anim::Animator>()) animator->SetTrigger("AnimOn");
    auto* manager = GameManager::Instance();
    if (manager) manager->EnableLoadingPanel();
    const std::vector<std::uint32_t> drops(GameplaySystem::DropTreasureIDs.begin(),
                                           GameplaySystem::DropTreasureIDs.end());
    KeepFirstBoxPending();
    // The ID argument is one above this stage's, so stage 12 sends 13. The coroutine is suspended
    // here with the loading panel up, and the result music and window follow only once the call
    // has completed.
    co_await _userRepository->ClearStageAsync(_accountEntity ? _accountEntity->Account().UserID : std::nullopt,
                                              static_cast<std::uint32_t>(_userEntity->Level()),
                                              _userEntity->CurrentExp(), characters, stage.ID + 1,
                                              std::vector<bool>(missionFlags.begin(), missionFlags.end()), drops);
    if (manager) manager->DisableLoadingPanel();
    if (auto* sound = Sound(); sound && _bgm_Result) sound->PlayBgm(_bgm_Result, true);
    Debug::Log("StageClear!");
    OpenResult(gained, missionFlags, std::move(before), std::move(beforeExp), std::move(beforeLevel));
}

// The device keeps a box pending from before the clear is sent, so that the game dying once the server has stored
// the clear still leaves it for the title to open; the server opens it only for a clear it stored.
void BattleScene::KeepFirstBoxPending() {
    // A play without treasure leaves a box that is already pending as it is, instead of
    // overwriting it with nothing.
    if (GameplaySystem::DropTreasureIDs.empty() || !_systemDataEntity) return;
    // One ID is all that is kept, so of several treasures the first stands for the clear.
    _systemDataEntity->SystemData()->ResultTempTreasureID = GameplaySystem::DropTreasureIDs.front();
    _systemDataEntity->Save();
}

void BattleScene::OpenResult(std::uint32_t gained, const std::array<bool, 3>& missionFlags,
                             std::vector<std::shared_ptr<userdata::UserCharacterEntity>> before,
                             std::vector<std::uint32_t> beforeExp, std::vector<std::uint32_t> beforeLevel) {
    yk::GameObject* object = _stageClearPopup.Instantiate();
    // An empty template and one without the window component end in the same error, before any
    // data is handed over.
    auto* popup = object ? object->GetComponent<StageClearPopup>() : nullptr;
    if (!popup) throw std::runtime_error("the result window template has no result window");
    const master::Stage& stage = _arg->StageData;
    popup->SetData(stage, gained, std::vector<bool>(missionFlags.begin(), missionFlags.end()), std::move(before),
                   std::move(beforeExp), std::move(beforeLevel), Text(stage.Name), _userEntity->ToAPIData());
    _reported = true;
    PopupManager::Open(popup, false, true).Subscribe();
}

void BattleScene::OnTapPause() {
    // Covers the key as well as the button, since Update calls this method for Escape. Once
    // EndControls has hidden the button, no pause can be opened from here.
    if (!_pauseButton || !_pauseButton->ActiveInHierarchy() || PauseWindowOpen()) return;
    // Another window (the continue question, a retry) keeps the top of the screen until it is answered.
    if (AnyWindowShown()) return;
    if (auto* manager = GameManager::Instance()) manager->PlayTapSE();
    OpenPauseWindow();
}

bool BattleScene::PauseWindowOpen() const {
    // Nothing here resets the Ref; the pause counts as open for as long as the window object
    // behind it exists.
    return static_cast<bool>(pausePopup);
}

// Callers make sure that no pause is open, as this method does not ask: a second call would open
// another window and `pausePopup` would lose track of the first.
void BattleScene::OpenPauseWindow() {
    GameplaySystem::PauseGame();
    yk::GameObject* object = yk::Instantiate(kPausePopup);
    auto* window = object ? object->GetComponent<PausePopup>() : nullptr;
    if (!window) throw std::runtime_error("no pause window");
    pausePopup = yk::Ref<yk::GameObject>(object);
    const master::Stage& stage = _arg->StageData;
    window->SetStageName(Text(stage.Name));
    window->SetMission(stage.MissionIDs.value_or(std::vector<std::uint32_t>{}));
    // Shows what earlier plays cleared, not how the present one is going. Without a record all
    // three show as not cleared.
    const auto cleared = ClearedMissions().value_or(std::array<bool, 3>{});
    window->SetMissionClear(cleared[0], cleared[1], cleared[2]);
    // The window must be deleted on closing, or `pausePopup` would keep pointing at it and
    // PauseWindowOpen would turn away each later pause.
    window->DeleteOnClose = true;
    PopupManager::Open(window, false, true).Subscribe();
}

void BattleScene::OnApplicationPause(bool pauseStatus) {
    auto* manager = GameManager::Instance();
    if (pauseStatus) {
        if (manager) manager->EnableOnApplicationBlockPanel();
        // Going to the background only puts up the cover; the pause window waits for the return.
        return;
    }
    if (manager) manager->DisableOnApplicationBlockPanel(0);
    // False for an empty party too, so coming back before Enter has loaded anyone opens no pause.
    const bool anyAlive =
        std::ranges::any_of(_players, [](const yk::Ref<Player>& player) { return player && player->IsAlive(); });
    // After the goal a pause would stop the game in the middle of the clear sequence, and with an
    // open pause it would add a second window.
    if (_goal || !anyAlive || PauseWindowOpen()) return;
    OpenPauseWindow();
}

YK_COMPONENT(StageEnterPoint)
YK_COMPONENT(BattleScene)

}  // namespace battle
