#pragma once
// STAND-IN until the tutorial overlay lands: the real one replaces this file.
void createTutorialOverlay();
void updateTutorialOverlay();
void drawTutorialOverlay();
