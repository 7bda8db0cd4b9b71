/*
 * Checks the font's metrics, word and line breaking, measuring and quad placement, then the UTF-8
 * conversion and the font writer. Most tests use a font of identical boxes, so each expected width
 * can be added up by hand from glyph width 10, spacing 2 and space 6. scanWord finds one word,
 * layoutLine joins words into a line, measureText and layoutTextRange cover whole texts, and draw
 * queues one quad for each visible glyph. The fixture gives the font a made-up atlas entry and a
 * fresh batch, and tests replace the batch when they need to count a new draw.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "render/raster_font.h"
#include "render/sprite_batch.h"
#include "render/utf8.h"
#include "tools/datakit/font_writer.h"

namespace {

// A font from the writer's files without going through the archive or GL.
struct MetricsFont : RasterFont {
    // The atlas width decides how glyph positions fold into rows. At 128 the fixture's ten glyphs
    // of width 10 fit in one row.
    MetricsFont(const datakit::FontFiles& f, int atlasWidth = 128) {
        loadMetrics(f.alphabet.data(), static_cast<std::uint32_t>(f.alphabet.size()), f.font.data(),
                    static_cast<std::uint32_t>(f.font.size()), atlasWidth);
    }
    MetricsFont(const std::vector<std::uint8_t>& alphabet, const std::vector<std::uint8_t>& font, int atlasWidth) {
        // An empty vector is passed as a null pointer with size 0, which stands for a missing
        // file.
        loadMetrics(alphabet.empty() ? nullptr : alphabet.data(), static_cast<std::uint32_t>(alphabet.size()),
                    font.empty() ? nullptr : font.data(), static_cast<std::uint32_t>(font.size()), atlasWidth);
    }
};

// Glyph width 10, spacing 2, space 6, no-break space 8, line height 20.
datakit::FontFiles fixtureFiles() { return datakit::makeBoxFont(u"abcdefghij", 10, 20, 6, 8, 2); }

struct FontFixture : ::testing::Test {
    std::unique_ptr<SpriteBatch> batch = std::make_unique<SpriteBatch>();
    // A plain entry owned by the fixture, not loaded by name. It is declared before font so that
    // it outlives the font and its handle.
    TextureEntry atlas;
    MetricsFont font{fixtureFiles()};
    void SetUp() override {
        atlas.imageWidth_ = atlas.textureWidth_ = 128;
        atlas.imageHeight_ = atlas.textureHeight_ = 32;
        atlas.glTexture_ = 5;
        atlas.state_ = 0;
        font.texture_ = TextureHandle(&atlas);
        g_spriteBatch = batch.get();
    }
    void TearDown() override {
        // Lets go of the atlas while the entry still exists.
        font.texture_.reset();
        g_spriteBatch = nullptr;
    }
    int quads() const { return batch->vertexCount() / 4; }
    // Centre of quad q.
    float cx(int q) const { return (batch->vertex(4 * q).x + batch->vertex(4 * q + 2).x) * 0.5f; }
    float cy(int q) const { return (batch->vertex(4 * q).y + batch->vertex(4 * q + 2).y) * 0.5f; }
    float qw(int q) const { return batch->vertex(4 * q + 2).x - batch->vertex(4 * q).x; }
};

TEST_F(FontFixture, MetricsAndSlots) {
    // Ten letters take slots 0 to 9, and the font appends five more, starting with space, no-break
    // space and newline.
    EXPECT_EQ(font.glyphSlotCount_, 15u);
    EXPECT_EQ(font.lineHeight_, 20);
    EXPECT_EQ(font.letterSpacing_, 2);
    EXPECT_EQ(font.slotOf(u'a'), 0);
    EXPECT_EQ(font.slotOf(u' '), 10);
    EXPECT_EQ(font.slotOf(u'\u00A0'), 11);
    EXPECT_EQ(font.slotOf(u'\n'), 12);
    EXPECT_EQ(font.slotOf(u'z'), -1);
    EXPECT_EQ(font.glyphWidth_[10], 6);
    EXPECT_EQ(font.glyphWidth_[11], 8);
    // 0xFFFF marks a slot without an image: a space has a width to advance by but draws no quad.
    EXPECT_EQ(font.glyphX_[10], 0xFFFF);
    EXPECT_EQ(font.glyphX_[1], 10);
    EXPECT_EQ(font.glyphY_[1], 0);
}

TEST_F(FontFixture, WordsEndOnSpacesNewlinesTheLimitOrTheText) {
    struct Case {
        const char16_t* text;
        int limit, start;
        FontWordResult want;  // end, width, before last, kind
    };
    // On a space or newline, end is the index of that character; at the end of the text it is the
    // length; on a cut it is the last glyph taken. "ab " is 10 + 2 + 10 + 2 + 6 = 30, and a width
    // equal to the limit still fits. A first glyph wider than the limit is taken anyway, so each
    // scan moves forward. A limit of 0 means no limit.
    const Case cases[] = {
        {u"ab cd", 30, 0, {2, 30, 22, kFontWordSpace, 20}},
        {u"ab cd", 30, 3, {5, 22, 22, kFontWordEnd, 20}},
        {u"ab\ncd", 0, 0, {2, 24, 22, kFontWordNewline, 20}},
        {u"abcdefgh", 30, 0, {1, 22, 22, kFontWordCut, 20}},  // c would reach 34
        {u"abc", 5, 0, {0, 10, 0, kFontWordCut, 20}},          // one glyph wider than the limit
        {u"azb", 0, 0, {3, 24, 24, kFontWordEnd, 20}},         // z unknown: spacing only
        {u"", 30, 0, {0, 0, 0, kFontWordEnd, 20}},
    };
    for (const Case& c : cases) {
        FontWordResult r;
        font.scanWord(r, c.text, c.limit, c.start);
        EXPECT_EQ(r.end, c.want.end) << std::u16string(c.text).size();
        EXPECT_EQ(r.width, c.want.width);
        EXPECT_EQ(r.widthBeforeLast, c.want.widthBeforeLast);
        EXPECT_EQ(r.kind, c.want.kind);
        EXPECT_EQ(r.height, 20);
    }
}

TEST_F(FontFixture, TwoWordsWrapIntoTwoLinesWithoutTheTrailingSpace) {
    FontLineResult& l = font.layoutLine(g_fontLineResult, 30, u"ab cd", 0);
    EXPECT_EQ(l.start, 0);
    EXPECT_EQ(l.end, 3);  // the space stays on the first line
    EXPECT_EQ(l.nextStart, 3);
    // The line covers the space, but its width stops after b, so trailing blanks do not disturb
    // alignment.
    EXPECT_EQ(l.width, 22);
    EXPECT_EQ(l.kind, kFontWordSpace);
    EXPECT_EQ(l.height, 20);
    font.layoutLine(l, 30, u"ab cd", 3);
    EXPECT_EQ(l.end, 5);
    EXPECT_EQ(l.width, 22);

    // The fourth argument caps the number of lines. stopIndex is -1 when the whole text fitted,
    // otherwise the index where the first line left out would start.
    FontMeasureResult m = font.measureText(u"ab cd", 30, 1, 10, 0);
    EXPECT_EQ(m.stopIndex, -1);
    EXPECT_EQ(m.widest, 22);
    EXPECT_EQ(m.height, 40);
    m = font.measureText(u"ab cd", 30, 1, 1, 0);  // one line allowed: stops at the second
    EXPECT_EQ(m.stopIndex, 3);
    EXPECT_EQ(m.height, 20);
    m = font.measureText(u"ab cd", 0, 1, 10, 0);  // no limit: one line
    // Four glyphs, one space and four spacings: 40 + 6 + 8 = 54.
    EXPECT_EQ(m.widest, 54);
    EXPECT_EQ(m.height, 20);
    EXPECT_EQ(font.textWidth(u"ab cd"), 54);

    const std::vector<int>& t = font.layoutTextRange(u"ab cd", 30, 1, 0);
    // The table holds the number of lines, then start, width and height for each one.
    EXPECT_EQ(t, (std::vector<int>{2, 0, 22, 20, 3, 22, 20}));
}

TEST_F(FontFixture, EmptyTextMeasuresNothingAndDrawsNothing) {
    // No text means no line at all, so the height is 0 and not one line height.
    FontMeasureResult m = font.measureText(u"", 100, 1, 10, 0);
    EXPECT_EQ(m.stopIndex, -1);
    EXPECT_EQ(m.widest, 0);
    EXPECT_EQ(m.height, 0);
    font.draw(0, 0, 100, u"", 0, nullptr, 0, 7, 1.0f);
    font.drawUtf8(0, 0, 100, "", 0);
    font.drawUtf8(0, 0, 100, nullptr, 0);
    EXPECT_EQ(quads(), 0);
}

TEST_F(FontFixture, LongWordsBreakAtTheGlyphThatOverflows) {
    FontMeasureResult m = font.measureText(u"abcdefgh", 30, 1, 10, 0);
    EXPECT_EQ(m.height, 80);  // ab cd ef gh
    EXPECT_EQ(m.widest, 22);
    m = font.measureText(u"abc", 5, 1, 10, 0);  // each glyph alone
    EXPECT_EQ(m.height, 60);
    EXPECT_EQ(m.widest, 10);
    // Words taken before a long one stay on their line.
    m = font.measureText(u"a bcdef", 30, 1, 10, 0);
    EXPECT_EQ(m.stopIndex, -1);
    // The long word is not pulled up to fill the first line: "a b" would have been 10 + 2 + 6 + 2
    // + 10 = 30 and shown as the widest.
    EXPECT_EQ(m.widest, 22);
}

TEST_F(FontFixture, GlyphsAdvanceByWidthAndSpacingAndCentreOnTheirCells) {
    // Only a, b and c give quads. x is the left edge of the text and y the middle of the line, so
    // the first glyph centres at 105, 50.
    font.draw(100, 50, 0, u"a\u00A0b c", 0, nullptr, 3, 0x47, 1.0f);
    ASSERT_EQ(quads(), 3);
    EXPECT_FLOAT_EQ(cx(0), 105.0f);
    EXPECT_FLOAT_EQ(cx(1), 105.0f + 12 + 10);  // nbsp 8 + spacing 2
    EXPECT_FLOAT_EQ(cx(2), 105.0f + 22 + 12 + 8);
    EXPECT_FLOAT_EQ(cy(0), 50.0f);
    EXPECT_FLOAT_EQ(qw(0), 10.0f);
    EXPECT_FLOAT_EQ(batch->vertex(0).z, 3.0f);
    // The key handed to draw stays in the global afterwards.
    EXPECT_EQ(g_batchKey, 0x47u);
    EXPECT_EQ(batch->slotsInUse(), 1);

    batch = std::make_unique<SpriteBatch>();
    g_spriteBatch = batch.get();
    font.draw(0, 0, 0, u"azb", 0, nullptr, 0, 7, 1.0f);  // z is not in the alphabet: no advance
    ASSERT_EQ(quads(), 2);
    // b follows a directly at 12 + 5 = 17. scanWord, by contrast, counts one spacing of 2 for the
    // unknown character.
    EXPECT_FLOAT_EQ(cx(1), 17.0f);
}

TEST_F(FontFixture, AlignmentShiftsEachLine) {
    struct Case {
        std::uint32_t align;
        float scale;
        int width;
        float wantLeft;
    };
    const Case cases[] = {
        {kAlignLeft, 1.0f, 101, 200.0f},
        {kAlignCenter, 1.0f, 101, 150.0f},
        {kAlignRight, 1.0f, 101, 99.0f},
        {kAlignCenter | kAlignRight, 1.0f, 101, 150.0f},  // centred wins
        {kAlignCenter, 0.75f, 101, 200.0f - 37.0f},        // trunc(75.75) >> 1
        {kAlignRight, 0.75f, 101, 200.0f - 75.75f},
    };
    for (const Case& c : cases) {
        batch = std::make_unique<SpriteBatch>();
        g_spriteBatch = batch.get();
        font.setAlignment(c.align);
        // One line starting at 0. Its width is taken from the table and not from the text, so an
        // odd 101 can stand in for the 10 of a single glyph and show the rounding: 101 >> 1 = 50
        // puts the left edge at 150.
        const std::vector<int> table = {1, 0, c.width, 20};
        font.draw(200, 10, 0, u"a", 0, &table, 0, 7, c.scale);
        ASSERT_EQ(quads(), 1);
        // Taking half the scaled glyph width from its centre gives the left edge of the line.
        // Right alignment keeps the fraction, 200 - 75.75, while centring works in whole units.
        EXPECT_FLOAT_EQ(cx(0) - 5.0f * c.scale, c.wantLeft) << c.align << " " << c.scale;
    }
    font.setAlignment(kAlignRight);
    // setAlignment returns the value it replaces and saves it for restoreAlignment. A reset clears
    // both the current and the saved value.
    EXPECT_EQ(font.setAlignment(kAlignCenter), kAlignRight);
    font.restoreAlignment();
    EXPECT_EQ(font.alignment_, kAlignRight);
    font.resetAlignment();
    EXPECT_EQ(font.alignment_, kAlignLeft);
    EXPECT_EQ(font.savedAlignment_, kAlignLeft);
}

TEST_F(FontFixture, LinesStepByTheScaledLineHeightAndStopAtThirtyTwo) {
    std::u16string text;
    for (int i = 0; i < 40; ++i) text += u"a\n";
    font.draw(0, 0, 0, text, 0, nullptr, 0, 7, 1.0f);
    // One draw stops after 32 lines, so the last 8 of the 40 are left out and the final quad sits
    // at 31 x 20 = 620.
    ASSERT_EQ(quads(), 32);
    EXPECT_FLOAT_EQ(cy(31), 31 * 20.0f);

    batch = std::make_unique<SpriteBatch>();
    g_spriteBatch = batch.get();
    font.draw(0, 0, 0, u"a\nb\nc", 0, nullptr, 0, 7, 0.75f);
    ASSERT_EQ(quads(), 3);
    // The step between lines scales with the text: 20 x 0.75 = 15.
    EXPECT_FLOAT_EQ(cy(1), 15.0f);
    EXPECT_FLOAT_EQ(cy(2), 30.0f);
    EXPECT_FLOAT_EQ(qw(0), 7.5f);

    // The table path keeps the same cap.
    batch = std::make_unique<SpriteBatch>();
    g_spriteBatch = batch.get();
    std::string utf8;
    for (int i = 0; i < 40; ++i) utf8 += "b\n";
    font.drawUtf8(0, 0, 300, utf8.c_str(), 0);
    EXPECT_EQ(quads(), 32);
}

TEST_F(FontFixture, ALeadingNewlineIsSkippedAndLaterOnesEndLines) {
    font.draw(0, 0, 0, u"\nab\ncd", 0, nullptr, 0, 7, 1.0f);
    ASSERT_EQ(quads(), 4);
    // ab stays on the first line at y 0, and only the newline after it moves cd down to 20 and
    // back to the left edge.
    EXPECT_FLOAT_EQ(cy(0), 0.0f);
    EXPECT_FLOAT_EQ(cy(2), 20.0f);
    EXPECT_FLOAT_EQ(cx(2), 5.0f);
}

TEST_F(FontFixture, InlineCodesAreSkippedEvenWhenCutOffAtTheEnd) {
    EXPECT_FALSE(font.hasInlineCodes(u"a\u0002xyb"));
    font.draw(0, 0, 0, u"a\u0002xyb", 0, nullptr, 0, 7, 1.0f);
    // U+0002 takes the two characters after it along, so of a, x, y and b only a and b are drawn.
    EXPECT_EQ(quads(), 2);
    // The code is cut off with none or one of its two following characters, or stands alone.
    // Skipping three units blindly would run past the end of these texts.
    for (const char16_t* t : {u"ab\u0002", u"ab\u0002c", u"\u0002"}) {
        FontMeasureResult m = font.measureText(t, 30, 1, 10, 0);
        EXPECT_EQ(m.stopIndex, -1);
        EXPECT_LE(m.height, 20);
        const std::vector<int>& table = font.layoutTextRange(t, 30, 1, 0);
        // A line start may equal the length but not exceed it, since draw below reads the text
        // from these starts.
        for (int e = 0; e < table[0]; ++e) EXPECT_LE(table[1 + 3 * e], static_cast<int>(std::u16string(t).size()));
        font.draw(0, 0, 30, t, 0, &table, 0, 7, 1.0f);
        font.draw(0, 0, 30, t, 0, nullptr, 0, 7, 1.0f);
        EXPECT_FALSE(font.hasInlineCodes(t));
    }
}

TEST_F(FontFixture, DefaultWidthIsThreeHundredTwentyLessXUnlessAligned) {
    // 30 x 10 + 29 x 2 = 358.
    const std::string text(30, 'a');  // 358 wide without a limit
    // Counts the lines by the changes of y, relying on quads being queued line by line.
    auto lineCount = [&] {
        int lines = 0;
        float lastY = -1e9f;
        for (int q = 0; q < quads(); ++q)
            if (cy(q) != lastY) {
                ++lines;
                lastY = cy(q);
            }
        return lines;
    };
    // 320 - 100 = 220. 18 glyphs need 18 x 12 - 2 = 214, and a 19th would need 226.
    font.drawUtf8At(100, 0, text.c_str());  // width 220: 18 glyphs a line
    EXPECT_EQ(quads(), 30);
    EXPECT_EQ(lineCount(), 2);
    EXPECT_FLOAT_EQ(cy(18), 20.0f);
    EXPECT_FLOAT_EQ(cx(18), 105.0f);

    batch = std::make_unique<SpriteBatch>();
    g_spriteBatch = batch.get();
    font.setAlignment(kAlignRight);
    // With an alignment set the width is the full 320 whatever x is: 26 glyphs need 310, and a
    // 27th would need 322. Quad 25 is thus the last on the first line and ends at the anchor.
    font.drawUtf8At(400, 0, text.c_str());  // width 320: 26 glyphs a line, right edge at 400
    EXPECT_EQ(lineCount(), 2);
    EXPECT_FLOAT_EQ(cx(25) + 5.0f, 400.0f);

    batch = std::make_unique<SpriteBatch>();
    g_spriteBatch = batch.get();
    font.drawStoredText(0, 0, 100, 0, 0);  // nothing stored
    font.storedTexts_ = {"", "ab"};
    font.drawStoredText(0, 0, 100, 0, 0);  // an empty entry
    font.drawStoredText(0, 0, 100, 5, 0);  // past the list
    EXPECT_EQ(quads(), 0);
    // Right alignment is still on, so the width is 320 and not 320 - 400, and both glyphs of entry
    // 1 are drawn.
    font.drawStoredTextAt(400, 0, 1);
    EXPECT_EQ(quads(), 2);
    EXPECT_EQ(g_batchKey, 7u);
}

TEST_F(FontFixture, NonPositiveScaleDrawsNothing) {
    // NaN fails each ordered comparison, so a check for s <= 0 alone would let it through.
    for (float s : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) font.draw(0, 0, 100, u"abc", 0, nullptr, 0, 7, s);
    EXPECT_EQ(quads(), 0);
}

TEST(FontFiles, DamagedFilesGiveFewerGlyphsNeverMore) {
    const datakit::FontFiles ok = fixtureFiles();
    // A glyph count larger than the file: only the glyphs present.
    std::vector<std::uint8_t> shortFont(ok.font.begin(), ok.font.begin() + 6 + 3 * 4 + 1);
    MetricsFont a(ok.alphabet, shortFont, 128);
    // The cut leaves three glyph entries and one byte of a fourth, which still counts as a glyph:
    // d gets slot 3 and the space moves from 10 to 4.
    EXPECT_EQ(a.glyphSlotCount_, 4u + 5u);
    EXPECT_EQ(a.slotOf(u'd'), 3);
    EXPECT_EQ(a.slotOf(u'e'), -1);
    EXPECT_EQ(a.slotOf(u' '), 4);  // the appended characters keep their slots
    EXPECT_EQ(a.glyphWidth_[4], 6);

    // An alphabet much longer than the glyphs and the 8 KB buffer.
    std::u16string many;
    for (int i = 0; i < 6000; ++i) many.push_back(static_cast<char16_t>(0x100 + i));
    MetricsFont b(datakit::encodeAlphabet(many), ok.font, 128);
    // The font file sets the number of glyphs, so of the 6000 characters only the first ten get a
    // slot and the space stays at 10.
    EXPECT_EQ(b.glyphSlotCount_, 15u);
    EXPECT_EQ(b.slotOf(u' '), 10);
    EXPECT_EQ(b.slotOf(static_cast<char16_t>(0x100 + 20)), -1);

    // A short alphabet leaves slots unnamed rather than shifting the space.
    MetricsFont c(datakit::encodeAlphabet(u"ab"), ok.font, 128);
    // The appended characters follow the ten glyphs of the font file, not the two letters of the
    // alphabet. Slots 2 to 9 exist but no character leads to them.
    EXPECT_EQ(c.slotOf(u' '), 10);
    EXPECT_EQ(c.slotOf(u'c'), -1);

    // No atlas width: glyphs have widths but no image.
    MetricsFont d(ok.alphabet, ok.font, 0);
    // Without a width there are no rows to fold into, so glyphs are marked as having no image,
    // while measuring still works.
    EXPECT_EQ(d.glyphX_[3], 0xFFFF);
    EXPECT_EQ(d.glyphWidth_[3], 10);

    // Missing files: an empty font that measures and draws nothing.
    MetricsFont e({}, {}, 128);
    // Only the five appended slots remain, and they have no width to measure. Files too short for
    // their own header end up the same way below.
    EXPECT_EQ(e.glyphSlotCount_, 5u);
    EXPECT_EQ(e.measureText(u"abc def", 10, 1, 10, 0).widest, 0);
    MetricsFont f({0xFF}, {1, 2, 3}, 128);
    EXPECT_EQ(f.glyphSlotCount_, 5u);

    // Strip positions fold into rows of the atlas width.
    datakit::FontMetrics m;
    m.lineHeight = 20;
    for (int i = 0; i < 30; ++i) m.glyphs.push_back({static_cast<char16_t>(u'A' + i), 10, 0});
    datakit::placeOnStrip(m, 64);
    MetricsFont g(datakit::encodeAlphabet(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^"), datakit::encodeFontMetrics(m), 64);
    // Six glyphs of 10 fill 60 of the 64, so the seventh does not fit and moves down one line
    // height. Rows hold six each, which puts glyph 13 second in the third row, at 10, 40.
    EXPECT_EQ(g.glyphX_[6], 0);   // the seventh glyph opens row 2
    EXPECT_EQ(g.glyphY_[6], 20);
    EXPECT_EQ(g.glyphX_[13], 10);
    EXPECT_EQ(g.glyphY_[13], 40);
}

TEST(Utf8ToWide, ConvertsOneUnitPerCharacter) {
    struct Case {
        const char* in;
        std::u16string want;
    };
    // Some literals are split because a hex escape would otherwise take the following a or b as
    // another hex digit.
    const Case cases[] = {
        {"abc", u"abc"},
        {"", u""},
        {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"a\xF0\x9F\x98\x80" "b", u"a b"},  // beyond 16 bits: a space
        {"\xC3", u"\uFFFD"},                // cut short by the end
        {"\xE2\x82", u"\uFFFD"},
        {"\xE2" "ab", u"\uFFFDab"},         // never swallows the next character
        {"\x80\xBF" "a", u"a"},             // stray continuation bytes
        {"\xF0\x9F", u" "},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8ToWide(c.in), c.want) << c.in;
    EXPECT_EQ(utf8ToWide(nullptr), u"");
    std::u16string out = u"old";
    utf8ToWideInto("xy", out);
    // The output is replaced, not appended to, and the terminator sits right after the shorter
    // text.
    EXPECT_EQ(out, u"xy");
    EXPECT_EQ(out.c_str()[2], 0);
    EXPECT_EQ(findWideChar(u"hello", u'l'), 2);
    EXPECT_EQ(findWideChar(u"hello", u'z'), -1);
}

TEST(FontWriter, RasterisesDejaVu) {
    datakit::FontFiles f =
        datakit::rasterizeFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 20, u"AWgj\u00E9?", 128);
    // Reads the DejaVu font from this fixed system path, so the test needs it installed there.
    ASSERT_FALSE(f.png.empty());
    ASSERT_EQ(f.font[1], 6);
    // Two bytes, then six characters of two bytes each.
    EXPECT_EQ(f.alphabet.size(), 2u + 12u);
    EXPECT_GT(f.font[2], 20);  // line height + 1
    EXPECT_GT(f.font[3], 0);   // space width
    int inked = 0;
    // Starts at the fourth byte of each four-byte pixel, its alpha, and counts the pixels that are
    // more than half opaque.
    for (std::size_t i = 3; i < f.atlas.pixels.size(); i += 4) inked += f.atlas.pixels[i] > 128;
    EXPECT_GT(inked, 100);
}

}  // namespace
