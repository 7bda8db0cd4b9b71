/*
 * Turns a glyph atlas and its two data files into measured, wrapped and drawn text. Loading gives
 * each alphabet character a slot, which indexes the widths and atlas positions. Wrapping is
 * layered: scanWord finds a word, layoutLine joins words into a line, measureText runs lines up to
 * a count, and layoutText records the results in a table that draw can follow; without a table,
 * draw wraps as it goes. Converted UTF-8 text, measurements and tables live in shared globals, so
 * a result holds only until the next call that writes them.
 */
#include "render/raster_font.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "data/archive.h"
#include "render/sprite_batch.h"
#include "render/utf8.h"

const char* const kFontFolder = "game/data/images/font/";

FontWordResult g_fontWordResult;
FontLineResult g_fontLineResult;
FontMeasureResult g_fontMeasureResult;
std::vector<int> g_fontLineTable;
std::vector<int> g_fontGroupList;
std::u16string g_fontScratchText;
std::u16string g_fontBreakChars;

namespace {

constexpr std::uint32_t kAlphabetBufferSize = 8192;
// Read as a signed 16-bit value this is -1, which is how draw tells a slot that has no picture.
constexpr std::uint16_t kNoImage = 0xFFFF;
// Fills up an alphabet shorter than the glyph count; never matches a text unit.
constexpr char16_t kNoUnit = 0xFFFF;
// Opens a code of three units; measuring and drawing pass over this unit and the two after it.
constexpr char16_t kInlineCode = 0x0002;

// Zero and negative widths mean that lines are not wrapped.
int limitOf(int maxWidth) { return maxWidth >= 1 ? maxWidth : RasterFont::kNoLimit; }

int lengthOf(std::u16string_view t) {
    return static_cast<int>(std::min<std::size_t>(t.size(), 0x7FFFFFFF));
}

}  // namespace

void initFontGlobals() {
    g_fontWordResult = FontWordResult();
    g_fontLineResult = FontLineResult();
    g_fontMeasureResult = FontMeasureResult();
    // Swapping with an empty vector releases the old storage, which clear() would keep.
    std::vector<int>().swap(g_fontLineTable);
    g_fontLineTable.reserve(50);
    std::vector<int>().swap(g_fontGroupList);
    g_fontGroupList.reserve(10);
    g_fontScratchText.clear();
    // Only the plain space ends a word, so a no-break space holds its neighbours together.
    g_fontBreakChars.assign(1, u' ');
}

// Constructing any font also resets the shared globals, which empties a table or measurement still
// held from another font.
RasterFont::RasterFont() {
    reset();
    initFontGlobals();
}

RasterFont::RasterFont(const char* name) : RasterFont() {
    transform_.setIdentity();
    const std::string base = std::string(kFontFolder) + (name ? name : "");
    // Loaded before the metrics, which need the image width to fold glyph positions into rows.
    texture_ = loadTexture(base);

    // Both files go through the one shared buffer: keep the alphabet while the metrics load.
    std::vector<unsigned char> alphabet;
    if (unsigned char* a = loadFile((base + ".alphabet").c_str()))
        alphabet.assign(a, a + (g_loadedFile ? g_loadedFile->size : 0));
    const unsigned char* f = loadFile((base + ".font").c_str());
    const std::uint32_t fontSize = f && g_loadedFile ? g_loadedFile->size : 0;
    loadMetrics(alphabet.empty() ? nullptr : alphabet.data(), static_cast<std::uint32_t>(alphabet.size()), f,
                fontSize, texture_.imageWidth());
}

RasterFont::~RasterFont() = default;

void RasterFont::reset() {
    glyphX_.clear();
    glyphY_.clear();
    glyphWidth_.clear();
    letterSpacing_ = 0;
    lineHeight_ = 0;
    storedTexts_.clear();
    glyphSlotCount_ = 0;
    alphabet_.clear();
    spaceWidth_ = nbspWidth_ = 0;
    alignment_ = savedAlignment_ = kAlignLeft;
    buildSlotTable();
}

