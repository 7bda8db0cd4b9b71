// What an idle main menu costs a frame on a 1920 x 1080 full screen, in CPU time of the
// whole process (a software rasteriser's threads included), against the floor of any frame
// on the same window: the clear and the present of an empty frame. Beside them, the floor
// plus one untextured quad over the game's 4:3 area, the least fill a menu's background takes.
// "cores at 60 Hz" is the CPU time of one frame times 60 a second.
// Run it on a display of that size: scripts/with-xvfb.sh build/bench/idle_menu_gl_bench
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench_game.h"
#include "bench_rounds.h"
#include "engine/context_manager.h"
#include "support/game_harness.h"

namespace {

std::unique_ptr<testsupport::GameHarness> g_harness;

void BM_IdleMainMenuFrame(benchmark::State& state) {
    for (auto _ : state) {
        g_harness->frame(16);
        glFinish();
    }
}

void emptyFrame(bool layer) {
    sf::RenderWindow& w = *g_harness->window();
    w.setActive(true);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (layer) {
        const sf::Vector2u size = w.getSize();
        const float side = (static_cast<float>(size.x) - static_cast<float>(size.y) * 4.0f / 3.0f) / 2.0f;
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(0, size.x, size.y, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glColor4ub(40, 60, 120, 255);
        glBegin(GL_QUADS);
        glVertex2f(side, 0);
        glVertex2f(static_cast<float>(size.x) - side, 0);
        glVertex2f(static_cast<float>(size.x) - side, static_cast<float>(size.y));
        glVertex2f(side, static_cast<float>(size.y));
        glEnd();
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glColor4ub(255, 255, 255, 255);
    }
    w.display();
    glFinish();
}

void BM_EmptyFrame(benchmark::State& state) {
    for (auto _ : state) emptyFrame(false);
}

void BM_EmptyFrameAndOneLayer(benchmark::State& state) {
    for (auto _ : state) emptyFrame(true);
}

BENCHMARK(BM_IdleMainMenuFrame)->Unit(benchmark::kMillisecond)->MinTime(0.5)->MeasureProcessCPUTime();
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->MinTime(0.5)->MeasureProcessCPUTime();
BENCHMARK(BM_EmptyFrameAndOneLayer)->Unit(benchmark::kMillisecond)->MinTime(0.5)->MeasureProcessCPUTime();

void printCores(const benchrounds::Recorder& r, const std::string& name) {
    const double ms = benchrounds::medianTime(r, name, true);
    if (ms > 0) std::printf("%s: median %.2f ms of CPU a frame = %.2f cores at 60 Hz\n", name.c_str(), ms, ms * 60.0 / 1000.0);
}

}  // namespace

int main(int argc, char** argv) {
    g_harness = benchgame::start(argv[0], false);
    if (!g_harness) return 1;
    for (int t = 0; t < 8000 && !(g_harness->runningMenuName() == "main_menu" && !g_contextManager->inTransition_);
         t += 16)
        g_harness->frame(16);
    if (g_harness->runningMenuName() != "main_menu") {
        std::fprintf(stderr, "the main menu does not show\n");
        return 1;
    }
    const sf::Vector2u size = g_harness->window()->getSize();
    std::printf("window %u x %u\n", size.x, size.y);
    g_harness->runFor(2000);  // the title's butterflies in the air

    benchrounds::Recorder recorder;
    if (!benchrounds::runRounds(argc, argv, recorder)) return 1;
    // The names as the library reports benchmarks that measure the process's CPU time.
    const std::string menu = "BM_IdleMainMenuFrame/process_time", empty = "BM_EmptyFrame/process_time",
                      layer = "BM_EmptyFrameAndOneLayer/process_time";
    for (const std::string& name : {menu, empty, layer}) printCores(recorder, name);
    benchrounds::printRatio(recorder, "idle main menu / empty frame, CPU", menu, empty, true);
    benchrounds::printRatio(recorder, "empty frame and one layer / empty frame, CPU", layer, empty, true);

    benchgame::stop(g_harness);
    return 0;
}
