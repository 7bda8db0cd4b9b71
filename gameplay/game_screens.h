#pragma once
// Installs the game's screens (menus and play screens) and the tutorial overlay into the engine.
void installGameScreens();
