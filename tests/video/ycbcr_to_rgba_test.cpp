#include "video/ycbcr_to_rgba.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The conversion as first written, a byte at a time with branching clamps:
// the vectorised one must give the same bytes.
unsigned char clampRef(int v) { return static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v); }

void referenceConvert(const YCbCrPlane planes[3], const PictureRect& pic, unsigned char* out, int outStride,
                      int bpp) {
    const int xs = planes[1].width < planes[0].width ? 1 : 0;
    const int ys = planes[1].height < planes[0].height ? 1 : 0;
    for (int row = 0; row < pic.height; ++row)
        for (int col = 0; col < pic.width; ++col) {
            const int lx = pic.x + col, ly = pic.y + row;
            const int y = planes[0].data[static_cast<long>(ly) * planes[0].stride + lx];
            const int cb = planes[1].data[static_cast<long>(ly >> ys) * planes[1].stride + (lx >> xs)];
            const int cr = planes[2].data[static_cast<long>(ly >> ys) * planes[2].stride + (lx >> xs)];
            const int l = 298 * (y - 16);
            const unsigned char px[4] = {clampRef((l + 409 * (cr - 128) + 128) >> 8),
                                         clampRef((l - 100 * (cb - 128) - 208 * (cr - 128) + 128) >> 8),
                                         clampRef((l + 516 * (cb - 128) + 128) >> 8), 255};
            std::memcpy(out + (static_cast<long>(row) * outStride + col) * bpp, px, static_cast<std::size_t>(bpp));
        }
}

// A 4 x 2 luma plane with 2 x 1 chroma, every sample set apart.
struct Image {
    std::vector<unsigned char> y{16, 235, 81, 145, 41, 210, 170, 106};
    std::vector<unsigned char> cb{128, 90};
    std::vector<unsigned char> cr{128, 240};
    YCbCrPlane planes[3] = {{4, 2, 4, y.data()}, {2, 1, 2, cb.data()}, {2, 1, 2, cr.data()}};
};

}  // namespace

TEST(ConvertYCbCr, StudioRangeBt601) {
    const struct {
        unsigned char y, cb, cr;
        unsigned char r, g, b;
    } cases[] = {
        {16, 128, 128, 0, 0, 0},        {235, 128, 128, 255, 255, 255}, {126, 128, 128, 128, 128, 128},
        {81, 90, 240, 255, 0, 0},       {145, 54, 34, 0, 255, 0},       {41, 240, 110, 0, 0, 255},
        {0, 0, 0, 0, 135, 0},           {255, 255, 255, 255, 125, 255},
    };
    for (const auto& c : cases) {
        unsigned char y[2] = {c.y, c.y}, cb = c.cb, cr = c.cr, out[8] = {};
        const YCbCrPlane planes[3] = {{2, 1, 2, y}, {1, 1, 1, &cb}, {1, 1, 1, &cr}};
        convertYCbCr(planes, {0, 0, 2, 1}, out, 2, 4);
        for (int px = 0; px < 2; ++px) {
            EXPECT_NEAR(out[px * 4 + 0], c.r, 1) << int(c.y) << "," << int(c.cb) << "," << int(c.cr);
            EXPECT_NEAR(out[px * 4 + 1], c.g, 1) << int(c.y) << "," << int(c.cb) << "," << int(c.cr);
            EXPECT_NEAR(out[px * 4 + 2], c.b, 1) << int(c.y) << "," << int(c.cb) << "," << int(c.cr);
            EXPECT_EQ(out[px * 4 + 3], 255);
        }
    }
}

TEST(ConvertYCbCr, EveryRectangleAndLayoutAgrees) {
    // The whole image as RGBA is the reference; any crop, odd or even, RGB or RGBA and any
    // output stride must give the same pixels.
    Image img;
    std::vector<unsigned char> whole(4 * 2 * 4);
    convertYCbCr(img.planes, {0, 0, 4, 2}, whole.data(), 4, 4);
    const PictureRect rects[] = {{0, 0, 4, 2}, {1, 0, 3, 2}, {1, 1, 2, 1}, {2, 0, 1, 2}, {3, 1, 1, 1}};
    for (const PictureRect& r : rects)
        for (int bpp : {3, 4})
            for (int stride : {r.width, r.width + 3}) {
                std::vector<unsigned char> out(static_cast<std::size_t>(stride) * r.height * bpp, 7);
                convertYCbCr(img.planes, r, out.data(), stride, bpp);
                for (int y = 0; y < r.height; ++y)
                    for (int x = 0; x < stride; ++x)
                        for (int k = 0; k < bpp; ++k) {
                            const unsigned char got = out[(y * stride + x) * bpp + k];
                            if (x >= r.width) {
                                ASSERT_EQ(got, 7) << "padding was written";
                                continue;
                            }
                            ASSERT_EQ(got, whole[((r.y + y) * 4 + r.x + x) * 4 + k])
                                << "rect " << r.x << "," << r.y << " bpp " << bpp << " pixel " << x << "," << y;
                        }
            }
}

