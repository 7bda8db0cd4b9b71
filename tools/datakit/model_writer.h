#pragma once
// Writer of the textured model files.
#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

struct ModelVertexSpec {
    float x = 0, y = 0, z = 0;
    float u = 0, v = 0;
    std::uint32_t color = 0xFFFFFFFF;  // 0x??RRGGBB
};

struct ModelGroupSpec {
    std::uint16_t first = 0;
    std::uint16_t second = 0;
    std::vector<std::uint32_t> vertices;
};

struct ModelSpec {
    std::string texture;
    std::uint32_t value = 0;
    std::vector<ModelVertexSpec> vertices;
    std::vector<std::uint32_t> triangles;  // three indices a triangle
    std::vector<ModelGroupSpec> groups;
};

std::vector<std::uint8_t> encodeModel(const std::vector<ModelSpec>& records);
inline std::vector<std::uint8_t> encodeModel(const ModelSpec& record) {
    return encodeModel(std::vector<ModelSpec>{record});
}

// A flat square of side 2 * half in the x-y plane, two triangles, corners white.
ModelSpec squareModel(const std::string& texture, float half);

}  // namespace datakit
