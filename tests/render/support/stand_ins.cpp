// The frame loop's tick length, until the frame loop is in the tree.
#include <cstdint>

std::int32_t g_tickLength = 4;
