// The texture table against a real GL context and archive.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

#include "render/gl_state_cache.h"
#include "render/support/gl_harness.h"
#include "render/support/test_archive.h"
#include "render/texture.h"
#include "tools/datakit/png_writer.h"

namespace {

using datakit::PngColor;
using datakit::PngImage;

// Fails the test at once if encoding yields nothing, so a broken input is not mistaken for a
// loader fault.
std::vector<std::uint8_t> png(const PngImage& img) {
    std::vector<std::uint8_t> b = datakit::encodePng(img);
    EXPECT_FALSE(b.empty());
    return b;
}

// Opaque red of a given size, for tests that care about dimensions or identity rather than
// content.
std::vector<std::uint8_t> redPng(int w, int h) { return png(datakit::solidRgba(w, h, 255, 0, 0, 255)); }

// The level-0 image of a GL texture as RGBA bytes.
std::vector<std::uint8_t> texImage(const TextureHandle& t) {
    // Sized by the padded texture, not the image, because GL returns the whole level. The bind
    // goes straight to GL and leaves this texture bound.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(t.textureWidth()) * t.textureHeight() * 4);
    glBindTexture(GL_TEXTURE_2D, t.glName());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

bool isPlaceholder(const TextureHandle& t) {
    TextureEntry* e = t.entry();
    return e && e->bitsPerPixel_ == 24 && e->imageWidth_ == 64 && e->imageHeight_ == 64 &&
           e->textureWidth_ == 64 && e->textureHeight_ == 64 && e->state_ == 0 && e->glTexture_ != 0;
}

// beginFrame makes the context current, which has to happen before the textures are released, as
// deleting GL textures needs a context.
struct TextureGl : ::testing::Test {
    void SetUp() override {
        rendertest::GlWindow::shared().beginFrame();
        // Nothing from an earlier test stays findable.
        releaseAllTextures();
    }
};

TEST_F(TextureGl, PaddedPowerOfTwoWithTransparentOrBlackFill) {
    PngImage rgb;
    rgb.width = 3;
    rgb.height = 2;
    rgb.color = PngColor::Rgb;
    // Two rows of three RGB pixels, 9 bytes each, so the second row starts at value 1.
    rgb.pixels = {10, 20, 30, 40, 50, 60, 70, 80, 90, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    rendertest::installArchive({{"img/red.png", redPng(100, 50)}, {"img/rgb.png", png(rgb)}});

    TextureHandle red = loadTexture("img/red");
    ASSERT_TRUE(red);
    TextureEntry* e = red.entry();
    EXPECT_EQ(e->bitsPerPixel_, 32);
    EXPECT_EQ(e->imageWidth_, 100);
    EXPECT_EQ(e->imageHeight_, 50);
    // Each side is rounded up to a power of two on its own: 100 to 128 and 50 to 64.
    EXPECT_EQ(e->textureWidth_, 128);
    EXPECT_EQ(e->textureHeight_, 64);
    EXPECT_EQ(e->state_, 0);
    EXPECT_TRUE(e->pixels_.empty());  // freed after upload
    std::vector<std::uint8_t> px = texImage(red);
    auto texel = [&](int x, int y) { return &px[(static_cast<std::size_t>(y) * 128 + x) * 4]; };
    EXPECT_EQ(texel(0, 0)[0], 255);
    EXPECT_EQ(texel(99, 49)[3], 255);
    // Samples right of the image, the far corner, just below the image, and below its last column.
    // A sum of 0 means black and fully transparent.
    for (auto xy : {std::pair<int, int>{100, 0}, {127, 63}, {0, 50}, {99, 63}}) {
        const std::uint8_t* t = texel(xy.first, xy.second);
        EXPECT_EQ(t[0] + t[1] + t[2] + t[3], 0) << xy.first << "," << xy.second;
    }

    TextureHandle small = loadTexture("img/rgb.png");
    ASSERT_TRUE(small);
    EXPECT_EQ(small.entry()->bitsPerPixel_, 24);
    EXPECT_EQ(small.textureWidth(), 4);
    EXPECT_EQ(small.textureHeight(), 2);
    std::vector<std::uint8_t> sp = texImage(small);
    // Rows of 3 RGB texels are not 4-byte aligned: the upload must not shear them.
    EXPECT_EQ(sp[(4 + 0) * 4 + 0], 1);
    // Row 1 starts after 4 padded texels. Its third texel ends with the last source byte, 9; a row
    // read with the wrong alignment would shift these values.
    EXPECT_EQ(sp[(4 + 2) * 4 + 2], 9);
    EXPECT_EQ(sp[(0 + 3) * 4 + 0], 0);  // padding is black, opaque
    // An RGB texture stores no alpha, and GL reports it as 255.
    EXPECT_EQ(sp[(0 + 3) * 4 + 3], 255);
}

TEST_F(TextureGl, NamesWithAndWithoutExtensionShareOneTexture) {
    rendertest::installArchive({{"x.png", redPng(4, 4)}, {"dir/pic.png", redPng(8, 8)}});
    TextureHandle a = loadTexture("x");
    TextureHandle b = loadTexture("x.png");
    // Only x.png exists in the archive. The request for x.bmp succeeds because the extension is
    // dropped before the lookup and the texture is already loaded.
    TextureHandle c = loadTexture(std::string("x.bmp"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a.entry(), b.entry());
    EXPECT_EQ(a.entry(), c.entry());
    EXPECT_EQ(a.glName(), b.glName());
    // One count per live handle, all on the same entry.
    EXPECT_EQ(a.entry()->refCount_, 3);
    EXPECT_EQ(a.entry()->name_, "x");
    EXPECT_FALSE(isPlaceholder(a));
    TextureHandle d = loadTexture("dir/pic.png");
    EXPECT_NE(d.entry(), a.entry());
    EXPECT_EQ(d.textureWidth(), 8);
}

TEST_F(TextureGl, ReleasedTexturesLiveUntilTheNextNewLoad) {
    rendertest::installArchive({{"a.png", redPng(100, 50)}, {"b.png", redPng(2, 2)}});
    // Entry and GL name are noted inside the block, since the handle is gone when they are
    // compared. The entry pointer stays usable because releasing the last handle leaves the row in
    // the table.
    TextureEntry* first;
    GLuint name;
    {
        TextureHandle a = loadTexture("a");
        first = a.entry();
        name = a.glName();
    }
    // A count of zero does not free the texture; it only makes it a candidate for eviction by the
    // next new load.
    EXPECT_EQ(first->refCount_, 0);
    EXPECT_EQ(first->state_, 0);

    // The file changes in the archive; a re-request before any other load
    // gets the kept texture back without decoding.
    rendertest::installArchive({{"a.png", redPng(20, 20)}, {"b.png", redPng(2, 2)}});
    {
        TextureHandle again = loadTexture("a.png");
        EXPECT_EQ(again.entry(), first);
        EXPECT_EQ(again.glName(), name);
        // The archive now holds a 20 x 20 image, which would give a width of 32. The old 128 shows
        // that the file was not read again.
        EXPECT_EQ(again.textureWidth(), 128);
    }
    // A new texture evicts it; the next request decodes the file again.
    TextureHandle b = loadTexture("b");
    // Loading b was a new load, so the unused entry is no longer found by its name hash.
    EXPECT_FALSE(findTexture(hashTextureName("a")));
    TextureHandle fresh = loadTexture("a");
    EXPECT_NE(fresh.entry(), b.entry());
    // 20 rounds up to 32, so this is the changed file.
    EXPECT_EQ(fresh.textureWidth(), 32);
    EXPECT_EQ(fresh.imageWidth(), 20);
    // Live textures are never evicted.
    TextureHandle c = loadTexture("missing/one");
    // The missing file still counts as a new load and triggers an eviction pass; b survives
    // because its handle is alive.
    EXPECT_TRUE(findTexture(hashTextureName("b")));
    EXPECT_EQ(b.entry()->state_, 0);
    EXPECT_TRUE(glIsTexture(b.glName()));
}

TEST_F(TextureGl, MissingFileGivesThePrintedPlaceholder) {
    rendertest::installArchive({});
    // The loader reports the missing file on standard output. The message carries the name without
    // its extension, although the request had one.
    testing::internal::CaptureStdout();
    TextureHandle t = loadTexture("game/data/images/none.png");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_THAT(out, testing::HasSubstr("sigh.. file(game/data/images/none) doesn't exist as png OR pvr\n"));
    ASSERT_TRUE(isPlaceholder(t));
    std::vector<std::uint8_t> px = texImage(t);
    // Byte i of the RGB pattern is (4 i) mod 256.
    for (int i : {0, 1, 2, 3, 63, 64, 100, 4095}) {
        // Texel 100, channel 1 is byte 301: 4 x 301 = 1204, and 1204 mod 256 = 180. Index 4095 is
        // the last texel of 64 x 64, so the pattern is checked to its end.
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(px[static_cast<std::size_t>(i) * 4 + c], (4 * (i * 3 + c)) % 256) << i;
    }
}

TEST_F(TextureGl, ShortAndLongNames) {
    // Longer than any fixed name buffer, within what the archive accepts.
    std::string longName(250, 'n');
    rendertest::installArchive({{longName + ".png", redPng(2, 2)}, {".png", redPng(4, 4)}});
    testing::internal::CaptureStdout();
    TextureHandle empty = loadTexture("");
    // One and three characters are shorter than the four of an extension; removing the extension
    // must not reach before the start of the name.
    TextureHandle one = loadTexture("x");
    TextureHandle three = loadTexture("abc");
    TextureHandle dot = loadTexture(".png");
    TextureHandle lng = loadTexture(longName + ".png");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(dot.textureWidth(), 4);  // the whole name is the extension: the name is empty
    EXPECT_EQ(empty.entry(), dot.entry());
    EXPECT_TRUE(isPlaceholder(one));
    EXPECT_TRUE(isPlaceholder(three));
    EXPECT_EQ(lng.textureWidth(), 2);
    // All 250 characters are kept, so long names cannot collide through truncation.
    EXPECT_EQ(lng.entry()->name_, longName);
}

// Every damaged or unusual file either decodes properly or shows the placeholder.
TEST_F(TextureGl, DamagedAndUnusualImages) {
    // The valid base file for the damaged ones: cut in half, cut after 20 bytes, which is inside
    // the header chunk, and given one wrong signature byte.
    std::vector<std::uint8_t> good = redPng(16, 8);
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
    std::vector<std::uint8_t> headerOnly(good.begin(), good.begin() + 20);
    std::vector<std::uint8_t> noSignature = good;
    noSignature[1] = 'X';
    std::vector<std::uint8_t> garbage(300, 0xAB);

    PngImage deep;
    deep.width = 3;
    deep.height = 3;
    deep.color = PngColor::Rgba;
    deep.bitDepth = 16;
    // Each pixel is 8 bytes, high byte first: red 0xFFFF, green 0, blue 0x8000, alpha 0xFFFF.
    // Reduced to 8 bits this must read 255, 0, 128, 255.
    for (int i = 0; i < 9; ++i) deep.pixels.insert(deep.pixels.end(), {0xFF, 0xFF, 0x00, 0x00, 0x80, 0x00, 0xFF, 0xFF});

    PngImage pal;
    pal.width = 4;
    pal.height = 4;
    pal.color = PngColor::Palette;
    pal.palette = {255, 0, 0, 0, 255, 0};
    // Entry 0 is opaque red and entry 1 transparent green. All pixels use entry 1, so both the
    // palette colour and its alpha have to come through.
    pal.paletteAlpha = {255, 0};
    pal.pixels.assign(16, 1);

    PngImage grey;
    grey.width = 5;
    grey.height = 3;
    grey.color = PngColor::Grey;
    grey.pixels.assign(15, 200);

    PngImage grey2;
    grey2.width = 8;
    grey2.height = 2;
    grey2.color = PngColor::Grey;
    grey2.bitDepth = 2;
    // At 2 bits per pixel a row of 8 takes 2 bytes: the first row is all 3s, the brightest value,
    // and the second all 0s.
    grey2.pixels = {0xFF, 0xFF, 0x00, 0x00};

    // Grey with alpha is a valid PNG, yet the table below expects the placeholder for it.
    PngImage greyAlpha;
    greyAlpha.width = 2;
    greyAlpha.height = 2;
    greyAlpha.color = PngColor::GreyAlpha;
    greyAlpha.pixels.assign(8, 128);

    PngImage laced = datakit::solidRgba(33, 17, 0, 0, 255, 255);
    laced.interlaced = true;

    // Claims to be 100000 pixels wide: refused before anything that size is allocated.
    std::vector<std::uint8_t> huge = redPng(1, 1);
    // Bytes 16 to 19 hold the width, high byte first: 0x000186A0 = 100000.
    huge[16] = 0x00;
    huge[17] = 0x01;
    huge[18] = 0x86;
    huge[19] = 0xA0;
    // The checksum covers 4 type bytes and 13 data bytes from offset 12 and is stored right after
    // them, at 29. With it recomputed, the file is refused for its size and not for a bad
    // checksum.
    uLong crc = crc32(0L, huge.data() + 12, 17);  // chunk type and IHDR data
    for (int i = 0; i < 4; ++i) huge[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));

    // The numbers are compared only when decodes is true; the zeros in the failing rows are
    // fillers.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool decodes;
        int bpp, w, h, tw, th;
    } cases[] = {
        {"truncated", truncated, false, 0, 0, 0, 0, 0},
        {"header_only", headerOnly, false, 0, 0, 0, 0, 0},
        {"no_signature", noSignature, false, 0, 0, 0, 0, 0},
        {"garbage", garbage, false, 0, 0, 0, 0, 0},
        {"empty", {}, false, 0, 0, 0, 0, 0},
        {"huge", huge, false, 0, 0, 0, 0, 0},
        {"grey_alpha", png(greyAlpha), false, 0, 0, 0, 0, 0},
        {"deep", png(deep), true, 32, 3, 3, 4, 4},
        {"palette", png(pal), true, 32, 4, 4, 4, 4},
        {"grey", png(grey), true, 8, 5, 3, 8, 4},
        {"grey2", png(grey2), true, 8, 8, 2, 8, 2},
        {"interlaced", png(laced), true, 32, 33, 17, 64, 32},
    };
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (auto& c : cases) files[std::string("t/") + c.name + ".png"] = c.bytes;
    rendertest::installArchive(files);
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextureHandle t = loadTexture(std::string("t/") + c.name);
        // Even an unreadable file yields a usable handle, so callers always have something to
        // draw.
        ASSERT_TRUE(t);
        if (!c.decodes) {
            EXPECT_TRUE(isPlaceholder(t));
            continue;
        }
        EXPECT_EQ(t.entry()->bitsPerPixel_, c.bpp);
        EXPECT_EQ(t.imageWidth(), c.w);
        EXPECT_EQ(t.imageHeight(), c.h);
        EXPECT_EQ(t.textureWidth(), c.tw);
        EXPECT_EQ(t.textureHeight(), c.th);
        EXPECT_TRUE(glIsTexture(t.glName()));
    }
    // Checked once after all cases, so an upload error in any of them shows up here.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Content checks of the converted ones.
    std::vector<std::uint8_t> d = texImage(loadTexture("t/deep"));
    // The high byte of each 16-bit channel is kept: 0x8000 becomes 128.
    EXPECT_EQ(d[0], 255);
    EXPECT_EQ(d[1], 0);
    EXPECT_EQ(d[2], 128);
    EXPECT_EQ(d[3], 255);
    // The temporary handle lives until the call ends, so the texture cannot be evicted while it is
    // read.
    std::vector<std::uint8_t> p = texImage(loadTexture("t/palette"));
    EXPECT_EQ(p[1], 255);  // palette entry 1 is green, alpha 0
    EXPECT_EQ(p[3], 0);
    std::vector<std::uint8_t> g = texImage(loadTexture("t/grey"));
    // One byte per texel, read back as luminance in red.
    EXPECT_EQ(g[0], 200);
    EXPECT_EQ(g[3], 255);
    // Rows are 8 texels apart after padding. Texel 4 is the last of the 5 image columns, and texel
    // 5 is already padding.
    EXPECT_EQ(g[(8 * 1 + 4) * 4], 200);  // second row intact
    EXPECT_EQ(g[(8 * 1 + 5) * 4], 0);
    std::vector<std::uint8_t> g2 = texImage(loadTexture("t/grey2"));
    // The 2-bit value 3 is stretched to the full range, giving 255 rather than 3.
    EXPECT_EQ(g2[0], 255);
    EXPECT_EQ(g2[8 * 4], 0);
}

TEST_F(TextureGl, TableGrowsWithStableRows) {
    rendertest::installArchive({});
    testing::internal::CaptureStdout();
    std::vector<TextureHandle> live;
    // SetUp released everything, so the existing rows can be reused. One more live texture than
    // there are rows forces the table to grow by exactly one.
    std::size_t before = g_textureTable.size();
    for (std::size_t i = 0; i <= before; ++i) live.push_back(loadTexture("many/" + std::to_string(i)));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(g_textureTable.size(), before + 1);
    EXPECT_EQ(live.front().entry()->name_, "many/0");
    EXPECT_EQ(live.back().entry()->name_, "many/" + std::to_string(before));
    // Handles point straight at table rows, so growth must not move them. The first handle still
    // has to name the front row after the new one was added.
    EXPECT_EQ(live.front().entry(), &g_textureTable.front());
    for (const TextureHandle& h : live) EXPECT_EQ(h.entry()->refCount_, 1);
}

TEST(GLStateCacheGl, SkipsKnownStatesAndDisableAllResets) {
    // This test has no fixture, so it makes the context current itself. beginFrame fills the
    // cache, and the second invalidate brings back the unknown state, reported as -1.
    rendertest::GlWindow::shared().beginFrame();
    GLStateCache::invalidate();
    EXPECT_EQ(GLStateCache::cached(GL_CULL_FACE), -1);
    GLStateCache::enable(GL_CULL_FACE);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    // Changed behind the cache's back: the cache believes it is on and skips the call.
    glDisable(GL_CULL_FACE);
    // Any code that changes these states past the cache must invalidate it afterwards, or later
    // requests are silently dropped as here.
    GLStateCache::enable(GL_CULL_FACE);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));

    GLStateCache::enable(GL_BLEND);
    GLStateCache::enable(GL_ALPHA_TEST);
    GLStateCache::disableAll();  // reaches GL whatever the cache says
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    // The cache is updated along with GL, so the enable that follows is seen as a change and goes
    // through.
    EXPECT_EQ(GLStateCache::cached(GL_BLEND), 0);
    GLStateCache::enable(GL_BLEND);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    glDisable(GL_BLEND);
    GLStateCache::enable(GL_BLEND);  // second enable: no call
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLStateCache::invalidate();  // after outside changes: the next call reaches GL
    GLStateCache::enable(GL_BLEND);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // Leaves the cache unknown, so the next user cannot skip a call because of states set here.
    GLStateCache::invalidate();
}

}  // namespace
