#pragma once
// The records of the model files: vertices, triangles and vertex groups under a texture name.
#include <cstdint>
#include <string>

#include "data/int_list_record.h"
#include "data/reader.h"
#include "data/t_array.h"

struct ModelFileVertex {
    float x = 0, y = 0, z = 0;
    float u = 0, v = 0;      // 0..1 across the texture, v growing upwards
    std::uint32_t color = 0; // 0x??RRGGBB
};

struct ModelTriangle {
    std::uint32_t index[3] = {0, 0, 0};
};

// One record of a model file.
struct ModelData {
    std::string textureName;
    std::uint32_t value = 0;
    TArray<ModelFileVertex> vertices;
    TArray<ModelTriangle> triangles;
    TArray<IntListRecord> groups;  // vertex indices

    // One record; the old contents go first. Indices at or above the vertex count
    // throw "Invalid Data".
    void read(FS::Reader& reader);
};

// A whole model file: count, records, realign.
void readModelData(TArray<ModelData>& out, FS::Reader& reader);
