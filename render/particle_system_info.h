#pragma once
// The particle settings file (".psi"): a 128-byte settings block followed by
// tagged records, and the process-wide cache of what each file holds.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "render/vector3.h"

struct ParticleSystemInfo {
    std::uint32_t sprite = 0;  // the editor's sprite and blend field, not used
    std::int32_t emission = 0; // particles per second
    float lifetime = 0.0f;     // seconds; -1 endless
    float lifeMin = 0.0f;
    float lifeMax = 0.0f;
    float direction = 0.0f;    // radians
    float spread = 0.0f;
    std::uint8_t relative = 0;
    std::uint8_t padding[3] = {0, 0, 0};
    float speedMin = 0.0f;
    float speedMax = 0.0f;
    float gravityMin = 0.0f;
    float gravityMax = 0.0f;
    float radialMin = 0.0f;
    float radialMax = 0.0f;
    float tangentialMin = 0.0f;
    float tangentialMax = 0.0f;
    float sizeStart = 0.0f;
    float sizeEnd = 0.0f;
    float sizeVariation = 0.0f;
    float spinStart = 0.0f;
    float spinEnd = 0.0f;
    float spinVariation = 0.0f;
    float colorStart[4] = {0, 0, 0, 0};
    float colorEnd[4] = {0, 0, 0, 0};
    float colorVariation = 0.0f;
    float alphaVariation = 0.0f;
};
static_assert(sizeof(ParticleSystemInfo) == 128, "the settings block is stored as it stands in the file");
static_assert(offsetof(ParticleSystemInfo, speedMin) == 32 && offsetof(ParticleSystemInfo, colorStart) == 88 &&
                  offsetof(ParticleSystemInfo, alphaVariation) == 124,
              "field offsets of the settings block");

// Everything one settings file gives a system.
struct ParticleFileSettings {
    ParticleSystemInfo info;
    std::uint8_t additive = 0;
    bool hasStart = false;  // a start-position record was present
    float startX = 0.0f;
    float startY = 0.0f;
    std::vector<Vector3> clipPolygon;
    std::vector<Vector3> path;
    std::uint32_t pathMode = 0;
    std::uint32_t pathValue = 0;
};

// Parses a whole file; false when it is shorter than the settings block.
// Records cut off by the end of the file are dropped.
bool parseParticleFile(const unsigned char* data, std::uint32_t size, ParticleFileSettings& out);

// By the path exactly as passed.
extern std::map<std::string, ParticleFileSettings*> g_particleInfoCache;
void clearParticleInfoCache();
