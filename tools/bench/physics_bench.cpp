// A physics step through the body and collider components (sync, step, write back, contact calls) against the bare
// solver stepping the same world, at 200 bodies and at ten times as many; and the physics layer alone in between.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "platform/objects/runtime.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/collision_2d.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody_2d.h"

namespace yk {
namespace {

// Rows of boxes, each row on its own strip of ground, none touching another: one resting contact per body.
constexpr int kPerRow = 100;
constexpr float kSpacing = 2.0f;
constexpr float kRowHeight = 4.0f;
constexpr int kSettleSteps = 30;

glm::vec2 BodyAt(int index) {
    return {static_cast<float>(index % kPerRow) * kSpacing, static_cast<float>(index / kPerRow) * kRowHeight + 0.5f};
}

int Rows(int bodies) {
    return (bodies + kPerRow - 1) / kPerRow;
}

void BM_BareSolverStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    b2World world({0.0f, -9.81f});
    for (int row = 0; row < Rows(count); ++row) {
        b2BodyDef groundDef;
        groundDef.position = {kPerRow * kSpacing * 0.5f, static_cast<float>(row) * kRowHeight - 0.5f};
        b2PolygonShape ground;
        ground.SetAsBox(kPerRow * kSpacing * 0.5f + 1.0f, 0.5f);
        world.CreateBody(&groundDef)->CreateFixture(&ground, 0.0f);
    }
    for (int i = 0; i < count; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = {BodyAt(i).x, BodyAt(i).y};
        def.allowSleep = false;
        def.fixedRotation = true;
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        world.CreateBody(&def)->CreateFixture(&box, 1.0f);
    }
    for (int i = 0; i < kSettleSteps; ++i) world.Step(0.02f, 8, 3);
    for (auto _ : state) world.Step(0.02f, 8, 3);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BareSolverStep)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The physics layer without components: layers, pair bookkeeping and contact events handed to an empty handler.
void BM_WorldStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    physics::PhysicsWorld world;
    std::vector<std::unique_ptr<physics::Collider>> colliders;
    std::vector<std::unique_ptr<physics::Body>> bodies;
    for (int row = 0; row < Rows(count); ++row) {
        colliders.push_back(world.CreateCollider(
            {.shapes = {physics::BoxShape{.size = {kPerRow * kSpacing + 2.0f, 1.0f}}},
             .pose = {.position = {kPerRow * kSpacing * 0.5f, static_cast<float>(row) * kRowHeight - 0.5f}}}));
    }
    for (int i = 0; i < count; ++i) {
        bodies.push_back(world.CreateBody({.position = BodyAt(i), .fixedRotation = true, .neverSleep = true}));
        colliders.push_back(world.CreateCollider({.shapes = {physics::BoxShape{}}}, bodies.back().get()));
    }
    world.SetContactHandler([](const physics::ContactEvent& event) { benchmark::DoNotOptimize(event.normal); });
    for (int i = 0; i < kSettleSteps; ++i) world.Step();
    for (auto _ : state) world.Step();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_WorldStep)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

/// Hears every contact, as the game's ground sensors do.
class Listener : public Component, public ICollisionHandler2D {
public:
    void OnCollisionStay2D(const Collision2D& collision) override { benchmark::DoNotOptimize(collision.normal); }
};

void BM_ComponentStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Runtime runtime;
    for (int row = 0; row < Rows(count); ++row) {
        GameObject& ground = runtime.CreateObject("Ground");
        ground.GetTransform().SetPosition(
            {kPerRow * kSpacing * 0.5f, static_cast<float>(row) * kRowHeight - 0.5f, 0.0f});
        ground.AddComponent<BoxCollider2D>().SetSize({kPerRow * kSpacing + 2.0f, 1.0f});
    }
    for (int i = 0; i < count; ++i) {
        GameObject& object = runtime.CreateObject("Box");
        object.GetTransform().SetPosition({BodyAt(i), 0.0f});
        auto& body = object.AddComponent<Rigidbody2D>();
        body.SetNeverSleep(true);
        body.SetFreezeRotation(true);
        object.AddComponent<BoxCollider2D>();
        object.AddComponent<Listener>();
    }
    PhysicsSystem& physics = PhysicsSystem::Current();
    for (int i = 0; i < kSettleSteps; ++i) physics.Step();
    for (auto _ : state) physics.Step();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ComponentStep)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace yk
