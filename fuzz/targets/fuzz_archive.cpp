// The archive index and entry reads over an arbitrary image.
#include <cstdint>
#include <string>
#include <vector>

#include "data/archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    useArchiveImage(std::vector<std::uint8_t>(data, data + size));
    const std::vector<std::string> names = archiveEntryNames();
    std::size_t n = 0;
    for (const std::string& name : names) {
        if (++n > 32) break;
        std::uint32_t got = 0;
        unsigned char* bytes = readArchiveEntry(name.c_str(), &got);
        if (bytes && bytes[got] != 0) __builtin_trap();
        delete[] bytes;
    }
    // Path handling on the raw input as a name.
    const std::string raw(reinterpret_cast<const char*>(data), size < 300 ? size : 300);
    const std::string norm = normalizePath(raw);
    if (norm.find('\\') != std::string::npos) __builtin_trap();
    std::uint32_t got = 0;
    delete[] readArchiveEntry(raw.c_str(), &got);
    closeArchive();
    return 0;
}
