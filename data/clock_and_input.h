#pragma once
// The game clock and the key state: written by the frame loop, read by everything that animates or takes keys.
#include <cstdint>

constexpr int kKeyCount = 321;
// Key codes of the game (the window library's): characters below 256.
enum GameKey : int {
    kKeyEscape = 256,
    kKeyLAlt = 259,
    kKeySpace = 277,
    kKeyReturn = 278,
};

extern std::uint32_t g_gameTime;
extern std::int32_t g_tickLength;
extern std::uint32_t g_nowMs;
extern std::uint32_t g_prevMs;
extern std::uint8_t g_keyDown[kKeyCount];
extern std::uint8_t g_keyPressed[kKeyCount];
