#pragma once
// The data archive "data.bin" and the whole-file loader.
#include <cstdint>
#include <string>

// The shared holder of the last file read by loadFile: size + 1 bytes, the last one 0.
// Valid until the next loadFile; callers copy what they keep.
struct LoadedFile {
    unsigned char* data = nullptr;
    std::uint32_t size = 0;
};
extern LoadedFile* g_loadedFile;

// Reads one archive entry whole into g_loadedFile; returns its data or null.
unsigned char* loadFile(const char* name);
// Frees the shared buffer and its holder (shut-down).
void freeLoadedFile();

// A new buffer (size + 1 bytes, last byte 0) with the entry's bytes, or null.
unsigned char* readArchiveEntry(const char* name, std::uint32_t* size);
// readArchiveEntry, printing "Can't open file: <name>" on failure.
unsigned char* readArchiveFile(const char* name, std::uint32_t* size);
// Backslashes to slashes, whole ".." segments resolved.
std::string normalizePath(const std::string& path);
