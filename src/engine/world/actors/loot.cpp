/*
 * Turns a drop request into a treasure box that pops up, flies to the player and is collected.
 * LootHandler passes requests to TreasureDropHandler, whose enabled flag follows its queue: Drop
 * switches it on and Update switches it off once nothing waits. Spawn gives the box its treasure
 * id before launching it, because Start derives the rank, aura and popup sound from that id. From
 * then on two flags steer the box: _homingStart lets Update move it, and _getFlag stops it after
 * collection.
 */
#include "engine/world/actors/loot.h"

#include <cmath>

#include "engine/world/actors/player_link.h"
#include "engine/world/gameplay_system.h"
#include "framework/sound/novel_sound_manager.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/os/random.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/rigidbody_2d.h"
#include "shell/core/game_manager.h"

namespace TorvaneEngine {
namespace {

constexpr std::size_t kRecordedDrops = 4;
constexpr float kHomingDelay = 1;
constexpr float kHomingSpeed = 15;
constexpr float kCollectDistance = 2.3f;
constexpr float kDestroyDelay = 1;

}  // namespace

// A null clip, or no sound manager to play it, means silence, so callers pass clips unchecked.
void PlaySe(const std::shared_ptr<audio::AudioClip>& clip) {
    if (!clip) return;
    auto* manager = GameManager::Instance();
    auto* sound = manager ? manager->SoundManager() : nullptr;
    if (sound) sound->PlaySe(clip, false, "");
}

void LootHandler::Drop(const TreasureDropInfo& info, glm::vec2 position) {
    if (_treasureDropHandler) _treasureDropHandler->Drop(info, position);
}

void TreasureDropHandler::Awake() {
    _spliceDrop.clear();
    SetEnabled(false);
}

void TreasureDropHandler::Drop(const TreasureDropInfo& info, glm::vec2 position) {
    _spliceDrop.push_back({TreasureDropInfo(info.TreasureID), position});
    SetEnabled(true);
}

void TreasureDropHandler::Update() {
    if (!_spliceDrop.empty()) {
        // Taken as a copy, since the erase below would leave a reference pointing at a removed
        // element.
        SpliceInfo drop = _spliceDrop.front();
        _spliceDrop.erase(_spliceDrop.begin());
        Spawn(drop);
    }
    SetEnabled(!_spliceDrop.empty());
}

// Prefers a parked box from the pool and falls back to the template. If neither yields one the
// drop is lost, as Update has already taken it off the queue.
void TreasureDropHandler::Spawn(const SpliceInfo& drop) {
    TreasureLoot* box = nullptr;
    if (auto* pools = GameSystem::PoolManager())
        box = pools->GetOrCreatePool<PoolableObjectPool>().Retrieve<TreasureLoot>();
    if (!box) {
        auto node = _treasure ? _treasure.Get() : nullptr;
        if (!node) return;
        yk::InstantiateOptions options;
        options.position = glm::vec3(drop.Position, 0.0f);
        yk::GameObject* object = yk::Instantiate(*node, options);
        box = object ? object->GetComponentInChildren<TreasureLoot>(true) : nullptr;
        if (!box) return;
    }
    box->SetTreasureRankID(drop.DropInfo.TreasureID);
    // Only the record is capped: a fifth box still appears, but its id is not added.
    if (GameplaySystem::DropTreasureIDs.size() < kRecordedDrops)
        GameplaySystem::DropTreasureIDs.push_back(drop.DropInfo.TreasureID);
    box->SpawnAt(drop.Position, 0);
}

void TreasureLoot::Describe(yk::Type<TreasureLoot>& type) {
    type.Field("_fxPrefab", &TreasureLoot::_fxPrefab)
        .Field("_treasureAuraOb", &TreasureLoot::_treasureAuraOb)
        .Field("_treasureGetSE", &TreasureLoot::_treasureGetSE)
        .Field("_treasurePopupSE", &TreasureLoot::_treasurePopupSE)
        .Field("_popVelocityX", &TreasureLoot::_popVelocityX)
        .Field("_popVelocityY", &TreasureLoot::_popVelocityY);
}

// Maps id ranges to a rank, so 10003 gives 1 and 30001 gives 3. Ids in the gaps, such as 11 or
// 10009, fall through to rank 0.
int TreasureLoot::RankIndexOf(std::int32_t id) {
    if (id >= 1 && id <= 10) return 0;
    if (id >= 10001 && id <= 10008) return 1;
    if (id >= 20001 && id <= 20007) return 2;
    if (id == 30001) return 3;
    if (id == 40001) return 4;
    return 0;
}

void TreasureLoot::Awake() {
    _rigidbody = yk::Ref<yk::Rigidbody2D>(Owner().GetComponent<yk::Rigidbody2D>());
    _collider = yk::Ref<yk::Collider2D>(Owner().GetComponentInChildren<yk::Collider2D>(true));
    _treasureRankAnimController = yk::Ref<yk::anim::Animator>(Owner().GetComponentInChildren<yk::anim::Animator>(true));
    _getFlag = true;
}

void TreasureLoot::SpawnAt(glm::vec2 position, float rotation) {
    GetTransform().SetPosition({position, 0.0f});
    GetTransform().SetLocalEulerAngles({0.0f, 0.0f, rotation});
    const float sign = yk::Random::Shared().Range(0, 2) == 0 ? -1.0f : 1.0f;
    const glm::vec2 right = glm::vec2(GetTransform().Right());
    const glm::vec2 up = glm::vec2(GetTransform().Up());
    // The throw follows the box's own axes. Unrotated, with sign -1 and generated values 3 and 7,
    // the impulse is (-3, 7).
    const glm::vec2 impulse =
        right * sign * _popVelocityX.GenerateRandomValue() + up * _popVelocityY.GenerateRandomValue();
    if (_rigidbody) {
        // Old motion is cleared first, so that the impulse alone decides the launch.
        _rigidbody->SetVelocity(glm::vec2(0.0f));
        _rigidbody->AddImpulse(impulse);
    }
    if (_collider) _collider->SetTrigger(true);
}

void TreasureLoot::Start() {
    _treasureIndex = RankIndexOf(_treasureRankID);
    if (_treasureRankAnimController) _treasureRankAnimController->SetInteger("TreasureAnimIndex", _treasureIndex);
    const auto index = static_cast<std::size_t>(_treasureIndex);
    // The aura and sound lists are checked separately, so a rank beyond the end of either just
    // goes without that part.
    if (index < _treasureAuraOb.size() && _treasureAuraOb[index]) _treasureAuraOb[index]->SetActive(true);
    if (index < _treasurePopupSE.size()) PlaySe(_treasurePopupSE[index]);
    StartRoutine(HomingStart());
}

yk::Routine TreasureLoot::HomingStart() {
    co_await yk::WaitForSeconds{kHomingDelay};
    _homingStart = true;
}

void TreasureLoot::Update() {
    // The first flag leaves the box to its launch impulse during the delay; the second holds it
    // still between collection and destruction.
    if (!_homingStart || !_getFlag) return;
    auto* players = GameplaySystem::PlayerManager();
    auto* player = players ? dynamic_cast<yk::Component*>(players->Player()) : nullptr;
    if (!player) return;
    const glm::vec3 target = player->GetTransform().Position();
    glm::vec3 position = GetTransform().Position();
    const glm::vec3 towards = target - position;
    const float step = kHomingSpeed * yk::Runtime::Current().Time().deltaTime;
    const float distance = glm::length(towards);
    // Landing on the target when it is within one step prevents overshoot, and also avoids
    // dividing by a zero distance. At a delta of 0.02 the step is 0.3: from 10 units away the box
    // moves 0.3, from 0.2 away it lands exactly.
    position = distance <= step ? target : position + towards / distance * step;
    GetTransform().SetPosition(position);
    if (glm::length(glm::vec2(target) - glm::vec2(position)) <= kCollectDistance) Collect();
}

void TreasureLoot::Collect() {
    // Cleared first so that later updates cannot collect the box again while DestroyLater waits.
    _getFlag = false;
    PlaySe(_treasureGetSE);
    if (auto* effects = GameplaySystem::FXManager()) effects->InstantiateFX(_fxPrefab, GetTransform().Position());
    StartRoutine(DestroyLater());
}

yk::Routine TreasureLoot::DestroyLater() {
    co_await yk::WaitForSeconds{kDestroyDelay};
    DestroyItem();
}

YK_COMPONENT(TreasureDropHandler)
YK_COMPONENT(LootHandler)
YK_COMPONENT(TreasureLoot)

}  // namespace TorvaneEngine
