// The sample models: three butterfly kinds, "butterfly01.bin" to "butterfly03.bin". A body
// along the y axis and two wings beside it in the x-y plane; the left wing is vertex group 0
// and the right one group 1, so that turning them about y flaps them.
#include <cmath>
#include <string>
#include <vector>

#include "sample/sample.h"
#include "tools/datakit/model_writer.h"
#include "tools/datakit/png_writer.h"

namespace {

std::uint32_t rgba(int r, int g, int b, int a) {
    return (std::uint32_t(r) << 24) | (std::uint32_t(g) << 16) | (std::uint32_t(b) << 8) | std::uint32_t(a);
}

struct Kind {
    const char* name;
    int r, g, b;     // wing colour
    int er, eg, eb;  // wing edge and spots
};

// Model units across the picture: u, v = 0.5 + x / kSpan, 0.5 + y / kSpan.
constexpr float kSpan = 0.64f;
constexpr int kTextureSize = 64;

// The wing outline: a wide upper lobe and a smaller lower one, mirrored about x = 0.
bool inWing(float x, float y) {
    const float ax = std::abs(x);
    const float upper = std::pow((ax - 0.15f) / 0.14f, 2.0f) + std::pow((y - 0.08f) / 0.14f, 2.0f);
    const float lower = std::pow((ax - 0.1f) / 0.1f, 2.0f) + std::pow((y + 0.11f) / 0.1f, 2.0f);
    return upper <= 1.0f || lower <= 1.0f;
}

datakit::PngImage wingPicture(const Kind& k) {
    return datakit::rgbaFrom(kTextureSize, kTextureSize, [&k](int px, int py) {
        // Rows run top first while v grows upwards.
        const float x = ((px + 0.5f) / kTextureSize - 0.5f) * kSpan;
        const float y = (0.5f - (py + 0.5f) / kTextureSize) * kSpan;
        if (std::abs(x) < 0.018f && std::abs(y) < 0.16f) return rgba(40, 30, 30, 255);
        if (!inWing(x, y)) return rgba(0, 0, 0, 0);
        const bool edge = !inWing(x * 1.15f, y * 1.12f);
        const bool spot = std::hypot(std::abs(x) - 0.17f, y - 0.1f) < 0.035f;
        if (edge || spot) return rgba(k.er, k.eg, k.eb, 255);
        return rgba(k.r, k.g, k.b, 235);
    });
}

datakit::ModelVertexSpec vertex(float x, float y) {
    datakit::ModelVertexSpec v;
    v.x = x;
    v.y = y;
    v.u = 0.5f + x / kSpan;
    v.v = 0.5f + y / kSpan;
    v.color = 0xFFFFFF;
    return v;
}

datakit::ModelSpec butterflyModel(const std::string& texture) {
    datakit::ModelSpec m;
    m.texture = texture;
    // The body: a thin strip, in no group.
    for (auto [x, y] : {std::pair{-0.02f, -0.16f}, {0.02f, -0.16f}, {0.02f, 0.16f}, {-0.02f, 0.16f}})
        m.vertices.push_back(vertex(x, y));
    m.triangles = {0, 1, 2, 0, 2, 3};
    // Each wing: a fan from the body over the outline's corners.
    const std::pair<float, float> outline[] = {{0.018f, 0.02f}, {0.06f, 0.2f},   {0.22f, 0.24f}, {0.3f, 0.1f},
                                               {0.24f, -0.02f}, {0.2f, -0.16f}, {0.08f, -0.22f}, {0.018f, -0.12f}};
    for (int side = 0; side < 2; ++side) {
        const float sx = side == 0 ? -1.0f : 1.0f;
        datakit::ModelGroupSpec group;
        const std::uint32_t first = static_cast<std::uint32_t>(m.vertices.size());
        for (auto [x, y] : outline) {
            group.vertices.push_back(static_cast<std::uint32_t>(m.vertices.size()));
            m.vertices.push_back(vertex(sx * x, y));
        }
        const std::uint32_t n = sizeof outline / sizeof outline[0];
        for (std::uint32_t i = 1; i + 1 < n; ++i) {
            m.triangles.push_back(first);
            m.triangles.push_back(first + i);
            m.triangles.push_back(first + i + 1);
        }
        m.groups.push_back(group);
    }
    return m;
}

void produce(std::vector<sample::Entry>& out) {
    const Kind kinds[] = {
        {"butterfly01", 250, 170, 40, 120, 40, 10},
        {"butterfly02", 90, 160, 250, 20, 40, 110},
        {"butterfly03", 240, 90, 180, 100, 20, 70},
    };
    for (const Kind& k : kinds) {
        const std::string picture = std::string("game/data/images/butterflies/") + k.name + ".png";
        out.push_back({picture, datakit::encodePng(wingPicture(k))});
        out.push_back({std::string("game/data/compress/xml_bin/") + k.name + ".bin",
                       datakit::encodeModel(butterflyModel(picture))});
    }
}

}  // namespace

WOB_SAMPLE_PRODUCER(models, produce);
