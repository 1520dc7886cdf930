/*
 * Fills two sets of static handles, one for the stage hub and one for the smaller game hub, and
 * answers the static accessors from them. Each hub's `Awake` takes what it finds under its own
 * owner, so the accessors have nothing to give before the first one has run. Pausing and resuming
 * set the engine time scale, the player's input and the flag together, and resuming asks the
 * player's status state before it gives input back.
 */
#include "engine/world/gameplay_system.h"

#include "engine/world/actors/loot.h"
#include "engine/world/actors/player_link.h"
#include "engine/world/actors/pools.h"
#include "engine/world/cinema.h"
#include "engine/world/combat/combat_manager.h"
#include "engine/world/combat/status_effect.h"
#include "engine/world/database.h"
#include "engine/world/world.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/physics/physics_2d.h"

namespace TorvaneEngine {
namespace {

struct Hub {
    yk::Ref<ICombatManager> combatManager;
    yk::Ref<IPoolManager> poolManager;
    yk::Ref<IFXManager> fxManager;
    yk::Ref<IDatabaseManager> databaseManager;
    yk::Ref<ICinema> cinema;
    // Held as the concrete class because one object answers three accessors: `World()`, `Time()`
    // and `WorldModule()`.
    yk::Ref<TorvaneEngine::World> world;
    yk::Ref<IPlayerManager> playerManager;
    yk::Ref<ILootHandler> lootHandler;
    yk::Ref<yk::GameObject> enemyHealthUI;
};
Hub hub;

struct SmallHub {
    yk::Ref<GameSettings> settings;
    yk::Ref<GameDataManager> dataManager;
    yk::Ref<IPoolManager> poolManager;
};
SmallHub smallHub;

// Searches by the concrete `Module` and keeps it as the interface `As`. The cast is resolved at
// compile time, so `Module` must be fully defined here; a null result stays null.
template <class Module, class As>
yk::Ref<As> Find(const yk::GameObject& root) {
    return yk::Ref<As>(static_cast<As*>(root.GetComponentInChildren<Module>(true)));
}

}  // namespace

void GameplaySystem::Describe(yk::Type<GameplaySystem>& type) {
    type.Field("_enemyHealthUI", &GameplaySystem::_enemyHealthUI).ExecutionOrder(-900);
}

ICombatManager* GameplaySystem::CombatManager() {
    return hub.combatManager.Get();
}
IPoolManager* GameplaySystem::PoolManager() {
    return hub.poolManager.Get();
}
IFXManager* GameplaySystem::FXManager() {
    return hub.fxManager.Get();
}
IDatabaseManager* GameplaySystem::DatabaseManager() {
    return hub.databaseManager.Get();
}
ICinema* GameplaySystem::Cinema() {
    return hub.cinema.Get();
}
IWorld* GameplaySystem::World() {
    return hub.world.Get();
}
ITime* GameplaySystem::Time() {
    return hub.world.Get();
}
TorvaneEngine::World* GameplaySystem::WorldModule() {
    return hub.world.Get();
}
IPlayerManager* GameplaySystem::PlayerManager() {
    return hub.playerManager.Get();
}
ILootHandler* GameplaySystem::LootHandler() {
    return hub.lootHandler.Get();
}
yk::GameObject* GameplaySystem::EnemyHealthUI() {
    return hub.enemyHealthUI.Get();
}

void GameplaySystem::Awake() {
    // Saved before any module is initialized, so the matrix that `OnDestroy` puts back does not
    // include changes they make.
    _layerMatrix = yk::Physics2D::LayerMatrix();
    const yk::GameObject& root = Owner();
    hub.combatManager = Find<TorvaneEngine::CombatManager, ICombatManager>(root);
    hub.poolManager = Find<TorvaneEngine::PoolManager, IPoolManager>(root);
    hub.fxManager = Find<TorvaneEngine::FXManager, IFXManager>(root);
    hub.databaseManager = Find<TorvaneEngine::DatabaseManager, IDatabaseManager>(root);
    hub.cinema = Find<TorvaneEngine::Cinema, ICinema>(root);
    hub.world = Find<TorvaneEngine::World, TorvaneEngine::World>(root);
    hub.playerManager = yk::Ref<IPlayerManager>(root.GetComponentInChildren<IPlayerManager>(true));
    _modules.clear();
    for (auto* module : root.GetComponentsInChildren<IGameplaySystemModule>(true)) _modules.emplace_back(module);
    hub.lootHandler = Find<TorvaneEngine::LootHandler, ILootHandler>(root);
    // Runs after the module handles above are set, so an `Initialize` can reach the other modules
    // through the accessors; `EnemyHealthUI()` is not yet updated at this point.
    for (auto* module : root.GetComponentsInChildren<IGameplayInitializable>(true)) module->Initialize();
    hub.enemyHealthUI = _enemyHealthUI;
    if (_enemyHealthUI) _enemyHealthUI->SetActive(false);
    // Zeroed last, so anything counted while the modules initialize is dropped.
    PlayerDeathCount = PlayerDamageCount = PlayerSkillCount = PlayerTrapHitCount = PlayerStatusEffectCount = 0;
}

void GameplaySystem::Start() {
    // Only the flag changes; time scale and input stay as they are until `PauseGame` or
    // `ResumeGame` is called.
    IsGamePaused = true;
}

void GameplaySystem::OnDestroy() {
    if (yk::Runtime::Exists()) yk::Runtime::Current().SetTimeScale(1);
    yk::Physics2D::SetLayerMatrix(_layerMatrix);
}

void GameplaySystem::PauseGame() {
    yk::Runtime::Current().SetTimeScale(0);
    if (auto* players = PlayerManager())
        if (auto* input = players->InputComponent()) input->SetEnabled(false);
    IsGamePaused = true;
}

void GameplaySystem::ResumeGame() {
    yk::Runtime::Current().SetTimeScale(1);
    if (auto* players = PlayerManager()) {
        bool paralysed = false;
        // The cast gives null for a missing player as well as for one that takes no status
        // effects; both, like a receiver without a state, count as not paralysed.
        if (auto* receiver = dynamic_cast<IStatusReciever*>(players->Player()))
            if (auto* state = receiver->StatusEffectState())
                paralysed = state->IsInflictedWith(StatusEffectType::Paralysis);
        // A paralysed player's input is left as it stands, not switched off here; time and the
        // flag still resume.
        if (!paralysed)
            if (auto* input = players->InputComponent()) input->SetEnabled(true);
    }
    IsGamePaused = false;
}

void GameSystem::Describe(yk::Type<GameSystem>& type) {
    type.ExecutionOrder(-1100);
}

void GameSystem::Awake() {
    smallHub.settings = yk::Ref<GameSettings>(Owner().GetComponentInChildren<GameSettings>(true));
    smallHub.dataManager = yk::Ref<GameDataManager>(Owner().GetComponentInChildren<GameDataManager>(true));
    // Looks under this object, not the stage hub's, so the two `PoolManager()` accessors can give
    // different pools.
    smallHub.poolManager = Find<TorvaneEngine::PoolManager, IPoolManager>(Owner());
}

GameSettings* GameSystem::Settings() {
    return smallHub.settings.Get();
}
GameDataManager* GameSystem::DataManager() {
    return smallHub.dataManager.Get();
}
IPoolManager* GameSystem::PoolManager() {
    return smallHub.poolManager.Get();
}
bool GameSystem::ShowDamageValues() {
    auto* settings = Settings();
    return !settings || settings->Gameplay.ShowDamageValues;
}

RelativeDirection GameplayUtility::GetRelativeDirection(HorizontalDirection sourceFacing, glm::vec2 sourcePosition,
                                                        glm::vec2 target) {
    // Source at x 5, target at x 3: `smaller` is true, so facing left gives `Front` and facing
    // right gives `Back`. With both at 5 it is false and the two answers swap.
    const bool smaller = target.x < sourcePosition.x;
    if (sourceFacing == HorizontalDirection::Left) return smaller ? RelativeDirection::Front : RelativeDirection::Back;
    return smaller ? RelativeDirection::Back : RelativeDirection::Front;
}

bool GameplayUtility::IsFacingTarget(HorizontalDirection sourceFacing, glm::vec2 sourcePosition, glm::vec2 target) {
    return GetRelativeDirection(sourceFacing, sourcePosition, target) == RelativeDirection::Front;
}

YK_COMPONENT(GameplaySystem)
YK_COMPONENT(GameSettings)
YK_COMPONENT(GameDataManager)
YK_COMPONENT(GameSystem)

}  // namespace TorvaneEngine
