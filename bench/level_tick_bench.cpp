// One game tick and one frame build of a running two-player level (8 tracks, 16 pads) with
// all 150 butterflies flying and the screen's 100 particle slots live with the sample hint
// effect, against the 4 ms tick and the 16.7 ms frame; and the tick again with every system
// at its 500 particles. The frame is queued into the sprite batch and not flushed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <map>
#include <string>
#include <vector>

#include "bench_levels.h"
#include "bench_rounds.h"
#include "bench_sample.h"
#include "data/archive.h"
#include "data/clock_and_input.h"
#include "data/save_game.h"
#include "engine/context_manager.h"
#include "engine/game.h"
#include "gameplay/ball_director.h"
#include "gameplay/butterfly_entity.h"
#include "gameplay/game_context.h"
#include "gameplay/level_director.h"
#include "render/particle_system.h"
#include "render/sound_manager.h"
#include "render/sprite_batch.h"
#include "support/archive_overlay.h"
#include "tools/datakit/level_writer.h"
#include "tools/datakit/psi_writer.h"

namespace {

constexpr double kTickMs = 4.0;
constexpr double kFrameMs = 16.7;
const std::string kXmlBin = "game/data/compress/xml_bin/";

// Eight tracks of eight beats a bar on a player's eight pads; a target no press reaches.
datakit::BallFileSpec balls() {
    return benchlevels::denseBallFile(8, 4, [](int) { return std::string("sounds/drums/drum_low.ogg"); }, 500);
}

datakit::PartSceneSpec scene() {
    datakit::PartSceneSpec s;
    s.backgrounds = {"game/data/images/backgrounds/sky01.png", "game/data/images/backgrounds/forest01.png",
                     "game/data/images/backgrounds/bark_highlights01.png"};
    for (int i = 0; i < 16; ++i) {
        datakit::PlacementSpec p;
        p.x = static_cast<std::int16_t>(60 + 60 * (i % 8) + (i < 8 ? 0 : 480));
        p.y = static_cast<std::int16_t>(i < 8 ? 600 : 180);
        p.picture = 8 + i % 4;
        p.z = 5500;
        p.rotation = i < 8 ? 0 : 180;
        s.placements.push_back(p);
    }
    return s;
}

// Every system at its 500 particles: a high emission of long-lived ones.
std::vector<std::uint8_t> densePsi() {
    datakit::PsiFile f;
    f.settings.emission = 2000;
    f.settings.lifetime = -1.0f;
    f.settings.lifeMin = 5.0f;
    f.settings.lifeMax = 5.0f;
    f.settings.spread = 6.28f;
    f.settings.speedMax = 0.5f;
    f.settings.sizeStart = 0.4f;
    f.settings.sizeEnd = 0.1f;
    f.additive = 1;
    return datakit::encodePsi(f);
}

// The sample archive with the bench level as level 0.
bool installLevel() {
    if (!benchsample::installSample()) return false;
    std::map<std::string, std::vector<std::uint8_t>> changes;
    datakit::LevelSpec level;
    level.parts = {{0, "bench_part.bin", "bench_balls.bin", ""}, {0, "bench_part.bin", "bench_balls.bin", ""}};
    level.groups = {{0, 1000, 1000, 0}, {1, 1000, 1000, 0}, {2, 1000, 1000, 0}};
    level.name = "bench";
    level.image = "menus/level0_title.png";
    changes[kXmlBin + "levels.bin"] = datakit::encodeLevelList({level});
    changes[kXmlBin + "multiplayer_bench_part.bin"] = datakit::encodePartScene(scene());
    changes[kXmlBin + "bench_part.bin"] = datakit::encodePartScene(scene());
    changes[kXmlBin + "bench_balls.bin"] = datakit::encodeBallFile(balls());
    changes["game/data/particles/bench_dense.psi"] = densePsi();
    testsupport::overlayArchive(changes);
    return true;
}

qiv::GameContext* g_play = nullptr;

// A running level: loaded, past its start, butterflies flying, the pool full of `effect`.
void startLevel(const char* effect) {
    delete g_play;
    g_play = nullptr;
    g_contextManager->current_ = nullptr;
    auto* play = new qiv::GameContext(0, 1);
    g_contextManager->current_ = play;
    play->enterState(qiv::kContextLoading);
    while (play->state_ == qiv::kContextLoading) play->update();
    for (int i = 0; i < 40; ++i) play->update();
    play->enterState(qiv::kContextRunning);
    for (int i = 0; i < ParticleSystemPool::kMaxSystems; ++i)
        play->particlePool_.spawn(effect, "game/data/images/particles/particle", static_cast<float>(i * 10),
                                  static_cast<float>(300 + i % 7 * 20), 0);
    // Past the start: every pad has notes pending, every system is warm.
    for (int i = 0; i < 1500; ++i) {
        g_gameTime += 4;
        play->update();
    }
    // Then every slot live and every butterfly in the air (the creatures eat a few meanwhile).
    while (play->particlePool_.count_ < ParticleSystemPool::kMaxSystems &&
           play->particlePool_.spawn(effect, "game/data/images/particles/particle", 500, 380, 0)) {
    }
    for (int i = 0; i < 125; ++i) {
        g_gameTime += 4;
        play->update();
    }
    LevelDirector& d = *play->levelDirector_;
    for (int i = 0; i < LevelDirector::kButterflyCount; ++i) {
        ButterflyEntity& b = *d.butterflies_[static_cast<std::size_t>(i)];
        b.setPosition(Vector3(static_cast<float>(i * 7 % 1024), static_cast<float>(i * 13 % 768), 0));
        b.launch();
    }
    g_play = play;
}

void tick() {
    g_gameTime += 4;
    g_play->update();
}

// Sends the eaten ones up again, so that all 150 keep flying.
void relaunchButterflies() {
    for (auto& b : g_play->levelDirector_->butterflies_)
        if (!b->flying_) {
            b->setPosition(Vector3(512, 384, 0));
            b->launch();
        }
}

void BM_Tick(benchmark::State& state) {
    std::int64_t n = 0;
    for (auto _ : state) {
        tick();
        if ((++n & 255) == 0) {
            state.PauseTiming();
            relaunchButterflies();
            state.ResumeTiming();
        }
    }
    BallDirector* part = g_play->levelDirector_->currentDirector();
    int flying = 0;
    for (auto& b : g_play->levelDirector_->butterflies_) flying += b->flying_;
    state.counters["pads"] = static_cast<double>(part->pads_.size());
    state.counters["creatures"] = static_cast<double>(part->balls_.size());
    state.counters["flying"] = flying;
    state.counters["systems"] = g_play->particlePool_.count_;
}
BENCHMARK(BM_Tick)->Unit(benchmark::kMicrosecond);

void BM_FrameBuild(benchmark::State& state) {
    for (auto _ : state) {
        g_play->draw();
        state.PauseTiming();
        // What a flush would do to the batch, without drawing.
        g_spriteBatch->~SpriteBatch();
        new (g_spriteBatch) SpriteBatch;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FrameBuild)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    if (!installLevel()) {
        std::fprintf(stderr, "no sample archive (build data.bin, or set WOB_DATA)\n");
        return 1;
    }
    g_tickLength = 4;
    g_gameTime = 100000;
    resetSaveGame();
    g_saveGame.tutorialSeen_[0] = g_saveGame.tutorialSeen_[1] = g_saveGame.tutorialSeen_[2] = 1;
    g_soundManager = new SoundManager;
    g_contextManager = new ContextManager;
    seedRandomFloat(5);

    startLevel("game/data/particles/hint.psi");
    benchrounds::Recorder sampleHint;
    if (!benchrounds::runRounds(argc, argv, sampleHint)) return 1;
    const benchrounds::Spread t = benchrounds::spreadOf(sampleHint.times["BM_Tick"]);
    const benchrounds::Spread f = benchrounds::spreadOf(sampleHint.times["BM_FrameBuild"]);
    std::printf("two-player level tick, sample hint effect: median %.4f of the 4 ms tick (budget 0.1), spread %.4f .. %.4f\n",
                t.median / 1000.0 / kTickMs, t.low / 1000.0 / kTickMs, t.high / 1000.0 / kTickMs);
    std::printf("frame build, queued: median %.4f of 16.7 ms (budget 0.1), spread %.4f .. %.4f\n",
                f.median / 1000.0 / kFrameMs, f.low / 1000.0 / kFrameMs, f.high / 1000.0 / kFrameMs);

    startLevel("game/data/particles/bench_dense.psi");
    int particles = 0;
    for (int i = 0; i < g_play->particlePool_.count_; ++i)
        if (Fx::ParticleSystem* s = g_play->particlePool_.systems_[i]) particles += s->liveCount_;
    benchrounds::Recorder dense;
    for (int round = 0; round < 7; ++round) {
        benchmark::RunSpecifiedBenchmarks(&dense);
        dense.nextRound();
    }
    const benchrounds::Spread d = benchrounds::spreadOf(dense.times["BM_Tick"]);
    std::printf("tick with %d systems of %d live particles in all: median %.4f of the 4 ms tick, spread %.4f .. %.4f\n",
                g_play->particlePool_.count_, particles, d.median / 1000.0 / kTickMs, d.low / 1000.0 / kTickMs,
                d.high / 1000.0 / kTickMs);
    g_contextManager->current_ = nullptr;
    delete g_play;
    return 0;
}
