#pragma once
// The drum pads' miss penalty grows with the difficulty, which the menus set.
#include <cstdint>

extern std::int32_t g_difficulty;
