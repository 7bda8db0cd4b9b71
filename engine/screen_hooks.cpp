/*
 * Keeps one set of hooks, built on first use; installing replaces them together.
 */
#include "engine/screen_hooks.h"

#include <utility>

namespace {
ScreenHooks& hooks() {
    static ScreenHooks h;
    return h;
}
}  // namespace

void installScreenHooks(ScreenHooks h) { hooks() = std::move(h); }

const ScreenHooks& screenHooks() { return hooks(); }
