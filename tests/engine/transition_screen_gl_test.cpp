// The loading screen's text as it is queued for drawing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/archive.h"
#include "data/localization_manager.h"
#include "engine/transition_screen.h"
#include "render/sprite_batch.h"
#include "render/texture.h"
#include "support/game_harness.h"
#include "tools/datakit/font_writer.h"
#include "tools/datakit/text_writer.h"
#include "tools/datakit/zip_writer.h"

namespace {

// Height is left out because the test compares widths and centres along x only.
struct QuadBox {
    PackedColor color;
    float left, right;
};

// The quads queued so far, each as its colour and horizontal extent.
std::vector<QuadBox> queuedQuads(const SpriteBatch& b) {
    std::vector<QuadBox> out;
    // Four vertices in a row make one quad. The bound i + 3 skips an incomplete group at the end,
    // and the colour is taken from the quad's first vertex.
    for (int i = 0; i + 3 < b.vertexCount(); i += 4) {
        QuadBox q{b.vertex(i).color, b.vertex(i).x, b.vertex(i).x};
        for (int k = 0; k < 4; ++k) {
            q.left = std::min(q.left, b.vertex(i + k).x);
            q.right = std::max(q.right, b.vertex(i + k).x);
        }
        out.push_back(q);
    }
    return out;
}

}  // namespace

TEST(LoadingText, DrawnTwiceAShadowGrowingWithTheAlphaUnderTheFadingLine) {
    testsupport::GameHarness h({true, true, true});
    datakit::ZipWriter zip;
    for (auto& [path, bytes] : datakit::fontEntries("font_main_wobbloms", datakit::makeBoxFont(u"ab", 10, 20, 6, 8, 2)))
        zip.add(path, bytes);
    useArchiveImage(zip.bytes());
    releaseAllTextures();

    // Position 45 needs 46 strings. The others hold a single glyph, so a wrong position would show
    // up as a different number of quads.
    std::vector<std::string> texts(46, "b");
    texts[45] = "ab";
    const std::vector<std::uint8_t> language = datakit::languageFile(texts);
    LocalizationManager texts45;
    texts45.setLanguageData(language.data(), static_cast<std::uint32_t>(language.size()));
    // Both globals are pointed at objects local to this test and are put back at the end, before
    // those objects are destroyed.
    LocalizationManager* saved = g_localizationManager;
    g_localizationManager = &texts45;

    auto batch = std::make_unique<SpriteBatch>();
    SpriteBatch* savedBatch = g_spriteBatch;
    g_spriteBatch = batch.get();
    {
        TransitionScreen t(nullptr, 500, 45);
        ASSERT_EQ(t.text_, "ab");
        t.draw();
        const std::vector<QuadBox> q = queuedQuads(*batch);
        // Quads 0 and 1 are the black shadow, queued first so that it lies underneath; quads 2 and
        // 3 are the same glyphs in the line itself.
        ASSERT_EQ(q.size(), 4u);  // two glyphs, twice
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(q[i].color.r, 0);
            EXPECT_EQ(q[i].color.a, 255);
            EXPECT_EQ(q[2 + i].color.r, 255);
            // The alpha starts at 0.5 and this single draw has raised it by 0.025, which gives
            // about 134 of 255.
            EXPECT_NEAR(q[2 + i].color.a, 0.525 * 255, 1.0);
            // The shadow is scaled by 1.5 + alpha / 10, the line by 1.5; both centred on x 512.
            EXPECT_NEAR((q[i].right - q[i].left) / (q[2 + i].right - q[2 + i].left), (1.5 + 0.0525) / 1.5, 0.01);
        }
        // The left edge of the first glyph and the right edge of the second enclose the whole
        // text, so their mean is its centre.
        EXPECT_NEAR((q[0].left + q[1].right) / 2.0f, 512.0f, 2.0f);
        EXPECT_NEAR((q[2].left + q[3].right) / 2.0f, 512.0f, 2.0f);
    }
    g_spriteBatch = savedBatch;
    g_localizationManager = saved;
    setBatchColor(1, 1, 1, 1);
    closeArchive();
}
