#pragma once
// Writers of the font files: the ".png" glyph atlas, the ".alphabet" list of
// characters and the ".font" metrics, either rasterised from a TrueType font
// (through FreeType) or made of plain boxes for tests.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datakit/png_writer.h"

namespace datakit {

struct FontGlyph {
    char16_t unit = 0;
    std::uint8_t width = 0;   // advance and drawn width in texels
    std::uint16_t stripX = 0; // position on the strip of atlas rows
};

struct FontMetrics {
    int lineHeight = 0;
    int spaceWidth = 0;
    int nbspWidth = 0;
    int letterSpacing = 0;
    std::vector<FontGlyph> glyphs;  // at most 255
};

struct FontFiles {
    PngImage atlas;
    std::vector<std::uint8_t> png;
    std::vector<std::uint8_t> alphabet;
    std::vector<std::uint8_t> font;
};

// UTF-16LE with its signature, no terminator.
std::vector<std::uint8_t> encodeAlphabet(const std::u16string& units);
// The ".font" bytes: header, then per glyph its width and big-endian strip x.
std::vector<std::uint8_t> encodeFontMetrics(const FontMetrics& m);
// Places glyphs of the given widths end to end on a strip of rows atlasWidth
// wide, starting a new row where a glyph would cross the row's end.
void placeOnStrip(FontMetrics& m, int atlasWidth);

// Each glyph a box of its width filling the whole line height, opaque white,
// with a one-texel transparent border so that neighbours stay apart.
FontFiles makeBoxFont(const std::u16string& units, int glyphWidth, int lineHeight, int spaceWidth, int nbspWidth,
                      int letterSpacing, int atlasWidth = 128);

// Rasterises the units from a TrueType file at the pixel size: white glyphs
// whose alpha is the coverage. Empty files when the font cannot be read.
FontFiles rasterizeFont(const std::string& ttfPath, int pixelSize, const std::u16string& units, int atlasWidth = 512);

// The archive entries of a font named name under "game/data/images/font/".
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> fontEntries(const std::string& name,
                                                                          const FontFiles& files);

}  // namespace datakit
