/*
 * Shows one new character's window and passes on to the next. OpenFor hands the window its
 * character before opening it, so that Start can load that character's model with the falling
 * animation; when the fall completes, the model idles. Confirming looks for another unseen
 * character, records it and opens its window, then puts the party leader's model in the preview
 * and closes this one. The seen list in the system data links the windows: each confirmation reads
 * what earlier ones added.
 */
#include "outgame/collection/characters/character_get_popup.h"

#include <algorithm>

#include "framework/util/engine_utility.h"
#include "outgame/collection/characters/character_preview.h"
#include "shell/core/app_popups.h"
#include "shell/core/game_manager.h"

YK_COMPONENT(collection::CharacterGetPopup)

namespace collection {
namespace {

using OrvLib::Extensions::Utility::EngineUtility;

constexpr std::uint32_t kHero = 1;

}  // namespace

// Compares master ids, not the ids of individual characters. With master ids 1, 7 and 9 held and 7
// seen, 1 is skipped as the hero, 7 as seen, and 9 is returned.
std::shared_ptr<userdata::UserCharacterEntity> NextUnseenCharacter(const userdata::UserCharacterListEntity& characters,
                                                                   const std::vector<std::uint32_t>& seen) {
    for (const auto& character : *characters.List()) {
        if (character->MasterID() == kHero) continue;
        if (std::ranges::find(seen, character->MasterID()) != seen.end()) continue;
        return character;
    }
    return nullptr;
}

void CharacterGetPopup::Describe(yk::Type<CharacterGetPopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Inject(&CharacterGetPopup::_systemDataEntity)
        .Inject(&CharacterGetPopup::_masterDbEntity)
        .Inject(&CharacterGetPopup::_userCharacterListEntity)
        .Inject(&CharacterGetPopup::_userEquipmentListEntity)
        .Method("OnTapYes", &CharacterGetPopup::OnTapYes)
        .Method("RigSetWait", &CharacterGetPopup::RigSetWait)
        .Method("RigSetAnimAttack01", &CharacterGetPopup::RigSetAnimAttack01);
}

CharacterGetPopup* CharacterGetPopup::OpenFor(std::shared_ptr<userdata::UserCharacterEntity> character) {
    auto* popup = EngineUtility::Instantiate<CharacterGetPopup>(nullptr, std::string_view(kTemplate));
    if (!popup) throw std::runtime_error(std::string("no template ") + kTemplate);
    popup->SetData(std::move(character));
    PopupManager::Open(popup, false, true).Subscribe();
    return popup;
}

void CharacterGetPopup::Start() {
    _newCharacterFlag = true;
    LoadPreviewRig();
}

void CharacterGetPopup::LoadPreviewRig() {
    const auto db = _masterDbEntity->DB();
    if (!_data || !db) return;
    _sdCharacter =
        collection::LoadPreviewRig(*db, *_userEquipmentListEntity, *_data, {.suffix = "_fall", .loop = false});
    if (!_sdCharacter) return;
    // Once the fall has played the model idles.
    auto entry = _sdCharacter->SetAnimation(AnimationName(_data->MasterID(), "_fall"), false);
    // The listener holds a Ref and tests it, because the window may be gone by the time the fall
    // completes.
    yk::Ref<CharacterGetPopup> self = this;
    if (entry)
        entry->complete.AddListener([self](const auto&) {
            if (self) self->RigSetWait();
        });
}

void CharacterGetPopup::LoadPreviewPartyLeaderRig() {
    // From here on _data is the leader, not the new character, so RigSetWait and
    // RigSetAnimAttack01 build their animation names from the leader's master id.
    _data = PartyLeader();
    const auto db = _masterDbEntity->DB();
    if (!_data || !db) {
        yk::Log::Warning("no party leader to show after the new characters");
        return;
    }
    _sdCharacter = collection::LoadPreviewRig(*db, *_userEquipmentListEntity, *_data);
}

void CharacterGetPopup::OnTapYes() {
    auto& seen = _systemDataEntity->SystemData()->AlreadySeenGetCharacterIDs;
    if (!seen) seen.emplace();
    if (_newCharacterFlag)
        if (auto next = NextUnseenCharacter(*_userCharacterListEntity, *seen)) {
            // Clearing the flag lets this window open at most one successor, even if it is
            // confirmed again before it has closed. The id is recorded before OpenFor, which takes
            // over the pointer, and so that the successor's own search passes over this character.
            _newCharacterFlag = false;
            seen->push_back(next->MasterID());
            OpenFor(std::move(next));
        }
    LoadPreviewPartyLeaderRig();
    DeleteOnClose = true;
    Close(true).Subscribe();
}

void CharacterGetPopup::RigSetWait() {
    if (_sdCharacter && _data) _sdCharacter->SetAnimation(AnimationName(_data->MasterID(), "_wait01"), true);
}

void CharacterGetPopup::RigSetAnimAttack01() {
    if (_sdCharacter && _data) _sdCharacter->SetAnimation(AnimationName(_data->MasterID(), "_attack01"), false);
}

}  // namespace collection
