// The cost of the frame itself: component updates against a plain loop of virtual calls, idle components, and
// lookups by type.
#include <benchmark/benchmark.h>

#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"

namespace yk {
namespace {

// Shared by the loops below, so one iteration of an update benchmark stands for 10,000 objects;
// divide by it for the cost of each.
constexpr int kCount = 10'000;

class Ticker : public Component {
public:
    // DoNotOptimize keeps the compiler from dropping the increment, whose result is not read
    // elsewhere.
    void Update() override { benchmark::DoNotOptimize(++ticks); }
    int ticks = 0;
};

// Overrides nothing, so its frames show what a component costs by merely existing.
class Idle : public Component {};

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};
struct Plain : PlainBase {
    void Update() override { benchmark::DoNotOptimize(++ticks); }
    int ticks = 0;
};

// The baseline for BM_FrameOfUpdatingComponents: the same increment, reached through a pointer and
// a virtual call.
void BM_PlainVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> items;
    for (int i = 0; i < kCount; ++i) items.push_back(std::make_unique<Plain>());
    for (auto _ : state)
        for (auto& item : items) item->Update();
}
BENCHMARK(BM_PlainVirtualLoop);

void BM_FrameOfUpdatingComponents(benchmark::State& state) {
    Runtime runtime;
    for (int i = 0; i < kCount; ++i) runtime.CreateObject("T").AddComponent<Ticker>();
    // One frame runs before timing, which keeps the work of a first frame out of the figures.
    runtime.Frame();
    for (auto _ : state) runtime.Frame();
}
BENCHMARK(BM_FrameOfUpdatingComponents);

void BM_FrameOfIdleComponents(benchmark::State& state) {
    Runtime runtime;
    for (int i = 0; i < kCount; ++i) runtime.CreateObject("I").AddComponent<Idle>();
    runtime.Frame();
    for (auto _ : state) runtime.Frame();
}
BENCHMARK(BM_FrameOfIdleComponents);

// The fixed cost of a frame without objects, to set against the two benchmarks above.
void BM_EmptyFrame(benchmark::State& state) {
    Runtime runtime;
    for (auto _ : state) runtime.Frame();
}
BENCHMARK(BM_EmptyFrame);

void BM_FindObjectOfTypeAmongMany(benchmark::State& state) {
    Runtime runtime;
    for (int i = 0; i < kCount; ++i) runtime.CreateObject("I").AddComponent<Idle>();
    // The single match is created last, after 10,000 objects of another type.
    runtime.CreateObject("T").AddComponent<Ticker>();
    for (auto _ : state) benchmark::DoNotOptimize(runtime.FindObjectOfType<Ticker>());
}
BENCHMARK(BM_FindObjectOfTypeAmongMany);

}  // namespace
}  // namespace yk
