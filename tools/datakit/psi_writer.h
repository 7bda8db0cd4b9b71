#pragma once
// Writer of the particle settings files (".psi"): the 128-byte settings block
// and the tagged records after it.
#include <array>
#include <cstdint>
#include <vector>

namespace datakit {

struct PsiPoint {
    float x = 0, y = 0, z = 0;
};

struct PsiSettings {
    std::int32_t emission = 0;
    float lifetime = 1.0f;  // -1 endless
    float lifeMin = 1.0f, lifeMax = 1.0f;
    float direction = 0.0f, spread = 0.0f;
    bool relative = false;
    float speedMin = 0, speedMax = 0;
    float gravityMin = 0, gravityMax = 0;
    float radialMin = 0, radialMax = 0;
    float tangentialMin = 0, tangentialMax = 0;
    float sizeStart = 1, sizeEnd = 1, sizeVariation = 0;
    float spinStart = 0, spinEnd = 0, spinVariation = 0;
    std::array<float, 4> colorStart{1, 1, 1, 1};
    std::array<float, 4> colorEnd{1, 1, 1, 1};
    float colorVariation = 0, alphaVariation = 0;
};

struct PsiFile {
    PsiSettings settings;
    int additive = -1;  // -1: no record
    bool hasStart = false;
    float startX = 0, startY = 0;
    std::vector<PsiPoint> clipPolygon;  // a record when not empty
    std::vector<PsiPoint> path;
    bool hasPathMode = false;
    std::uint32_t pathValue = 0, pathMode = 0;
};

// The 128-byte block alone.
std::vector<std::uint8_t> encodePsiSettings(const PsiSettings& s);
std::vector<std::uint8_t> encodePsi(const PsiFile& f);

}  // namespace datakit
