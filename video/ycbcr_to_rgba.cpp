#include "video/ycbcr_to_rgba.h"

#include <cstdint>

namespace {

// Fixed-point factors (8 fractional bits) of the studio-range BT.601 matrix.
struct Tables {
    int y[256], rCr[256], gCb[256], gCr[256], bCb[256];
    std::uint8_t clamp[1024];  // indexed by value + 384
    Tables() {
        for (int i = 0; i < 256; ++i) {
            y[i] = 298 * (i - 16) + 128;
            rCr[i] = 409 * (i - 128);
            gCb[i] = -100 * (i - 128);
            gCr[i] = -208 * (i - 128);
            bCb[i] = 516 * (i - 128);
        }
        for (int i = 0; i < 1024; ++i) {
            const int v = i - 384;
            clamp[i] = static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

}  // namespace

void convertYCbCr(const YCbCrPlane planes[3], const PictureRect& picture, unsigned char* out,
                  int outStride, int bytesPerPixel) {
    const Tables& t = tables();
    const int xs = planes[1].width < planes[0].width ? 1 : 0;
    const int ys = planes[1].height < planes[0].height ? 1 : 0;
    const std::uint8_t* clamp = t.clamp + 384;
    for (int row = 0; row < picture.height; ++row) {
        const int ly = picture.y + row;
        const unsigned char* yRow = planes[0].data + static_cast<long>(ly) * planes[0].stride;
        const unsigned char* cbRow = planes[1].data + static_cast<long>(ly >> ys) * planes[1].stride;
        const unsigned char* crRow = planes[2].data + static_cast<long>(ly >> ys) * planes[2].stride;
        unsigned char* o = out + static_cast<long>(row) * outStride * bytesPerPixel;
        for (int col = 0; col < picture.width; ++col) {
            const int lx = picture.x + col;
            const int cb = cbRow[lx >> xs], cr = crRow[lx >> xs];
            const int l = t.y[yRow[lx]];
            o[0] = clamp[(l + t.rCr[cr]) >> 8];
            o[1] = clamp[(l + t.gCb[cb] + t.gCr[cr]) >> 8];
            o[2] = clamp[(l + t.bCb[cb]) >> 8];
            if (bytesPerPixel == 4) o[3] = 255;
            o += bytesPerPixel;
        }
    }
}