// The metrics are a six-byte header and then three bytes a glyph: the width and a big-endian
// position along one long strip. Without them there are no picture glyphs, but the slots of the
// appended characters still exist.
void RasterFont::loadMetrics(const unsigned char* alphabet, std::uint32_t alphabetSize, const unsigned char* font,
                             std::uint32_t fontSize, int atlasWidth) {
    // The alphabet: UTF-16LE units after the two-byte signature, up to a 0 unit;
    // the buffer's last unit always stays 0.
    std::u16string units;
    if (alphabet && alphabetSize > 2) {
        const std::uint32_t bytes = std::min(alphabetSize - 2, kAlphabetBufferSize - 2);
        for (std::uint32_t o = 0; o + 1 < bytes; o += 2) {
            const char16_t u = static_cast<char16_t>(alphabet[2 + o] | (alphabet[2 + o + 1] << 8));
            if (u == 0) break;
            units.push_back(u);
        }
    }

    // The metrics: a glyph count larger than the file holds keeps only the glyphs present.
    std::uint32_t n = 0;
    if (font && fontSize >= 6) {
        // A file of 96 bytes has room for (96 - 6) / 3 = 30 glyphs, so a stated count of 40
        // becomes 30.
        n = std::min<std::uint32_t>(font[1], (fontSize - 6) / 3);
        lineHeight_ = std::max(0, static_cast<int>(font[2]) - 1);
        spaceWidth_ = font[3];
        nbspWidth_ = font[4];
        letterSpacing_ = static_cast<std::int16_t>(font[5]);
    }
    // Slots n to n + 3 belong to the space, the no-break space, the newline and the zero unit.
    // They keep kNoImage, and only the first two are given a width.
    glyphSlotCount_ = n + 5;
    glyphX_.assign(glyphSlotCount_, kNoImage);
    glyphY_.assign(glyphSlotCount_, kNoImage);
    glyphWidth_.assign(glyphSlotCount_, 0);
    for (std::uint32_t i = 0; i < n; ++i) {
        glyphWidth_[i] = font[6 + 3 * i];
        const int strip = (font[7 + 3 * i] << 8) | font[8 + 3 * i];
        // Without an atlas width the strip cannot be folded into rows.
        if (atlasWidth <= 0) continue;
        // With an atlas 256 wide and a line height of 20, strip position 600 falls at x = 88 in
        // the third row, y = 40.
        const int x = strip % atlasWidth;
        const long y = static_cast<long>(strip / atlasWidth) * lineHeight_;
        // draw reads positions as signed 16-bit values, where a larger y would turn negative. The
        // glyph keeps its width and goes without a picture.
        if (y > 0x7FFF) continue;
        glyphX_[i] = static_cast<std::uint16_t>(x);
        glyphY_[i] = static_cast<std::uint16_t>(y);
    }
    glyphWidth_[n] = static_cast<std::uint8_t>(spaceWidth_);
    glyphWidth_[n + 1] = static_cast<std::uint8_t>(nbspWidth_);

    // The alphabet must name exactly the n glyphs so that the appended
    // characters land on their own slots.
    units.resize(n, kNoUnit);
    alphabet_ = units;
    for (char16_t c : {u' ', u'\u00A0', u'\n', u'\0'}) alphabet_.push_back(c);
    buildSlotTable();
}

// Builds the direct lookup for units below 256, and has to run again whenever alphabet_ or
// glyphSlotCount_ changes. Going from the last slot to the first lets the lowest slot win for a
// repeated character, so a space listed in the alphabet file is used before the appended one.
void RasterFont::buildSlotTable() {
    std::fill(std::begin(lowSlots_), std::end(lowSlots_), static_cast<std::int16_t>(-1));
    for (std::size_t s = alphabet_.size(); s-- > 0;) {
        const char16_t c = alphabet_[s];
        if (c < 256 && s < 0x7FFF && s < glyphSlotCount_) lowSlots_[c] = static_cast<std::int16_t>(s);
    }
}

int RasterFont::slotOf(char16_t c) const {
    if (c < 256) return lowSlots_[c];
    // The padding in alphabet_ would otherwise match this unit and give it a slot.
    if (c == kNoUnit) return -1;
    const int s = findWideChar(alphabet_, c);
    return s >= 0 && static_cast<std::uint32_t>(s) < glyphSlotCount_ ? s : -1;
}

// Only one earlier value is kept: a second call before restoreAlignment loses the first one's
// saved flags.
std::uint32_t RasterFont::setAlignment(std::uint32_t flags) {
    savedAlignment_ = alignment_;
    alignment_ = flags;
    return savedAlignment_;
}

void RasterFont::restoreAlignment() { alignment_ = savedAlignment_; }

void RasterFont::resetAlignment() { alignment_ = savedAlignment_ = kAlignLeft; }

bool RasterFont::hasInlineCodes(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == kInlineCode) i += 2;
    return false;
}

bool RasterFont::hasInlineCodesUtf8(const char* text) {
    utf8ToWideInto(text, g_fontScratchText);
    return hasInlineCodes(g_fontScratchText);
}

