#pragma once
// The game on the sample archive in a real window, for the benchmarks that play whole frames.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "data/archive.h"
#include "data/save_game.h"
#include "engine/program.h"
#include "render/sound_manager.h"
#include "render/texture.h"
#include "support/game_harness.h"

namespace benchgame {

// The harness with its window (in full screen unless `windowed`), or null without a display.
inline std::unique_ptr<testsupport::GameHarness> start(const char* program, bool windowed) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "needs a display: scripts/with-xvfb.sh %s\n", program);
        return nullptr;
    }
    testsupport::GameHarness::installSampleArchive();
    g_saveGame = SaveGame{};
    resetSaveGame();
    createSoundManager();
    testsupport::HarnessOptions o;
    o.window = true;
    o.windowed = windowed;
    auto harness = std::make_unique<testsupport::GameHarness>(o);
    harness->tick(4);
    return harness;
}

inline void stop(std::unique_ptr<testsupport::GameHarness>& harness) {
    harness.reset();
    delete g_soundManager;
    g_soundManager = nullptr;
    releaseAllTextures();
    closeArchive();
}

}  // namespace benchgame
