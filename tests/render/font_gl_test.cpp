// Text drawn by the font on a real context and read back.
#include <gtest/gtest.h>

#include <memory>

#include "render/raster_font.h"
#include "render/sprite_batch.h"
#include "render/support/gl_harness.h"
#include "render/support/test_archive.h"
#include "render/texture.h"
#include "tools/datakit/font_writer.h"

namespace {

using rendertest::Rgba;

// The text is tinted pure red, so solid ink reads back as this colour and untouched pixels as
// kBlack.
const Rgba kRed{255, 0, 0, 255};
const Rgba kBlack{0, 0, 0, 255};

struct FontGl : ::testing::Test {
    rendertest::GlWindow& win = rendertest::GlWindow::shared();
    std::unique_ptr<SpriteBatch> batch = std::make_unique<SpriteBatch>();

    void SetUp() override {
        // Tests here install different atlases under the one name font_main_wobbloms, so textures
        // kept from an earlier test are dropped first.
        releaseAllTextures();
        // Boxes 10 wide with a clear border: 8 x 18 texels of ink per glyph.
        const datakit::FontFiles f = datakit::makeBoxFont(u"abcd", 10, 20, 6, 8, 2);
        std::map<std::string, std::vector<std::uint8_t>> files;
        for (auto& [path, bytes] : datakit::fontEntries("font_main_wobbloms", f)) files[path] = bytes;
        rendertest::installArchive(files);
        g_spriteBatch = batch.get();
        // The key and the view matrix are globals that an earlier test may have changed; either
        // would alter how or where the text is drawn.
        g_batchKey = 0;
        g_viewMatrix.setIdentity();
    }
    void TearDown() override {
        g_spriteBatch = nullptr;
        setBatchColor(1, 1, 1, 1);
    }
};

TEST_F(FontGl, WrappedTextShowsEachGlyphOnItsLine) {
    win.beginFrame();
    RasterFont font("font_main_wobbloms");
    // Four letters plus the five characters the font appends itself.
    ASSERT_EQ(font.glyphSlotCount_, 9u);
    setBatchColor(1, 0, 0, 1);
    // With the limit of 30, "ab" and its space take 10 + 2 + 10 + 2 + 6 = 30 and just fit, so "cd"
    // starts a second line at y 220.
    font.drawUtf8(100, 200, 30, "ab cd", 0);
    batch->flush();
    const rendertest::PixelFrame& f = win.readBack();

    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(f.boundsOf(kRed, x0, y0, x1, y1, 60));
    // A line is 22 wide and centred on its y. The clear border of one texel trims 100 to 122 down
    // to 101 to 121, and 190 to 230 down to 191 to 229.
    EXPECT_NEAR(x0, 101, 1);
    EXPECT_NEAR(x1, 121, 1);
    EXPECT_NEAR(y0, 191, 1);
    EXPECT_NEAR(y1, 229, 1);
    // Four solid glyph centres; the spacing between them and the gap between the lines stay dark.
    for (auto [x, y] : {std::pair{105, 200}, {117, 200}, {105, 220}, {117, 220}})
        EXPECT_TRUE(rendertest::near(f.at(x, y), kRed, 8)) << x << "," << y;
    // 110 to 112 is the spacing between the two glyphs. The wide tolerance allows for filtering at
    // the glyph edges.
    EXPECT_TRUE(rendertest::near(f.at(111, 200), kBlack, 40));
    EXPECT_TRUE(rendertest::near(f.at(128, 200), kBlack, 8));  // the space draws nothing
    EXPECT_TRUE(rendertest::near(f.at(105, 210), kBlack, 60));
    // Four glyphs of 8 x 18 make 576 red pixels, give or take 64 for the edges.
    EXPECT_NEAR(f.countNear(95, 185, 135, 235, kRed, 8), 4 * 8 * 18, 4 * 8 * 2);
}

TEST_F(FontGl, CentredAndScaledTextLandsAroundItsAnchor) {
    win.beginFrame();
    RasterFont font("font_main_wobbloms");
    font.setAlignment(kAlignCenter);
    setBatchColor(1, 0, 0, 1);
    const std::u16string text = u"abcd";  // 46 wide, 92 at scale 2
    font.draw(512, 400, 0, text, 0, nullptr, 0, 7, 2.0f);
    batch->flush();
    const rendertest::PixelFrame& f = win.readBack();
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(f.boundsOf(kRed, x0, y0, x1, y1, 60));
    // Half of 92 is 46 on each side of the anchor, and the one-texel border becomes 2 at this
    // scale. Vertically the line is 40 high, so 20 each way.
    EXPECT_NEAR(x0, 512 - 46 + 2, 2);
    EXPECT_NEAR(x1, 512 + 46 - 2, 2);
    EXPECT_NEAR(y0, 400 - 20 + 2, 2);
    EXPECT_NEAR(y1, 400 + 20 - 2, 2);
}

TEST_F(FontGl, RasterisedDejaVuDrawsReadableInk) {
    const datakit::FontFiles f = datakit::rasterizeFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 22,
                                                        u"WobbloMs\u00E9", 256);
    ASSERT_FALSE(f.png.empty());
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (auto& [path, bytes] : datakit::fontEntries("font_main_wobbloms", f)) files[path] = bytes;
    rendertest::installArchive(files);
    win.beginFrame();
    RasterFont font("font_main_wobbloms");
    setBatchColor(1, 0, 0, 1);
    // The two bytes C3 A9 are the UTF-8 form of U+00E9, so textWidth below measures the same text.
    font.drawUtf8(300, 300, 400, "Wobbloms \xC3\xA9", 0);
    batch->flush();
    const rendertest::PixelFrame& px = win.readBack();
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(px.boundsOf(kRed, x0, y0, x1, y1, 60));
    const int width = font.textWidth(u"Wobbloms \u00E9");
    // Real outlines do not fill their advance width exactly, so the ends are compared with a few
    // pixels of slack.
    EXPECT_NEAR(x0, 300, 4);
    EXPECT_NEAR(x1, 300 + width, 6);
    EXPECT_GT(y0, 300 - font.lineHeight_ / 2 - 2);
    EXPECT_LT(y1, 300 + font.lineHeight_ / 2 + 2);
    const int ink = px.countNear(x0, y0, x1, y1, kRed, 60);
    EXPECT_GT(ink, 150);
    EXPECT_LT(ink, (x1 - x0) * (y1 - y0) / 2);  // letters, not boxes
}

}  // namespace
