// The steady tick of a two-player part (8 tracks, 16 creatures, 16 pads with notes pending)
// against the 4 ms tick it must fit in, with the allocations it makes; and reading a
// 16-track, 512-step ball file beside loading its bytes from the archive (the floor).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "bench_levels.h"
#include "bench_rounds.h"
#include "data/archive.h"
#include "data/clock_and_input.h"
#include "data/reader.h"
#include "gameplay/ball_director.h"
#include "gameplay/level_data.h"
#include "gameplay/sound_button.h"
#include "tools/datakit/level_writer.h"
#include "tools/datakit/zip_writer.h"

#include "counting_new.h"

namespace {

constexpr double kTickMs = 4.0;
const char* const kBigBallFile = "game/data/compress/xml_bin/big_balls.bin";

// Eight beats a bar on buttons 0 to 7, 16 placements: player two's creatures use 8 to 15.
datakit::BallFileSpec partSpec(int tracks, int steps) {
    return benchlevels::denseBallFile(tracks, steps, [](int k) { return "drum" + std::to_string(k) + ".wav"; });
}

// Sixteen placements 60 apart, x from 60 to 960: the first eight at y 600, the other eight at y
// 200.
datakit::PartSceneSpec sceneSpec() {
    datakit::PartSceneSpec s;
    s.backgrounds = {"a", "b", "c"};
    for (int i = 0; i < 16; ++i) {
        datakit::PlacementSpec p;
        p.x = static_cast<std::int16_t>(60 + 60 * i);
        p.y = static_cast<std::int16_t>(i < 8 ? 600 : 200);
        s.placements.push_back(p);
    }
    return s;
}

// Runs one of the game's record readers over bytes encoded in memory, so the records come from the
// same format as a file would hold, without a loadFile call.
template <class Record>
Record decode(const std::vector<std::uint8_t>& bytes, void (*reader)(Record&, FS::Reader&)) {
    FS::ReaderBuffer r(bytes.data(), static_cast<std::uint32_t>(bytes.size()), false);
    Record out;
    reader(out, r);
    return out;
}

// Builds the archive in memory, with the big ball file that both loading benchmarks use. main
// calls it before it creates the Part.
void installArchive() {
    datakit::ZipWriter zip;
    zip.add("game/data/compress/xml_bin/wobbloms.bin", datakit::encodeWobblomList({{1, "wob.bin", 0xFFFF8000, {}}}));
    zip.add("game/data/compress/xml_bin/wob.bin", std::vector<std::uint8_t>{0, 0, 0, 0});
    zip.add("game/data/compress/xml_bin/electric_ball_01.bin", std::vector<std::uint8_t>{0, 0, 0, 0});
    zip.add(kBigBallFile, datakit::encodeBallFile(partSpec(16, 512)));
    useArchiveImage(zip.bytes());
}

// A part already in play. The scene and balls are declared before the director, so both are
// decoded by the time the constructor body hands them to setupPart.
struct Part {
    PartSceneRecord scene = decode<PartSceneRecord>(datakit::encodePartScene(sceneSpec()), readPartScene);
    BallFileRecord balls = decode<BallFileRecord>(datakit::encodeBallFile(partSpec(8, 4)), readBallFile);
    BallDirector director{1};
    Part() {
        // Matches the 4 ms by which the clock moves before each update, here and in BM_SteadyTick.
        g_tickLength = 4;
        director.setupPart(scene, balls, 1000, 0, 0);
        director.go_ = 1;
        // past the start: every pad has notes pending from here on
        for (int i = 0; i < 2000; ++i) {
            g_gameTime += 4;
            director.update();
        }
    }
};

Part* g_part = nullptr;

// Times one clock step and one update. The part is shared and never reset, so each run goes on
// from where the last one stopped.
void BM_SteadyTick(benchmark::State& state) {
    long allocations = 0;
    int pending = 0;
    for (auto _ : state) {
        g_gameTime += 4;
        // The counter covers the whole program, so it is read just before and just after the
        // update, and only the difference is added.
        const long before = g_allocations.load();
        g_part->director.update();
        allocations += g_allocations - before;
    }
    // Counted once after the loop, so it shows the slots holding a sound at the last tick, not an
    // average. A zero here would mean the ticks measured had no notes waiting.
    for (SoundButton* pad : g_part->director.pads_)
        for (const SoundButton::NoteSlot& s : pad->slots_) pending += s.sound ? 1 : 0;
    state.counters["allocs_per_tick"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["notes_pending"] = pending;
}
BENCHMARK(BM_SteadyTick)->Unit(benchmark::kMicrosecond);

// The floor for BM_ReadBallFile: the same entry is loaded, but nothing is decoded.
void BM_LoadBallFileBytes(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(loadFile(kBigBallFile));
}
BENCHMARK(BM_LoadBallFileBytes)->Unit(benchmark::kMicrosecond);

void BM_ReadBallFile(benchmark::State& state) {
    for (auto _ : state) {
        FS::ReaderFile file(kBigBallFile);
        // Declared inside the loop so that each iteration fills an empty record; building and
        // destroying it is part of the time.
        BallFileRecord balls;
        readBallFile(balls, file);
        benchmark::DoNotOptimize(balls.tracks.size());
    }
}
BENCHMARK(BM_ReadBallFile)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    installArchive();
    // Created after the archive is installed and before the rounds, so its 2,000 warm-up ticks
    // stay out of the timing.
    g_part = new Part;
    benchrounds::Recorder recorder;
    if (!benchrounds::runRounds(argc, argv, recorder)) return 1;
    benchrounds::Spread tick = benchrounds::spreadOf(recorder.times["BM_SteadyTick"]);
    // Times are in microseconds.
    std::printf("steady two-player tick: median %.4f of the 4 ms tick (budget 0.02), spread %.4f .. %.4f\n",
                tick.median / 1000.0 / kTickMs, tick.low / 1000.0 / kTickMs, tick.high / 1000.0 / kTickMs);
    benchrounds::printRatio(recorder, "reading the 16-track, 512-step ball file / loading its bytes", "BM_ReadBallFile",
                            "BM_LoadBallFileBytes");
    delete g_part;
    return 0;
}
