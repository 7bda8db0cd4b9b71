/*
 * Encodes a PngImage to PNG bytes in memory. encodePng checks the sizes, builds the palette and
 * row tables and passes them to encode, which makes the libpng calls that can fail; writeCallback
 * appends the output to the result vector as libpng produces it. Failure is reported as an empty
 * vector, which writePngFile turns into false without writing a file.
 */
#include "tools/datakit/png_writer.h"

#include <png.h>

#include <csetjmp>

#include "tools/datakit/zip_writer.h"

namespace datakit {

namespace {

// The io pointer is the output vector that encodePng registered with png_set_write_fn.
void writeCallback(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

void flushCallback(png_structp) {}

// A libpng error handler must not return to its caller, so this jumps back to the setjmp in
// encode, which then returns false.
void errorCallback(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void warningCallback(png_structp, png_const_charp) {}

int colorTypeOf(PngColor c) {
    switch (c) {
        case PngColor::Grey: return PNG_COLOR_TYPE_GRAY;
        case PngColor::GreyAlpha: return PNG_COLOR_TYPE_GRAY_ALPHA;
        case PngColor::Rgb: return PNG_COLOR_TYPE_RGB;
        case PngColor::Rgba: return PNG_COLOR_TYPE_RGB_ALPHA;
        case PngColor::Palette: return PNG_COLOR_TYPE_PALETTE;
    }
    return PNG_COLOR_TYPE_RGB_ALPHA;
}

std::size_t rowBytes(const PngImage& img) {
    // Widening the width first keeps the product from overflowing an int. A row of 5 palette
    // pixels at 2 bits is 10 bits, and (10 + 7) / 8 gives 2 bytes.
    std::size_t bits = static_cast<std::size_t>(img.width) * pngChannels(img.color) * img.bitDepth;
    return (bits + 7) / 8;
}

// Everything libpng may leave by longjmp; only trivial locals here.
bool encode(png_structp png, png_infop info, const PngImage* img, png_bytepp rows,
            png_colorp palette, int paletteSize, png_bytep trns, int trnsSize) {
    // The first pass gets 0 and goes on; a libpng error lands here again with 1. The buffers
    // belong to encodePng, so the jump skips none of their destructors.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(img->width),
                 static_cast<png_uint_32>(img->height), img->bitDepth, colorTypeOf(img->color),
                 img->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (paletteSize > 0) png_set_PLTE(png, info, palette, paletteSize);
    if (trnsSize > 0) png_set_tRNS(png, info, trns, trnsSize, nullptr);
    // libpng keeps only the pointer to the row table, so the table and the pixels must stay alive
    // until png_write_png is done.
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

}  // namespace

int pngChannels(PngColor color) {
    switch (color) {
        case PngColor::Grey: return 1;
        case PngColor::GreyAlpha: return 2;
        case PngColor::Rgb: return 3;
        case PngColor::Rgba: return 4;
        case PngColor::Palette: return 1;
    }
    return 4;
}

std::vector<std::uint8_t> encodePng(const PngImage& img) {
    std::vector<std::uint8_t> out;
    if (img.width <= 0 || img.height <= 0) return out;
    std::size_t pitch = rowBytes(img);
    // The row pointers below rely on this exact match. An 8-bit RGBA image of 2 x 3 has a pitch of
    // 8 and needs 24 bytes.
    if (img.pixels.size() != pitch * static_cast<std::size_t>(img.height)) return out;
    std::vector<png_color> palette;
    if (img.color == PngColor::Palette) {
        // Accepts 1 to 256 whole RGB triples, the range a PNG palette can hold.
        if (img.palette.size() % 3 != 0 || img.palette.empty() || img.palette.size() > 256 * 3)
            return out;
        for (std::size_t i = 0; i < img.palette.size(); i += 3)
            palette.push_back({img.palette[i], img.palette[i + 1], img.palette[i + 2]});
    }
    std::vector<png_byte> trns(img.paletteAlpha.begin(), img.paletteAlpha.end());
    std::vector<png_bytep> rows(img.height);
    for (int y = 0; y < img.height; ++y)
        rows[y] = const_cast<png_bytep>(img.pixels.data() + pitch * y);

    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, errorCallback, warningCallback);
    if (!png) return out;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return out;
    }
    png_set_write_fn(png, &out, writeCallback, flushCallback);
    bool ok = encode(png, info, &img, rows.data(), palette.data(),
                     static_cast<int>(palette.size()), trns.data(), static_cast<int>(trns.size()));
    // Needed after success and failure alike, as encode leaves both structs allocated.
    png_destroy_write_struct(&png, &info);
    // An error midway can leave the first part of a file in the vector, and callers take any bytes
    // as success.
    if (!ok) out.clear();
    return out;
}

PngImage solidRgba(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                   std::uint8_t a) {
    // Packs in the order that rgbaFrom unpacks: 0x12, 0x34, 0x56, 0x78 become 0x12345678. The
    // casts keep a red of 128 or more from being shifted into the sign bit of an int.
    std::uint32_t c = (std::uint32_t(r) << 24) | (std::uint32_t(g) << 16) | (std::uint32_t(b) << 8) | a;
    return rgbaFrom(width, height, [c](int, int) { return c; });
}

bool writePngFile(const std::string& file, const PngImage& image) {
    std::vector<std::uint8_t> bytes = encodePng(image);
    return !bytes.empty() && writeWholeFile(file, bytes);
}

}  // namespace datakit
