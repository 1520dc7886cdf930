// Treasure boxes dropped by fallen enemies: queued one a frame, recorded (at most four a stage), popped out, shown
// with the aura of their rank, then flown to the player and collected.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/world/actors/pools.h"
#include "engine/world/range_codec.h"
#include "platform/animation/animator.h"
#include "platform/assets/template.h"
#include "platform/audio/audio_clip.h"
#include "platform/physics/collider_2d.h"

namespace yk {
class Collider2D;
class Rigidbody2D;
}  // namespace yk

namespace TorvaneEngine {

struct TreasureDropInfo {
    explicit TreasureDropInfo(std::int32_t treasureID) : TreasureID(treasureID) {}
    std::int32_t TreasureID;
};

class ILootHandler {
public:
    virtual ~ILootHandler() = default;
    virtual void Drop(const TreasureDropInfo& info, glm::vec2 position) = 0;
};

/// Spawns queued drops, one a frame in arrival order, and sleeps while nothing waits.
class TreasureDropHandler final : public yk::Component {
public:
    static void Describe(yk::Type<TreasureDropHandler>& type) {
        type.Field("_treasure", &TreasureDropHandler::_treasure);
    }
    void Drop(const TreasureDropInfo& info, glm::vec2 position);
    std::size_t Pending() const { return _spliceDrop.size(); }

    void Awake() override;
    void Update() override;

private:
    struct SpliceInfo {
        TreasureDropInfo DropInfo;
        glm::vec2 Position;
    };
    void Spawn(const SpliceInfo& drop);

    yk::TemplateRef _treasure;
    std::vector<SpliceInfo> _spliceDrop;
};

class LootHandler final : public yk::Component, public ILootHandler {
public:
    static void Describe(yk::Type<LootHandler>& type) {
        type.Field("_treasureDropHandler", &LootHandler::_treasureDropHandler);
    }
    void Drop(const TreasureDropInfo& info, glm::vec2 position) override;

private:
    yk::Ref<TreasureDropHandler> _treasureDropHandler;
};

class Loot : public PoolableObject {};

/// A dropped treasure box. Its rank (0 to 4) comes from the treasure id; it homes on the player from one second
/// after it started and is collected within 2.3 units.
class TreasureLoot final : public Loot {
public:
    static void Describe(yk::Type<TreasureLoot>& type);

    static int RankIndexOf(std::int32_t treasureID);
    void SetTreasureRankID(std::int32_t id) { _treasureRankID = id; }
    std::int32_t TreasureRankID() const { return _treasureRankID; }
    int TreasureIndex() const { return _treasureIndex; }
    bool HomingStarted() const { return _homingStart; }
    bool Collected() const { return !_getFlag; }
    std::int32_t TreasureID = 0;

    void SpawnAt(glm::vec2 position, float rotation) override;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    yk::Routine HomingStart();
    yk::Routine DestroyLater();
    void Collect();

    yk::TemplateRef _fxPrefab;
    std::vector<yk::Ref<yk::GameObject>> _treasureAuraOb;
    std::shared_ptr<audio::AudioClip> _treasureGetSE;
    std::vector<std::shared_ptr<audio::AudioClip>> _treasurePopupSE;
    OrvLib::Modules::RangeFloat _popVelocityX{2, 4};
    OrvLib::Modules::RangeFloat _popVelocityY{6, 9};
    yk::Ref<yk::Rigidbody2D> _rigidbody;
    yk::Ref<yk::Collider2D> _collider;
    bool _getFlag = true;
    int _treasureIndex = 0;
    yk::Ref<yk::anim::Animator> _treasureRankAnimController;
    std::int32_t _treasureRankID = 0;
    bool _homingStart = false;
};

/// Plays a sound through the game's sound front, when there is one.
void PlaySe(const std::shared_ptr<audio::AudioClip>& clip);

}  // namespace TorvaneEngine
