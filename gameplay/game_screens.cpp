/*
 * Connects the engine to the game through a table of callbacks, so the engine can create screens
 * without knowing their classes. Any mode other than the two level modes yields a menu screen,
 * which alone uses the menu name.
 */
#include "gameplay/game_screens.h"

#include "engine/context_manager.h"
#include "engine/screen_hooks.h"
#include "gameplay/game_context.h"
#include "gameplay/tutorial_overlay.h"
#include "menu/menu_context.h"

void installGameScreens() {
    ScreenHooks h;
    h.makeScreen = [](int mode, int id, const std::string& menuName) -> qiv::Context* {
        switch (mode) {
        case kNextOnePlayerLevel: return new qiv::GameContext(id, 0);
        case kNextTwoPlayerLevel: return new qiv::GameContext(id, 1);
        default: return new qiv::MenuContext(menuName);
        }
    };
    h.createOverlay = &createTutorialOverlay;
    h.updateOverlay = &updateTutorialOverlay;
    h.drawOverlay = &drawTutorialOverlay;
    installScreenHooks(std::move(h));
}