TEST(ConvertYCbCr, ChromaSharedAcrossEachBlock) {
    Image img;
    std::vector<unsigned char> out(4 * 2 * 4);
    convertYCbCr(img.planes, {0, 0, 4, 2}, out.data(), 4, 4);
    // Columns 2 and 3 of both rows take the second chroma sample: Y 81 there is pure red.
    EXPECT_NEAR(out[(0 * 4 + 2) * 4 + 0], 255, 1);
    EXPECT_NEAR(out[(0 * 4 + 2) * 4 + 1], 0, 1);
    // Column 0 of the second row takes the first, neutral, sample: Y 41 is a dark grey.
    EXPECT_EQ(out[(1 * 4 + 0) * 4 + 0], out[(1 * 4 + 0) * 4 + 1]);
    EXPECT_EQ(out[(1 * 4 + 0) * 4 + 1], out[(1 * 4 + 0) * 4 + 2]);
    // Full-size chroma is taken pixel by pixel.
    std::vector<unsigned char> cb{128, 90, 128, 90}, cr{128, 240, 128, 240};
    const YCbCrPlane full[3] = {{4, 1, 4, img.y.data()}, {4, 1, 4, cb.data()}, {4, 1, 4, cr.data()}};
    std::vector<unsigned char> row(4 * 4);
    convertYCbCr(full, {0, 0, 4, 1}, row.data(), 4, 4);
    EXPECT_EQ(row[4 + 0], 255);  // Y 235 with the red chroma saturates
    EXPECT_EQ(row[8 + 0], row[8 + 2]);
}

TEST(ConvertYCbCr, SameBytesAsTheFirstConversionOnExtremeValues) {
    // Every combination of the values at and around the range ends and the
    // midpoint, then noise, on planes wide enough for the vectorised loops.
    const unsigned char edges[] = {0, 1, 15, 16, 17, 127, 128, 129, 234, 235, 236, 239, 240, 241, 254, 255};
    constexpr int kW = 77, kH = 40;  // odd: the last column of a pair row stands alone
    for (int halved : {1, 0}) {
        const int cw = halved ? (kW + 1) / 2 : kW, ch = halved ? kH / 2 : kH;
        std::vector<unsigned char> y(kW * kH), cb(cw * ch), cr(cw * ch);
        unsigned seed = 99;
        auto next = [&seed] { return static_cast<unsigned char>((seed = seed * 1103515245u + 12345u) >> 16); };
        for (int i = 0; i < kW * kH; ++i) y[i] = i < 16 * 16 ? edges[i % 16] : next();
        for (int i = 0; i < cw * ch; ++i) {
            cb[i] = i < 256 ? edges[i % 16] : next();
            cr[i] = i < 256 ? edges[(i / 16) % 16] : next();
        }
        const YCbCrPlane planes[3] = {{kW, kH, kW, y.data()}, {cw, ch, cw, cb.data()}, {cw, ch, cw, cr.data()}};
        const PictureRect rects[] = {{0, 0, kW, kH}, {1, 1, kW - 1, kH - 2}, {2, 3, 64, 17}, {5, 0, 1, 1}};
        for (const PictureRect& r : rects)
            for (int bpp : {4, 3}) {
                const int stride = r.width + 5;
                std::vector<unsigned char> got(static_cast<std::size_t>(stride) * r.height * bpp, 7), want(got);
                convertYCbCr(planes, r, got.data(), stride, bpp);
                referenceConvert(planes, r, want.data(), stride, bpp);
                ASSERT_EQ(got, want) << "halved " << halved << " rect " << r.x << "," << r.y << " bpp " << bpp;
            }
    }
}
