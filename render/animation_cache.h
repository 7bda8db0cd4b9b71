#pragma once
// The process-wide cache of animation files: every AESprite of one file
// shares one loaded copy, counted by the sprites that hold it.
#include <cstdint>
#include <string>
#include <vector>

#include "render/animation_data.h"

struct AnimCacheEntry {
    ~AnimCacheEntry();

    std::uint32_t refCount = 0;
    std::string fileName;
    AnimData* data = nullptr;
};

// A null pointer is a free slot.
extern std::vector<AnimCacheEntry*> g_animCache;

// The slot holding the file (compared byte for byte), read into a new entry
// when none does; the reader's exception propagates when the file is bad.
int acquireAnimation(const char* fileName);
// The data of a slot, or null.
AnimData* animationAt(int slot);
