// An animation drawn on a real context: the first layer of the file covers the others.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>

#include "data/archive.h"
#include "render/ae_sprite.h"
#include "render/sprite_batch.h"
#include "render/support/gl_harness.h"
#include "render/support/test_archive.h"
#include "render/texture.h"
#include "tools/datakit/animation_writer.h"
#include "tools/datakit/png_writer.h"

namespace {

using rendertest::Rgba;

const Rgba kRed{255, 0, 0, 255};
const Rgba kBlue{0, 0, 255, 255};

struct AnimationGl : ::testing::TestWithParam<std::uint32_t> {
    rendertest::GlWindow& win = rendertest::GlWindow::shared();
    std::unique_ptr<SpriteBatch> batch = std::make_unique<SpriteBatch>();
    void SetUp() override {
        releaseAllTextures();
        datakit::AnimFileSpec f;
        f.images = {{"red", 0}, {"blue", 0}};
        datakit::AnimClipSpec c;
        c.fps = 10;
        c.width = 200;
        c.height = 200;
        // Red 64 x 64 at (40, 40) over blue 64 x 64 at (70, 70) of the composition.
        c.layers = {datakit::stillLayer(0, 64, 64, 40, 40, 0), datakit::stillLayer(1, 64, 64, 70, 70, 0)};
        f.clips.push_back(c);
        rendertest::installArchive({
            {"red.png", datakit::encodePng(datakit::solidRgba(64, 64, 255, 0, 0, 255))},
            {"blue.png", datakit::encodePng(datakit::solidRgba(64, 64, 0, 0, 255, 255))},
            {"game/data/compress/xml_bin/pair.bin", datakit::encodeAnimation(f)},
        });
        g_spriteBatch = batch.get();
        g_batchKey = 0;
        g_viewMatrix.setIdentity();
    }
    void TearDown() override {
        g_spriteBatch = nullptr;
        closeArchive();
    }
};

TEST_P(AnimationGl, FirstLayerIsOnTop) {
    win.beginFrame();
    AESprite s("game/data/compress/xml_bin/pair.bin", true);
    s.setRenderFlags(GetParam());
    s.setPosition(Vector3(512, 384, 0));
    s.playing_ = 1;
    s.draw();
    batch->flush();
    const rendertest::PixelFrame& f = win.readBack();
    // Composition (0, 0) lands at (412, 284).
    EXPECT_TRUE(rendertest::near(f.at(412 + 50, 284 + 50), kRed, 8));
    EXPECT_TRUE(rendertest::near(f.at(412 + 120, 284 + 120), kBlue, 8));
    EXPECT_TRUE(rendertest::near(f.at(412 + 90, 284 + 90), kRed, 8));  // the overlap
}

// Menu flags (screen space, no depth or alpha test) and the plain batch flags.
// A draw leaves the ordinary blend function set even when no layer is additive.
TEST_P(AnimationGl, DrawLeavesOrdinaryBlend) {
    win.beginFrame();
    AESprite s("game/data/compress/xml_bin/pair.bin", true);
    s.setRenderFlags(GetParam());
    s.playing_ = 1;
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    s.draw();
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    batch->flush();
}

INSTANTIATE_TEST_SUITE_P(Flags, AnimationGl, ::testing::Values(7u, 0u));

}  // namespace
