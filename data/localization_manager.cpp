/*
 * Turns a text id into a string of the current language. The id is hashed, the hash is searched in
 * a sorted table from the id file, and the position found there indexes the loaded texts.
 * loadLanguage passes a language file's bytes to setLanguageData, which replaces the texts,
 * offsets and count together. Until that has succeeded, lookups give null.
 */
#include "data/localization_manager.h"

#include <cstdio>
#include <string>

#include "data/reader.h"

LocalizationManager* g_localizationManager = nullptr;

namespace {
const char kIdFile[] = "game/data/text/master_text_ids.bin";
}

LocalizationManager* LocalizationManager::getInstance() {
    if (!g_localizationManager) g_localizationManager = new LocalizationManager;
    return g_localizationManager;
}

LocalizationManager::LocalizationManager() : reader_(new WindowFileReader) {}

LocalizationManager::~LocalizationManager() {
    if (reader_) reader_->close();
    delete reader_;
    // Clearing the global lets a later getInstance create a new manager.
    if (g_localizationManager == this) g_localizationManager = nullptr;
}

const char* LocalizationManager::languageCode(int language) {
    static const char* const codes[] = {"en", "fr", "de", "it", "es"};
    return language >= 0 && language < 5 ? codes[language] : codes[0];
}

std::uint32_t LocalizationManager::hashTextId(const char* textId) {
    std::uint32_t h = 5381;
    // Bytes from 0x80 up are sign-extended, so 0xE9 adds -23 rather than 233; the hashes in the id
    // file must be made the same way. "a" gives 5381 * 33 + 97 = 177670, and a null or empty id
    // gives 5381.
    for (const char* p = textId; p && *p; ++p) h = h * 33u + static_cast<std::uint32_t>(static_cast<signed char>(*p));
    return h;
}

void LocalizationManager::loadLanguage(int language) {
    reader_->close();
    texts_.clear();
    offsets_.clear();
    count_ = 0;
    // Before any language is chosen the member is still -1, for which languageCode gives "en".
    if (language != -1) language_ = language;
    const std::string path = std::string("game/data/text/") + languageCode(language_) + ".utf8";
    if (reader_->open(path.c_str())) return;
    setLanguageData(reader_->getData(), reader_->size());
}

void LocalizationManager::setLanguageData(const unsigned char* bytes, std::uint32_t size) {
    texts_.clear();
    offsets_.clear();
    count_ = 0;
    if (!bytes || size < 2) return;
    // The count and the lengths are stored high byte first: bytes 01 02 mean 258.
    const std::uint16_t n = static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
    // Built in locals and swapped in only at the end, so an early return leaves no partial texts.
    std::vector<char> texts;
    std::vector<std::uint32_t> offsets;
    offsets.reserve(n);
    // 64 bits wide, so the bounds tests below cannot wrap.
    std::uint64_t at = 2;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (at + 2 > size) return;  // truncated: no texts rather than some
        const std::uint32_t length = std::uint32_t(bytes[at]) << 8 | bytes[at + 1];
        at += 2;
        if (at + length > size) return;
        offsets.push_back(static_cast<std::uint32_t>(texts.size()));
        texts.insert(texts.end(), bytes + at, bytes + at + length);
        // Texts are used as C strings; one without its NUL must not run into the next.
        if (length == 0 || bytes[at + length - 1] != 0) texts.push_back('\0');
        at += length;
    }
    texts_.swap(texts);
    offsets_.swap(offsets);
    count_ = n;
}

// A failed search passes -1, which comes out as null here.
const char* LocalizationManager::textAt(int index) const {
    if (index < 0 || index >= count_) return nullptr;
    return texts_.data() + offsets_[static_cast<std::size_t>(index)];
}

int LocalizationManager::findTextIndex(const char* textId) {
    return searchTextIds(kIdFile, hashTextId(textId));
}

const char* LocalizationManager::getText(const char* textId) {
    if (!reader_) return nullptr;
    return textAt(findTextIndex(textId));
}

int LocalizationManager::searchTextIds(const char* path, std::uint32_t hash) {
    // This goes through loadFile, so every lookup replaces the contents of g_loadedFile.
    FS::ReaderFile file(path);
    if (!file.exists()) return -1;
    return searchTextIdsIn(file.data(), file.size(), hash);
}

int LocalizationManager::searchTextIdsIn(const unsigned char* bytes, std::uint32_t size, std::uint32_t hash) {
    // The reader reports bad data by throwing a const char*, which ends as -1 below.
    try {
        FS::ReaderBuffer r(bytes, size, false);
        const std::uint32_t n = r.readCount(6);  // a hash and a position per id
        std::vector<std::uint32_t> hashes(n);
        for (std::uint32_t& h : hashes) h = r.readU32LE();
        std::vector<std::uint16_t> positions(n);
        for (std::uint16_t& p : positions) {
            unsigned char b[2];
            r.read(b, 2);
            // Low byte first, unlike ReaderBuffer::readU16, hence the assembly by hand.
            p = static_cast<std::uint16_t>(b[0] | b[1] << 8);
        }
        // Signed, so that an empty table starts with high at -1 and skips the loop. The hashes
        // must ascend as unsigned numbers.
        std::int64_t low = 0, high = std::int64_t(n) - 1;
        while (low <= high) {
            const std::int64_t middle = (low + high) / 2;
            const std::uint32_t m = hashes[static_cast<std::size_t>(middle)];
            if (hash == m) return positions[static_cast<std::size_t>(middle)];
            if (hash > m) low = middle + 1;
            else high = middle - 1;
        }
    } catch (const char*) {
        // A malformed id file gives no texts.
    }
    return -1;
}
