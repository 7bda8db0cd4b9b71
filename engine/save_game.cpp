/*
 * Both savegame operations are empty, so calling them changes nothing.
 */
#include "engine/save_game.h"

void resetSaveGame() {}
void loadSaveGame() {}
