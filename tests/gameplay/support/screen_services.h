#pragma once
// What the gameplay objects reach while a screen runs: the 4 ms tick, an empty touch
// registry, the sound service and a context manager whose current screen the test sets.
#include <gtest/gtest.h>

#include "data/archive.h"
#include "data/clock_and_input.h"
#include "engine/context_manager.h"
#include "engine/touch_registry.h"
#include "render/entity.h"
#include "render/sound_manager.h"

namespace gameplaytest {

class ScreenServices : public ::testing::Test {
protected:
    void SetUp() override {
        g_tickLength = 4;
        resetTouchRegistry();
        g_soundManager = new SoundManager;
        g_contextManager = new ContextManager;
    }
    void TearDown() override {
        delete g_contextManager;
        g_contextManager = nullptr;
        // The screens' finished particle systems, as the game's shut-down frees them.
        deleteRecycledObjects();
        delete g_soundManager;
        g_soundManager = nullptr;
        clearTouchRegistry();
        closeArchive();
    }
};

}  // namespace gameplaytest
