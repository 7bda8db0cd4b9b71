// Model files over arbitrary bytes: every index a record keeps lies below its vertex count.
#include <cstdint>

#include "render/model_data.h"

// An index equal to the vertex count already traps: with 3 vertices, 2 passes and 3 does not. A
// model without vertices must therefore have no triangle or group indices.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FS::ReaderBuffer r(data, static_cast<std::uint32_t>(size), false);
    try {
        TArray<ModelData> models;
        readModelData(models, r);
        for (const ModelData& m : models) {
            for (const ModelTriangle& t : m.triangles)
                for (std::uint32_t i : t.index)
                    if (i >= m.vertices.size()) __builtin_trap();
            for (const IntListRecord& g : m.groups)
                for (std::uint32_t i : g.values)
                    if (i >= m.vertices.size()) __builtin_trap();
        }
        // The copy and the source are both destroyed at the end of this block, so storage wrongly
        // shared between them would be released twice.
        TArray<ModelData> copy = models;
        if (copy.size() != models.size()) __builtin_trap();
    } catch (const char*) {
    }
    return 0;
}
