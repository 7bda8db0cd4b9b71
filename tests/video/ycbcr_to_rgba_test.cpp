#include "video/ycbcr_to_rgba.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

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
