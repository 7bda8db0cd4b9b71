/*
 * Writes model records as texture, value, vertices, triangle indices and vertex groups, each list
 * behind its count. Indices are written without a check against the vertex count, so the caller
 * must keep them in range.
 */
#include "tools/datakit/model_writer.h"

#include "tools/datakit/bin_writer.h"

namespace datakit {

std::vector<std::uint8_t> encodeModel(const std::vector<ModelSpec>& records) {
    BinWriter w;
    w.count(records.size());
    for (const ModelSpec& r : records) {
        w.paddedString(r.texture).u32le(r.value);
        w.count(r.vertices.size());
        for (const ModelVertexSpec& v : r.vertices) w.f32(v.x).f32(v.y).f32(v.z).f32(v.u).f32(v.v).u32le(v.color);
        // The count is in triangles, not indices. Seven indices give 2, and the loop bound drops
        // the leftover one to match.
        w.count(r.triangles.size() / 3);
        for (std::size_t i = 0; i + 2 < r.triangles.size(); i += 3)
            w.u32le(r.triangles[i]).u32le(r.triangles[i + 1]).u32le(r.triangles[i + 2]);
        w.align4();
        w.count(r.groups.size());
        for (const ModelGroupSpec& g : r.groups) {
            w.u16le(g.first).u16le(g.second).count(g.vertices.size());
            for (std::uint32_t i : g.vertices) w.u32le(i);
            w.align4();
        }
    }
    w.align4();
    return w.take();
}

ModelSpec squareModel(const std::string& texture, float half) {
    ModelSpec m;
    m.texture = texture;
    m.vertices = {{-half, -half, 0, 0, 0, 0xFFFFFF},
                  {half, -half, 0, 1, 0, 0xFFFFFF},
                  {half, half, 0, 1, 1, 0xFFFFFF},
                  {-half, half, 0, 0, 1, 0xFFFFFF}};
    // Both triangles share the diagonal from corner 0 to corner 2 and wind the same way.
    m.triangles = {0, 1, 2, 0, 2, 3};
    return m;
}

}  // namespace datakit
