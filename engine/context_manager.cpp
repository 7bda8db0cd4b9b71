#include "engine/context_manager.h"

#include "engine/context.h"
#include "engine/touch_registry.h"

ContextManager* g_contextManager = nullptr;

ContextManager::ContextManager() = default;

ContextManager::~ContextManager() {
    clearTouchRegistry();
    delete current_;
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
