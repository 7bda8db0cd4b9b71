#pragma once
// STAND-IN until the sound service lands: the real one replaces this file.
#include "engine/manager_ring.h"

class SoundManager : public qiv_Sing::TManagerSingleton<SoundManager> {
public:
    float soundVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    void setSoundVolume(float v) { soundVolume_ = v; }
};

extern SoundManager* g_soundManager;
