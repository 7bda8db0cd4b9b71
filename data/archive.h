#pragma once
// The data archive "data.bin" and the whole-file loader.
#include <cstdint>
#include <string>
#include <vector>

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

// A new buffer (size + 1 bytes, last byte 0, free with delete[]) with the entry's bytes, or null.
unsigned char* readArchiveEntry(const char* name, std::uint32_t* size);
// readArchiveEntry, printing "Can't open file: <name>" on failure.
unsigned char* readArchiveFile(const char* name, std::uint32_t* size);
// Backslashes to slashes, whole ".." segments resolved; never climbs above the first segment.
std::string normalizePath(const std::string& path);

// Opens "data.bin" of the working folder (or the image given to openArchiveImage) and
// builds the entry index; returns the minizip handle or null.
void* openArchive();
// Makes the named entry current: 0, -100 when absent, -102 when the name is 256 characters or longer.
int locateArchiveEntry(void* handle, const char* name);

// Uses `image` as the archive instead of reading "data.bin" (tests, tools, benchmarks).
// Closes any open archive first; the next read opens the image.
void useArchiveImage(std::vector<std::uint8_t> image);
// Closes the archive and drops its index and image; the next read opens "data.bin" again.
void closeArchive();

// Names of the archive's entries in central-directory order (opens the archive when needed).
std::vector<std::string> archiveEntryNames();
