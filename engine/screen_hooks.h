#pragma once
// The seam through which the engine reaches the screens and the overlay of the layers above it:
// the menus and the gameplay install their makers once at start, the engine only calls them.
#include <functional>
#include <string>

namespace qiv {
class Context;
}

struct ScreenHooks {
    // Makes the screen a switch opens: by next mode, the leaving screen's next id and the menu name.
    std::function<qiv::Context*(int mode, int id, const std::string& menuName)> makeScreen;
    // The overlay drawn above every screen: made at game start, updated each tick, drawn each frame.
    std::function<void()> createOverlay;
    std::function<void()> updateOverlay;
    std::function<void()> drawOverlay;
};

void installScreenHooks(ScreenHooks hooks);
const ScreenHooks& screenHooks();
