#pragma once
// The in-memory form of a layered keyframe animation file.
#include <cstdint>
#include <string>

#include "data/reader.h"
#include "data/t_array.h"

// One 40-byte key as stored in the file.
struct AnimKey {
    std::int16_t frame = 0;
    std::int16_t unused = 0;
    float positionX = 0.0f;
    float positionY = 0.0f;
    float positionZ = 0.0f;
    float scaleX = 100.0f;   // percent
    float scaleY = 100.0f;
    float rotation = 0.0f;   // degrees, clockwise on screen
    float opacity = 100.0f;  // percent
    float imageX = 0.0f;
    float imageY = 0.0f;
};

// A texture name and a value the animation code does not interpret.
struct AnimImage {
    std::string name;
    std::uint32_t value = 0;
};

struct AnimLayer {
    AnimLayer() = default;
    ~AnimLayer();
    AnimLayer(const AnimLayer& other);
    AnimLayer& operator=(const AnimLayer& other);

    // Reads one layer; old keys are freed first.
    void read(FS::Reader& r);

    std::int16_t imageIndex() const { return block[2]; }
    std::int16_t parent() const { return block[3]; }
    bool additive() const { return block[4] != 0; }
    std::int16_t fixedImageX() const { return block[5]; }
    std::int16_t fixedImageY() const { return block[6]; }
    std::int16_t width() const { return block[7]; }
    std::int16_t height() const { return block[8]; }

    std::string name;
    std::int16_t block[10] = {0, 0, -1, -1, 0, -1, -1, 0, 0, 0};
    AnimKey* keys = nullptr;
    std::uint32_t keyCount = 0;
    // False when the parent index is outside the clip or its chain loops:
    // such a layer is never drawn.
    bool parentChainValid = true;
};

struct AnimClip {
    // Reads one clip and checks its layers' parent chains.
    void read(FS::Reader& r);

    bool playsOnce() const { return header[1] < 0; }
    std::int16_t fps() const { return header[2]; }
    std::int16_t width() const { return header[3]; }
    std::int16_t height() const { return header[4]; }
    // The frame of the first layer's last key + 1; 0 for a clip without keys.
    int frameCount() const;

    std::int16_t header[6] = {0, 0, 0, 0, 0, 0};
    TArray<AnimLayer> layers;
};

struct AnimData {
    // Reads a whole file; a count that cannot fit in the bytes left throws "Invalid Data".
    void read(FS::Reader& r);

    std::uint32_t header = 0;
    TArray<AnimImage> images;
    TArray<AnimClip> clips;
};
