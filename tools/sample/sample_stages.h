#pragma once
// What the sample levels play: the parts and butterfly groups of levels 0 and 1 for
// levels.bin, and the names the part files use.
#include <vector>

#include "tools/datakit/level_writer.h"

namespace sample {

constexpr int kStageLevelCount = 2;
// Bar length of every sample part: the music loops are this long.
constexpr int kStageBarMs = 2000;

// Level 0, the tutorial: two play parts and the results; level 1: three play parts and the results.
std::vector<datakit::LevelPartSpec> stageParts(int level);
// Groups of butterfly kinds 0, 1 and 2.
std::vector<datakit::ButterflyGroupSpec> stageGroups(int level);

// The scene, ball files and music of one part, as the game reads them.
datakit::PartSceneSpec stageScene(int level, int part, bool twoPlayers);
datakit::BallFileSpec stageBalls(int level, int part, bool twoPlayers);

}  // namespace sample
