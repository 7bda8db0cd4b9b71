// Queueing the models of 150 sample butterflies (50 of each kind, posed and flapping) into the
// sprite batch, as the level does each frame, against its floor: the same 150 meshes queued
// already posed. The frame budget for them is 0.05 of 16.7 ms. Variants run interleaved; the
// console ends with the ratios.
// Reads the sample archive beside the build: build/bench/butterfly_bench (or WOB_DATA=path).
#include <benchmark/benchmark.h>


#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_sample.h"
#include "data/archive.h"
#include "data/clock_and_input.h"
#include "engine/touch_registry.h"
#include "gameplay/butterfly_entity.h"
#include "render/model.h"
#include "render/sprite_batch.h"

namespace {

constexpr int kButterflies = 150;
constexpr double kFrameMs = 16.7;
constexpr double kBudget = 0.05;

using benchsample::installSample;
using benchsample::samplePath;

struct Field {
    std::unique_ptr<SpriteBatch> batch = std::make_unique<SpriteBatch>();
    std::vector<std::unique_ptr<ButterflyEntity>> butterflies;

    Field() {
        g_spriteBatch = batch.get();
        resetTouchRegistry();
        for (int i = 0; i < kButterflies; ++i) {
            const std::string file = "game/data/compress/xml_bin/butterfly0" + std::to_string(i % 3 + 1) + ".bin";
            auto b = std::make_unique<ButterflyEntity>(file.c_str(), 0xFFFFFFFFu, 0xFFFFFFFFu, Vector3());
            b->setPosition(Vector3(static_cast<float>(40 + (i * 97) % 940), static_cast<float>(40 + (i * 53) % 690), 0));
            b->launch();
            butterflies.push_back(std::move(b));
        }
    }
    ~Field() {
        butterflies.clear();
        g_spriteBatch = nullptr;
        clearTouchRegistry();
    }
};

Field* g_field = nullptr;

void BM_SampleButterflies(benchmark::State& state) {
    for (auto _ : state) {
        g_gameTime += 16;
        for (auto& b : g_field->butterflies) b->draw();
        benchmark::DoNotOptimize(g_field->batch->vertexCount());
        state.PauseTiming();
        g_field->batch->flush();
        state.ResumeTiming();
    }
}

// The floor: the posed meshes as they stand, only queued.
void BM_PosedMeshesOnly(benchmark::State& state) {
    for (auto _ : state) {
        for (auto& b : g_field->butterflies) b->model()->draw();
        benchmark::DoNotOptimize(g_field->batch->vertexCount());
        state.PauseTiming();
        g_field->batch->flush();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_SampleButterflies)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PosedMeshesOnly)->Unit(benchmark::kMicrosecond);

// The console output, then each variant's share of the frame and its ratio to the floor.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                times_[r.run_name.function_name] = r.GetAdjustedCPUTime();
            else if (r.run_type == Run::RT_Iteration && !times_.count(r.run_name.function_name))
                times_[r.run_name.function_name] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const double floor = times_["BM_PosedMeshesOnly"], posed = times_["BM_SampleButterflies"];
        if (floor <= 0 || posed <= 0) return;
        // Times are in microseconds.
        std::printf("150 sample butterflies: %.4f of a 16.7 ms frame (budget %.2f), %.2f x the floor\n",
                    posed / 1000.0 / kFrameMs, kBudget, posed / floor);
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    if (!installSample()) {
        std::fprintf(stderr, "butterfly_bench: no sample archive at %s\n", samplePath().c_str());
        return 1;
    }
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string repeat = "--benchmark_repetitions=9";
    if (argc == 1) {
        args.push_back(interleave.data());
        args.push_back(repeat.data());
    }
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    g_field = new Field;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    delete g_field;
    closeArchive();
    return 0;
}
