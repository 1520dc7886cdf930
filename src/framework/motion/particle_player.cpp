/*
 * Runs a group of particle systems as one play. CollectContents lists the systems and renderers
 * below the object with their own speeds and orders, and Play wraps the Playing coroutine in a
 * stream its subscribers share. Each pass of Playing resets the contents, enters the Play state
 * and steps the systems frame by frame until the life time or the particles run out; EndAction
 * then closes the play through FinishStop. Callers reach a running coroutine through
 * _currentState, which it reads again on each frame. Initialize has to come first: without it Stop
 * does nothing and Playing skips its frame loop.
 */
#include "framework/motion/particle_player.h"

#include "framework/debug.h"
#include "framework/runtime/stream_routines.h"
#include "framework/util/engine_utility.h"
#include "platform/objects/runtime.h"

namespace OrvLib::Modules::Particle {

using Extensions::Utility::EngineUtility;

YK_COMPONENT(ParticlePlayer)

std::span<const std::pair<EndActionTypes, const char*>> EnumNames(EndActionTypes) {
    // Static storage keeps the returned span valid after the call. The argument only selects the
    // overload by its type; its value is not read.
    static constexpr std::pair<EndActionTypes, const char*> names[] = {{EndActionTypes::None, "None"},
                                                                       {EndActionTypes::Destroy, "Destroy"},
                                                                       {EndActionTypes::Deactivate, "Deactivate"},
                                                                       {EndActionTypes::Loop, "Loop"}};
    return names;
}

std::span<const std::pair<LifcycleTypes, const char*>> EnumNames(LifcycleTypes) {
    static constexpr std::pair<LifcycleTypes, const char*> names[] = {{LifcycleTypes::ParticleSystem, "ParticleSystem"},
                                                                      {LifcycleTypes::Manual, "Manual"}};
    return names;
}

void ParticlePlayer::Describe(yk::Type<ParticlePlayer>& type) {
    // Writes through these member pointers bypass the setters, so an order set this way reaches a
    // renderer when CollectContents first picks it up.
    type.Field("_activateOnPlay", &ParticlePlayer::_activateOnPlay)
        .Field("_endActionType", &ParticlePlayer::_endActionType)
        .Field("_sortingLayer", &ParticlePlayer::_sortingLayer)
        .Field("_ignoreTimeScale", &ParticlePlayer::_ignoreTimeScale)
        .Field("_lifecycleType", &ParticlePlayer::_lifecycleType)
        .Field("_sortingOrder", &ParticlePlayer::_sortingOrder)
        .Field("_lifeTime", &ParticlePlayer::_lifeTime);
}

// ---- contents and sorting ----

void ParticlePlayer::Initialize() {
    if (_isInitialized) return;
    // The systems must be listed before ResetContents, which walks that list. The flag is set
    // last, and until then Stop returns at once.
    CollectContents();
    ResetContents();
    _isInitialized = true;
}

void ParticlePlayer::CollectContents() {
    // Systems and renderers collected before keep their recorded bases: their current speed and order are already
    // scaled and shifted.
    std::vector<ParticleSystemInfo> systems;
    for (auto* system : Owner().GetComponentsInChildren<yk::anim::ParticleSystem>(true)) {
        yk::Ref<yk::anim::ParticleSystem> ref(system);
        auto known = std::ranges::find_if(_particleSystems, [&](auto& i) { return i.ParticleSystem == ref; });
        systems.push_back(known != _particleSystems.end() ? *known
                                                          : ParticleSystemInfo{ref, system->SimulationSpeed()});
    }
    std::vector<RendererSortingInfo> renderers;
    for (auto* renderer : Owner().GetComponentsInChildren<yk::stage::IWorldRenderer>(true)) {
        // The list holds references to components, so a renderer that is not one cannot be tracked
        // and is left out.
        auto* component = dynamic_cast<yk::Component*>(renderer);
        if (!component) continue;
        yk::Ref<yk::Component> ref(component);
        auto seen = std::ranges::find_if(_renderers, [&](auto& r) { return r.Renderer == ref; });
        bool isNew = seen == _renderers.end();
        renderers.push_back(isNew ? RendererSortingInfo{ref, renderer->SortingOrder()} : *seen);
        // The offset goes on once, when a renderer is first seen: with its own order 3 and an
        // offset of 10 it records 3 and shows 13. Collecting again after a child change finds it
        // in the old list and leaves it at 13 instead of raising it to 23.
        if (isNew) renderer->SetSortingOrder(renderer->SortingOrder() + _sortingOrder);
    }
    // Replaced only now, since both loops look up known entries in the old lists. Components no
    // longer below the object drop out here.
    _particleSystems = std::move(systems);
    _renderers = std::move(renderers);
    ApplySortingLayer(_sortingLayer);
}

void ParticlePlayer::ResetContents() {
    _currentTime = 0;
    _prevState.reset();
    _play = _pause = _played = _paused = false;
    SetState(States::Stop);
    for (auto& info : _particleSystems)
        if (auto* system = info.ParticleSystem.Get()) {
            system->SetEmissionEnabled(true);
            // Takes back any speed rate, so that a later ApplySpeedRate multiplies the system's
            // own speed.
            system->SetSimulationSpeed(info.DefaultSpeed);
            system->Simulate(0, true);
        }
}

void ParticlePlayer::ApplySortingLayer(int layer) {
    for (auto& info : _renderers)
        if (auto* renderer = info.Get()) renderer->SetSortingLayer(layer);
}

// Moves each renderer from one offset to another around its recorded base. An order that is not
// base plus old offset was changed from outside and becomes the new base: with base 3 and old
// offset 10, a renderer at 13 keeps base 3, while one found at 20 gets base 20 and ends at 20 plus
// the new offset.
void ParticlePlayer::ApplySortingOrder(int oldOffset, int newOffset) {
    for (auto& info : _renderers) {
        auto* renderer = info.Get();
        if (!renderer) continue;
        if (!info.SortingOrder || renderer->SortingOrder() != *info.SortingOrder + oldOffset)
            info.SortingOrder = renderer->SortingOrder();
        renderer->SetSortingOrder(*info.SortingOrder + newOffset);
    }
}

void ParticlePlayer::SetSortingLayer(int layer) {
    if (layer == _sortingLayer) return;
    _sortingLayer = layer;
    ApplySortingLayer(layer);
}

void ParticlePlayer::SetSortingOrder(int order) {
    if (order == _sortingOrder) return;
    // The old offset is still needed to tell the player's own shift from an outside change.
    int old = std::exchange(_sortingOrder, order);
    ApplySortingOrder(old, order);
}

void ParticlePlayer::SetSpeedRate(float rate) {
    _speedRate = rate;
    ApplySpeedRate();
}

void ParticlePlayer::ApplySpeedRate() {
    for (auto& info : _particleSystems)
        if (auto* system = info.ParticleSystem.Get())
            system->SetSimulationSpeed(system->SimulationSpeed() * _speedRate);
}

// ---- state ----

void ParticlePlayer::SetPause(bool pause) {
    if (pause == Pause()) return;
    // Resuming returns to the state held before the pause, so a player paused while stopped goes
    // back to Stop and does not start playing.
    if (pause)
        SetState(States::Pause);
    else if (_prevState)
        SetState(*_prevState);
}

// The one place that moves _currentState. Until a first call has filled _prevState, a change only
// records flags and leaves the systems alone.
void ParticlePlayer::SetState(States state) {
    if (_prevState && state == States::Pause) {
        if (_prevState == States::Play)
            for (auto& info : _particleSystems)
                if (auto* system = info.ParticleSystem.Get()) system->Pause();
        _pause = true;
    } else if (_prevState && state == States::Play) {
        // Only a resume from Pause restarts the systems here; coming from Stop, Playing starts
        // them itself.
        if (_currentState == States::Pause)
            for (auto& info : _particleSystems)
                if (auto* system = info.ParticleSystem.Get()) system->Play();
        _play = true;
        _pause = false;
    } else if (state == States::Stop) {
        _play = _pause = false;
    } else if (state == States::Pause) {
        _pause = true;
    } else {
        _play = true;
        _pause = false;
    }
    // Levelling the copies keeps UpdateState from treating this change as a toggle and applying it
    // a second time.
    _played = _play;
    _paused = _pause;
    _prevState = _currentState;
    _currentState = state;
}

void ParticlePlayer::UpdateState() {
    if (_play != _played) {
        if (_play) {
            RunOwnPlay();
        } else {
            Stop(false, true);
            _played = _play;
        }
    }
    if (_pause != _paused) {
        if (_currentState == States::Play && _pause) SetPause(true);
        if (!_pause && _currentState == States::Pause) SetPause(false);
    }
}

void ParticlePlayer::RunOwnPlay() {
    _playDisposable.Dispose();
    // Play(true) stops the previous run, which also empties _playDisposable; the new subscription
    // is stored after that and so survives.
    _playDisposable = Play(true).Subscribe(nullptr);
    _disposable.Disposable().Add(_playDisposable);
}

// ---- hooks ----

void ParticlePlayer::OnEnable() {
    // Must precede the play, whose frame loop runs only on an initialized player.
    Initialize();
    if (_activateOnPlay) RunOwnPlay();
}

void ParticlePlayer::OnDisable() {
    Stop(true, true);
}

void ParticlePlayer::Update() {
    if (!_isInitialized) Initialize();
    UpdateState();
}

// ---- playing ----

yk::Observable<yk::Unit> ParticlePlayer::Play(bool restart) {
    if (restart) Stop(true, true);
    // Joins the play already set up. FinishStop and EndAction drop the stored stream, so the next
    // call after an end builds a new one.
    if (!restart && _playObservable) return *_playObservable;
    yk::Ref<ParticlePlayer> self(this);
    _playObservable = yk::Share(yk::FromCoroutine([self] { return Playing(self); }));
    return *_playObservable;
}

yk::Routine ParticlePlayer::Playing(yk::Ref<ParticlePlayer> self) {
    if (!self) co_return;
    EngineUtility::SetActive(&self->Owner(), true);
    // Activating the object is not enough when a parent is inactive. This exit skips EndAction, so
    // no end is reported.
    if (!self->Owner().ActiveInHierarchy()) {
        Debug::LogErrorFormat("Animation can't play not active in hierarchy.\n{0}", self->Owner().Name());
        co_return;
    }
    // Taking the offset off and putting it back leaves untouched renderers as they were, but lets
    // ApplySortingOrder adopt orders changed since the last play as new bases.
    self->ApplySortingOrder(self->_sortingOrder, 0);
    self->ApplySortingOrder(0, self->_sortingOrder);
    while (self) {
        if (!self->Owner().ActiveInHierarchy()) {
            self->EndAction();
            co_return;
        }
        // Leaves the state at Stop and the time at 0, so it has to come before the switch to Play.
        self->ResetContents();
        self->SetState(States::Play);
        for (auto& info : self->_particleSystems)
            if (auto* system = info.ParticleSystem.Get(); system && !system->IsPlaying()) system->Play();
        // The reset above restored the recorded speeds, so looping does not compound the rate:
        // speed 1.5 at rate 2 starts each pass at 3.
        self->ApplySpeedRate();

        if (self->_isInitialized) {
            while (true) {
                co_await yk::NextFrame();
                // The player may have been destroyed while the coroutine was suspended, so the
                // reference is tested before any member is used.
                if (!self) co_return;
                if (self->_currentState == States::Stop) break;
                // While paused, neither the running time nor the particles advance.
                if (self->_currentState != States::Play) continue;
                const auto& time = yk::Runtime::Current().Time();
                float dt = self->_ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime;
                self->FrameUpdate(dt);
                if (!self) co_return;
                for (auto& info : self->_particleSystems)
                    if (auto* system = info.ParticleSystem.Get(); system && system->Owner().ActiveInHierarchy())
                        system->Simulate(dt, false);
                // The comparison is strict: with a life time of 2 a frame landing exactly on 2
                // still plays, and the first one beyond it ends the pass. IsAlive uses the
                // matching "not greater" test.
                bool ended = self->_lifecycleType == LifcycleTypes::Manual ? self->_currentTime > self->_lifeTime
                                                                           : !self->ParticleCheck();
                if (ended) break;
            }
        }
        if (!self) co_return;
        // A looping pass starts over without EndAction, so observers of the end hear nothing
        // between passes.
        if (self->_endActionType != EndActionTypes::Loop) {
            self->EndAction();
            co_return;
        }
        co_await yk::NextFrame();  // each pass takes at least a frame
    }
}

void ParticlePlayer::FrameUpdate(float time) {
    if (_currentState != States::Play) return;
    UpdateState();
    _currentTime += time;
}

bool ParticlePlayer::ParticleCheck() const {
    for (auto& info : _particleSystems) {
        auto* system = info.ParticleSystem.Get();
        if (!system || !system->Owner().ActiveInHierarchy()) continue;
        // Emission may be over while particles are still in flight, hence the count. A looping
        // system holds the play open for as long as it is active.
        if (system->Looping() || system->Time() < system->Duration() || system->ParticleCount() > 0) return true;
    }
    return false;
}

bool ParticlePlayer::IsAlive() const {
    switch (_lifecycleType) {
        case LifcycleTypes::Manual: return _currentTime <= _lifeTime;
        case LifcycleTypes::ParticleSystem: return ParticleCheck();
    }
    return false;
}

void ParticlePlayer::EndAction() {
    Stop(false, true);
    if (_endActionType == EndActionTypes::Destroy) EngineUtility::SafeDelete(&Owner());
    if (_endActionType == EndActionTypes::Deactivate) Owner().SetActive(false);
    _playObservable.reset();
    // An immediate stop from OnDisable, if hiding the object has run it, has already cleared the
    // flag and done this work.
    if (_pendingStop) FinishStop(_pendingClear);
    // Raised last, when the player is back at Stop, so an observer can start a new play from here.
    if (_onEnd) _onEnd->OnNext(this);
}

void ParticlePlayer::Stop(bool immediate, bool clear) {
    if (!_isInitialized) return;
    for (auto& info : _particleSystems)
        if (auto* system = info.ParticleSystem.Get()) system->Stop(immediate);
    // A stop that is not immediate leaves state, time and subscription as they are, so the
    // coroutine goes on stepping until the remaining particles are gone or the life time is over.
    if (immediate) {
        FinishStop(clear);
        return;
    }
    _pendingStop = true;  // completed at the next end
    _pendingClear = clear;
}

void ParticlePlayer::FinishStop(bool clear) {
    _pendingStop = false;
    _playDisposable.Dispose();
    _playDisposable = {};
    _currentTime = 0;
    _playObservable.reset();
    // A coroutine kept running by another subscriber sees this state on its next frame and leaves
    // its frame loop.
    SetState(States::Stop);
    if (clear) Clear();
}

void ParticlePlayer::Clear() {
    for (auto& info : _particleSystems)
        if (auto* system = info.ParticleSystem.Get()) system->Clear();
}

yk::Observable<ParticlePlayer*> ParticlePlayer::OnEndAsObservable() {
    // Created on first request; EndAction skips the report while nobody has asked for it.
    if (!_onEnd) _onEnd = std::make_unique<yk::Subject<ParticlePlayer*>>();
    return _onEnd->AsObservable();
}

}  // namespace OrvLib::Modules::Particle
