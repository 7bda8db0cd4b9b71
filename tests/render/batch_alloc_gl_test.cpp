// A frame of queued geometry and its flush allocate nothing once warmed up.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "render/sprite.h"
#include "render/sprite_batch.h"
#include "render/support/gl_harness.h"
#include "render/support/test_archive.h"
#include "render/texture.h"
#include "tools/datakit/png_writer.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

namespace {
// Out of line, so that the compiler does not pair malloc with delete itself.
__attribute__((noinline)) void* countedAlloc(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void countedFree(void* p) noexcept { std::free(p); }
}  // namespace

// Counts every C++ allocation of this program while counting is on.
void* operator new(std::size_t n) { return countedAlloc(n); }
void* operator new[](std::size_t n) { return countedAlloc(n); }
void operator delete(void* p) noexcept { countedFree(p); }
void operator delete[](void* p) noexcept { countedFree(p); }
void operator delete(void* p, std::size_t) noexcept { countedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { countedFree(p); }
// The nothrow forms too, so that every allocation and its release meet in one pair.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return countedAlloc(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return countedAlloc(n);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { countedFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { countedFree(p); }

namespace {

TEST(BatchAllocationGl, AFrameAllocatesNothing) {
    rendertest::GlWindow& win = rendertest::GlWindow::shared();
    rendertest::installArchive({{"a.png", datakit::encodePng(datakit::solidRgba(16, 16, 255, 0, 0, 255))},
                                {"b.png", datakit::encodePng(datakit::solidRgba(16, 16, 0, 0, 255, 255))}});
    auto batch = std::make_unique<SpriteBatch>();
    g_spriteBatch = batch.get();
    TextureHandle a = loadTexture("a");
    TextureHandle b = loadTexture("b");
    std::vector<std::unique_ptr<Sprite>> sprites;
    for (int i = 0; i < 200; ++i) {
        sprites.push_back(std::make_unique<Sprite>(i % 2 ? a : b, false,
                                                   translation(Vector3(10.0f + i * 4, 300, 0))));
        sprites.back()->batched_ = 1;
        sprites.back()->batchFlags_ = (i % 3) ? 7u : 0u;
    }
    BatchVertex tri[3] = {};
    const std::uint16_t idx[3] = {0, 1, 2};

    long perFrame[3] = {0, 0, 0};
    for (int frame = 0; frame < 3; ++frame) {
        win.beginFrame();
        g_allocations = 0;
        g_counting = frame > 0;  // the first frame fills the GL state cache
        for (int i = 0; i < 200; ++i) {
            sprites[i]->rotateZ(1.0f);  // dirty: the vertices are rebuilt
            sprites[i]->draw();
        }
        for (int i = 0; i < 500; ++i) {
            g_batchKey = static_cast<std::uint32_t>(i % 5) << 12;
            drawTexturedRect(translation(Vector3(i, 100, 0)), 0, 0, 8, 8, i % 2 ? a : b);
        }
        g_batchKey = 0;
        batch->addMesh(Matrix4(), 2, a.glName(), tri, idx, 3, 3);
        batch->flush();
        g_counting = false;
        perFrame[frame] = g_allocations;
    }
    g_spriteBatch = nullptr;
    // The counter itself works.
    g_allocations = 0;
    g_counting = true;
    auto probe = std::make_unique<int>(1);
    g_counting = false;
    EXPECT_EQ(g_allocations, 1);
    EXPECT_EQ(perFrame[1], 0);
    EXPECT_EQ(perFrame[2], 0);
}

}  // namespace
