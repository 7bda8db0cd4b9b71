// STAND-IN until the archive lands: the real one replaces this file.
#include "engine/archive.h"

LoadedFile* g_loadedFile = nullptr;

unsigned char* loadFile(const char*) { return nullptr; }

void freeLoadedFile() {
    // A repeated call returns here, because the pointer is nulled once the holder is gone.
    if (!g_loadedFile) return;
    delete[] g_loadedFile->data;
    delete g_loadedFile;
    g_loadedFile = nullptr;
}

unsigned char* readArchiveEntry(const char*, std::uint32_t* size) {
    // The size becomes 0 along with the null result, and callers that don't need it may pass null.
    if (size) *size = 0;
    return nullptr;
}

unsigned char* readArchiveFile(const char* name, std::uint32_t* size) { return readArchiveEntry(name, size); }

std::string normalizePath(const std::string& path) { return path; }
