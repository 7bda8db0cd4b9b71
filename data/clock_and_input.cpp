/*
 * Defines the shared clock values and key tables, all zero at start.
 */
#include "data/clock_and_input.h"

std::uint32_t g_gameTime = 0;
std::int32_t g_tickLength = 0;
std::uint32_t g_nowMs = 0;
std::uint32_t g_prevMs = 0;
std::uint8_t g_keyDown[kKeyCount] = {};
std::uint8_t g_keyPressed[kKeyCount] = {};
