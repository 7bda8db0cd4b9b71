#pragma once
// Studio-range BT.601 Y'CbCr to RGB(A), for pictures with full-size or halved chroma.
struct YCbCrPlane {
    int width, height, stride;  // stride in bytes, may be negative
    const unsigned char* data;  // first (top) row
};

struct PictureRect {
    int x, y, width, height;  // inside the luma plane
};

// Writes the picture rectangle to `out`: rows of `outStride` pixels, `bytesPerPixel` 3 (RGB)
// or 4 (RGBA, alpha opaque). Chroma subsampling follows from the plane sizes.
void convertYCbCr(const YCbCrPlane planes[3], const PictureRect& picture, unsigned char* out,
                  int outStride, int bytesPerPixel);
