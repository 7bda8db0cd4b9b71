#pragma once
// A test of the whole game in its window, driven by the harness frame by frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "data/archive.h"
#include "engine/context_manager.h"
#include "engine/program.h"
#include "render/sound_manager.h"
#include "render/texture.h"
#include "support/game_harness.h"
#include "support/temp_dir.h"

namespace testsupport {

struct ProgramFixture : ::testing::Test {
    TempDocuments documents;
    std::unique_ptr<GameHarness> harness;

    // The window and the game, with the sound manager made first as the program makes it.
    void startHarness() {
        releaseAllTextures();
        HarnessOptions o;
        o.window = true;
        if (!g_soundManager) createSoundManager();
        harness = std::make_unique<GameHarness>(o);
    }
    void TearDown() override {
        harness.reset();
        delete g_soundManager;
        g_soundManager = nullptr;
        releaseAllTextures();
        closeArchive();
    }
    // Frames of 16 ms until done() holds; false when it does not within ms.
    bool runUntil(const std::function<bool()>& done, std::uint32_t ms, const std::function<void()>& each = {}) {
        for (std::uint32_t t = 0; t < ms; t += 16) {
            if (done()) return true;
            harness->frame(16);
            if (each) each();
        }
        return done();
    }
    bool reachMenu(const std::string& name, std::uint32_t ms = 8000) {
        return runUntil([&] { return harness->runningMenuName() == name && !g_contextManager->inTransition_; }, ms);
    }
};

}  // namespace testsupport
