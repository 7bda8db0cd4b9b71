/*
 * Filters OpenGL capability switches through one map of last known states, held in g_glStateCache.
 * A capability enters the map as -1, so its first enable or disable reaches OpenGL.
 */
#include "render/gl_state_cache.h"

GLStateCache g_glStateCache;

void GLStateCache::enable(GLenum cap) {
    signed char& state = g_glStateCache.caps_.try_emplace(cap, -1).first->second;
    if (state == 1) return;
    state = 1;
    glEnable(cap);
}

void GLStateCache::disable(GLenum cap) {
    signed char& state = g_glStateCache.caps_.try_emplace(cap, -1).first->second;
    if (state == 0) return;
    state = 0;
    glDisable(cap);
}

void GLStateCache::disableAll() {
    for (auto& [cap, state] : g_glStateCache.caps_) {
        glDisable(cap);
        state = 0;
    }
}

void GLStateCache::invalidate() {
    for (auto& entry : g_glStateCache.caps_) entry.second = -1;
}

int GLStateCache::cached(GLenum cap) {
    auto& caps = g_glStateCache.caps_;
    auto it = caps.find(cap);
    // Looks up without inserting, so that asking about a capability does not add it to those
    // disableAll switches off.
    return it == caps.end() ? -1 : it->second;
}
