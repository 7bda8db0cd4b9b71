/*
 * Finds the sample archive, reads it whole into memory and installs that image as the game's
 * archive; installSample returns false if the file cannot be opened.
 */
#pragma once
// The sample archive beside the build (build/data.bin, or WOB_DATA=path) as the game's archive.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/archive.h"

namespace benchsample {

inline std::string samplePath() {
    if (const char* p = std::getenv("WOB_DATA")) return p;
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "data.bin";
    // readlink adds no terminator, so the length comes from n.
    std::string dir(exe, static_cast<std::size_t>(n));
    // Drops the program's name: /b/bench/x leads to /b/bench/../data.bin.
    dir.resize(dir.rfind('/'));
    return dir + "/../data.bin";
}

inline bool installSample() {
    std::ifstream in(samplePath(), std::ios::binary);
    if (!in) return false;
    useArchiveImage(std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    return true;
}

}  // namespace benchsample
