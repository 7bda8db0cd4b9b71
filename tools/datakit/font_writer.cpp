/*
 * Lays glyphs out in a white atlas whose alpha holds their shape, then serialises the image, the
 * character list and the metrics. Both builders take the same path: widths go into FontMetrics,
 * placeOnStrip sets the stripX values, rowsNeeded sizes the atlas, and glyphCell turns stripX into
 * the cell to draw in. Layout has to come before sizing and drawing, since both read stripX. The
 * metrics bytes hold no character codes, so they pair with the alphabet by position and both must
 * keep one order.
 */
#include "tools/datakit/font_writer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace datakit {

namespace {

int powerOfTwoAtLeast(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

PngImage blankAtlas(int width, int height) {
    PngImage img;
    img.width = width;
    // Only the height is rounded up: 3 rows of 20 lines ask for 60 and get 64, the last 4 staying
    // transparent.
    img.height = powerOfTwoAtLeast(std::max(1, height));
    img.color = PngColor::Rgba;
    img.pixels.assign(static_cast<std::size_t>(img.width) * img.height * 4, 0);
    // White everywhere so that filtering at glyph edges does not darken them.
    for (std::size_t i = 0; i < img.pixels.size(); i += 4) img.pixels[i] = img.pixels[i + 1] = img.pixels[i + 2] = 255;
    return img;
}

// Start positions are enough here because placeOnStrip moves a glyph that would cross a row end.
// With width 128 a last stripX of 300 gives 301 / 128 + 1 = 3 rows; no glyphs give 1.
int rowsNeeded(const FontMetrics& m, int atlasWidth) {
    int last = 0;
    for (const FontGlyph& g : m.glyphs) last = std::max(last, static_cast<int>(g.stripX) + 1);
    return last / atlasWidth + 1;
}

// For width 128 and line height 20, stripX 300 is column 44 of row 2, so y is 40.
void glyphCell(const FontGlyph& g, int atlasWidth, int lineHeight, int& x, int& y) {
    x = g.stripX % atlasWidth;
    y = g.stripX / atlasWidth * lineHeight;
}

}  // namespace

std::vector<std::uint8_t> encodeAlphabet(const std::u16string& units) {
    std::vector<std::uint8_t> out = {0xFF, 0xFE};
    for (char16_t u : units) {
        out.push_back(static_cast<std::uint8_t>(u & 0xFF));
        out.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return out;
}

std::vector<std::uint8_t> encodeFontMetrics(const FontMetrics& m) {
    std::vector<std::uint8_t> out;
    // The count is a single byte, so glyphs past 255 are left out.
    const std::size_t n = std::min<std::size_t>(m.glyphs.size(), 255);
    out.push_back(0);
    out.push_back(static_cast<std::uint8_t>(n));
    // The byte holds one more than lineHeight, which makes 254 the largest height that fits.
    out.push_back(static_cast<std::uint8_t>(m.lineHeight + 1));
    out.push_back(static_cast<std::uint8_t>(m.spaceWidth));
    out.push_back(static_cast<std::uint8_t>(m.nbspWidth));
    out.push_back(static_cast<std::uint8_t>(m.letterSpacing));
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(m.glyphs[i].width);
        // High byte first, unlike the alphabet: 300 is written as 1, 44.
        out.push_back(static_cast<std::uint8_t>(m.glyphs[i].stripX >> 8));
        out.push_back(static_cast<std::uint8_t>(m.glyphs[i].stripX & 0xFF));
    }
    return out;
}

void placeOnStrip(FontMetrics& m, int atlasWidth) {
    int x = 0;
    for (FontGlyph& g : m.glyphs) {
        const int col = x % atlasWidth;
        // Skips the rest of the row. At width 128 with 10-texel glyphs, the 13th would span 120 to
        // 130, so it moves to 128. No glyph may be wider than the row, and positions must fit
        // stripX's 16 bits.
        if (col + g.width > atlasWidth) x += atlasWidth - col;
        g.stripX = static_cast<std::uint16_t>(x);
        x += g.width;
    }
}

FontFiles makeBoxFont(const std::u16string& units, int glyphWidth, int lineHeight, int spaceWidth, int nbspWidth,
                      int letterSpacing, int atlasWidth) {
    FontMetrics m;
    m.lineHeight = lineHeight;
    m.spaceWidth = spaceWidth;
    m.nbspWidth = nbspWidth;
    m.letterSpacing = letterSpacing;
    for (char16_t u : units) m.glyphs.push_back({u, static_cast<std::uint8_t>(glyphWidth), 0});
    placeOnStrip(m, atlasWidth);

    FontFiles f;
    f.atlas = blankAtlas(atlasWidth, rowsNeeded(m, atlasWidth) * lineHeight);
    for (const FontGlyph& g : m.glyphs) {
        int gx, gy;
        glyphCell(g, atlasWidth, lineHeight, gx, gy);
        // Leaving out the outer lines and columns makes an 8x16 cell hold a 6x14 box. Only alpha
        // is set, as blankAtlas already made the colour white.
        for (int y = gy + 1; y < gy + lineHeight - 1; ++y)
            for (int x = gx + 1; x < gx + g.width - 1; ++x)
                f.atlas.pixels[(static_cast<std::size_t>(y) * f.atlas.width + x) * 4 + 3] = 255;
    }
    f.png = encodePng(f.atlas);
    f.alphabet = encodeAlphabet(units);
    f.font = encodeFontMetrics(m);
    return f;
}

// Works in two passes: the first picks the characters and measures them, the second renders them
// once the atlas size is known.
FontFiles rasterizeFont(const std::string& ttfPath, int pixelSize, const std::u16string& units, int atlasWidth) {
    FontFiles f;
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return f;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, ttfPath.c_str(), 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, pixelSize) != 0) {
        // The size call can fail after the face was opened, so the face is released before its
        // library.
        if (face) FT_Done_Face(face);
        FT_Done_FreeType(lib);
        return f;
    }
    // FreeType gives these in 1/64 pixel, with the descender negative below the baseline.
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    const int descender = static_cast<int>(-(face->size->metrics.descender >> 6));
    FontMetrics m;
    // The 2 extra lines leave one blank above and below; the cap keeps lineHeight + 1 within its
    // metrics byte.
    m.lineHeight = std::min(254, ascender + descender + 2);
    m.letterSpacing = 0;
    auto advanceOf = [&](FT_ULong code) {
        if (FT_Load_Char(face, code, FT_LOAD_DEFAULT) != 0) return 0;
        // Adding 32 rounds to the nearest pixel: 672 / 64 = 10.5 becomes 11.
        return static_cast<int>((face->glyph->advance.x + 32) >> 6);
    };
    m.spaceWidth = advanceOf(' ');
    m.nbspWidth = advanceOf(0xA0);
    if (m.nbspWidth == 0) m.nbspWidth = m.spaceWidth;

    std::u16string kept;
    for (char16_t u : units) {
        if (kept.size() >= 255) break;
        // Index 0 means the font lacks the character, which would otherwise be drawn as the
        // missing-glyph shape.
        if (FT_Get_Char_Index(face, u) == 0) continue;
        const int adv = advanceOf(u);
        if (adv <= 0 || adv > 255) continue;
        // Glyphs that reach outside their advance get a wider cell.
        FT_Load_Char(face, u, FT_LOAD_RENDER);
        const int left = face->glyph->bitmap_left;
        // An advance of 10 with a 12-wide bitmap starting at 1 needs a cell of 13.
        const int width = std::clamp(std::max(adv, left + static_cast<int>(face->glyph->bitmap.width)), 1, 255);
        m.glyphs.push_back({u, static_cast<std::uint8_t>(width), 0});
        // Grows together with m.glyphs so that alphabet and metrics entries agree by index.
        kept.push_back(u);
    }
    placeOnStrip(m, atlasWidth);
    f.atlas = blankAtlas(atlasWidth, rowsNeeded(m, atlasWidth) * m.lineHeight);
    const int baseline = 1 + ascender;
    for (const FontGlyph& g : m.glyphs) {
        if (FT_Load_Char(face, g.unit, FT_LOAD_RENDER) != 0) continue;
        const FT_Bitmap& bm = face->glyph->bitmap;
        int cx, cy;
        glyphCell(g, atlasWidth, m.lineHeight, cx, cy);
        const int ox = std::max(0, face->glyph->bitmap_left);
        // bitmap_top counts upwards from the baseline to the bitmap's first row, hence the
        // subtraction.
        const int oy = baseline - face->glyph->bitmap_top;
        for (unsigned r = 0; r < bm.rows; ++r)
            for (unsigned c = 0; c < bm.width; ++c) {
                const int x = cx + ox + static_cast<int>(c);
                const int y = cy + oy + static_cast<int>(r);
                // Clips to the glyph's own cell so that it cannot bleed into a neighbour.
                if (x < cx || x >= cx + g.width || y < cy || y >= cy + m.lineHeight) continue;
                if (x >= f.atlas.width || y >= f.atlas.height) continue;
                const std::uint8_t a = bm.buffer[r * static_cast<unsigned>(std::abs(bm.pitch)) + c];
                std::uint8_t& dst = f.atlas.pixels[(static_cast<std::size_t>(y) * f.atlas.width + x) * 4 + 3];
                dst = std::max(dst, a);
            }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    f.png = encodePng(f.atlas);
    f.alphabet = encodeAlphabet(kept);
    f.font = encodeFontMetrics(m);
    return f;
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> fontEntries(const std::string& name,
                                                                          const FontFiles& files) {
    const std::string base = "game/data/images/font/" + name;
    return {{base + ".png", files.png}, {base + ".alphabet", files.alphabet}, {base + ".font", files.font}};
}

}  // namespace datakit
