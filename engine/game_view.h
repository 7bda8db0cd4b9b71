#pragma once
// The view matrix the game's drawables are placed with.
#include "render/matrix4.h"

extern Matrix4 g_viewMatrix;
