#include "gameplay/sound_button.h"

std::int32_t g_difficulty = 0;
