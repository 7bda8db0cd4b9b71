/*
 * Turns an AnimFileSpec into the bytes of an animation file. encodeAnimation walks images, clips,
 * layers and keys in nested order through one BinWriter, writing a count before each list, so a
 * reader must follow the same sequence. stillLayer builds a ready layer for pictures that do not
 * move.
 */
#include "tools/datakit/animation_writer.h"

#include "tools/datakit/bin_writer.h"

namespace datakit {

std::vector<std::uint8_t> encodeAnimation(const AnimFileSpec& file) {
    BinWriter w;
    w.u32le(file.header);
    w.count(file.images.size());
    // The order is kept because layers refer to images by index.
    for (const auto& [name, value] : file.images) {
        w.paddedString(name);
        w.u32le(value);
    }
    w.align4();
    w.count(file.clips.size());
    for (const AnimClipSpec& c : file.clips) {
        const int header[6] = {0, c.playOnce ? -1 : 0, c.fps, c.width, c.height, 0};
        // Negative values are stored as two's complement, so -1 becomes 0xffff. The fields must
        // fit in 16 signed bits.
        for (int v : header) w.u16le(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
        w.count(c.layers.size());
        for (const AnimLayerSpec& l : c.layers) {
            w.paddedString(l.name);
            const int block[10] = {0, 0, l.image, l.parent, l.additive ? 1 : 0, l.fixedImageX, l.fixedImageY,
                                   l.width, l.height, 0};
            for (int v : block) w.u16le(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
            w.count(l.keys.size());
            for (const AnimKeySpec& k : l.keys) {
                w.u16le(static_cast<std::uint16_t>(static_cast<std::int16_t>(k.frame)));
                w.u16le(0);
                // The order of these nine floats is part of the format. With the two 16-bit values
                // before them, a key takes 40 bytes.
                for (float f : {k.x, k.y, k.z, k.scaleX, k.scaleY, k.rotation, k.opacity, k.imageX, k.imageY})
                    w.f32(f);
            }
            w.align4();
        }
        w.align4();
    }
    return w.take();
}

AnimLayerSpec stillLayer(int image, int w, int h, float x, float y, int lastFrame) {
    AnimLayerSpec l;
    l.image = image;
    l.width = w;
    l.height = h;
    AnimKeySpec k;
    k.x = x;
    k.y = y;
    l.keys.push_back(k);
    // A second, equal key holds the layer still up to lastFrame; for 0, the single key at frame 0
    // is enough.
    if (lastFrame > 0) {
        k.frame = lastFrame;
        l.keys.push_back(k);
    }
    return l;
}

}  // namespace datakit
