// Model files read into records: layout, counts and index checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/model.h"
#include "tools/datakit/bin_writer.h"
#include "tools/datakit/model_writer.h"

namespace {

template <class Fn>
std::string thrown(Fn fn) {
    try {
        fn();
    } catch (const char* s) {
        return s;
    }
    return "<none>";
}

// The caller supplies the output array so that a test can read twice into the same one.
std::string readBytes(const std::vector<std::uint8_t>& b, TArray<ModelData>& out) {
    FS::ReaderBuffer r(b.data(), static_cast<std::uint32_t>(b.size()), false);
    return thrown([&] { readModelData(out, r); });
}

// A valid model with four vertices, so 0 to 3 are the legal indices. The second group is empty on
// purpose, since a group without vertices must be accepted.
datakit::ModelSpec sample() {
    datakit::ModelSpec m = datakit::squareModel("tex/ball", 1.0f);
    m.value = 7;
    m.vertices[1].color = 0x00302010;
    m.groups = {{1, 2, {0, 3}}, {0, 0, {}}};
    return m;
}

TEST(ModelData, ReadsTheLayoutByteByByte) {
    datakit::BinWriter w;
    w.count(1).paddedString("t").u32le(9);
    w.count(1).f32(1).f32(2).f32(3).f32(0.5f).f32(0.25f).u32le(0xAA112233);
    w.count(1).u32le(0).u32le(0).u32le(0);
    w.count(1).u16le(4).u16le(5).count(1).u32le(0);
    // The terms follow the writes above: record count, name with its padding, value, vertex count,
    // one vertex of six 4-byte fields, triangle count, three indices, group count, two 16-bit
    // fields, index count and one index, 76 bytes in all.
    ASSERT_EQ(w.size(), 4u + 8 + 4 + 4 + 24 + 4 + 12 + 4 + 4 + 4 + 4);
    TArray<ModelData> out;
    ASSERT_EQ(readBytes(w.bytes(), out), "<none>");
    ASSERT_EQ(out.size(), 1u);
    const ModelData& d = out[0];
    EXPECT_EQ(d.textureName, "t");
    EXPECT_EQ(d.value, 9u);
    ASSERT_EQ(d.vertices.size(), 1u);
    EXPECT_EQ(d.vertices[0].y, 2.0f);
    EXPECT_EQ(d.vertices[0].v, 0.25f);
    EXPECT_EQ(d.vertices[0].color, 0xAA112233u);
    ASSERT_EQ(d.triangles.size(), 1u);
    ASSERT_EQ(d.groups.size(), 1u);
    EXPECT_EQ(d.groups[0].first, 4);
    EXPECT_EQ(d.groups[0].wrapOffset, 5);
    EXPECT_EQ(d.groups[0].values.size(), 1u);
}

TEST(ModelData, WriterOutputReadsBackAndRereadingReplaces) {
    TArray<ModelData> out;
    ASSERT_EQ(readBytes(datakit::encodeModel({sample(), datakit::squareModel("b", 2)}), out), "<none>");
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].textureName, "tex/ball");
    EXPECT_EQ(out[0].vertices.size(), 4u);
    EXPECT_EQ(out[0].triangles[1].index[2], 3u);
    EXPECT_EQ(out[0].groups[0].values[1], 3u);
    EXPECT_EQ(out[1].vertices[2].x, 2.0f);
    // Reading into the filled array must leave one record, not three. A record with no vertices,
    // triangles or groups is valid.
    ASSERT_EQ(readBytes(datakit::encodeModel(datakit::ModelSpec{}), out), "<none>");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(out[0].vertices.empty());
    EXPECT_TRUE(out[0].groups.empty());
}

TEST(ModelData, EveryCutOfAFileIsRefused) {
    const std::vector<std::uint8_t> whole = datakit::encodeModel(sample());
    // Starts with the empty file and stops one byte short of the whole, which the test above shows
    // to be readable.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        TArray<ModelData> out;
        EXPECT_NE(readBytes(cut, out), "<none>") << n;
    }
}

TEST(ModelData, CountsAndIndicesAreChecked) {
    // A case sets either edit, which damages a valid sample before encoding, or bytes, which
    // writes the raw file for counts that do not match their contents.
    struct Case {
        const char* what;
        void (*edit)(datakit::ModelSpec&);
        std::vector<std::uint8_t> (*bytes)(const datakit::ModelSpec&);
    } cases[] = {
        {"triangle index at the vertex count", [](datakit::ModelSpec& m) { m.triangles[4] = 4; }, nullptr},
        {"group index at the vertex count", [](datakit::ModelSpec& m) { m.groups[1].vertices = {4}; }, nullptr},
        {"huge vertex count", nullptr,
         [](const datakit::ModelSpec&) {
             datakit::BinWriter w;
             // At 24 bytes a vertex this count asks for 6 GiB, a size that does not fit 32 bits,
             // while eight bytes follow it.
             w.count(1).paddedString("t").u32le(0).u32le(0x10000000).u32le(0).u32le(0);
             return w.take();
         }},
        {"huge record count", nullptr,
         [](const datakit::ModelSpec&) {
             datakit::BinWriter w;
             // Over a thousand million records are announced and a single name follows.
             w.u32le(0x40000000).paddedString("t");
             return w.take();
         }},
    };
    for (const Case& c : cases) {
        datakit::ModelSpec m = sample();
        if (c.edit) c.edit(m);
        TArray<ModelData> out;
        // The exact message matters: a failed allocation or a different exception would not pass.
        EXPECT_EQ(readBytes(c.bytes ? c.bytes(m) : datakit::encodeModel(m), out), "Invalid Data") << c.what;
    }
}

}  // namespace
