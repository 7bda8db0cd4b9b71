// The sample level data: the level list "levels.bin" (level 0, the tutorial, and level 1)
// and the butterfly kinds "butterflies.bin" (kinds 0 to 2 on the three sample butterfly
// models, each with its trail colours).
#include <string>
#include <vector>

#include "sample/sample.h"
#include "sample/sample_creatures.h"
#include "sample/sample_stages.h"
#include "tools/datakit/level_writer.h"
#include "tools/datakit/model_writer.h"
#include "tools/datakit/png_writer.h"

namespace {

// Builds one LevelSpec per stage level from the stage helpers. The names array is sized by
// kStageLevelCount, so raising that count without adding a title here leaves a null pointer in the
// last slot.
void addLevels(std::vector<sample::Entry>& out) {
    std::vector<datakit::LevelSpec> levels;
    const char* const names[sample::kStageLevelCount] = {"Tutorial", "Forest Drums"};
    for (int level = 0; level < sample::kStageLevelCount; ++level) {
        datakit::LevelSpec l;
        l.parts = sample::stageParts(level);
        l.groups = sample::stageGroups(level);
        l.name = names[level];
        // Must end like the path addLevelTitles writes: level 1 gives menus/level1_title.png here
        // and game/data/images/menus/level1_title.png there.
        l.image = "menus/level" + std::to_string(level) + "_title.png";
        levels.push_back(l);
    }
    out.push_back({"game/data/compress/xml_bin/levels.bin", datakit::encodeLevelList(levels)});
}

void addButterflyKinds(std::vector<sample::Entry>& out) {
    // The position in this vector is the butterfly kind. The low 24 bits of the start colours
    // match the discs that butterflyPanel in sample_menus.cpp draws at the same index: 0xFFD040 is
    // (255, 208, 64).
    std::vector<datakit::ButterflyKindSpec> kinds(3);
    kinds[0].modelFile = "butterfly01.bin";
    kinds[0].trailStartColour = 0xFFFFD040;
    kinds[0].trailEndColour = 0xFFFF6010;
    kinds[1].modelFile = "butterfly02.bin";
    kinds[1].trailStartColour = 0xFF80D0FF;
    kinds[1].trailEndColour = 0xFF2040FF;
    kinds[2].modelFile = "butterfly03.bin";
    kinds[2].trailStartColour = 0xFFFF90E0;
    kinds[2].trailEndColour = 0xFFA020C0;
    out.push_back({"game/data/compress/xml_bin/butterflies.bin", datakit::encodeButterflyKinds(kinds)});
}

// Walks the creatures twice: first to fill the single list file, then to write a picture and a
// model for each. c.name serves both as the listed name and as the model's file name, so the two
// stay in step.
void addCreatures(std::vector<sample::Entry>& out) {
    std::vector<datakit::WobblomSpec> list;
    for (const sample::Creature& c : sample::creatures()) {
        datakit::WobblomSpec w;
        w.id = c.id;
        w.name = c.name;
        w.colour = c.colour;
        for (const sample::CreatureCost& cost : c.costs) w.costs.push_back({cost.counter, cost.amount});
        list.push_back(w);
    }
    out.push_back({"game/data/compress/xml_bin/wobbloms.bin", datakit::encodeWobblomList(list)});
    // Each creature's model: a round body of its colour with two eyes.
    for (const sample::Creature& c : sample::creatures()) {
        // The picture is named after the model without its ".bin" (texture names drop the extension).
        std::string stem = c.name;
        // A name without a dot is kept whole, because rfind then returns npos.
        stem = stem.substr(0, stem.rfind('.'));
        const std::string texture = std::string("game/data/images/creatures/") + stem;
        const std::uint32_t rgb = c.colour & 0xFFFFFF;
        const datakit::PngImage body = datakit::rgbaFrom(64, 64, [rgb](int x, int y) -> std::uint32_t {
            const int dx = x - 32, dy = y - 34;
            // Radius 28 around (32, 34) reaches down to row 62, so the body stays inside the
            // 64-pixel square.
            if (dx * dx + dy * dy > 28 * 28) return 0;
            if ((x - 22) * (x - 22) + (y - 26) * (y - 26) < 25 || (x - 42) * (x - 42) + (y - 26) * (y - 26) < 25)
                return 0x141414FF;
            // Pixels hold red in the top byte and alpha in the lowest, so a colour of 0xE04030
            // becomes 0xE04030FF.
            return (rgb << 8) | 0xFF;
        });
        out.push_back({texture + ".png", datakit::encodePng(body)});
        out.push_back({std::string("game/data/compress/xml_bin/") + c.name,
                       datakit::encodeModel(datakit::squareModel(texture, 0.5f))});
    }
    // The glow every creature wears in electric mode.
    const datakit::PngImage glow = datakit::rgbaFrom(64, 64, [](int x, int y) -> std::uint32_t {
        const int d2 = (x - 32) * (x - 32) + (y - 32) * (y - 32);
        // Alpha falls from 200 at the centre to 0 at radius 31; at d2 = 480 it is 200 - 99 = 101.
        // The base colour's low byte is zero, so the OR simply drops the alpha in.
        return d2 > 31 * 31 ? 0 : 0x80E0FF00u | static_cast<std::uint32_t>(200 - d2 * 200 / (31 * 31));
    });
    out.push_back({"game/data/images/creatures/electric_glow.png", datakit::encodePng(glow)});
    out.push_back({"game/data/compress/xml_bin/electric_ball_01.bin",
                   datakit::encodeModel(datakit::squareModel("game/data/images/creatures/electric_glow", 0.6f))});
}

// The levels' title pictures: a banner with as many leaves as the level's number + 1.
void addLevelTitles(std::vector<sample::Entry>& out) {
    for (int level = 0; level < sample::kStageLevelCount; ++level) {
        const datakit::PngImage banner = datakit::rgbaFrom(256, 64, [level](int x, int y) -> std::uint32_t {
            if (x < 4 || y < 4 || x >= 252 || y >= 60) return 0x3C2814FF;
            for (int i = 0; i <= level; ++i) {
                // Leaves stand 40 pixels apart and stay centred on x = 128: level 0 has one at
                // 128, level 1 has two at 108 and 148. Weighting dy by 3 flattens them into wide
                // ovals.
                const int dx = x - (128 - level * 20 + i * 40), dy = y - 32;
                if (dx * dx + dy * dy * 3 < 220) return 0x60C040FF;
            }
            return level == 0 ? 0xD8B070FF : 0xB0C8E0FF;
        });
        out.push_back({"game/data/images/menus/level" + std::to_string(level) + "_title.png", datakit::encodePng(banner)});
    }
}

// The four steps only append to out and none reads another's entries, so their order decides
// nothing but the order of the output.
void produce(std::vector<sample::Entry>& out) {
    addLevels(out);
    addButterflyKinds(out);
    addCreatures(out);
    addLevelTitles(out);
}

}  // namespace

WOB_SAMPLE_PRODUCER(levels, produce);
