// The sample level list "levels.bin": level 0, the tutorial, and level 1.
#include "sample/sample.h"
#include "sample/sample_stages.h"
#include "tools/datakit/level_writer.h"

namespace {

void produce(std::vector<sample::Entry>& out) {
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

}  // namespace

WOB_SAMPLE_PRODUCER(levels, produce);
