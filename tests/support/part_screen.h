#pragma once
// A play screen that runs one level part and nothing else: one ball director over a fixture's
// records, updated and drawn by the game's own loop (keys, clock, particle pool).
#include "engine/context.h"
#include "gameplay/ball_director.h"
#include "support/level_fixture.h"

namespace testsupport {

struct PartOptions {
    int mode = 0;  // 1: two players
    int partIndex = 0;
    int levelId = 0;
    int startDelay = 1000;
};

class PartScreen : public qiv::Context {
public:
    explicit PartScreen(const LevelFixture& fixture, PartOptions options = {});
    ~PartScreen() override;

    void update() override;
    void draw() override;

    // The game time of the first update.
    std::uint32_t firstUpdate_ = 0;
    int updates_ = 0;
    PartSceneRecord scene_;
    BallFileRecord balls_;
    BallDirector director_;
};

}  // namespace testsupport
