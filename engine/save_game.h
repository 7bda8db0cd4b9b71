#pragma once
// STAND-IN until the savegame lands: the real one replaces this file.
void resetSaveGame();
void loadSaveGame();