FontWordResult& RasterFont::scanWord(FontWordResult& r, std::u16string_view t, int maxWidth, int start) {
    const int limit = limitOf(maxWidth);
    const int len = lengthOf(t);
    r.kind = kFontWordSpace;
    r.height = lineHeight_;
    int w = 0;
    int g = 0;
    int i = std::max(0, start);
    for (; i < len; ++i) {
        r.widthBeforeLast = w;
        // Spacing goes between units, so the first one adds none.
        if (g > 0) w += letterSpacing_;
        ++g;
        const char16_t c = t[i];
        if (c == kInlineCode) {
            // A code cut off by the end of the text ends the word there.
            i = std::min(i + 2, len - 1);
            continue;
        }
        const int s = slotOf(c);
        if (s < 0) continue;
        w += glyphWidth_[s];
        if (c == u'\n') {
            r.kind = kFontWordNewline;
            break;
        }
        if (g_fontBreakChars.find(c) != std::u16string::npos) {
            r.kind = kFontWordSpace;
            break;
        }
        if (w > limit) {
            // With glyphs 10 wide, spacing 1 and a limit of 25, the third glyph brings the width
            // to 32; it is given back and the word ends on the second at 21. A first unit that is
            // too wide alone is kept, so that wrapping still moves forward.
            if (i > start) {
                w -= glyphWidth_[s] + letterSpacing_;
                --i;
            } else {
                r.kind = kFontWordCut;
            }
            break;
        }
        r.kind = kFontWordCut;
    }
    r.end = i;
    r.width = w;
    // Running out of text overrides the kind set by the last unit, and with no separator to drop
    // both widths are equal.
    if (i == len) {
        r.kind = kFontWordEnd;
        r.widthBeforeLast = w;
    }
    return r;
}

FontLineResult& RasterFont::layoutLine(FontLineResult& l, int maxWidth, std::u16string_view t, int start) {
    const int limit = limitOf(maxWidth);
    const int len = lengthOf(t);
    int words = 0;
    int previousKind = -1;
    int trailing = 0;
    l.start = std::max(0, start);
    int i = l.start;
    int width = 0;
    l.height = lineHeight_;
    FontWordResult w;
    while (i < len) {
        scanWord(w, t, limit, i);
        ++words;
        // A space at the head of the line moves the start on and adds no width.
        if (w.end == l.start && w.kind == kFontWordSpace) {
            ++l.start;
            ++i;
            continue;
        }
        const int sp = width > 0 ? letterSpacing_ : 0;
        const int full = width + sp + w.width;
        // The width without the closing space or newline. A word whose letters fit can end the
        // line even if its separator would pass the limit.
        const int trimmed = width + sp + w.widthBeforeLast;
        const int tail = w.width - w.widthBeforeLast;
        bool stop = false;
        bool take = true;
        switch (w.kind) {
        case kFontWordNewline:
            // A newline is used up only together with its word. If the word does not fit, the line
            // ends before it and the newline is met again on the next one.
            if (trimmed <= limit) {
                width = trimmed;
                l.height = std::max(l.height, w.height);
                i = w.end + 1;
                trailing = 0;
                previousKind = w.kind;
            }
            stop = true;
            take = false;
            break;
        case kFontWordSpace:
            if (full > limit) {
                if (trimmed <= limit || words == 1) {
                    width = trimmed;
                    i = w.end + 1;
                    trailing = 0;
                    previousKind = w.kind;
                }
                stop = true;
                take = false;
            } else if (previousKind == kFontWordSpace && w.end == i) {
                trailing += tail;  // consecutive spaces
            } else {
                trailing = tail;
            }
            break;
        case kFontWordCut:
            // A cut piece that does not fit behind earlier words is left over, and the next line
            // scans it again from its start.
            if (full > limit && words != 1) {
                stop = true;
                take = false;
            } else {
                trailing = 0;
            }
            break;
        default:  // the end of the text
            if (trimmed <= limit || words == 1) {
                width = trimmed;
                i = w.end;
                trailing = 0;
                previousKind = w.kind;
            }
            stop = true;
            take = false;
            break;
        }
        if (take) {
            width = full;
            i = w.end + 1;
            l.height = std::max(l.height, w.height);
            previousKind = w.kind;
        }
        if (stop) break;
    }
    // With glyphs 10 wide, a space of 5, spacing 1 and a limit of 30, "ab cd" takes "ab " at 27,
    // finds that "cd" would reach 27 + 1 + 21 = 49, and drops the trailing 6 to report 21.
    if (previousKind == kFontWordSpace) width -= trailing;
    l.end = i;
    l.nextStart = i;
    l.width = width;
    l.kind = previousKind;
    return l;
}

