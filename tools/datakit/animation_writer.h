#pragma once
// Writer of the layered keyframe animation files.
#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

struct AnimKeySpec {
    int frame = 0;
    float x = 0, y = 0, z = 0;
    float scaleX = 100, scaleY = 100;  // percent
    float rotation = 0;                // degrees, clockwise
    float opacity = 100;               // percent
    float imageX = 0, imageY = 0;
};

struct AnimLayerSpec {
    std::string name = "layer";
    int image = -1;   // index into the images, -1 none
    int parent = -1;  // layer index within the clip, -1 none
    bool additive = false;
    int fixedImageX = -1;
    int fixedImageY = -1;
    int width = 0;
    int height = 0;
    std::vector<AnimKeySpec> keys;
};

struct AnimClipSpec {
    bool playOnce = false;
    int fps = 30;
    int width = 0;
    int height = 0;
    std::vector<AnimLayerSpec> layers;
};

struct AnimFileSpec {
    std::uint32_t header = 1;
    std::vector<std::pair<std::string, std::uint32_t>> images;  // texture name, value
    std::vector<AnimClipSpec> clips;
};

std::vector<std::uint8_t> encodeAnimation(const AnimFileSpec& file);

// A layer showing the whole of an image of w x h at (x, y), constant over frames 0..lastFrame.
AnimLayerSpec stillLayer(int image, int w, int h, float x, float y, int lastFrame);

}  // namespace datakit
