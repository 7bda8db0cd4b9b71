// One simulation step and the render queueing of a full particle pool, 100
// systems of 500 particles each, without a GL context and with one (where the
// particles' GL colour calls cost what they cost on the driver), against a raw
// loop that writes the same number of quads from the same records.
// The GL variant needs a display: scripts/with-xvfb.sh ./build/bench/particle_bench
#include <GL/gl.h>
#include <SFML/Window/Context.hpp>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "bench_rounds.h"
#include "data/archive.h"
#include "render/particle_system_pool.h"
#include "render/sprite_batch.h"
#include "render/texture.h"
#include "tools/datakit/psi_writer.h"
#include "tools/datakit/zip_writer.h"

namespace {

const char* const kFile = "game/data/particles/bench.psi";
constexpr float kTickMs = 4.0f;

void installEffect() {
    datakit::PsiFile f;
    f.settings.emission = 100000;  // fills a system in one step
    f.settings.lifetime = -1.0f;
    f.settings.lifeMin = f.settings.lifeMax = 1000.0f;
    f.settings.spread = 6.2831853f;
    f.settings.speedMin = 0.1f;
    f.settings.speedMax = 1.0f;
    f.settings.radialMin = -2.0f;
    f.settings.radialMax = 2.0f;
    f.settings.tangentialMin = -1.0f;
    f.settings.tangentialMax = 1.0f;
    f.settings.gravityMax = 0.5f;
    f.settings.sizeStart = 0.5f;
    f.settings.sizeEnd = 0.1f;
    f.settings.spinEnd = 2.0f;
    datakit::ZipWriter zip;
    zip.add(kFile, datakit::encodePsi(f));
    useArchiveImage(zip.bytes());
}

// The full pool, shared by every benchmark and round.
struct Scene {
    std::unique_ptr<SpriteBatch> batch = std::make_unique<SpriteBatch>();
    TextureEntry tex;
    std::unique_ptr<ParticleSystemPool> pool = std::make_unique<ParticleSystemPool>();
    std::vector<BatchVertex> raw = std::vector<BatchVertex>(4 * Fx::ParticleSystem::kMaxParticles);
    int particles = 0;

    Scene() {
        installEffect();
        g_spriteBatch = batch.get();
        tex.imageWidth_ = tex.textureWidth_ = 32;
        tex.imageHeight_ = tex.textureHeight_ = 32;
        tex.glTexture_ = 1;
        tex.state_ = 0;
        pool->fps_ = 0.0f;  // every update is one step
        for (int i = 0; i < ParticleSystemPool::kMaxSystems; ++i) {
            Fx::ParticleSystem* s = pool->spawn(kFile, "bench", 100.0f + 8 * i, 300.0f, 0.0f);
            s->texture_ = TextureHandle(&tex);
        }
        pool->update(1.0f / 60.0f);
        for (int i = 0; i < pool->count_; ++i) particles += pool->systems_[i]->liveCount_;
    }
    ~Scene() {
        for (int i = 0; i < pool->count_; ++i) pool->systems_[i]->texture_.reset();
        pool.reset();
        g_spriteBatch = nullptr;
        closeArchive();
    }
    bool full() const { return particles == ParticleSystemPool::kMaxSystems * Fx::ParticleSystem::kMaxParticles; }

    // The pool's render, system by system, with the batch's flushes (the
    // frame's drawing, not the queueing) left out of the time.
    void queue(benchmark::State& state) {
        for (int i = 0; i < pool->count_; ++i) {
            if (batch->vertexCount() + 4 * Fx::ParticleSystem::kMaxParticles > SpriteBatch::kMaxVertices) {
                state.PauseTiming();
                batch->flush();
                glFinish();  // the driver's rasterising threads done before the clock runs again
                state.ResumeTiming();
            }
            pool->systems_[i]->render();
        }
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

// The floor: every particle read once and written as four vertices of one colour.
void BM_RawLoop(benchmark::State& state) {
    Scene& sc = scene();
    for (auto _ : state) {
        for (int i = 0; i < sc.pool->count_; ++i) {
            const Fx::ParticleSystem& s = *sc.pool->systems_[i];
            BatchVertex* q = sc.raw.data();
            for (int n = 0; n < s.liveCount_; ++n, q += 4) {
                const Fx::Particle& p = s.particles_[n];
                const float h = p.size * 16.0f;
                const float xs[4] = {p.x - h, p.x + h, p.x + h, p.x - h};
                const float ys[4] = {p.y + h, p.y + h, p.y - h, p.y - h};
                for (int k = 0; k < 4; ++k) {
                    q[k].u = q[k].v = 0;
                    q[k].color = PackedColor();
                    q[k].x = xs[k];
                    q[k].y = ys[k];
                    q[k].z = p.z;
                }
            }
            benchmark::DoNotOptimize(sc.raw.data());
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * sc.particles);
}

void BM_Step(benchmark::State& state) {
    Scene& sc = scene();
    if (!sc.full()) state.SkipWithError("the pool is not full");
    for (auto _ : state) sc.pool->update(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * sc.particles);
}

// range(0): 1 with a current GL context.
void BM_StepAndQueue(benchmark::State& state) {
    Scene& sc = scene();
    // One context for the whole run: the X server resets when its last client
    // leaves, and a connection made during the reset fails.
    static std::unique_ptr<sf::Context> context;
    if (state.range(0)) {
        if (!std::getenv("DISPLAY")) {
            state.SkipWithError("no display for a GL context");
            return;
        }
        if (!context) context = std::make_unique<sf::Context>();
        context->setActive(true);
    } else if (context) {
        context->setActive(false);
    }
    if (!sc.full()) state.SkipWithError("the pool is not full");
    for (auto _ : state) {
        sc.pool->update(1.0f / 60.0f);
        sc.queue(state);
        benchmark::DoNotOptimize(sc.batch->vertexCount());
    }
    sc.batch->flush();
    state.counters["particles"] = sc.particles;
    state.SetItemsProcessed(state.iterations() * sc.particles);
}

BENCHMARK(BM_RawLoop)->Unit(benchmark::kMillisecond)->MinTime(0.3);
BENCHMARK(BM_Step)->Unit(benchmark::kMillisecond)->MinTime(0.3);
BENCHMARK(BM_StepAndQueue)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(0.3);

}  // namespace

int main(int argc, char** argv) {
    benchrounds::Recorder rec;
    if (!benchrounds::runRounds(argc, argv, rec)) return 1;
    benchrounds::printRatio(rec, "step and queue, no GL context / raw loop", "BM_StepAndQueue/0", "BM_RawLoop");
    benchrounds::printRatio(rec, "step and queue, GL context / raw loop", "BM_StepAndQueue/1", "BM_RawLoop");
    benchrounds::printRatio(rec, "step alone / raw loop", "BM_Step", "BM_RawLoop");
    for (const char* name : {"BM_StepAndQueue/0", "BM_StepAndQueue/1"}) {
        const double ms = benchrounds::medianTime(rec, name);
        if (ms > 0) std::printf("%s: median %.3f ms = %.3f of the %.0f ms tick\n", name, ms, ms / kTickMs, kTickMs);
    }
    benchmark::Shutdown();
    return 0;
}
