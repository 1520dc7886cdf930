// Particles: simple emitters of sprites for hits, sparks and auras.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/objects/event.h"
#include "platform/render/content_assets.h"
#include "platform/stage/world_view.h"

namespace yk::anim {

/// A burst of particles at a time of each cycle.
struct ParticleBurst {
    float time = 0;
    int count = 10;
    static void Describe(Type<ParticleBurst>& type) {
        type.Field("time", &ParticleBurst::time);
        type.Field("count", &ParticleBurst::count);
    }
};

/// Drawn in the world while active. Emits particles for `duration` seconds (again and again when looping) at a rate and
/// in bursts, moves them with their speed and gravity and retires them at the end of their life. Runs on scaled time
/// times its simulation speed. Stopping ends emission (and with `clear`, the particles too); once none is left after a
/// stop or the end of a one-shot, `stopped` is raised once. Plays again at each activation when `playOnAwake` is set.
/// Random choices come from the shared random source, so a seed repeats a run.
class ParticleSystem final : public Component, public stage::IWorldRenderer {
public:
    static void Describe(Type<ParticleSystem>& type);

    struct Particle {
        glm::vec2 position{0};
        glm::vec2 velocity{0};
        float age = 0;
        float lifetime = 1;
        float size = 0.1f;
    };

    void Play();
    void Pause();
    void Stop(bool clear = false);
    void Clear();
    /// Steps the system by `seconds` at once (from the start when `restart`), then leaves it paused, so the frame
    /// does not step it again.
    void Simulate(float seconds, bool restart = true);

    bool IsPlaying() const { return _playing && !_paused; }
    bool IsPaused() const { return _paused; }
    bool IsStopped() const { return !_playing && _particles.empty(); }
    bool IsEmitting() const;
    bool EmissionEnabled() const { return _emission; }
    void SetEmissionEnabled(bool enabled) { _emission = enabled; }
    float SimulationSpeed() const { return _simulationSpeed; }
    void SetSimulationSpeed(float speed) { _simulationSpeed = speed; }
    bool Looping() const { return _looping; }
    void SetLooping(bool looping) { _looping = looping; }
    float Duration() const { return _duration; }
    void SetDuration(float seconds) { _duration = seconds; }
    float Time() const { return _time; }
    int ParticleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& Particles() const { return _particles; }

    int SortingLayer() const override { return _sortingLayer; }
    void SetSortingLayer(int layer) override { _sortingLayer = layer; }
    int SortingOrder() const override { return _sortingOrder; }
    void SetSortingOrder(int order) override { _sortingOrder = order; }
    void Draw(render::DrawList& list) override;

    Event<> stopped;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnReleasePictures() override { _sprite.reset(); }

private:
    void Step(float delta);
    void Emit(int count);

    float _duration = 1;
    bool _looping = false;
    bool _playOnAwake = true;
    glm::vec2 _lifetime{1, 1};  // seconds, from and to
    glm::vec2 _speed{2, 4};
    glm::vec2 _size{0.1f, 0.2f};
    float _spread = 360;  // degrees around `_direction`
    float _direction = 90;
    float _gravity = 0;
    float _rate = 10;  // particles a second
    std::vector<ParticleBurst> _bursts;
    int _maxParticles = 500;
    glm::vec4 _startColor{1};
    glm::vec4 _endColor{1, 1, 1, 0};
    std::shared_ptr<render::Sprite> _sprite;  // none draws plain squares
    float _simulationSpeed = 1;
    int _sortingLayer = 0;
    int _sortingOrder = 0;

    std::vector<Particle> _particles;
    float _time = 0;
    float _owed = 0;  // fraction of a particle the rate has earned
    bool _playing = false;
    bool _paused = false;
    bool _emission = true;
    bool _stoppedRaised = true;
};

}  // namespace yk::anim
