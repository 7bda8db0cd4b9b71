// Placeholder pictures for the window icon, the two cursors and the side bar.
#include <cstdlib>

#include "sample/sample.h"
#include "tools/datakit/png_writer.h"

namespace {

using datakit::rgbaFrom;

std::uint32_t rgba(int r, int g, int b, int a) {
    return (std::uint32_t(r) << 24) | (std::uint32_t(g) << 16) | (std::uint32_t(b) << 8) |
           std::uint32_t(a);
}

// A round, wobbly blob: the creature's face on a transparent ground.
datakit::PngImage icon() {
    return rgbaFrom(32, 32, [](int x, int y) {
        int dx = x - 16, dy = y - 17;
        int d2 = dx * dx + dy * dy;
        if (d2 > 14 * 14) return rgba(0, 0, 0, 0);
        bool eye = (std::abs(x - 11) <= 1 || std::abs(x - 20) <= 1) && std::abs(y - 13) <= 2;
        if (eye) return rgba(20, 20, 40, 255);
        bool mouth = y == 22 && x >= 11 && x <= 21;
        if (mouth) return rgba(120, 30, 40, 255);
        return rgba(90, 200 - d2 / 4, 80, 255);
    });
}

// An arrow pointing up-left; the image is centred on the pointer, so the tip
// sits at the middle.
datakit::PngImage cursor(bool held) {
    return rgbaFrom(32, 32, [held](int x, int y) {
        int lx = x - 16, ly = y - 16;
        if (lx < 0 || ly < 0 || lx > 15 || ly > 15) return rgba(0, 0, 0, 0);
        if (lx > ly || lx + ly > 20) return rgba(0, 0, 0, 0);
        bool edge = lx == 0 || lx == ly || lx + ly >= 19;
        if (edge) return rgba(0, 0, 0, 255);
        return held ? rgba(255, 200, 60, 255) : rgba(255, 255, 255, 255);
    });
}

// A vertical band with a soft inner edge and a stripe pattern.
datakit::PngImage sideBar() {
    return rgbaFrom(64, 768, [](int x, int y) {
        int shade = 40 + x;
        if ((y / 32) % 2 == 0) shade += 12;
        if (x >= 58) return rgba(200, 170, 90, 255);
        return rgba(shade / 2, shade / 3, shade, 255);
    });
}

void produce(std::vector<sample::Entry>& out) {
    out.push_back({"game/icon.png", datakit::encodePng(icon())});
    out.push_back({"game/data/images/cursor/cursor.png", datakit::encodePng(cursor(false))});
    out.push_back({"game/data/images/cursor/cursor2.png", datakit::encodePng(cursor(true))});
    out.push_back({"game/data/images/backgrounds/side_bar.png", datakit::encodePng(sideBar())});
}

}  // namespace

WOB_SAMPLE_PRODUCER(images, produce);
