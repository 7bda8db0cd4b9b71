// The HUD atlas "hud/hud_elements.png" (2048 x 2048): every rectangle the play screen, the
// pads, the arrows and the approach indicators cut out of it, each drawn as what it is;
// the key-label backs and the results screen's percent plate and dimming box.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "sample/sample.h"
#include "tools/datakit/png_writer.h"

namespace {

struct Rgba {
    int r, g, b, a;
};

class Canvas {
public:
    Canvas(int w, int h) {
        img_.width = w;
        img_.height = h;
        img_.color = datakit::PngColor::Rgba;
        img_.pixels.assign(static_cast<std::size_t>(w) * h * 4, 0);
    }
    // Paints [l, r) x [t, b) with a function of the position inside (0..1 each way);
    // a colour of alpha 0 leaves the pixel as it is.
    void paint(int l, int r, int t, int b, const std::function<Rgba(float, float)>& f) {
        const float w = static_cast<float>(std::max(1, r - l)), h = static_cast<float>(std::max(1, b - t));
        for (int y = std::max(0, t); y < std::min(b, img_.height); ++y)
            for (int x = std::max(0, l); x < std::min(r, img_.width); ++x) {
                const Rgba c = f((x - l + 0.5f) / w, (y - t + 0.5f) / h);
                if (c.a == 0) continue;
                std::uint8_t* p = &img_.pixels[(static_cast<std::size_t>(y) * img_.width + x) * 4];
                p[0] = static_cast<std::uint8_t>(std::clamp(c.r, 0, 255));
                p[1] = static_cast<std::uint8_t>(std::clamp(c.g, 0, 255));
                p[2] = static_cast<std::uint8_t>(std::clamp(c.b, 0, 255));
                p[3] = static_cast<std::uint8_t>(std::clamp(c.a, 0, 255));
            }
    }
    const datakit::PngImage& image() const { return img_; }

private:
    datakit::PngImage img_;
};

Rgba shade(Rgba c, float k) {
    return {static_cast<int>(c.r * k), static_cast<int>(c.g * k), static_cast<int>(c.b * k), c.a};
}

// Distance from the centre of the unit square in units of its half sizes (1 on the inscribed ellipse).
float ellipse(float u, float v) { return std::hypot((u - 0.5f) * 2.0f, (v - 0.5f) * 2.0f); }

// A drum seen from above at a slant: a rim, a skin lighter in the middle, a shadowed shell below.
std::function<Rgba(float, float)> drum(Rgba skin, Rgba shell) {
    return [=](float u, float v) -> Rgba {
        const float top = std::hypot((u - 0.5f) * 2.0f, (v - 0.38f) / 0.36f);
        if (top < 0.86f) return shade(skin, 1.05f - 0.3f * top);
        if (top < 1.0f) return {235, 225, 200, 255};
        const float side = std::hypot((u - 0.5f) * 2.0f, (v - 0.62f) / 0.36f);
        if (side < 1.0f && v > 0.38f) return shade(shell, 1.0f - 0.4f * std::abs(u - 0.5f));
        return {0, 0, 0, 0};
    };
}

// A round face of one colour with eyes and a mouth whose curve tells the stage.
std::function<Rgba(float, float)> stageFace(Rgba c, float smile) {
    return [=](float u, float v) -> Rgba {
        const float d = ellipse(u, v);
        if (d > 1.0f) return {0, 0, 0, 0};
        if (d > 0.9f) return {40, 30, 20, 255};
        if (std::hypot(u - 0.35f, v - 0.4f) < 0.07f || std::hypot(u - 0.65f, v - 0.4f) < 0.07f)
            return {20, 20, 30, 255};
        const float mouth = 0.66f + smile * (0.25f - (u - 0.5f) * (u - 0.5f)) * 0.6f;
        if (std::abs(u - 0.5f) < 0.22f && std::abs(v - mouth) < 0.035f) return {60, 20, 20, 255};
        return shade(c, 1.1f - 0.3f * d);
    };
}

datakit::PngImage hudAtlas() {
    Canvas c(2048, 2048);
    const Rgba red{229, 48, 29, 255}, orange{245, 125, 37, 255}, yellow{248, 234, 7, 255}, green{127, 249, 7, 255};

    // Pads 0 to 13: drums of different colours (and two wide bongos, 12 and 13).
    struct Pad {
        int l, r, t, b;
        Rgba skin, shell;
    };
    const Pad pads[] = {
        {0, 250, 0, 174, {240, 220, 170, 255}, {170, 60, 40, 255}},
        {2, 246, 180, 344, {240, 220, 170, 255}, {60, 90, 170, 255}},
        {562, 812, 0, 176, {230, 230, 210, 255}, {60, 140, 60, 255}},
        {566, 808, 182, 344, {230, 230, 210, 255}, {150, 60, 150, 255}},
        {254, 542, 0, 202, {250, 230, 190, 255}, {180, 120, 40, 255}},
        {250, 542, 202, 408, {250, 230, 190, 255}, {40, 130, 140, 255}},
        {250, 534, 508, 678, {235, 215, 180, 255}, {140, 40, 60, 255}},
        {268, 530, 680, 844, {235, 215, 180, 255}, {70, 70, 160, 255}},
        {0, 166, 844, 1022, {245, 235, 200, 255}, {200, 80, 30, 255}},
        {174, 344, 844, 1024, {245, 235, 200, 255}, {30, 120, 200, 255}},
        {352, 522, 844, 1024, {245, 235, 200, 255}, {90, 170, 40, 255}},
        {526, 696, 844, 1024, {245, 235, 200, 255}, {170, 40, 170, 255}},
        {732, 1018, 646, 830, {225, 200, 150, 255}, {120, 80, 40, 255}},
        {732, 1018, 832, 1028, {225, 200, 150, 255}, {90, 60, 30, 255}},
    };
    for (const Pad& p : pads) c.paint(p.l, p.r, p.t, p.b, drum(p.skin, p.shell));

    // Approach indicator: a glowing white bar with soft ends (tinted and rotated by the pad).
    c.paint(34, 216, 356, 406, [](float u, float v) -> Rgba {
        const float d = std::hypot((u - 0.5f) * 2.0f, (v - 0.5f) * 2.0f * 0.28f);
        const float edge = std::abs(v - 0.5f) * 2.0f;
        const float a = std::clamp(1.0f - std::max(d, edge), 0.0f, 1.0f);
        return {255, 255, 255, static_cast<int>(a * 255)};
    });

    // Meter frame: a dark rounded trough with a light rim, three section marks.
    c.paint(12, 640, 418, 496, [](float u, float v) -> Rgba {
        const float x = u * 628.0f, y = v * 78.0f;
        const float rx = std::min(x, 628.0f - x), ry = std::min(y, 78.0f - y);
        if (rx < 12 && ry < 12 && std::hypot(12 - rx, 12 - ry) > 12) return {0, 0, 0, 0};
        if (rx < 5 || ry < 5) return {235, 215, 160, 255};
        if (std::abs(x - 260) < 2 || std::abs(x - 371) < 2) return {150, 130, 90, 255};
        return {40, 30, 25, 180};
    });
    // Stage icons: faces going from red frown to green grin.
    c.paint(14, 86, 610, 684, stageFace(red, -1.0f));
    c.paint(14, 86, 532, 604, stageFace(orange, 0.0f));
    c.paint(92, 164, 532, 604, stageFace(yellow, 0.7f));
    c.paint(92, 164, 610, 684, stageFace(green, 1.5f));
    // Fills (1-texel columns) and their caps: a bar whose ends are rounded, one colour per section.
    auto bar = [](Rgba col) {
        return [=](float, float v) -> Rgba { return shade(col, 1.15f - 0.5f * std::abs(v - 0.4f)); };
    };
    auto cap = [](Rgba col, bool left) {
        return [=](float u, float v) -> Rgba {
            const float x = left ? 1.0f - u : u;
            if (std::hypot(x, (v - 0.5f) * 2.0f) > 1.0f) return {0, 0, 0, 0};
            return shade(col, 1.15f - 0.5f * std::abs(v - 0.4f));
        };
    };
    c.paint(50, 62, 500, 526, cap(red, true));
    c.paint(62, 72, 500, 526, bar(red));
    c.paint(72, 84, 500, 526, cap(red, false));
    c.paint(86, 94, 500, 526, cap(orange, true));
    c.paint(94, 108, 500, 526, bar(orange));
    c.paint(108, 120, 500, 526, cap(orange, false));
    c.paint(122, 130, 500, 526, cap(green, true));
    c.paint(130, 146, 500, 526, bar(green));
    c.paint(146, 156, 500, 526, cap(green, false));

    // Pause button: two bars on a round plate.
    c.paint(10, 72, 696, 746, [](float u, float v) -> Rgba {
        const float d = std::hypot((u - 0.5f) * 2.0f, (v - 0.5f) * 2.0f);
        if (d > 1.0f) return {0, 0, 0, 0};
        if ((std::abs(u - 0.38f) < 0.07f || std::abs(u - 0.62f) < 0.07f) && std::abs(v - 0.5f) < 0.28f)
            return {255, 255, 255, 255};
        return d > 0.88f ? Rgba{250, 240, 200, 255} : Rgba{60, 110, 60, 230};
    });
    // Off-screen arrow: a white wedge pointing up (tinted by the creature's colour).
    c.paint(74, 126, 694, 736, [](float u, float v) -> Rgba {
        if (std::abs(u - 0.5f) * 2.0f > v) return {0, 0, 0, 0};
        return {255, 255, 255, 255};
    });
    // Split band of two-player play: a dark stripe with a bright centre line.
    c.paint(0, 1536, 1054, 1118, [](float, float v) -> Rgba {
        const float d = std::abs(v - 0.5f) * 2.0f;
        if (d < 0.08f) return {250, 230, 160, 255};
        return {20, 30, 20, static_cast<int>(200 * (1.0f - d))};
    });
    return c.image();
}

// Key label backs: a rounded plate, plain or lit.
datakit::PngImage keyPlate(bool selected) {
    return datakit::rgbaFrom(64, 64, [selected](int x, int y) -> std::uint32_t {
        const float d = std::max(std::abs(x - 31.5f), std::abs(y - 31.5f));
        if (d > 28) return 0;
        const bool rim = d > 24;
        if (selected) return rim ? 0xFFE060FFu : 0x806020E0u;
        return rim ? 0xE0E0E0FFu : 0x303040C0u;
    });
}

// The results screen's plate behind the percentages: a wooden board with a light border.
datakit::PngImage percentPlate() {
    return datakit::rgbaFrom(512, 256, [](int x, int y) -> std::uint32_t {
        const int e = std::min(std::min(x, 511 - x), std::min(y, 255 - y));
        if (e < 4) return 0;
        if (e < 12) return 0xE8D8A0FFu;
        const int grain = ((y / 6) % 2) * 10 + (x * 7 + y * 3) % 9;
        const auto r = static_cast<std::uint32_t>(110 + grain), g = static_cast<std::uint32_t>(70 + grain / 2);
        return (r << 24) | (g << 16) | (40u << 8) | 235u;
    });
}

void produce(std::vector<sample::Entry>& out) {
    const char* const images = "game/data/images/";
    out.push_back({std::string(images) + "hud/hud_elements.png", datakit::encodePng(hudAtlas())});
    out.push_back({std::string(images) + "hud/drum_number_blank.png", datakit::encodePng(keyPlate(false))});
    out.push_back({std::string(images) + "hud/drum_number_selected.png", datakit::encodePng(keyPlate(true))});
    out.push_back({std::string(images) + "menus/menu_percent.png", datakit::encodePng(percentPlate())});
    // A 4 x 4 black square: scaled by 256 about (512, 512) it covers the whole screen.
    out.push_back({std::string(images) + "menus/menu_black_box.png", datakit::encodePng(datakit::solidRgba(4, 4, 0, 0, 0, 255))});
}

}  // namespace

WOB_SAMPLE_PRODUCER(hud, produce);
