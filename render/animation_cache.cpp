/*
 * Hands out loaded animation files as slot numbers. acquireAnimation searches g_animCache by name,
 * counting one more holder on a match, and otherwise loads the file into the lowest null slot or a
 * new last one; animationAt turns a number back into data.
 */
#include "render/animation_cache.h"

#include <memory>

#include "data/reader.h"

std::vector<AnimCacheEntry*> g_animCache;

AnimCacheEntry::~AnimCacheEntry() { delete data; }

int acquireAnimation(const char* fileName) {
    const std::string name = fileName ? fileName : "";
    int freeSlot = -1;
    for (std::size_t i = 0; i < g_animCache.size(); ++i) {
        AnimCacheEntry* e = g_animCache[i];
        if (!e) {
            if (freeSlot < 0) freeSlot = static_cast<int>(i);
            continue;
        }
        if (e->fileName == name) {
            ++e->refCount;
            return static_cast<int>(i);
        }
    }
    // Reading comes before any change to the table: if the reader throws, the unique_ptr frees the
    // data and the cache stays as it was.
    auto data = std::make_unique<AnimData>();
    {
        FS::ReaderFile file(name.c_str());
        data->read(file);
    }
    auto* entry = new AnimCacheEntry;
    entry->refCount = 1;
    entry->fileName = name;
    entry->data = data.release();
    if (freeSlot >= 0) {
        g_animCache[static_cast<std::size_t>(freeSlot)] = entry;
        return freeSlot;
    }
    g_animCache.push_back(entry);
    return static_cast<int>(g_animCache.size() - 1);
}

AnimData* animationAt(int slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= g_animCache.size()) return nullptr;
    AnimCacheEntry* e = g_animCache[static_cast<std::size_t>(slot)];
    return e ? e->data : nullptr;
}