// Lays out at most linesPerGroup * groupCount lines. stopIndex is where the first line left over
// begins, or -1 when the text ran out first. The height is unscaled, at one lineHeight_ a line.
FontMeasureResult& RasterFont::measureText(std::u16string_view t, int maxWidth, int linesPerGroup, int groupCount,
                                           int start) {
    FontMeasureResult& m = g_fontMeasureResult;
    const int len = lengthOf(t);
    const long long maxLines = static_cast<long long>(linesPerGroup) * groupCount;
    int i = std::max(0, start);
    long long lines = 0;
    int widest = 0;
    int height = 0;
    FontLineResult line;
    while (i < len) {
        // A newline heading a group of two or more lines is skipped, so the group does not open
        // with an empty line. Testing linesPerGroup first also keeps zero out of the remainder.
        if (t[i] == u'\n' && linesPerGroup >= 2 && lines % linesPerGroup == 0) ++i;
        if (lines >= maxLines) {
            m.stopIndex = i;
            m.widest = widest;
            m.height = height;
            return m;
        }
        layoutLine(line, maxWidth < 1 ? kNoLimit : maxWidth, t, i);
        height += lineHeight_;
        widest = std::max(widest, line.width);
        // Every line moves on by at least one unit.
        i = std::max(line.nextStart, i + 1);
        ++lines;
    }
    m.stopIndex = -1;
    m.widest = widest;
    m.height = height;
    return m;
}

FontMeasureResult& RasterFont::measureTextUtf8(const char* text, int maxWidth, int linesPerGroup, int groupCount,
                                               int start) {
    utf8ToWideInto(text, g_fontScratchText);
    return measureText(g_fontScratchText, maxWidth, linesPerGroup, groupCount, start);
}

// Builds a flat table: the entry count, then start index, widest line and height for each group.
// Three groups that use up the text give 1 + 3 * 3 = 10 values, and (10 - 1) / 3 = 3 goes into the
// first. Starts index the whole text, because the view is cut only at its end.
std::vector<int>& RasterFont::layoutText(std::u16string_view t, int maxWidth, int linesPerGroup, int maxGroups,
                                         int start, int end) {
    std::vector<int>& table = g_fontLineTable;
    table.clear();
    if (start < 0) start = 0;
    if (start >= end || linesPerGroup < 1 || maxGroups < 1) {
        // A lone zero count is a valid table, for which draw shows no lines.
        table.push_back(0);
        return table;
    }
    const std::u16string_view text = t.substr(0, std::min<std::size_t>(t.size(), static_cast<std::size_t>(end)));
    table.push_back(0);  // the count, filled in last
    table.push_back(start);
    int i = start;
    int groups = 0;
    FontMeasureResult last;
    while (groups < maxGroups) {
        // Copied, because the next measurement overwrites the shared result.
        last = measureText(text, maxWidth, linesPerGroup, 1, i);
        if (last.stopIndex == -1) break;
        table.push_back(last.widest);
        table.push_back(last.height);
        table.push_back(last.stopIndex);
        i = last.stopIndex;
        ++groups;
    }
    table.push_back(last.widest);
    table.push_back(last.height);
    table[0] = static_cast<int>((table.size() - 1) / 3);
    return table;
}

std::vector<int>& RasterFont::layoutTextRange(std::u16string_view text, int maxWidth, int linesPerGroup,
                                              int start) {
    return layoutText(text, maxWidth, linesPerGroup, 65535, start, 65535);
}

std::vector<int>& RasterFont::layoutTextUtf8(const char* text, int maxWidth, int linesPerGroup, int start) {
    utf8ToWideInto(text, g_fontScratchText);
    return layoutTextRange(g_fontScratchText, maxWidth, linesPerGroup, start);
}

