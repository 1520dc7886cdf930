// The shipped master blob: how long loading it takes, and that a lookup costs no allocation.
#include <benchmark/benchmark.h>

#include <atomic>
#include <new>

#include "masterdata/master_db_file.h"
#include "masterdata/memory_database.h"
#include "platform/os/files.h"
#include "shell/core/startup.h"

namespace {

std::atomic<long> g_allocations{0};

std::vector<std::uint8_t> ShippedBlob() {
    auto blob = yk::ReadFile(yk::ContentFolderBesideProgram() / "Master" / "Master.bin");
    if (!blob) throw std::runtime_error("no compiled master blob beside the program");
    return *blob;
}

void BM_LoadShippedMasterBlob(benchmark::State& state) {
    auto blob = ShippedBlob();
    state.counters["bytes"] = static_cast<double>(blob.size());
    for (auto _ : state) benchmark::DoNotOptimize(master::BuildMasterDb(blob));
}
BENCHMARK(BM_LoadShippedMasterBlob)->Unit(benchmark::kMillisecond);

// The same load as the game runs it: every table and row through the resolver chain of the default options.
void BM_LoadShippedMasterBlobThroughTheChain(benchmark::State& state) {
    Startup::Initialize();
    auto blob = ShippedBlob();
    for (auto _ : state) benchmark::DoNotOptimize(master::BuildMasterDb(blob, nullptr));
}
BENCHMARK(BM_LoadShippedMasterBlobThroughTheChain)->Unit(benchmark::kMillisecond);

void BM_MasterLookup(benchmark::State& state) {
    auto db = master::BuildMasterDb(ShippedBlob());
    auto& stages = db->StageTable();
    std::uint32_t id = stages.All()[0].ID;
    long before = g_allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(stages.FindByID(id));
    state.counters["allocations"] = static_cast<double>(g_allocations.load() - before);
}
BENCHMARK(BM_MasterLookup);

}  // namespace

// Counts every allocation of the process, so that the lookup benchmark can show it makes none.
void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
