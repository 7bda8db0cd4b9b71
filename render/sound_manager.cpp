#include "render/sound_manager.h"

SoundManager* g_soundManager = nullptr;
