// One simulation step and the render queueing of a full particle pool:
// 100 systems of 500 particles each.
#include <benchmark/benchmark.h>

#include <memory>

#include "data/archive.h"
#include "render/particle_system_pool.h"
#include "render/sprite_batch.h"
#include "render/texture.h"
#include "tools/datakit/psi_writer.h"
#include "tools/datakit/zip_writer.h"

namespace {

const char* const kFile = "game/data/particles/bench.psi";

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

void BM_FullPoolStepAndRender(benchmark::State& state) {
    installEffect();
    auto batch = std::make_unique<SpriteBatch>();
    g_spriteBatch = batch.get();
    TextureEntry tex;
    tex.imageWidth_ = tex.textureWidth_ = 32;
    tex.imageHeight_ = tex.textureHeight_ = 32;
    tex.glTexture_ = 1;
    tex.state_ = 0;
    auto pool = std::make_unique<ParticleSystemPool>();
    pool->fps_ = 0.0f;  // every update is one step
    for (int i = 0; i < ParticleSystemPool::kMaxSystems; ++i) {
        Fx::ParticleSystem* s = pool->spawn(kFile, "bench", 100.0f + 8 * i, 300.0f, 0.0f);
        s->texture_ = TextureHandle(&tex);
    }
    pool->update(1.0f / 60.0f);
    int particles = 0;
    for (int i = 0; i < pool->count_; ++i) particles += pool->systems_[i]->liveCount_;
    if (particles != ParticleSystemPool::kMaxSystems * Fx::ParticleSystem::kMaxParticles)
        state.SkipWithError("the pool is not full");

    for (auto _ : state) {
        pool->update(1.0f / 60.0f);
        pool->render();
        benchmark::DoNotOptimize(batch->vertexCount());
    }
    state.counters["particles"] = particles;
    state.SetItemsProcessed(state.iterations() * particles);
    for (int i = 0; i < pool->count_; ++i) pool->systems_[i]->texture_.reset();
    pool.reset();
    g_spriteBatch = nullptr;
    closeArchive();
}
BENCHMARK(BM_FullPoolStepAndRender)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
