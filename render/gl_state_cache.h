#pragma once
// Cached OpenGL enable/disable state, so that the renderer's per-slot state
// switches skip redundant glEnable/glDisable calls.
#include <GL/gl.h>

#include <map>

class GLStateCache {
public:
    // glEnable(cap) unless the cache already knows it as enabled.
    static void enable(GLenum cap);
    // glDisable(cap) unless the cache already knows it as disabled.
    static void disable(GLenum cap);
    // glDisable on every known cap, in ascending order, whatever its cached state.
    static void disableAll();
    // Forgets everything (a new GL context, or after outside code changed state):
    // the next enable or disable of each cap reaches OpenGL.
    static void invalidate();
    // The cached state: 1 enabled, 0 disabled, -1 unknown.
    static int cached(GLenum cap);

private:
    // 1 enabled, 0 disabled, -1 forgotten (kept, so that relearning allocates nothing).
    std::map<GLenum, signed char> caps_;
};

extern GLStateCache g_glStateCache;
