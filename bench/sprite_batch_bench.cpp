// The sprite batch against SFML's vertex arrays: 4096 textured quads spread
// over 1, 8 and 64 (texture, flag word) pairs, queued and drawn each
// iteration after the same colour and depth clear, glFinish included. The
// variants run side by side, round after round, and the time ratio of the two
// is taken within each round.
// Needs a display: scripts/with-xvfb.sh ./build/bench/sprite_batch_bench [--rounds=N]
#include <GL/gl.h>
#include <SFML/Graphics.hpp>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_rounds.h"

#include "render/gl_state_cache.h"
#include "render/sprite_batch.h"
#include "render/texture.h"

namespace {

constexpr int kQuads = 4096;
constexpr int kMaxPairs = 64;
constexpr int kSize = 16;  // texture side
constexpr int kQuad = 4;   // quad side on screen: small, so that filling does not hide the submission cost

struct Scene {
    sf::RenderWindow window{sf::VideoMode(1024, 768), "bench", sf::Style::Close,
                            sf::ContextSettings(24, 8, 0, 2, 1, sf::ContextSettings::Default)};
    sf::Texture textures[kMaxPairs];
    TextureEntry entries[kMaxPairs];
    std::vector<TextureHandle> handles;
    std::unique_ptr<SpriteBatch> batch = std::make_unique<SpriteBatch>();
    std::vector<sf::VertexArray> arrays;

    Scene() {
        window.setActive(true);
        for (int i = 0; i < kMaxPairs; ++i) {
            sf::Image img;
            img.create(kSize, kSize, sf::Color(static_cast<sf::Uint8>(i * 4), 128, 255 - i * 4, 255));
            textures[i].loadFromImage(img);
            entries[i].textureWidth_ = entries[i].imageWidth_ = kSize;
            entries[i].textureHeight_ = entries[i].imageHeight_ = kSize;
            entries[i].glTexture_ = textures[i].getNativeHandle();
            entries[i].state_ = 0;
            handles.emplace_back(&entries[i]);
        }
        arrays.assign(kMaxPairs, sf::VertexArray(sf::Quads));
        g_spriteBatch = batch.get();
    }
    ~Scene() { g_spriteBatch = nullptr; }

    static float qx(int i) { return static_cast<float>((i % 64) * 16 + 8); }
    static float qy(int i) { return static_cast<float>((i / 64) * 12 + 8); }

    void ourState() {
        window.setActive(true);
        GLStateCache::invalidate();
        glViewport(0, 0, 1024, 768);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        GLStateCache::enable(GL_TEXTURE_2D);
        GLStateCache::enable(GL_BLEND);
        glAlphaFunc(GL_GREATER, 0.0f);
        glDepthFunc(GL_LEQUAL);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, 1024.0, 768.0, 0.0, -1000000.0, 1000000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void BM_SpriteBatch(benchmark::State& state) {
    Scene& s = scene();
    const int pairs = static_cast<int>(state.range(0));
    s.ourState();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (int i = 0; i < kQuads; ++i) {
            int p = i % pairs;
            g_batchKey = static_cast<std::uint32_t>(state.range(1));
            drawTexturedRect(translation(Vector3(Scene::qx(i), Scene::qy(i), 0)), 0, 0, kQuad, kQuad,
                             s.handles[p]);
        }
        s.batch->flush();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
}

void BM_SfmlVertexArray(benchmark::State& state) {
    Scene& s = scene();
    const int pairs = static_cast<int>(state.range(0));
    s.window.setActive(true);
    s.window.resetGLStates();
    const sf::Color white = sf::Color::White;
    for (auto _ : state) {
        // The same clear as the batch's frame.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (int p = 0; p < pairs; ++p) s.arrays[p].clear();
        for (int i = 0; i < kQuads; ++i) {
            sf::VertexArray& a = s.arrays[i % pairs];
            float x = Scene::qx(i) - kQuad / 2, y = Scene::qy(i) - kQuad / 2;
            a.append(sf::Vertex({x, y}, white, {0, 0}));
            a.append(sf::Vertex({x + kQuad, y}, white, {kQuad, 0}));
            a.append(sf::Vertex({x + kQuad, y + kQuad}, white, {kQuad, kQuad}));
            a.append(sf::Vertex({x, y + kQuad}, white, {0, kQuad}));
        }
        for (int p = 0; p < pairs; ++p) s.window.draw(s.arrays[p], &s.textures[p]);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
}

// What both of the above pay for the clear and the wait alone.
void BM_ClearAndFinish(benchmark::State& state) {
    Scene& s = scene();
    s.ourState();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
    }
}

// Flag word 0 is the game's usual state (depth and alpha test on); 0x16 turns
// both off, as SFML draws. Registered pair count by pair count, so that the
// variants compared with each other run next to each other in every round.
void registerAll() {
    benchmark::RegisterBenchmark("BM_ClearAndFinish", BM_ClearAndFinish)->Unit(benchmark::kMicrosecond)->MinTime(0.2);
    for (int pairs : {1, 8, 64}) {
        for (int flags : {0, 0x16})
            benchmark::RegisterBenchmark("BM_SpriteBatch", BM_SpriteBatch)
                ->Args({pairs, flags})
                ->Unit(benchmark::kMicrosecond)
                ->MinTime(0.2);
        benchmark::RegisterBenchmark("BM_SfmlVertexArray", BM_SfmlVertexArray)
            ->Arg(pairs)
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(0.2);
    }
}

}  // namespace

int main(int argc, char** argv) {
    registerAll();
    benchrounds::Recorder rec;
    if (!benchrounds::runRounds(argc, argv, rec)) return 1;
    for (int pairs : {1, 8, 64}) {
        const std::string n = std::to_string(pairs);
        for (const char* flags : {"0", "22"}) {
            const std::string label = n + " pairs, flag word " + flags + ": sprite batch / sf::VertexArray time";
            benchrounds::printRatio(rec, label.c_str(), "BM_SpriteBatch/" + n + "/" + flags, "BM_SfmlVertexArray/" + n);
        }
    }
    benchmark::Shutdown();
    return 0;
}
