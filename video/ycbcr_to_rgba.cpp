#include "video/ycbcr_to_rgba.h"

#include <cstdint>
#include <cstring>

namespace {

inline std::uint32_t clampByte(int v) {
    return static_cast<std::uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Chroma terms of the studio-range BT.601 matrix in 8-bit fixed point, rounding included.
struct Chroma {
    int r, g, b;
    Chroma(int cb, int cr)
        : r(409 * (cr - 128) + 128), g(-100 * (cb - 128) - 208 * (cr - 128) + 128),
          b(516 * (cb - 128) + 128) {}
};

inline std::uint32_t rgba(int y, const Chroma& c) {
    const int l = 298 * (y - 16);
    return clampByte((l + c.r) >> 8) | clampByte((l + c.g) >> 8) << 8 |
           clampByte((l + c.b) >> 8) << 16 | 0xff000000u;
}

inline void store(unsigned char* o, std::uint32_t px, int bytesPerPixel) {
    // Little-endian byte order R, G, B, A whatever the host order.
    const unsigned char bytes[4] = {static_cast<unsigned char>(px), static_cast<unsigned char>(px >> 8),
                                    static_cast<unsigned char>(px >> 16), 255};
    std::memcpy(o, bytes, static_cast<std::size_t>(bytesPerPixel));
}

// Halved chroma, RGBA, starting on an even column: two pixels a chroma sample.
void rowPairs(const unsigned char* yRow, const unsigned char* cbRow, const unsigned char* crRow,
              int width, unsigned char* o) {
    const int pairs = width / 2;
    for (int c = 0; c < pairs; ++c) {
        const Chroma ch(cbRow[c], crRow[c]);
        store(o + 8 * c, rgba(yRow[2 * c], ch), 4);
        store(o + 8 * c + 4, rgba(yRow[2 * c + 1], ch), 4);
    }
    if (width & 1) store(o + 8 * pairs, rgba(yRow[2 * pairs], Chroma(cbRow[pairs], crRow[pairs])), 4);
}

void rowAny(const unsigned char* yRow, const unsigned char* cbRow, const unsigned char* crRow, int x0,
            int width, int xs, unsigned char* o, int bytesPerPixel) {
    for (int col = 0; col < width; ++col) {
        const int lx = x0 + col;
        store(o + col * bytesPerPixel, rgba(yRow[lx], Chroma(cbRow[lx >> xs], crRow[lx >> xs])),
              bytesPerPixel);
    }
}

}  // namespace

void convertYCbCr(const YCbCrPlane planes[3], const PictureRect& picture, unsigned char* out,
                  int outStride, int bytesPerPixel) {
    const int xs = planes[1].width < planes[0].width ? 1 : 0;
    const int ys = planes[1].height < planes[0].height ? 1 : 0;
    const bool pairs = xs == 1 && (picture.x & 1) == 0 && bytesPerPixel == 4;
    for (int row = 0; row < picture.height; ++row) {
        const int ly = picture.y + row;
        const unsigned char* yRow = planes[0].data + static_cast<long>(ly) * planes[0].stride;
        const unsigned char* cbRow = planes[1].data + static_cast<long>(ly >> ys) * planes[1].stride;
        const unsigned char* crRow = planes[2].data + static_cast<long>(ly >> ys) * planes[2].stride;
        unsigned char* o = out + static_cast<long>(row) * outStride * bytesPerPixel;
        if (pairs)
            rowPairs(yRow + picture.x, cbRow + picture.x / 2, crRow + picture.x / 2, picture.width, o);
        else
            rowAny(yRow, cbRow, crRow, picture.x, picture.width, xs, o, bytesPerPixel);
    }
}
