#include "gameplay/tutorial_overlay.h"

void createTutorialOverlay() {}
void updateTutorialOverlay() {}
void drawTutorialOverlay() {}
