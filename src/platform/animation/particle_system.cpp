/*
 * Emits, moves and draws particles that live in world space. `Update` and `Simulate` both go
 * through `Step`, which ages the particles, drops the expired ones and then emits from bursts and
 * the steady rate. `_playing` covers emission only, so particles outlive it; `stopped` is raised
 * once both have ended, from `Step` or `Clear`, with `_stoppedRaised` preventing a repeat until
 * the next start.
 */
#include "platform/animation/particle_system.h"

#include <cmath>

#include "platform/objects/runtime.h"
#include "platform/os/random.h"

namespace yk::anim {

void ParticleSystem::Describe(Type<ParticleSystem>& type) {
    type.Field("_duration", &ParticleSystem::_duration);
    type.Field("_looping", &ParticleSystem::_looping);
    type.Field("_playOnAwake", &ParticleSystem::_playOnAwake);
    type.Field("_lifetime", &ParticleSystem::_lifetime);
    type.Field("_speed", &ParticleSystem::_speed);
    type.Field("_size", &ParticleSystem::_size);
    type.Field("_spread", &ParticleSystem::_spread);
    type.Field("_direction", &ParticleSystem::_direction);
    type.Field("_gravity", &ParticleSystem::_gravity);
    type.Field("_rate", &ParticleSystem::_rate);
    type.Field("_bursts", &ParticleSystem::_bursts);
    type.Field("_maxParticles", &ParticleSystem::_maxParticles);
    type.Field("_startColor", &ParticleSystem::_startColor);
    type.Field("_endColor", &ParticleSystem::_endColor);
    type.Field("_sprite", &ParticleSystem::_sprite);
    type.Field("_simulationSpeed", &ParticleSystem::_simulationSpeed);
    type.Field("_sortingLayer", &ParticleSystem::_sortingLayer);
    type.Field("_sortingOrder", &ParticleSystem::_sortingOrder);
}

void ParticleSystem::Play() {
    // A paused system still counts as playing, so this resumes it with its clock intact; only a
    // stopped one starts from 0.
    if (!_playing) {
        _time = 0;
        _owed = 0;
    }
    _playing = true;
    _paused = false;
    _stoppedRaised = false;
}

void ParticleSystem::Pause() {
    _paused = true;
}

void ParticleSystem::Stop(bool clear) {
    // Must be false before `Clear`, which raises `stopped` only when not playing. Without `clear`,
    // the live particles run out through `Step`.
    _playing = false;
    _paused = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    _particles.clear();
    if (!_playing && !_stoppedRaised) {
        // Set before the call, so a handler that clears again doesn't raise the event twice.
        _stoppedRaised = true;
        stopped.Invoke();
    }
}

bool ParticleSystem::IsEmitting() const {
    return _playing && !_paused && _emission && (_looping || _time < _duration);
}

void ParticleSystem::Simulate(float seconds, bool restart) {
    if (restart) {
        _particles.clear();
        _time = 0;
        _owed = 0;
    }
    _playing = true;
    _stoppedRaised = false;
    _paused = false;
    Step(seconds);
    // Holds the result still, since `Update` skips a paused system. The seconds are used as given;
    // `_simulationSpeed` is applied in `Update` alone.
    _paused = true;
}

void ParticleSystem::OnDisable() {
    if (auto* view = stage::WorldView::Find()) view->Remove(*this);
}

void ParticleSystem::OnEnable() {
    stage::WorldView::Current().Add(*this);
    if (!_playOnAwake) return;
    _particles.clear();
    // Makes `Play` see a stopped system and reset the clock.
    _playing = false;
    Play();
}

void ParticleSystem::Update() {
    if (!_playing && _particles.empty()) return;
    if (_paused) return;
    Step(Runtime::Current().Time().deltaTime * _simulationSpeed);
}

void ParticleSystem::Emit(int count) {
    auto& random = Random::Shared();
    const glm::vec2 origin(GetTransform().Position());
    // Particles over the limit are dropped, not postponed: with 95 alive and a maximum of 100, a
    // burst of 10 adds 5.
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < _maxParticles; ++i) {
        Particle p;
        // The spread is centred on the direction: 90 with a spread of 30 gives 75 to 105 degrees.
        const float angle = glm::radians(_direction + random.Range(-_spread / 2, _spread / 2));
        p.position = origin;
        p.velocity = glm::vec2(std::cos(angle), std::sin(angle)) * random.Range(_speed.x, _speed.y);
        p.lifetime = random.Range(_lifetime.x, _lifetime.y);
        p.size = random.Range(_size.x, _size.y);
        _particles.push_back(p);
    }
}

