// The sample main menu: built from its file with its textures cached (budget: one 4 ms tick)
// and cold (every texture decoded again), and its frame queued into the sprite batch without
// the flush (budget: 0.1 of a 16.7 ms frame). Floors: the same for the empty menu. Variants
// run once a round, interleaved; the console ends with the ratios.
// Needs a display and the sample archive beside the build:
//   scripts/with-xvfb.sh build/bench/menu_bench   (or WOB_DATA=path)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_menu.h"
#include "bench_rounds.h"
#include "bench_sample.h"
#include "data/clock_and_input.h"
#include "menu/entity_menu.h"
#include "render/sprite_batch.h"
#include "render/texture.h"

namespace {

constexpr double kTickMs = 4.0;
constexpr double kFrameMs = 16.7;
const std::string kMain = "game/data/compress/xml_bin/main_menu.bin";
const std::string kEmpty = "game/data/compress/xml_bin/empty_menu.bin";

using benchsample::installSample;
using benchsample::samplePath;

// Keeps one main menu alive so that its textures stay in the table.
std::unique_ptr<qiv::EntityMenu> g_keeper;

void build(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        qiv::EntityMenu menu(path, false, nullptr);
        benchmark::DoNotOptimize(menu.elements_.data());
    }
}

void BM_BuildEmptyMenu(benchmark::State& state) { build(state, kEmpty); }
void BM_BuildMainMenu(benchmark::State& state) { build(state, kMain); }

void BM_BuildMainMenuCold(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        g_keeper.reset();
        releaseAllTextures();
        state.ResumeTiming();
        g_keeper = std::make_unique<qiv::EntityMenu>(kMain, false, nullptr);
    }
}

void drawFrames(benchmark::State& state, const std::string& path) {
    qiv::EntityMenu menu(path, false, nullptr);
    for (auto _ : state) {
        g_gameTime += 16;
        menu.draw();
        benchmark::DoNotOptimize(g_spriteBatch->vertexCount());
        state.PauseTiming();
        g_spriteBatch->flush();
        state.ResumeTiming();
    }
}

void BM_DrawEmptyMenu(benchmark::State& state) { drawFrames(state, kEmpty); }
void BM_DrawMainMenu(benchmark::State& state) { drawFrames(state, kMain); }

BENCHMARK(BM_BuildEmptyMenu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildMainMenu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildMainMenuCold)->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(BM_DrawEmptyMenu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawMainMenu)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!installSample()) {
        std::fprintf(stderr, "menu_bench: no sample archive at %s\n", samplePath().c_str());
        return 1;
    }
    benchmenu::MenuScene scene;
    g_keeper = std::make_unique<qiv::EntityMenu>(kMain, false, nullptr);

    benchrounds::Recorder recorder;
    if (!benchrounds::runRounds(argc, argv, recorder)) {
        g_keeper.reset();
        return 1;
    }
    // Times are in microseconds.
    const double built = benchrounds::medianTime(recorder, "BM_BuildMainMenu") / 1000.0;
    const double cold = benchrounds::medianTime(recorder, "BM_BuildMainMenuCold/iterations:20") / 1000.0;
    const double drawn = benchrounds::medianTime(recorder, "BM_DrawMainMenu") / 1000.0;
    std::printf("main menu build, textures cached: %.3f ms = %.3f of a 4 ms tick (budget 1)\n", built, built / kTickMs);
    std::printf("main menu build, cold: %.3f ms = %.3f of a 4 ms tick\n", cold, cold / kTickMs);
    std::printf("main menu frame queued: %.4f of a 16.7 ms frame (budget 0.1)\n", drawn / kFrameMs);
    benchrounds::printRatio(recorder, "build cached / empty menu build", "BM_BuildMainMenu", "BM_BuildEmptyMenu");
    benchrounds::printRatio(recorder, "build cold / build cached", "BM_BuildMainMenuCold/iterations:20", "BM_BuildMainMenu");
    benchrounds::printRatio(recorder, "frame queued / empty menu frame", "BM_DrawMainMenu", "BM_DrawEmptyMenu");
    g_keeper.reset();
    benchmark::Shutdown();
    return 0;
}
