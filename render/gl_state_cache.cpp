#include "render/gl_state_cache.h"

GLStateCache g_glStateCache;

void GLStateCache::enable(GLenum cap) {
    auto& caps = g_glStateCache.caps_;
    auto it = caps.find(cap);
    if (it != caps.end() && it->second) return;
    caps[cap] = true;
    glEnable(cap);
}

void GLStateCache::disable(GLenum cap) {
    auto& caps = g_glStateCache.caps_;
    auto it = caps.find(cap);
    if (it != caps.end() && !it->second) return;
    caps[cap] = false;
    glDisable(cap);
}

void GLStateCache::disableAll() {
    for (auto& [cap, enabled] : g_glStateCache.caps_) {
        glDisable(cap);
        enabled = false;
    }
}

void GLStateCache::invalidate() { g_glStateCache.caps_.clear(); }

int GLStateCache::cached(GLenum cap) {
    auto& caps = g_glStateCache.caps_;
    auto it = caps.find(cap);
    if (it == caps.end()) return -1;
    return it->second ? 1 : 0;
}
