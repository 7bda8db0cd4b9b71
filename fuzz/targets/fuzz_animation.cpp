// Animation files: images, clips, layers and keys, then what the drawing code relies on.
#include <cstdint>

#include "render/animation_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FS::ReaderBuffer r(data, static_cast<std::uint32_t>(size), false);
    AnimData d;
    try {
        d.read(r);
    } catch (const char*) {
        return 0;
    }
    for (const AnimClip& c : d.clips) {
        (void)c.frameCount();
        const std::uint32_t n = static_cast<std::uint32_t>(c.layers.size());
        for (const AnimLayer& l : c.layers) {
            if ((l.keyCount == 0) != (l.keys == nullptr)) __builtin_trap();
            if (l.keyCount) (void)l.keys[l.keyCount - 1].frame;
            if (!l.parentChainValid) continue;
            // A valid chain ends at -1 within as many steps as there are layers.
            int p = l.parent();
            for (std::uint32_t steps = 0; p != -1; ++steps) {
                if (p < 0 || static_cast<std::uint32_t>(p) >= n || steps > n) __builtin_trap();
                p = c.layers[static_cast<std::uint32_t>(p)].parent();
            }
        }
    }
    AnimData copy;
    copy.clips = d.clips;
    if (copy.clips.size() != d.clips.size()) __builtin_trap();
    return 0;
}
