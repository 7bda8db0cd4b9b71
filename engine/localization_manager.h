#pragma once
// STAND-IN until the localised texts land: the real one replaces this file.
class LocalizationManager {
public:
    virtual ~LocalizationManager() = default;
    static LocalizationManager* getInstance();
    void loadLanguage(int language);
};

extern LocalizationManager* g_localizationManager;