// With a table, start picks its first entry to draw and the line breaks come from the table;
// without one, start is an index into the text and lines are wrapped here. At most kMaxDrawnLines
// lines are drawn.
void RasterFont::draw(int x, int y, int width, std::u16string_view t, int start, const std::vector<int>* table,
                      int z, std::uint32_t flags, float scale) {
    // A scale that is not positive (or not a number) draws nothing.
    if (!(scale > 0.0f)) return;
    const int len = lengthOf(t);
    const float wl = std::trunc(static_cast<float>(width) / scale);
    // Layout works in unscaled glyph units, so a width of 320 at scale 2 wraps at 160.
    const int limit = wl > 0.0f && wl < 65535.0f ? static_cast<int>(wl) : kNoLimit;

    int tableLines = 0;
    if (table) {
        if (table->empty() || start < 0) return;
        // The stored count is held to the entries really present, so a short table is not read
        // past its end.
        const int entries = std::min<long long>((*table)[0], static_cast<long long>(table->size() - 1) / 3);
        tableLines = std::max(0, entries - start);
    }
    int penY = y;
    int next = std::max(0, start);
    FontLineResult line;
    for (int n = 0; n < kMaxDrawnLines; ++n) {
        int from, to, lineWidth;
        if (table) {
            if (n >= tableLines) break;
            const int e = start + n;
            from = std::clamp((*table)[1 + 3 * e], 0, len);
            // An entry stores only its start, so a line runs to the start of the next entry and
            // the last one to the end of the text.
            to = e + 1 < start + tableLines ? std::clamp((*table)[1 + 3 * (e + 1)], from, len) : len;
            lineWidth = (*table)[2 + 3 * e];
        } else {
            if (next >= len) break;
            if (n == 0 && t[next] == u'\n') ++next;
            if (next >= len) break;
            layoutLine(line, limit, t, next);
            from = line.start;
            to = std::clamp(line.end, from, len);
            lineWidth = line.width;
            next = std::max(line.nextStart, next + 1);
        }
        float penX = static_cast<float>(x);
        // x is the middle of a centred line, the right end of a right-aligned one and otherwise
        // the left end.
        if (alignment_ & kAlignCenter)
            penX -= static_cast<float>(static_cast<int>(static_cast<float>(lineWidth) * scale) >> 1);
        else if (alignment_ & kAlignRight)
            penX -= static_cast<float>(lineWidth) * scale;
        for (int i = from; i < to; ++i) {
            const char16_t c = t[i];
            if (c == kInlineCode) {
                // Together with the loop's own step this passes all three units of the code.
                i += 2;
                continue;
            }
            const int s = slotOf(c);
            if (s < 0) continue;
            const int gw = glyphWidth_[s];
            const auto gx = static_cast<std::int16_t>(glyphX_[s]);
            const auto gy = static_cast<std::int16_t>(glyphY_[s]);
            // Spaces normally fail this test for lack of a picture and only move the pen.
            if (gw > 0 && gx >= 0 && gy >= 0) {
                transform_ = scaling(Vector3(scale, scale, scale));
                g_batchKey = flags;
                drawTexturedRectAt(transform_, gx, gy, gw, lineHeight_, texture_,
                                   Vector3(penX + static_cast<float>(gw) * scale * 0.5f, static_cast<float>(penY),
                                           static_cast<float>(z)));
            }
            penX += static_cast<float>(gw + letterSpacing_) * scale;
        }
        // The fraction is dropped at each line: a height of 15 at scale 0.5 from y = 0 puts lines
        // at 0, 7 and 14.
        penY = static_cast<int>(static_cast<float>(penY) + static_cast<float>(lineHeight_) * scale);
    }
}

// start and end are positions in the converted text, while the 0 passed to draw is a table entry.
// Text and table are both shared globals, which works because draw changes neither.
void RasterFont::drawUtf8Range(int x, int y, int width, const char* text, int start, int end) {
    utf8ToWideInto(text, g_fontScratchText);
    const std::vector<int>& table = layoutText(g_fontScratchText, width, 1, 65535, start, end);
    draw(x, y, width, g_fontScratchText, 0, &table, 0, 7, 1.0f);
}

void RasterFont::drawUtf8(int x, int y, int width, const char* text, int start) {
    drawUtf8Range(x, y, width, text, start, 65535);
}

// A left-aligned text at x = 20 gets the remaining 300. From x = 320 on the result is zero or
// less, which turns wrapping off.
int RasterFont::defaultWidthAt(int x) const { return (alignment_ & (kAlignRight | kAlignCenter)) ? 320 : 320 - x; }

void RasterFont::drawUtf8At(int x, int y, const char* text) { drawUtf8(x, y, defaultWidthAt(x), text, 0); }

void RasterFont::drawUtf8Copy(int x, int y, int width, const std::string& text, int start) {
    const std::string copy = text;
    drawUtf8(x, y, width, copy.c_str(), start);
}

void RasterFont::drawStoredText(int x, int y, int width, int index, int start) {
    if (storedTexts_.empty() || index < 0 || static_cast<std::size_t>(index) >= storedTexts_.size()) return;
    if (storedTexts_[index].empty()) return;
    drawUtf8Copy(x, y, width, storedTexts_[index], start);
}

void RasterFont::drawStoredTextAt(int x, int y, int index) { drawStoredText(x, y, defaultWidthAt(x), index, 0); }

// The width of the first line with no limit: it stops at a newline, and spaces at either end do
// not count.
int RasterFont::textWidth(std::u16string_view text) {
    FontLineResult l;
    return layoutLine(l, 0, text, 0).width;
}
