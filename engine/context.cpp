/*
 * Supplies the default behaviour a screen inherits: queries that compare the current state, a
 * stored next screen id, and a pause that swaps states with resume. Derived screens override what
 * they need.
 */
#include "engine/context.h"

#include <cstdlib>

namespace qiv {

Context::Context(int seed) : seed_(seed) {
    particlePool_.fps_ = 60.0f;
    std::srand(static_cast<unsigned>(seed));
}

// The pool's destruction also empties the particle settings cache.
Context::~Context() = default;

bool Context::isLoading() { return state_ == kContextLoading; }
bool Context::isUnloading() { return state_ == kContextUnloading; }
bool Context::wantsToLeave() { return state_ == kContextWantsToLeave; }
void Context::setNextContext(int id) { nextContext_ = id; }
int Context::getNextContext() { return nextContext_; }
int Context::getSeed() { return seed_; }
void Context::setPendingMenu(const char*, bool) {}
int Context::getType() { return 0; }

void Context::pause() { enterState(kContextLoaded); }

// Swaps the two states: pausing from running (5) leaves 4 with 5 remembered, and resuming gives
// back 5 with 4 remembered.
void Context::resume() {
    const std::int32_t s = state_;
    state_ = previousState_;
    previousState_ = s;
}

void Context::render() {}

}  // namespace qiv
