#pragma once
// Whole levels made with the data writers for play-screen tests: a level list, its parts'
// scenes and ball files, butterfly kinds with small models, the creature list and the
// sounds the play screen and the level flow play, installed as the game's archive.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/level_fixture.h"
#include "tools/datakit/level_writer.h"

namespace testsupport {

struct PlayPart {
    datakit::PartSceneSpec scene;
    datakit::BallFileSpec balls;
    datakit::BallFileSpec twoPlayerBalls;  // written (and named) when it has tracks
    datakit::PartSceneSpec twoPlayerScene;  // "multiplayer_" scene; the one-player scene when empty
};

struct PlayFixture {
    std::vector<PlayPart> parts;  // the last one is the results part
    std::vector<datakit::ButterflyGroupSpec> groups{{0, 1000, 2000, 0}, {1, 1000, 2000, 0}, {2, 1000, 2000, 0}};
    std::vector<datakit::WobblomSpec> creatures{{6, "wob6.bin", 0xFF30C050, {}}};
    int butterflyKinds = 3;
    // The id the level has in levels.bin (earlier ids are copies of it).
    int levelId = 0;
    std::map<std::string, Bytes> extra;
    // Leaves a file out of the archive (a missing data file).
    std::vector<std::string> omit;

    std::map<std::string, Bytes> files() const;
    void install() const;
};

// Archive names of part i's files.
std::string playSceneName(int part);
std::string playBallName(int part);
std::string playTwoPlayerBallName(int part);

// A play part of one track on two manual pads and an automatic one: beats at 0 (k 0) and
// 500 (k 1) of a 1000 ms bar on pads 1 and 2; two placements a player in two-player scenes.
PlayPart simplePart(int target);
// A results part: voiceless beats on one automatic pad, target 100.
PlayPart resultsPart();
// `playParts` simple parts and the results part.
PlayFixture simpleLevel(int playParts, int target = 20);

// The sample archive the build makes; while it has no creature list yet, with one of
// bodiless creatures 2, 4, 6 and 8 (the fresh team's among them).
void installSampleLevels();

// The sound files the play screen and the level flow play, as short tones.
std::map<std::string, Bytes> levelSounds();

}  // namespace testsupport