void ParticleSystem::Step(float delta) {
    for (auto& p : _particles) {
        p.age += delta;
        p.velocity.y -= _gravity * delta;
        p.position += p.velocity * delta;
    }
    // Runs before emission, so expired particles free their room under `_maxParticles` and new
    // ones begin at age 0.
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (_playing) {
        const float before = _time;
        _time += delta;
        if (_emission) {
            // A one-shot emits nothing past its duration: with a duration of 1, a step from 0.9 to
            // 1.2 counts 0.1 s.
            const float cycleEnd = _looping ? _time : std::min(_time, _duration);
            // Bursts whose time falls in this step, in every cycle it crosses.
            auto due = [&](float at) { return at <= cycleEnd && (at > before || (before == 0 && at == 0)); };
            // A step covers times after `before` up to and including `cycleEnd`, so a burst on the
            // border of two steps isn't fired by both. Time 0 needs its own case, having no
            // earlier step.
            for (auto& burst : _bursts) {
                if (!_looping || _duration <= 0) {
                    if (due(burst.time)) Emit(burst.count);
                    continue;
                }
                // Starts at the cycle that holds `before`. With a duration of 2, a step from 3.9
                // to 4.1 visits cycles 2 and 4, firing a burst at 1.95 in the first and one at 0
                // in the second.
                for (float cycle = std::floor(before / _duration) * _duration; cycle <= cycleEnd; cycle += _duration)
                    if (due(cycle + burst.time)) Emit(burst.count);
            }
            const float emitting = std::max(0.0f, cycleEnd - before);
            // Carries the fraction over: a rate of 10 with steps of 0.04 s owes 0.4, 0.8, then
            // 1.2, which emits one and keeps 0.2.
            _owed += _rate * emitting;
            const int whole = static_cast<int>(_owed);
            _owed -= static_cast<float>(whole);
            Emit(whole);
        }
        // Comes after emission, so the last step still gives its share.
        if (!_looping && _time >= _duration) _playing = false;
    }
    if (!_playing && _particles.empty() && !_stoppedRaised) {
        _stoppedRaised = true;
        stopped.Invoke();
    }
}

void ParticleSystem::Draw(render::DrawList& list) {
    if (_particles.empty()) return;
    std::vector<render::Vertex> vertices;
    std::vector<std::uint32_t> indices;
    for (auto& p : _particles) {
        // Share of life spent, used to blend the colours; a zero lifetime counts as the end.
        const float t = p.lifetime > 0 ? p.age / p.lifetime : 1.0f;
        const glm::vec4 c = _startColor + (_endColor - _startColor) * t;
        const render::Color32 color = render::ToColor32({c.r, c.g, c.b, c.a});
        const auto first = static_cast<std::uint32_t>(vertices.size());
        for (glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
            render::Vertex v;
            v.position = glm::vec3(p.position + corner * (p.size / 2), 0);
            v.color = color;
            v.uv0 = (corner + 1.0f) / 2.0f;
            vertices.push_back(v);
        }
        // Two triangles that share the diagonal from the first corner to the third.
        for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(first + k);
    }
    const render::Sprite* sprite = _sprite.get();
    if (sprite)
        for (auto& v : vertices) v.uv0 = sprite->Uv(v.uv0);
    render::DrawSettings settings;
    settings.sortingLayer = _sortingLayer;
    settings.order = _sortingOrder;
    settings.layer = Owner().Layer();
    // The identity matrix fits because positions are already in world space; particles don't move
    // with their object once emitted.
    list.AddMesh(sprite ? sprite->texture.get() : nullptr, vertices, indices, glm::mat4(1), settings);
}

YK_COMPONENT(ParticleSystem)

}  // namespace yk::anim
