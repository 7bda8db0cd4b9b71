/*
 * Parses model files into records of a texture name, vertices, triangles and vertex groups.
 * Vertices are read first, so that the indices after them can be checked against their number
 * before Model uses them to address its arrays.
 */
#include "render/model_data.h"

void ModelData::read(FS::Reader& reader) {
    vertices.clear();
    triangles.clear();
    groups.clear();
    FS::readPaddedString(reader, textureName);
    value = reader.readU32LE();

    // A vertex is six 4-byte fields, 24 bytes.
    vertices.resize(reader.readCount(24));
    for (ModelFileVertex& v : vertices) {
        v.x = reader.readFloatLE();
        v.y = reader.readFloatLE();
        v.z = reader.readFloatLE();
        v.u = reader.readFloatLE();
        v.v = reader.readFloatLE();
        v.color = reader.readU32LE();
    }
    const std::uint32_t nv = vertices.size();
    triangles.resize(reader.readCount(12));
    for (ModelTriangle& t : triangles) {
        for (std::uint32_t& i : t.index) {
            i = reader.readU32LE();
            // With four vertices, 0 to 3 pass and 4 throws, leaving the record partly filled.
            if (i >= nv) throw FS::kInvalidData;
        }
    }
    reader.align4();
    groups.resize(reader.readCount(8));
    for (IntListRecord& g : groups) {
        readIntList(g, reader);
        for (std::uint32_t i : g.values)
            if (i >= nv) throw FS::kInvalidData;
    }
}

void readModelData(TArray<ModelData>& out, FS::Reader& reader) {
    // name 8, value, three counts
    out.resize(reader.readCount(24));
    for (ModelData& d : out) d.read(reader);
    reader.align4();
}
