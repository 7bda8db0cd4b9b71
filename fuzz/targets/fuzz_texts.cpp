// The language file and the id file: the first byte picks which one the rest is.
#include <cstdint>

#include "data/localization_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto n = static_cast<std::uint32_t>(size - 1);
    if (data[0] & 1) {
        // An odd first byte selects the id search, tried first with fixed hashes whatever the file
        // holds.
        for (std::uint32_t h : {0u, 5381u, 177670u, 0xffffffffu})
            LocalizationManager::searchTextIdsIn(data + 1, n, h);
        if (n >= 8) {
            // The hash comes from bytes 4 to 7 of the file itself, low byte first, so a search can
            // match. Having n >= 8 keeps data[8] in range.
            const std::uint32_t h = data[5] | data[6] << 8 | data[7] << 16 | std::uint32_t(data[8]) << 24;
            LocalizationManager::searchTextIdsIn(data + 1, n, h);
        }
    } else {
        LocalizationManager m;
        m.setLanguageData(data + 1, n);
        std::size_t total = 0;
        // Walking each text to its zero byte touches every character; the index just past the last
        // must give null.
        for (int i = 0; i < m.count(); ++i)
            for (const char* t = m.textAt(i); *t; ++t) ++total;
        if (m.textAt(m.count())) __builtin_trap();
        (void)total;
    }
    return 0;
}
