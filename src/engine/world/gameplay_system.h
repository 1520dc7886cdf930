// The hub of one action stage: its modules, reached by everyone through static accessors, and the battle counters
// from which the battle decides its missions.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/world/combat/combat_records.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"

namespace TorvaneEngine {

class ICombatManager;
class IPoolManager;
class IFXManager;
class IDatabaseManager;
class ICinema;
class IWorld;
class ITime;
class IPlayerManager;
class ILootHandler;
class World;
class GameSettings;
class GameDataManager;

/// Carried by every module of the hub.
class IGameplaySystemModule {
public:
    virtual ~IGameplaySystemModule() = default;
};

/// A module with start-up work; the hub calls it once, when it wakes.
class IGameplayInitializable {
public:
    virtual ~IGameplayInitializable() = default;
    virtual void Initialize() = 0;
};

/// The stage's hub, on the root of its system object. When it wakes it takes the first of each module among its
/// children (the combat manager, pools, effects, databases, cinema, world, party and loot), starts the modules that
/// need it, hides the enemy health bar and zeroes the counters. The statics outlive it and hold checked handles: a
/// module that is gone reads as none. When it is destroyed it puts the engine's time scale back to 1 and the layer
/// matrix back to what it was when it woke, so that nothing of a left stage (a pause, an ignored layer pair) stays.
/// It wakes after `GameSystem`, `PoolManager` and `World` and before the other modules.
class GameplaySystem final : public yk::Component {
public:
    static void Describe(yk::Type<GameplaySystem>& type);

    static ICombatManager* CombatManager();
    static IPoolManager* PoolManager();
    static IFXManager* FXManager();
    static IDatabaseManager* DatabaseManager();
    static ICinema* Cinema();
    static IWorld* World();
    static ITime* Time();
    static IPlayerManager* PlayerManager();
    static ILootHandler* LootHandler();
    /// The world module itself (its registries and step), for tests and tools.
    static TorvaneEngine::World* WorldModule();

    /// The enemy health bar, or none.
    static yk::GameObject* EnemyHealthUI();

    /// Starts true when the hub starts; pauses are not counted.
    static inline bool IsGamePaused = false;
    /// 0: by the goal; 1: when no enemy is left; 2: when no boss is left.
    static inline std::uint8_t StageClearType = 0;
    static inline std::int32_t PlayerDeathCount = 0;
    static inline std::int32_t PlayerDamageCount = 0;
    static inline std::int32_t PlayerSkillCount = 0;
    static inline std::int32_t PlayerTrapHitCount = 0;
    static inline std::int32_t PlayerStatusEffectCount = 0;
    /// The treasures dropped in this stage, in drop order; at most four are recorded.
    static inline std::vector<std::int32_t> DropTreasureIDs;

    /// Engine time scale 0 and input off.
    static void PauseGame();
    /// Engine time scale 1, and input on unless the current character is paralysed.
    static void ResumeGame();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    yk::Ref<yk::GameObject> _enemyHealthUI;
    std::array<std::uint32_t, 32> _layerMatrix{};
    std::vector<yk::Ref<IGameplaySystemModule>> _modules;
};

/// Game-wide switches of a stage.
struct GameplaySettings {
    bool ShowDamageValues = true;
    bool ShowEnemyHealth = false;
    static void Describe(yk::Type<GameplaySettings>& type) {
        type.Field("ShowDamageValues", &GameplaySettings::ShowDamageValues)
            .Field("ShowEnemyHealth", &GameplaySettings::ShowEnemyHealth);
    }
};

class GameSettings final : public yk::Component {
public:
    static void Describe(yk::Type<GameSettings>& type) { type.Field("Gameplay", &GameSettings::Gameplay); }
    GameplaySettings Gameplay;
};

/// The data manager of a stage; it holds nothing of its own.
class GameDataManager final : public yk::Component {};

/// The smaller hub: game settings, data manager and the pool manager, taken from its children when it wakes.
class GameSystem final : public yk::Component {
public:
    static void Describe(yk::Type<GameSystem>& type);
    static GameSettings* Settings();
    static GameDataManager* DataManager();
    static IPoolManager* PoolManager();
    /// Whether damage numbers are shown: when no settings exist, or they say so.
    static bool ShowDamageValues();

    void Awake() override;
};

namespace GameplayUtility {
/// Only x counts. Equal x is `Front` for a source facing right and `Back` for one facing left.
RelativeDirection GetRelativeDirection(HorizontalDirection sourceFacing, glm::vec2 sourcePosition, glm::vec2 target);
bool IsFacingTarget(HorizontalDirection sourceFacing, glm::vec2 sourcePosition, glm::vec2 target);
}  // namespace GameplayUtility

namespace TorvaneUtility {
template <class T, class U>
bool HasInterface(U* instance) {
    return dynamic_cast<T*>(instance) != nullptr;
}
}  // namespace TorvaneUtility

}  // namespace TorvaneEngine
