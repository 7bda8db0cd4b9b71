#include "video/ycbcr_to_rgba.h"

#include <cstdint>
#include <cstring>

namespace {

// Studio-range BT.601 in 8-bit fixed point, rounding included. The clamps are
// minimum and maximum, the pixel is one 32-bit word stored with memcpy: loops
// of these have no branch and no byte stores, so the compiler vectorises them.
inline std::uint32_t clampByte(int v) {
    v = v < 0 ? 0 : v;
    v = v > 255 ? 255 : v;
    return static_cast<std::uint32_t>(v);
}

inline int chromaR(int cr) { return 409 * (cr - 128) + 128; }
inline int chromaG(int cb, int cr) { return -100 * (cb - 128) - 208 * (cr - 128) + 128; }
inline int chromaB(int cb) { return 516 * (cb - 128) + 128; }

// R, G, B and opaque alpha in memory order.
inline std::uint32_t rgba(int y, int cr, int cg, int cb) {
    const int l = 298 * (y - 16);
    const std::uint32_t px = clampByte((l + cr) >> 8) | clampByte((l + cg) >> 8) << 8 |
                             clampByte((l + cb) >> 8) << 16 | 0xff000000u;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return __builtin_bswap32(px);
#else
    return px;
#endif
}

inline void store(unsigned char* o, std::uint32_t px) { std::memcpy(o, &px, 4); }

// The row loops are also built for AVX2, taken where the processor has it:
// eight 32-bit lanes with their own multiply, minimum and maximum.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define WOB_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define WOB_VECTOR_CLONES
#endif

// Halved chroma, RGBA, starting on an even column: two pixels a chroma sample.
WOB_VECTOR_CLONES void rowPairs(const unsigned char* __restrict yRow, const unsigned char* __restrict cbRow,
              const unsigned char* __restrict crRow, int width, unsigned char* __restrict o) {
    const int pairs = width / 2;
    for (int c = 0; c < pairs; ++c) {
        const int cb = cbRow[c], cr = crRow[c];
        const int r = chromaR(cr), g = chromaG(cb, cr), b = chromaB(cb);
        store(o + 8 * c, rgba(yRow[2 * c], r, g, b));
        store(o + 8 * c + 4, rgba(yRow[2 * c + 1], r, g, b));
    }
    if (width & 1) {
        const int cb = cbRow[pairs], cr = crRow[pairs];
        store(o + 8 * pairs, rgba(yRow[2 * pairs], chromaR(cr), chromaG(cb, cr), chromaB(cb)));
    }
}

// Full-size chroma, RGBA.
WOB_VECTOR_CLONES void rowFull(const unsigned char* __restrict yRow, const unsigned char* __restrict cbRow,
             const unsigned char* __restrict crRow, int width, unsigned char* __restrict o) {
    for (int x = 0; x < width; ++x) {
        const int cb = cbRow[x], cr = crRow[x];
        store(o + 4 * x, rgba(yRow[x], chromaR(cr), chromaG(cb, cr), chromaB(cb)));
    }
}

// Any start column, chroma layout and pixel size.
void rowAny(const unsigned char* yRow, const unsigned char* cbRow, const unsigned char* crRow, int x0,
            int width, int xs, unsigned char* o, int bytesPerPixel) {
    for (int col = 0; col < width; ++col) {
        const int lx = x0 + col;
        const int cb = cbRow[lx >> xs], cr = crRow[lx >> xs];
        const std::uint32_t px = rgba(yRow[lx], chromaR(cr), chromaG(cb, cr), chromaB(cb));
        unsigned char bytes[4];
        std::memcpy(bytes, &px, 4);
        std::memcpy(o + col * bytesPerPixel, bytes, static_cast<std::size_t>(bytesPerPixel));
    }
}

}  // namespace

void convertYCbCr(const YCbCrPlane planes[3], const PictureRect& picture, unsigned char* out,
                  int outStride, int bytesPerPixel) {
    const int xs = planes[1].width < planes[0].width ? 1 : 0;
    const int ys = planes[1].height < planes[0].height ? 1 : 0;
    const bool pairs = xs == 1 && (picture.x & 1) == 0 && bytesPerPixel == 4;
    const bool full = xs == 0 && bytesPerPixel == 4;
    for (int row = 0; row < picture.height; ++row) {
        const int ly = picture.y + row;
        const unsigned char* yRow = planes[0].data + static_cast<long>(ly) * planes[0].stride;
        const unsigned char* cbRow = planes[1].data + static_cast<long>(ly >> ys) * planes[1].stride;
        const unsigned char* crRow = planes[2].data + static_cast<long>(ly >> ys) * planes[2].stride;
        unsigned char* o = out + static_cast<long>(row) * outStride * bytesPerPixel;
        if (pairs)
            rowPairs(yRow + picture.x, cbRow + picture.x / 2, crRow + picture.x / 2, picture.width, o);
        else if (full)
            rowFull(yRow + picture.x, cbRow + picture.x, crRow + picture.x, picture.width, o);
        else
            rowAny(yRow, cbRow, crRow, picture.x, picture.width, xs, o, bytesPerPixel);
    }
}
