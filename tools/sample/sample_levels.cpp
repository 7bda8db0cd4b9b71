// The sample level data: the level list "levels.bin" (level 0, the tutorial, and level 1)
// and the butterfly kinds "butterflies.bin" (kinds 0 to 2 on the three sample butterfly
// models, each with its trail colours).
#include <string>
#include <vector>

#include "sample/sample.h"
#include "sample/sample_stages.h"
#include "tools/datakit/level_writer.h"

namespace {

void addLevels(std::vector<sample::Entry>& out) {
    std::vector<datakit::LevelSpec> levels;
    const char* const names[sample::kStageLevelCount] = {"Tutorial", "Forest Drums"};
    for (int level = 0; level < sample::kStageLevelCount; ++level) {
        datakit::LevelSpec l;
        l.parts = sample::stageParts(level);
        l.groups = sample::stageGroups(level);
        l.name = names[level];
        l.image = "menus/level" + std::to_string(level) + "_title.png";
        levels.push_back(l);
    }
    out.push_back({"game/data/compress/xml_bin/levels.bin", datakit::encodeLevelList(levels)});
}

void addButterflyKinds(std::vector<sample::Entry>& out) {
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

void produce(std::vector<sample::Entry>& out) {
    addLevels(out);
    addButterflyKinds(out);
}

}  // namespace

WOB_SAMPLE_PRODUCER(levels, produce);
