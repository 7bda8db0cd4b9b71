// Models built from records and queued into the batch.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/clock_and_input.h"
#include "render/model.h"
#include "render/support/gl_harness.h"
#include "render/support/test_archive.h"
#include "render/texture.h"
#include "tools/datakit/model_writer.h"

namespace {

// Sends the specs through the file encoding and the real reader, so the models under test are
// built from the same kind of records as those read from a file.
TArray<ModelData> records(const std::vector<datakit::ModelSpec>& specs) {
    const std::vector<std::uint8_t> b = datakit::encodeModel(specs);
    FS::ReaderBuffer r(b.data(), static_cast<std::uint32_t>(b.size()), false);
    TArray<ModelData> out;
    readModelData(out, r);
    return out;
}

// Gives each test a fresh batch on the one shared window. The global batch pointer does not own
// the batch, so TearDown clears it before the fixture destroys the batch.
struct ModelGl : ::testing::Test {
    rendertest::GlWindow& win = rendertest::GlWindow::shared();
    std::unique_ptr<SpriteBatch> batch = std::make_unique<SpriteBatch>();

    void SetUp() override {
        win.beginFrame();
        rendertest::installArchive({});
        g_spriteBatch = batch.get();
        // Starting well above zero leaves room for a pop stamp that lies in the past.
        g_gameTime = 5000;
    }
    void TearDown() override {
        g_spriteBatch = nullptr;
        g_gameTime = 0;
    }
};

TEST_F(ModelGl, EmptyArrayBuildsNothingAndDrawsNothing) {
    TArray<ModelData> none;
    Model m(none);
    EXPECT_EQ(m.renderFlags_, 2u);
    EXPECT_EQ(m.indexCount(), 0);
    m.draw();
    EXPECT_EQ(batch->vertexCount(), 0);
}

TEST_F(ModelGl, VerticesTakeTheUnitTextureScaleAndBatchColourOrder) {
    datakit::ModelSpec s;
    s.texture = "missing";
    // A coordinate of 1 becomes 75. The texture values fit a range of 16383 with v flipped and
    // fractions cut: 0.5 * 16383 gives 8191 and (1 - 0.25) * 16383 gives 12287.
    s.vertices = {{1, 0, 0, 0.5f, 0.25f, 0x00302010}};
    s.triangles = {0, 0, 0};
    Model m(records({s}));
    ASSERT_EQ(m.vertexCount(), 1);
    const BatchVertex& v = m.vertices()[0];
    EXPECT_EQ(v.x, 75.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.u, 8191);
    EXPECT_EQ(v.v, 12287);
    // the file's bytes 0x10, 0x20, 0x30, 0x00
    EXPECT_EQ(v.color.r, 0x30);
    EXPECT_EQ(v.color.g, 0x20);
    EXPECT_EQ(v.color.b, 0x10);
    // The alpha byte in the record is 0, yet the vertex comes out opaque.
    EXPECT_EQ(v.color.a, 0xFF);
    EXPECT_EQ(m.indexCount(), 3);
}

TEST_F(ModelGl, PopStretchesForAHundredMilliseconds) {
    Model m(records({datakit::squareModel("missing", 1)}));
    m.uniformScale_ = 2.0f;
    m.setPosition(Vector3(10, 20, 0));
    // With no time elapsed the width is stretched by 1.5, so 2 becomes 3, while the height stays
    // at 2.
    m.popStamp_ = g_gameTime;
    m.draw();
    EXPECT_FLOAT_EQ(m.transform().m[0], 3.0f);
    EXPECT_FLOAT_EQ(m.transform().m[5], 2.0f);
    EXPECT_FLOAT_EQ(m.transform().m[3], 10.0f);
    EXPECT_FLOAT_EQ(m.transform().m[7], 20.0f);
    EXPECT_EQ(batch->vertexCount(), 4);
    // Exactly 100 ms still belongs to the pop. One millisecond later the plain scale returns
    // without a blend.
    g_gameTime += 100;
    m.draw();
    EXPECT_NEAR(m.transform().m[0], 2.0f * 1.0365f, 1e-3);
    EXPECT_NEAR(m.transform().m[5], 2.0f * 1.177f, 1e-3);
    g_gameTime += 1;
    m.draw();
    EXPECT_FLOAT_EQ(m.transform().m[0], 2.0f);
    EXPECT_FLOAT_EQ(m.transform().m[5], 2.0f);
    m.visible_ = 0;
    // The earlier draws are still queued, so the check is that the count does not grow, not that
    // it is zero.
    const int before = batch->vertexCount();
    m.draw();
    EXPECT_EQ(batch->vertexCount(), before);
}

TEST_F(ModelGl, RotationsUpdateAndSignsOfZ) {
    Model m(records({datakit::squareModel("missing", 1)}));
    m.angularSpeed_ = Vector3(0, 0, 90);
    m.update();
    EXPECT_EQ(m.rotation_.z, 90.0f);
    m.uniformScale_ = 1.0f;
    // Puts the pop a full second back so that no stretch mixes with the rotation being checked.
    m.popStamp_ = g_gameTime - 1000;
    m.draw();
    // z turns by +degrees: (1, 0) goes to (0, 1)
    const Vector3 p = m.transform().transformPoint(Vector3(1, 0, 0));
    EXPECT_NEAR(p.x, 0.0f, 1e-5);
    EXPECT_NEAR(p.y, 1.0f, 1e-5);
}

TEST_F(ModelGl, VertexGroupsTurnAboutYAndBadIndicesDoNothing) {
    datakit::ModelSpec s;
    s.texture = "missing";
    s.vertices = {{1, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}};
    s.triangles = {0, 1, 1};
    s.groups = {{0, 0, {0}}};
    Model m(records({s}));
    // There is one group, so 1 is the first index past the end.
    for (int bad : {-1, 1, 1000}) m.rotateVertexGroup(bad, 90.0f);
    EXPECT_EQ(m.vertices()[0].x, 75.0f);
    m.rotateVertexGroup(0, 90.0f);
    EXPECT_NEAR(m.vertices()[0].x, 0.0f, 1e-4);
    // (75, 0, 0) goes to (0, 0, -75), the same sense of turning as rotationY(90).
    EXPECT_NEAR(m.vertices()[0].z, -75.0f, 1e-4);
    EXPECT_EQ(m.vertices()[1].y, 75.0f);
}

TEST_F(ModelGl, CopyVerticesTakesTheSmallerCountAndAlphaWhitens) {
    datakit::ModelSpec small = datakit::squareModel("missing", 1);
    datakit::ModelSpec big = datakit::squareModel("missing", 2);
    big.vertices.push_back({9, 9, 9, 0, 0, 0});
    Model a(records({small})), b(records({big}));
    b.copyVerticesFrom(a);
    // Four of the five vertices are overwritten, so corner 2 drops from 150 to 75, while the fifth
    // keeps its own 675.
    EXPECT_EQ(b.vertices()[2].x, 75.0f);
    EXPECT_EQ(b.vertices()[4].x, 9 * 75.0f);
    a.copyVerticesFrom(b);
    // Copying from the larger model does not make the smaller one grow.
    EXPECT_EQ(a.vertexCount(), 4);
    a.setAlpha(0x40);
    EXPECT_EQ(a.vertices()[3].color.r, 255);
    EXPECT_EQ(a.vertices()[3].color.a, 0x40);
}

TEST_F(ModelGl, TriangleIndicesWrapToSixteenBits) {
    datakit::ModelSpec s;
    s.texture = "missing";
    // With 65537 vertices, index 65536 is valid in the record, but its low sixteen bits are 0.
    s.vertices.resize(65537);
    s.triangles = {65536, 1, 2};
    Model m(records({s}));
    EXPECT_EQ(m.indices()[0], 0);
    EXPECT_EQ(m.indices()[1], 1);
}

}  // namespace
