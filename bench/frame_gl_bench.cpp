// Whole frames of the two-player sample level (level 1) in the real window: events, the frame's
// four 4 ms ticks, the draw, the sprite batch's flush and the display, against the 16.7 ms of a
// 60 Hz frame. Beside it, in the same rounds, the flush alone of the frame's queued quads, so
// that the flush's share of a frame is a ratio measured under the same load.
// Run it on a display: scripts/with-xvfb.sh build/bench/frame_gl_bench
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench_game.h"
#include "bench_rounds.h"
#include "engine/context_manager.h"
#include "gameplay/game_context.h"
#include "gameplay/level_director.h"
#include "render/sprite_batch.h"
#include "support/game_harness.h"

namespace {

constexpr double kFrameMs = 16.7;

std::unique_ptr<testsupport::GameHarness> g_harness;
qiv::GameContext* g_level = nullptr;
// Every whole frame measured, in milliseconds, over all rounds.
std::vector<double> g_frameTimes;

bool startLevel() {
    g_level = g_harness->startLevel(1, 1);
    return g_level != nullptr;
}

// The level ends when a part is lost or played out: it starts again, outside the timing.
void keepPlaying(benchmark::State& state) {
    auto* current = dynamic_cast<qiv::GameContext*>(g_contextManager->current_);
    if (current == g_level && !g_contextManager->inTransition_ && g_level->levelDirector_ &&
        !g_level->levelDirector_->onLastPart())
        return;
    state.PauseTiming();
    if (!startLevel()) state.SkipWithError("the level does not start again");
    state.ResumeTiming();
}

void BM_WholeFrame(benchmark::State& state) {
    for (auto _ : state) {
        keepPlaying(state);
        const auto t0 = std::chrono::steady_clock::now();
        g_harness->frame(16);
        glFinish();
        const auto t1 = std::chrono::steady_clock::now();
        g_frameTimes.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
}
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The same frame's ticks and queued quads, then only the flush is timed.
void BM_FlushOfAFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        keepPlaying(state);
        g_harness->tick(4);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        g_level->draw();
        glFinish();
        state.ResumeTiming();
        g_spriteBatch->flush();
        glFinish();
    }
}
BENCHMARK(BM_FlushOfAFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t at = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())));
    return v[at];
}

}  // namespace

int main(int argc, char** argv) {
    g_harness = benchgame::start(argv[0], true);
    if (!g_harness) return 1;
    if (!startLevel()) {
        std::fprintf(stderr, "the two-player sample level does not start\n");
        return 1;
    }
    g_harness->runFor(2000);  // past the level's start: creatures in the air

    benchrounds::Recorder recorder;
    if (!benchrounds::runRounds(argc, argv, recorder)) return 1;
    const double median = percentile(g_frameTimes, 0.5), p95 = percentile(g_frameTimes, 0.95);
    std::printf("whole frame: median %.2f ms (%.2f of a %.1f ms frame, %s), 95th percentile %.2f ms (%.2f of the "
                "frame), %zu frames\n",
                median, median / kFrameMs, kFrameMs, median <= kFrameMs ? "within it" : "over it", p95,
                p95 / kFrameMs, g_frameTimes.size());
    benchrounds::printRatio(recorder, "flush share of a whole frame", "BM_FlushOfAFrame", "BM_WholeFrame");

    benchgame::stop(g_harness);
    return 0;
}
