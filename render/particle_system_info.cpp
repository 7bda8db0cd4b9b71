/*
 * Reads a particle settings file from memory and frees the cache of parsed results. A parse copies
 * the fixed settings block, then walks one-byte tags, where the tag decides the layout of the
 * bytes after it and a single offset moves through both. A known record that does not fit ends the
 * walk, and the values gathered before it stay.
 */
#include "render/particle_system_info.h"

#include <cstring>

std::map<std::string, ParticleFileSettings*> g_particleInfoCache;

namespace {

std::uint32_t u32At(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

float f32At(const unsigned char* p) {
    const std::uint32_t u = u32At(p);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// n points of 12 bytes at p; false when they do not fit in the bytes left.
bool readPoints(const unsigned char* data, std::uint32_t& at, std::uint32_t end, std::vector<Vector3>& out,
                std::uint32_t& count) {
    if (end - at < 4) return false;
    const std::uint32_t n = u32At(data + at);
    // Multiplied in 64 bits: a count of 357913942 gives 2^32 + 8, which 32 bits would wrap to 8
    // and let through.
    if (std::uint64_t(n) * 12 > end - at - 4) return false;
    at += 4;
    // A repeated record appends to the points already there, while count reports just the latest
    // list.
    out.reserve(out.size() + n);
    for (std::uint32_t i = 0; i < n; ++i, at += 12)
        out.emplace_back(f32At(data + at), f32At(data + at + 4), f32At(data + at + 8));
    count = n;
    return true;
}

}  // namespace

bool parseParticleFile(const unsigned char* data, std::uint32_t size, ParticleFileSettings& out) {
    if (!data || size < sizeof(ParticleSystemInfo)) return false;
    std::memcpy(&out.info, data, sizeof(ParticleSystemInfo));
    std::uint32_t at = sizeof(ParticleSystemInfo);
    std::uint32_t lastPointCount = 0;
    while (at < size) {
        const unsigned char tag = data[at++];
        const std::uint32_t left = size - at;
        switch (tag) {
        case 0:
            if (left < 1) return true;
            out.additive = data[at++];
            break;
        case 1:
            if (left < 8) return true;
            out.hasStart = true;
            out.startX = f32At(data + at);
            out.startY = f32At(data + at + 4);
            at += 8;
            break;
        case 2:
            // Skips four bytes plus one for each point of the last list read: 9 bytes after a list
            // of five.
            if (std::uint64_t(4) + lastPointCount > left) return true;
            at += 4 + lastPointCount;
            break;
        case 3:
            if (!readPoints(data, at, size, out.clipPolygon, lastPointCount)) return true;
            break;
        case 4:
            if (!readPoints(data, at, size, out.path, lastPointCount)) return true;
            break;
        case 5:
            if (left < 8) return true;
            out.pathValue = u32At(data + at);
            out.pathMode = u32At(data + at + 4);
            at += 8;
            break;
        default:
            // An unknown tag uses up its own byte alone, so the following byte is taken as a tag.
            break;
        }
    }
    return true;
}

void clearParticleInfoCache() {
    // The map owns its entries, so pointers taken from it dangle afterwards.
    for (auto& [path, settings] : g_particleInfoCache) delete settings;
    g_particleInfoCache.clear();
}
