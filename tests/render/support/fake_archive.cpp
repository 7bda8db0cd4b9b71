// A stand-in for the archive until the real reader is in the tree: entries
// are put straight into a map.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/archive.h"
#include "render/support/test_archive.h"

LoadedFile* g_loadedFile = nullptr;

namespace {
std::map<std::string, std::vector<std::uint8_t>>& entries() {
    static std::map<std::string, std::vector<std::uint8_t>> all;
    return all;
}
}  // namespace

unsigned char* loadFile(const char* name) {
    if (!g_loadedFile) g_loadedFile = new LoadedFile;
    delete[] g_loadedFile->data;
    g_loadedFile->data = nullptr;
    g_loadedFile->size = 0;
    auto it = entries().find(name);
    if (it == entries().end()) return nullptr;
    g_loadedFile->data = new unsigned char[it->second.size() + 1];
    if (!it->second.empty()) std::memcpy(g_loadedFile->data, it->second.data(), it->second.size());
    g_loadedFile->data[it->second.size()] = 0;
    g_loadedFile->size = static_cast<std::uint32_t>(it->second.size());
    return g_loadedFile->data;
}

namespace rendertest {
void installArchive(const std::map<std::string, std::vector<std::uint8_t>>& files) {
    entries() = files;
}
}  // namespace rendertest
