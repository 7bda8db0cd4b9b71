#pragma once
// Texts of the current language, looked up by text id through the id file shared by all languages.
#include <cstdint>
#include <vector>

#include "data/reader_facade.h"

class LocalizationManager {
public:
    // The one manager, created on the first call (and kept in g_localizationManager).
    static LocalizationManager* getInstance();
    LocalizationManager();
    virtual ~LocalizationManager();
    LocalizationManager(const LocalizationManager&) = delete;
    LocalizationManager& operator=(const LocalizationManager&) = delete;

    // -1 reloads the current language; any other number becomes the current one.
    void loadLanguage(int language);
    // The NUL-terminated UTF-8 text of an id, valid until the next loadLanguage; null when none.
    const char* getText(const char* textId);
    // The string position of an id, or -1.
    int findTextIndex(const char* textId);
    // The text at a string position, or null when the position is not below the count.
    const char* textAt(int index) const;

    // The binary search in the id file at `path` (read again on every call); -1 when not found
    // or when the file is missing or malformed.
    static int searchTextIds(const char* path, std::uint32_t hash);
    // The same search over the id file's bytes.
    static int searchTextIdsIn(const unsigned char* bytes, std::uint32_t size, std::uint32_t hash);
    // "en", "fr", "de", "it", "es"; any other number gives "en".
    static const char* languageCode(int language);
    // djb2 over the id's bytes taken as signed.
    static std::uint32_t hashTextId(const char* textId);

    // Takes the texts from a language file's bytes; a truncated or empty file gives none.
    void setLanguageData(const unsigned char* bytes, std::uint32_t size);

    int language() const { return language_; }
    std::uint16_t count() const { return count_; }

private:
    WindowFileReader* reader_;
    int language_ = -1;
    std::uint16_t count_ = 0;
    std::vector<char> texts_;             // every text, each followed by a NUL
    std::vector<std::uint32_t> offsets_;  // per string, its start in texts_
};

extern LocalizationManager* g_localizationManager;
