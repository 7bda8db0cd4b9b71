/*
 * Creates the one shared manager on first request; loading a language leaves everything unchanged.
 */
#include "engine/localization_manager.h"

LocalizationManager* g_localizationManager = nullptr;

LocalizationManager* LocalizationManager::getInstance() {
    if (!g_localizationManager) g_localizationManager = new LocalizationManager;
    return g_localizationManager;
}

void LocalizationManager::loadLanguage(int) {}
