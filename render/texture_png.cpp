// PNG decoding of the texture table, apart from the GL upload so that it runs without a context.
#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "render/texture.h"

namespace {

// Being a power of two itself, this limit also holds after rounding up, so a decoded image takes
// at most 8192 * 8192 * 4 bytes.
constexpr int kMaxTextureSide = 8192;

// Gives 128 for 100, and leaves 64 at 64.
int nextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// pos must never exceed size, since the bytes left are computed by unsigned subtraction.
struct PngSource {
    const unsigned char* data;
    std::size_t size;
    std::size_t pos;
};

}  // namespace

// libpng's data source: never reads past the end of the buffer.
void pngReadCallback(png_structp png, png_bytep destination, png_size_t n) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    // Comparing n with the bytes left avoids the overflow that pos + n could have. png_error does
    // not return, so the copy runs only when the data suffices.
    if (!src || n > src->size - src->pos) png_error(png, "PNG data ends early");
    std::memcpy(destination, src->data + src->pos, n);
    src->pos += n;
}

png_voidp pngMallocCallback(png_structp, png_alloc_size_t size) { return std::malloc(size); }

namespace {

void pngFreeCallback(png_structp, png_voidp p) { std::free(p); }

// libpng requires that an error handler not return. The jump lands in whichever read step is
// active and makes it return false.
void pngErrorCallback(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarningCallback(png_structp, png_const_charp) {}

// Frees the libpng structures on every return path of decodePng, including the one where creating
// info failed.
struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngReader() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

struct PngHeader {
    png_uint_32 width;
    png_uint_32 height;
    int colorType;
    int bitDepth;
    std::size_t rowBytes;
};

// The two steps that libpng may leave by longjmp hold only trivial locals.
bool readPngHeader(png_structp png, png_infop info, PngHeader* out) {
    // Each step sets its own jump point, because jumping into a function that has already returned
    // is undefined.
    if (setjmp(png_jmpbuf(png))) return false;
    // decodePng has already checked the 8 signature bytes, and the source starts after them.
    png_set_sig_bytes(png, 8);
    png_set_user_limits(png, kMaxTextureSide, kMaxTextureSide);
    png_read_info(png, info);
    // Expansion turns palette images into RGB, or RGBA when they carry transparency, and widens
    // grey below 8 bits.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_interlace_handling(png);
    // Must come before the getters below, so that they describe the converted rows rather than the
    // stored ones.
    png_read_update_info(png, info);
    out->width = png_get_image_width(png, info);
    out->height = png_get_image_height(png, info);
    out->colorType = png_get_color_type(png, info);
    out->bitDepth = png_get_bit_depth(png, info);
    out->rowBytes = png_get_rowbytes(png, info);
    return true;
}

bool readPngRows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    // Reads on to the end of the file, so a PNG cut off after its image data also fails.
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

// The size fields change only on success; a failure leaves them as they were, with pixels_ empty.
bool TextureEntry::decodePng(const unsigned char* data, std::size_t size) {
    pixels_.clear();
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;

    PngReader reader;
    reader.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, pngErrorCallback,
                                          pngWarningCallback, nullptr, pngMallocCallback,
                                          pngFreeCallback);
    if (!reader.png) return false;
    reader.info = png_create_info_struct(reader.png);
    if (!reader.info) return false;
    PngSource source{data, size, 8};
    png_set_read_fn(reader.png, &source, pngReadCallback);

    PngHeader h{};
    if (!readPngHeader(reader.png, reader.info, &h)) return false;
    int channels;
    switch (h.colorType) {
        case PNG_COLOR_TYPE_RGB: channels = 3; break;
        case PNG_COLOR_TYPE_RGB_ALPHA: channels = 4; break;
        case PNG_COLOR_TYPE_GRAY: channels = 1; break;
        // Grey with alpha ends up here, as upload has no format for two channels.
        default: return false;
    }
    // The row length check guarantees that libpng writes no more than w * channels bytes per row,
    // which fits the pitch.
    if (h.bitDepth != 8 || h.width == 0 || h.height == 0 || h.width > kMaxTextureSide ||
        h.height > kMaxTextureSide || h.rowBytes != h.width * static_cast<std::size_t>(channels))
        return false;

    int w = static_cast<int>(h.width);
    int hgt = static_cast<int>(h.height);
    int tw = nextPowerOfTwo(w);
    int th = nextPowerOfTwo(hgt);
    // A 100 x 60 RGB image gets a 128 x 64 texture with a pitch of 384: each row fills 300 bytes,
    // and the rest stays zero.
    std::size_t pitch = static_cast<std::size_t>(tw) * channels;
    std::vector<std::uint8_t> buffer(pitch * th, 0);
    std::vector<png_bytep> rows(hgt);
    for (int r = 0; r < hgt; ++r) rows[r] = buffer.data() + pitch * r;
    if (!readPngRows(reader.png, reader.info, rows.data())) return false;

    bitsPerPixel_ = channels * 8;
    imageWidth_ = w;
    imageHeight_ = hgt;
    textureWidth_ = tw;
    textureHeight_ = th;
    pixels_ = std::move(buffer);
    return true;
}

