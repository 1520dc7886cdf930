// Treats every particle system on its object and below as one effect: starts them together, steps them itself each
// frame (on scaled or unscaled time), finds the end (no particle left, or a fixed life time), then stops, deletes or
// hides the object and reports the end. It also offsets the sorting order of every renderer below it (the particle
// systems' and any other) from the renderer's own.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "framework/util/singleton.h"
#include "platform/animation/particle_system.h"
#include "platform/async/observable.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"
#include "platform/stage/world_view.h"

namespace OrvLib::Modules::Particle {

enum class States : std::int32_t { Play = 0, Pause = 1, Stop = 2 };
enum class EndActionTypes : std::int32_t { None = 0, Destroy = 1, Deactivate = 2, Loop = 3 };
enum class LifcycleTypes : std::int32_t { ParticleSystem = 0, Manual = 1 };
std::span<const std::pair<EndActionTypes, const char*>> EnumNames(EndActionTypes);
std::span<const std::pair<LifcycleTypes, const char*>> EnumNames(LifcycleTypes);

class ParticlePlayer : public yk::Component {
public:
    /// A particle system draws its own particles: it is its renderer too.
    struct ParticleSystemInfo {
        yk::Ref<yk::anim::ParticleSystem> ParticleSystem;
        float DefaultSpeed = 1;
    };
    /// Any renderer below the player: a component that draws in the world with a sorting layer and order.
    struct RendererSortingInfo {
        yk::Ref<yk::Component> Renderer;
        std::optional<int> SortingOrder;
        /// None once the renderer is gone.
        yk::stage::IWorldRenderer* Get() const {
            return Renderer ? dynamic_cast<yk::stage::IWorldRenderer*>(Renderer.Get()) : nullptr;
        }
    };

    static void Describe(yk::Type<ParticlePlayer>& type);

    States State() const { return _currentState; }
    float CurrentTime() const { return _currentTime; }
    bool IsInitialized() const { return _isInitialized; }
    int SortingLayer() const { return _sortingLayer; }
    void SetSortingLayer(int layer);
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order);
    EndActionTypes EndActionType() const { return _endActionType; }
    void SetEndActionType(EndActionTypes type) { _endActionType = type; }
    bool Pause() const { return _currentState == States::Pause; }
    /// Writing the value it already has does nothing.
    void SetPause(bool pause);
    float SpeedRate() const { return _speedRate; }
    void SetSpeedRate(float rate);
    void SetLifecycle(LifcycleTypes type, float lifeTime) {
        _lifecycleType = type;
        _lifeTime = lifeTime;
    }
    void SetIgnoreTimeScale(bool ignore) { _ignoreTimeScale = ignore; }
    void SetActivateOnPlay(bool activate) { _activateOnPlay = activate; }

    virtual void Initialize();
    /// Shared while a play runs (unless restarted): one unit and completion at its end.
    yk::Observable<yk::Unit> Play(bool restart);
    void Stop(bool immediate, bool clear);
    void Clear();
    yk::Observable<ParticlePlayer*> OnEndAsObservable();
    bool IsAlive() const;
    void RevertOriginSortingOrder() { ApplySortingOrder(_sortingOrder, 0); }
    void CollectContents();
    /// While playing: applies the toggles of the playing and paused flags and adds `time` to the running time.
    void FrameUpdate(float time);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTransformChildrenChanged() override { CollectContents(); }

private:
    static yk::Routine Playing(yk::Ref<ParticlePlayer> self);
    void ResetContents();
    void ApplySortingLayer(int layer);
    void ApplySortingOrder(int oldOffset, int newOffset);
    void ApplySpeedRate();
    void SetState(States state);
    void UpdateState();
    void EndAction();
    void FinishStop(bool clear);
    void RunOwnPlay();
    bool ParticleCheck() const;

    bool _activateOnPlay = false;
    EndActionTypes _endActionType = EndActionTypes::None;
    int _sortingLayer = 0;
    bool _ignoreTimeScale = false;
    LifcycleTypes _lifecycleType = LifcycleTypes::ParticleSystem;
    int _sortingOrder = 0;
    bool _play = false, _pause = false;
    float _lifeTime = 0;
    States _currentState = States::Stop;
    float _currentTime = 0;
    std::optional<States> _prevState;
    float _speedRate = 1;
    std::vector<ParticleSystemInfo> _particleSystems;
    std::vector<RendererSortingInfo> _renderers;
    std::unique_ptr<yk::Subject<ParticlePlayer*>> _onEnd;
    bool _played = false, _paused = false;
    std::optional<yk::Observable<yk::Unit>> _playObservable;
    yk::Subscription _playDisposable;
    Extensions::Behaviour::LifetimeDisposable _disposable;
    bool _isInitialized = false;
    bool _pendingStop = false;
    bool _pendingClear = false;
};

}  // namespace OrvLib::Modules::Particle
