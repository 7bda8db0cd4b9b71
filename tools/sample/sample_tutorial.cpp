// The tutorial pop-up's speech balloon "menus/menu_toot.png". The game centres the picture
// at (512 + w / 5, 314 + h / 5), so on this 1024 x 512 picture the bubble sits left of the
// middle, where the hint text is drawn (x 512, y 248, 460 wide), and the speaker stands
// at the lower right.
#include <algorithm>
#include <cmath>

#include "sample/sample.h"
#include "tools/datakit/png_writer.h"

namespace {

std::uint32_t rgba(int r, int g, int b, int a) {
    return (std::uint32_t(r) << 24) | (std::uint32_t(g) << 16) | (std::uint32_t(b) << 8) | std::uint32_t(a);
}

constexpr int kWidth = 1024, kHeight = 512;
// Picture coordinates of screen (512, 262): the picture's top-left lies at (204.8, 160.4).
constexpr float kBubbleX = 307.0f, kBubbleY = 102.0f, kBubbleRx = 275.0f, kBubbleRy = 70.0f;
constexpr float kSpeakerX = 640.0f, kSpeakerY = 330.0f, kSpeakerR = 62.0f;

// Distance past the bubble's edge in units of its radii (below 0 inside).
float bubbleEdge(float x, float y) {
    const float dx = (x - kBubbleX) / kBubbleRx, dy = (y - kBubbleY) / kBubbleRy;
    return std::sqrt(dx * dx + dy * dy) - 1.0f;
}

// The tail: a wedge from the bubble's lower right towards the speaker.
bool inTail(float x, float y) {
    const float ax = 430.0f, ay = 150.0f, bx = 490.0f, by = 140.0f, cx = kSpeakerX - 40.0f, cy = kSpeakerY - 50.0f;
    auto side = [](float px, float py, float qx, float qy, float rx, float ry) {
        return (qx - px) * (ry - py) - (qy - py) * (rx - px);
    };
    const float d1 = side(ax, ay, bx, by, x, y), d2 = side(bx, by, cx, cy, x, y), d3 = side(cx, cy, ax, ay, x, y);
    const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

std::uint32_t speaker(float x, float y) {
    const float dx = x - kSpeakerX, dy = y - kSpeakerY;
    const float d = std::hypot(dx, dy);
    if (d > kSpeakerR) return 0;
    if (d > kSpeakerR - 3) return rgba(30, 60, 30, 255);
    for (float ex : {-22.0f, 18.0f}) {
        const float e = std::hypot(dx - ex, dy + 14.0f);
        if (e < 6) return rgba(20, 20, 40, 255);
        if (e < 14) return rgba(255, 255, 255, 255);
    }
    if (std::abs(dy - 22.0f) < 3.0f && std::abs(dx) < 20.0f) return rgba(130, 30, 40, 255);
    const int shade = static_cast<int>(std::clamp(60.0f - dy, 0.0f, 120.0f));
    return rgba(70 + shade / 3, 150 + shade / 2, 70, 255);
}

datakit::PngImage balloon() {
    return datakit::rgbaFrom(kWidth, kHeight, [](int px, int py) {
        const float x = px + 0.5f, y = py + 0.5f;
        if (const std::uint32_t s = speaker(x, y)) return s;
        const float e = bubbleEdge(x, y);
        const bool tail = inTail(x, y);
        const bool tailInside = tail && inTail(x - 3, y) && inTail(x + 3, y) && inTail(x, y - 3) && inTail(x, y + 3);
        if (e < -0.025f || tailInside) return rgba(40, 48, 92, 225);
        if (e < 0.0f || tail) return rgba(250, 236, 180, 255);
        return rgba(0, 0, 0, 0);
    });
}

void produce(std::vector<sample::Entry>& out) {
    out.push_back({"game/data/images/menus/menu_toot.png", datakit::encodePng(balloon())});
}

}  // namespace

WOB_SAMPLE_PRODUCER(tutorial, produce);
