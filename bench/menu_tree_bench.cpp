// The sample level tree: its frame (nodes, gears, door, the open selection box) queued into the
// sprite batch without the flush (budget: 0.1 of a 16.7 ms frame), and one drag step of the
// tree (every nested element moved, gears turned; budget: 0.02 of a frame). Floors: the empty
// menu's frame and a drag step over an empty nested menu. Variants run once a round,
// interleaved; the console ends with the ratios.
// Needs a display and the sample archive beside the build:
//   scripts/with-xvfb.sh build/bench/menu_tree_bench   (or WOB_DATA=path)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench_menu.h"
#include "bench_rounds.h"
#include "bench_sample.h"
#include "data/archive.h"
#include "data/clock_and_input.h"
#include "data/save_game.h"
#include "menu/entity_menu.h"
#include "menu/menu_element.h"
#include "menu/menu_scrollable_element.h"
#include "menu/menu_selection_box_element.h"
#include "render/sprite_batch.h"
#include "tools/datakit/menu_writer.h"
#include "tools/datakit/zip_writer.h"

namespace {

constexpr double kFrameMs = 16.7;
const std::string kTree = "game/data/compress/xml_bin/menu_tree_wrapper.bin";
const std::string kEmpty = "game/data/compress/xml_bin/empty_menu.bin";
const std::string kEmptyArea = "game/data/compress/xml_bin/bench_empty_area.bin";

using benchsample::installSample;
using benchsample::samplePath;

std::unique_ptr<qiv::EntityMenu> openTree() {
    auto menu = std::make_unique<qiv::EntityMenu>(kTree, false, nullptr);
    for (qiv::MenuElement* e : menu->elements_)
        if (auto* box = dynamic_cast<qiv::MenuSelectionBoxElement*>(e)) box->setEnabled(true);
    for (int i = 0; i < 130; ++i) {
        g_gameTime += 4;
        menu->update();
    }
    return menu;
}

qiv::MenuScrollableElement* areaOf(qiv::EntityMenu& menu) {
    for (qiv::MenuElement* e : menu.elements_)
        if (auto* a = dynamic_cast<qiv::MenuScrollableElement*>(e)) return a;
    return nullptr;
}

void drawFrames(benchmark::State& state, qiv::EntityMenu& menu) {
    for (auto _ : state) {
        g_gameTime += 16;
        menu.draw();
        benchmark::DoNotOptimize(g_spriteBatch->vertexCount());
        state.PauseTiming();
        g_spriteBatch->flush();
        state.ResumeTiming();
    }
}

void BM_DrawEmptyMenu(benchmark::State& state) {
    qiv::EntityMenu menu(kEmpty, false, nullptr);
    drawFrames(state, menu);
}

void BM_DrawTree(benchmark::State& state) {
    auto menu = openTree();
    drawFrames(state, *menu);
}

// One step to the side and back again on the next, so that the tree stays within its bounds.
void dragSteps(benchmark::State& state, const std::string& path) {
    qiv::EntityMenu menu(path, false, nullptr);
    qiv::MenuScrollableElement* area = areaOf(menu);
    if (!area) {
        state.SkipWithError("no scrollable area");
        return;
    }
    area->touchBegan(500, 300);
    float x = 500;
    for (auto _ : state) {
        x = x == 500 ? 501 : 500;
        area->touchMoved(x, 300);
    }
    area->touchEnded(x, 300);
}

void BM_DragEmptyArea(benchmark::State& state) { dragSteps(state, kEmptyArea); }
void BM_DragTree(benchmark::State& state) { dragSteps(state, kTree); }

BENCHMARK(BM_DrawEmptyMenu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawTree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragEmptyArea)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragTree)->Unit(benchmark::kMicrosecond);

// The sample archive plus a menu whose scrollable area holds an empty menu.
bool installWithEmptyArea() {
    if (!installSample()) return false;
    datakit::ZipWriter zip;
    for (const std::string& name : archiveEntryNames()) {
        std::uint32_t size = 0;
        unsigned char* data = readArchiveEntry(name.c_str(), &size);
        if (!data) continue;
        zip.add(name, std::vector<std::uint8_t>(data, data + size));
        delete[] data;
    }
    datakit::MenuFile m;
    datakit::MenuScrollable s;
    s.menuFile = "empty_menu.bin";
    s.minX = -1000;
    s.maxX = 1000;
    m.scrollables = {s};
    zip.add(kEmptyArea, datakit::writeMenu(m));
    useArchiveImage(zip.bytes());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (!installWithEmptyArea()) {
        std::fprintf(stderr, "menu_tree_bench: no sample archive at %s\n", samplePath().c_str());
        return 1;
    }
    benchmenu::MenuScene menuScene;
    resetSaveGame();
    g_saveGame.unlockedLevels_ = {{0, 0}};
    g_saveGame.levelScores_ = {{0, {87.5f}}};
    {
        // The textures stay in the table while one tree lives.
        auto keeper = openTree();
        benchrounds::Recorder recorder;
        if (!benchrounds::runRounds(argc, argv, recorder)) return 1;
        // Times are in microseconds.
        const double frame = benchrounds::medianTime(recorder, "BM_DrawTree") / 1000.0;
        const double drag = benchrounds::medianTime(recorder, "BM_DragTree") / 1000.0;
        std::printf("tree frame queued: %.4f of a 16.7 ms frame (budget 0.1)\n", frame / kFrameMs);
        std::printf("tree drag step: %.5f of a 16.7 ms frame (budget 0.02)\n", drag / kFrameMs);
        benchrounds::printRatio(recorder, "tree frame / empty menu frame", "BM_DrawTree", "BM_DrawEmptyMenu");
        benchrounds::printRatio(recorder, "tree drag step / empty area drag step", "BM_DragTree", "BM_DragEmptyArea");
    }
    benchmark::Shutdown();
    return 0;
}
