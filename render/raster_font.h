#pragma once
// Bitmap font: glyphs from an atlas texture, greedy word wrap under a width
// limit, left, right or centred lines, drawn as one batch quad per glyph.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "render/matrix4.h"
#include "render/texture.h"

struct FontWordResult {
    int end = 0;              // index of the last unit taken (the length at the end of the text)
    int width = 0;
    int widthBeforeLast = 0;
    int kind = 0;             // kFontWord*
    int height = 0;
};

struct FontLineResult {
    int start = 0;
    int end = 0;
    int nextStart = 0;
    int width = 0;
    int kind = 0;  // of the last word taken, -1 when none
    int height = 0;
};

struct FontMeasureResult {
    int stopIndex = -1;  // -1 when the end of the text was reached
    int widest = 0;
    int height = 0;
};

// Word kinds.
constexpr int kFontWordSpace = 0;
constexpr int kFontWordCut = 1;
constexpr int kFontWordNewline = 4;
constexpr int kFontWordEnd = 5;

// Alignment flags (centred is tested before right).
constexpr std::uint32_t kAlignLeft = 1;
constexpr std::uint32_t kAlignRight = 2;
constexpr std::uint32_t kAlignCenter = 4;

// Shared scratch results of every font, valid until the next font call.
extern FontWordResult g_fontWordResult;
extern FontLineResult g_fontLineResult;
extern FontMeasureResult g_fontMeasureResult;
// Count, then (start index, width, height) per entry.
extern std::vector<int> g_fontLineTable;
extern std::vector<int> g_fontGroupList;
extern std::u16string g_fontScratchText;
extern std::u16string g_fontBreakChars;
void initFontGlobals();

class RasterFont {
public:
    static constexpr int kMaxDrawnLines = 32;
    static constexpr int kNoLimit = 65535;

    // Loads "game/data/images/font/" + name with ".png", ".alphabet" and ".font".
    explicit RasterFont(const char* name);
    virtual ~RasterFont();
    RasterFont(const RasterFont&) = delete;
    RasterFont& operator=(const RasterFont&) = delete;

    virtual void reservedSlot0() {}
    virtual void reservedSlot1() {}
    virtual std::uint32_t setAlignment(std::uint32_t flags);
    virtual void restoreAlignment();
    virtual void resetAlignment();
    virtual bool hasInlineCodes(std::u16string_view text);
    virtual bool hasInlineCodesUtf8(const char* text);
    virtual FontWordResult& scanWord(FontWordResult& r, std::u16string_view text, int maxWidth, int start);
    virtual FontLineResult& layoutLine(FontLineResult& l, int maxWidth, std::u16string_view text, int start);
    virtual FontMeasureResult& measureText(std::u16string_view text, int maxWidth, int linesPerGroup,
                                           int groupCount, int start);
    virtual FontMeasureResult& measureTextUtf8(const char* text, int maxWidth, int linesPerGroup,
                                               int groupCount, int start);
    virtual std::vector<int>& layoutText(std::u16string_view text, int maxWidth, int linesPerGroup,
                                         int maxGroups, int start, int end);
    virtual std::vector<int>& layoutTextRange(std::u16string_view text, int maxWidth, int linesPerGroup,
                                              int start);
    virtual std::vector<int>& layoutTextUtf8(const char* text, int maxWidth, int linesPerGroup, int start);
    virtual void draw(int x, int y, int width, std::u16string_view text, int start,
                      const std::vector<int>* table, int z, std::uint32_t flags, float scale);
    virtual void drawUtf8Range(int x, int y, int width, const char* text, int start, int end);
    virtual void drawUtf8(int x, int y, int width, const char* text, int start);
    virtual void drawUtf8At(int x, int y, const char* text);
    virtual void drawUtf8Copy(int x, int y, int width, const std::string& text, int start);
    virtual void drawStoredText(int x, int y, int width, int index, int start);
    virtual void drawStoredTextAt(int x, int y, int index);
    virtual int textWidth(std::u16string_view text);

    // Parses an ".alphabet" and a ".font" file for an atlas of the given width
    // (either may be null); bad or short data leaves fewer glyphs, never more.
    void loadMetrics(const unsigned char* alphabet, std::uint32_t alphabetSize, const unsigned char* font,
                     std::uint32_t fontSize, int atlasWidth);
    // The glyph slot of a unit, or -1.
    int slotOf(char16_t c) const;

    std::vector<std::uint16_t> glyphX_;
    std::vector<std::uint16_t> glyphY_;
    std::vector<std::uint8_t> glyphWidth_;
    std::int16_t letterSpacing_ = 0;
    std::int32_t lineHeight_ = 0;
    std::vector<std::string> storedTexts_;
    TextureHandle texture_;
    Matrix4 transform_;
    std::uint32_t glyphSlotCount_ = 0;
    std::u16string alphabet_;
    int spaceWidth_ = 0;
    int nbspWidth_ = 0;
    std::uint32_t alignment_ = kAlignLeft;
    std::uint32_t savedAlignment_ = kAlignLeft;

protected:
    // Only the metrics: for tools and tests that supply their own tables.
    RasterFont();
    void reset();

private:
    int defaultWidthAt(int x) const;
    void buildSlotTable();
    std::int16_t lowSlots_[256];
};

// The folder of the font files.
extern const char* const kFontFolder;
