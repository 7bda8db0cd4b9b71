// The raster font's ".alphabet" and ".font" files, then line layout over text of their units.
// Input: alphabet bytes / 2, atlas width / 4 + 2, layout width, lines per group, then the
// alphabet and, after it, the metrics.
#include <cstdint>
#include <string>

#include "render/raster_font.h"

namespace {
struct MetricsFont : RasterFont {
    using RasterFont::RasterFont;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::size_t alphabetBytes = std::min<std::size_t>(std::size_t(data[0]) * 2, size - 4);
    const int atlasWidth = int(data[1]) * 4 - 8;
    const int maxWidth = data[2];
    const int linesPerGroup = data[3] & 3;
    const std::uint8_t* alphabet = data + 4;
    const std::uint8_t* font = alphabet + alphabetBytes;
    const auto fontBytes = static_cast<std::uint32_t>(size - 4 - alphabetBytes);

    MetricsFont f;
    f.loadMetrics(alphabetBytes ? alphabet : nullptr, static_cast<std::uint32_t>(alphabetBytes),
                  fontBytes ? font : nullptr, fontBytes, atlasWidth);
    const std::uint32_t slots = f.glyphSlotCount_;
    if (f.glyphX_.size() != slots || f.glyphY_.size() != slots || f.glyphWidth_.size() != slots)
        __builtin_trap();

    // Text of the file's own units, with breaks, spaces and an inline code cut off at its end.
    std::u16string text;
    for (std::size_t o = 0; o + 1 < alphabetBytes; o += 2)
        text.push_back(static_cast<char16_t>(alphabet[o] | alphabet[o + 1] << 8));
    text += u" \n\u00A0 \uFFFF";
    // Every slot lies inside the glyph tables: the table-looked-up units and the text's own.
    auto checkSlot = [&](char16_t c) {
        const int s = f.slotOf(c);
        if (s < -1 || (s >= 0 && static_cast<std::uint32_t>(s) >= slots)) __builtin_trap();
    };
    for (char16_t c = 0; c < 256; ++c) checkSlot(c);
    for (char16_t c : text) checkSlot(c);
    text += text;
    text.push_back(u'\x0002');
    f.textWidth(text);
    f.measureText(text, maxWidth, linesPerGroup, 3, 0);
    const std::vector<int>& table = f.layoutText(text, maxWidth, linesPerGroup, 8, 0, 65535);
    if (table.empty() || table[0] < 0 || std::size_t(table[0]) * 3 + 1 > table.size()) __builtin_trap();
    for (std::size_t i = 0; i < text.size(); i += 7) f.layoutLine(g_fontLineResult, maxWidth, text, int(i));
    return 0;
}
