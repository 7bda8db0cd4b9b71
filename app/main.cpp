/*
 * Installs the screens first, then runs the program and returns its result.
 */
#include "engine/program.h"
#include "gameplay/game_screens.h"

int main(int argc, char** argv) {
    installGameScreens();
    return runProgram(argc, argv);
}
