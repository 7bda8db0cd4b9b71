/*
 * Reads a layered animation file from the top down: images, then clips, each clip reading its
 * layers and each layer its keys. Counts pass through readCount with the least size of one record
 * before an array is sized by them. Once a clip's layers are all in, their parent links are walked
 * to mark those that lead nowhere. AnimLayer owns its key array, so copying a layer copies the
 * keys.
 */
#include "render/animation_data.h"

#include <cstring>

namespace {

constexpr std::uint32_t kKeyBytes = 40;
// The least a record of each kind takes in the file.
constexpr std::uint32_t kMinImageBytes = 8 + 4;
// The name takes at least 8 bytes, the ten 16-bit block values 20 and the key count 4.
constexpr std::uint32_t kMinLayerBytes = 8 + 20 + 4;
constexpr std::uint32_t kMinClipBytes = 12 + 4;

std::int16_t readI16LE(FS::Reader& r) {
    std::uint8_t b[2];
    r.read(b, 2);
    return static_cast<std::int16_t>(b[0] | (b[1] << 8));
}

float floatAt(const std::uint8_t* p) {
    const std::uint32_t u = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

}  // namespace

AnimLayer::~AnimLayer() { delete[] keys; }

// The member initializers have run by now, so the assignment finds a null keys pointer to delete.
AnimLayer::AnimLayer(const AnimLayer& other) { *this = other; }

AnimLayer& AnimLayer::operator=(const AnimLayer& other) {
    if (this == &other) return *this;
    // Allocated before the old keys go, so that a failed allocation leaves this layer intact.
    AnimKey* copy = other.keyCount ? new AnimKey[other.keyCount] : nullptr;
    for (std::uint32_t i = 0; i < other.keyCount; ++i) copy[i] = other.keys[i];
    delete[] keys;
    keys = copy;
    keyCount = other.keyCount;
    name = other.name;
    std::memcpy(block, other.block, sizeof block);
    parentChainValid = other.parentChainValid;
    return *this;
}

void AnimLayer::read(FS::Reader& r) {
    delete[] keys;
    keys = nullptr;
    keyCount = 0;
    FS::readPaddedString(r, name);
    for (std::int16_t& v : block) v = readI16LE(r);
    const std::uint32_t n = r.readCount(kKeyBytes);
    if (n) {
        keys = new AnimKey[n];
        for (std::uint32_t i = 0; i < n; ++i) {
            std::uint8_t b[kKeyBytes];
            r.read(b, kKeyBytes);
            AnimKey& k = keys[i];
            k.frame = static_cast<std::int16_t>(b[0] | (b[1] << 8));
            k.unused = static_cast<std::int16_t>(b[2] | (b[3] << 8));
            k.positionX = floatAt(b + 4);
            k.positionY = floatAt(b + 8);
            k.positionZ = floatAt(b + 12);
            k.scaleX = floatAt(b + 16);
            k.scaleY = floatAt(b + 20);
            k.rotation = floatAt(b + 24);
            k.opacity = floatAt(b + 28);
            k.imageX = floatAt(b + 32);
            k.imageY = floatAt(b + 36);
        }
        // Set last: if a read throws midway, keyCount is still 0 and the destructor frees the
        // array.
        keyCount = n;
    }
    r.align4();
}

void AnimClip::read(FS::Reader& r) {
    for (std::int16_t& v : header) v = readI16LE(r);
    const std::uint32_t n = r.readCount(kMinLayerBytes);
    layers.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) layers[i].read(r);
    r.align4();
    // A parent outside the clip or a chain that comes back on itself leaves the layer undrawn.
    for (std::uint32_t i = 0; i < n; ++i) {
        int p = layers[i].parent();
        std::uint32_t steps = 0;
        bool ok = true;
        while (p != -1) {
            // A chain without a loop visits at most n layers, so step n + 1 proves one. With two
            // layers that are each other's parent, layer 0 goes to 1, 0, 1 and the third step
            // exceeds 2.
            if (p < 0 || static_cast<std::uint32_t>(p) >= n || ++steps > n) {
                ok = false;
                break;
            }
            p = layers[static_cast<std::uint32_t>(p)].parent();
        }
        layers[i].parentChainValid = ok;
    }
}

int AnimClip::frameCount() const {
    if (layers.empty() || layers[0].keyCount == 0) return 0;
    // Relies on the last stored key having the highest frame: a last key at frame 29 gives 30
    // frames.
    return layers[0].keys[layers[0].keyCount - 1].frame + 1;
}

void AnimData::read(FS::Reader& r) {
    header = r.readU32LE();
    const std::uint32_t imageCount = r.readCount(kMinImageBytes);
    images.resize(imageCount);
    for (AnimImage& img : images) {
        FS::readPaddedString(r, img.name);
        img.value = r.readU32LE();
    }
    r.align4();
    const std::uint32_t clipCount = r.readCount(kMinClipBytes);
    clips.resize(clipCount);
    for (AnimClip& c : clips) c.read(r);
}
