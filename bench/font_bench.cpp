// Layout (measure and line table) and drawing of 4 KB of text, counting the
// heap allocations per pass: there should be none once the scratch results
// have grown.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "render/raster_font.h"
#include "render/sprite_batch.h"
#include "render/utf8.h"
#include "tools/datakit/font_writer.h"

#include "counting_new.h"

namespace {

// Loads only the metrics from the generated files; the benchmark sets the texture itself.
struct BenchFont : RasterFont {
    explicit BenchFont(const datakit::FontFiles& f) {
        loadMetrics(f.alphabet.data(), static_cast<std::uint32_t>(f.alphabet.size()), f.font.data(),
                    static_cast<std::uint32_t>(f.font.size()), 512);
    }
};

// Cycles through the 17 words, with a line break after every 23rd and a space after the others.
// The last word may overshoot, so the text is cut to exactly 4,096 bytes, which is as many UTF-16
// units because it is all ASCII.
std::u16string sampleText() {
    const char* words[] = {"wobblom", "jumps", "from", "pad", "to", "pad", "while", "butterflies", "drift",
                           "over", "the", "field,", "and", "the", "drums", "keep", "time."};
    std::string s;
    for (int i = 0; s.size() < 4096; ++i) {
        s += words[i % 17];
        s += (i % 23 == 22) ? "\n" : " ";
    }
    s.resize(4096);
    return utf8ToWide(s.c_str());
}

void BM_LayoutAndDraw4K(benchmark::State& state) {
    std::u16string units;
    // The 94 printable ASCII characters from 33 to 126, without the space.
    for (char16_t c = 33; c < 127; ++c) units.push_back(c);
    const datakit::FontFiles files = datakit::makeBoxFont(units, 11, 24, 6, 6, 1, 512);
    BenchFont font(files);
    // A hand-filled entry in place of a loaded image; its 512 width matches the one given to the
    // box font and to loadMetrics.
    TextureEntry atlas;
    atlas.imageWidth_ = atlas.textureWidth_ = 512;
    atlas.imageHeight_ = atlas.textureHeight_ = 128;
    atlas.glTexture_ = 1;
    atlas.state_ = 0;
    font.texture_ = TextureHandle(&atlas);
    auto batch = std::make_unique<SpriteBatch>();
    g_spriteBatch = batch.get();
    const std::u16string text = sampleText();

    // One pass as a text box would do it: measure, build the line table, then draw with that
    // table.
    auto pass = [&] {
        const FontMeasureResult& m = font.measureText(text, 700, 1, 65535, 0);
        benchmark::DoNotOptimize(m.height);
        const std::vector<int>& table = font.layoutTextRange(text, 700, 1, 0);
        font.draw(100, 40, 700, text, 0, &table, 0, 7, 0.75f);
        benchmark::DoNotOptimize(batch->vertexCount());
    };
    pass();  // grows the shared line table once
    long allocations = 0;
    for (auto _ : state) {
        const long before = g_allocations.load();
        pass();
        allocations += g_allocations.load() - before;
        // Swaps in an empty batch at half capacity, so the queue does not fill up over many
        // passes. This comes after the allocations were added, so the new batch is in neither the
        // count nor the time.
        if (batch->vertexCount() > SpriteBatch::kMaxVertices / 2) {
            state.PauseTiming();
            batch = std::make_unique<SpriteBatch>();
            g_spriteBatch = batch.get();
            state.ResumeTiming();
        }
    }
    // kAvgIterations divides the total by the iterations.
    state.counters["allocations_per_pass"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(state.iterations() * static_cast<long>(text.size()));
    // atlas is declared after font and so is destroyed first; the handle must let go of it while
    // it still exists.
    font.texture_.reset();
    g_spriteBatch = nullptr;
}
BENCHMARK(BM_LayoutAndDraw4K)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
