#pragma once
// Writes PNG images (through libpng) for the sample data and test fixtures.
#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

enum class PngColor { Grey, GreyAlpha, Rgb, Rgba, Palette };

struct PngImage {
    int width = 0;
    int height = 0;
    PngColor color = PngColor::Rgba;
    int bitDepth = 8;        // 8 or 16 (1, 2, 4, 8 for palette and grey)
    bool interlaced = false;
    // Rows top first, tightly packed; 16-bit samples big-endian; sub-byte
    // samples packed most significant bits first, each row padded to a byte.
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t> palette;       // RGB triples (Palette)
    std::vector<std::uint8_t> paletteAlpha;  // tRNS entries (Palette), may be empty
};

// Samples per pixel of a colour type.
int pngChannels(PngColor color);

// The encoded file; empty when the image is inconsistent.
std::vector<std::uint8_t> encodePng(const PngImage& image);

// An 8-bit RGBA image of one colour.
PngImage solidRgba(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                   std::uint8_t a);
// An 8-bit RGBA image from a function of (x, y) giving 0xRRGGBBAA.
template <class F>
PngImage rgbaFrom(int width, int height, F pixel) {
    PngImage img;
    img.width = width;
    img.height = height;
    img.color = PngColor::Rgba;
    img.pixels.reserve(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t c = pixel(x, y);
            img.pixels.push_back(static_cast<std::uint8_t>(c >> 24));
            img.pixels.push_back(static_cast<std::uint8_t>(c >> 16));
            img.pixels.push_back(static_cast<std::uint8_t>(c >> 8));
            img.pixels.push_back(static_cast<std::uint8_t>(c));
        }
    return img;
}

bool writePngFile(const std::string& file, const PngImage& image);

}  // namespace datakit
