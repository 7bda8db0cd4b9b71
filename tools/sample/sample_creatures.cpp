// The sample creatures: the creature list "wobbloms.bin" (the fresh team 2, 4 and 6, and 8,
// bought with butterflies), a flat blob model for each, and the electric ball's glow.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "sample/sample.h"
#include "tools/datakit/level_writer.h"
#include "tools/datakit/model_writer.h"
#include "tools/datakit/png_writer.h"

namespace {

const char kXmlBin[] = "game/data/compress/xml_bin/";

// Packs as 0xRRGGBBAA. Each part must lie in 0 to 255, or it spills into its neighbours.
std::uint32_t rgba(int r, int g, int b, int a) {
    return (std::uint32_t(r) << 24) | (std::uint32_t(g) << 16) | (std::uint32_t(b) << 8) | std::uint32_t(a);
}

// A round face: a coloured disc with two eyes and a mouth.
datakit::PngImage blob(int r, int g, int b) {
    // The tests run from the outside in: beyond radius 30 is transparent, then eyes and mouth take
    // precedence over the skin.
    return datakit::rgbaFrom(64, 64, [=](int x, int y) {
        const int dx = x - 32, dy = y - 32, d2 = dx * dx + dy * dy;
        if (d2 > 30 * 30) return rgba(0, 0, 0, 0);
        if ((std::abs(x - 22) <= 3 || std::abs(x - 42) <= 3) && std::abs(y - 24) <= 4) return rgba(20, 20, 40, 255);
        if (std::abs(y - 44) <= 1 && std::abs(dx) <= 12) return rgba(120, 30, 40, 255);
        // Darkens towards the rim: 0 at the centre, 900 / 30 = 30 at the edge. The clamps below
        // keep dark colours from going negative.
        const int shade = d2 / 30;
        return rgba(std::max(0, r - shade), std::max(0, g - shade), std::max(0, b - shade), 255);
    });
}

void produce(std::vector<sample::Entry>& out) {
    struct Creature {
        int id, r, g, b;
        std::vector<datakit::CostSpec> costs;
    };
    const Creature creatures[] = {
        {2, 230, 120, 60, {}}, {4, 90, 150, 230, {}}, {6, 120, 210, 90, {}}, {8, 210, 90, 200, {{0, 20}, {1, 10}}}};
    std::vector<datakit::WobblomSpec> list;
    for (const Creature& c : creatures) {
        const std::string name = "wob" + std::to_string(c.id);
        const std::string texture = "game/data/images/wobbloms/" + name;
        // The list wants alpha in the top byte, unlike rgba(): 230, 120, 60 becomes 0xFFE6783C.
        // The file name here must match the model entry pushed next.
        list.push_back({c.id, name + ".bin", 0xFF000000u | std::uint32_t(c.r << 16 | c.g << 8 | c.b), c.costs});
        out.push_back({kXmlBin + name + ".bin", datakit::encodeModel(datakit::squareModel(texture, 0.5f))});
        // The model names its texture without an extension; the archive entry adds ".png".
        out.push_back({texture + ".png", datakit::encodePng(blob(c.r, c.g, c.b))});
    }
    out.push_back({std::string(kXmlBin) + "wobbloms.bin", datakit::encodeWobblomList(list)});
    const std::string glow = "game/data/images/wobbloms/electric_glow";
    out.push_back({std::string(kXmlBin) + "electric_ball_01.bin",
                   datakit::encodeModel(datakit::squareModel(glow, 0.6f))});
    out.push_back({glow + ".png", datakit::encodePng(datakit::rgbaFrom(32, 32, [](int x, int y) {
                       const int d2 = (x - 16) * (x - 16) + (y - 16) * (y - 16);
                       // Alpha falls with the squared distance: 200 at the centre, 200 - 88 = 112
                       // at d2 = 100, and 0 at d2 = 225, so the glow has no hard edge.
                       return d2 > 15 * 15 ? rgba(0, 0, 0, 0) : rgba(180, 220, 255, 200 - d2 * 200 / 225);
                   }))});
}

}  // namespace

// Registers produce during static initialisation, so linking this file in is enough for buildAll()
// to run it.
WOB_SAMPLE_PRODUCER(creatures, produce);
