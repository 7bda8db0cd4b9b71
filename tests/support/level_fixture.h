#pragma once
// Small level parts made with the data writers: the scene, ball file, creature list and
// models a ball director needs, installed as the game's archive.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "gameplay/level_data.h"
#include "tools/datakit/level_writer.h"

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

struct LevelFixture {
    datakit::PartSceneSpec scene;
    datakit::BallFileSpec balls;
    datakit::BallFileSpec twoPlayerBalls;  // used when it has tracks
    std::vector<datakit::WobblomSpec> creatures{{1, "wob1.bin", 0xFF30C050, {}}};
    // Creature models with a mesh (a textured square); the others are empty files.
    bool meshes = false;
    // More archive entries, by path.
    std::map<std::string, Bytes> extra;

    // The archive: part files, level list, creature list, models, particles and pictures.
    std::map<std::string, Bytes> files() const;
    void install() const;
    PartSceneRecord sceneRecord() const;
    // The two-player ball file when asked for and present.
    BallFileRecord ballRecord(bool twoPlayers = false) const;
};

// A placement in a row at (x, y), picture 0.
datakit::PlacementSpec placementAt(int x, int y, bool automatic = false);
// A step on the given beat list whose eight buttons are 0..7 (modulo buttons) with voices "v<k>.wav".
datakit::StepSpec stepOn(int beatList, int buttons);

// One track, beats [(0, k 0), (500, k 1)], wrap 1000, two placements at (300, 500) and (700, 500).
LevelFixture timingFixture();

// The bytes of a model file of no records.
Bytes emptyModelFile();

}  // namespace testsupport
