#include "engine/context_manager.h"

#include "engine/context.h"
#include "engine/touch_registry.h"
#include "render/sprite_batch.h"

ContextManager* g_contextManager = nullptr;

ContextManager::ContextManager() { g_spriteBatch = new SpriteBatch; }

ContextManager::~ContextManager() {
    clearTouchRegistry();
    delete current_;
    delete g_spriteBatch;
    g_spriteBatch = nullptr;
}

void ContextManager::startSplash() {}

void ContextManager::update() {
    if (current_) current_->update();
}

void ContextManager::pauseCurrent() {
    if (inTransition_ || paused_ || !current_) return;
    paused_ = 1;
    current_->pause();
}

void ContextManager::drawTransition() {}
