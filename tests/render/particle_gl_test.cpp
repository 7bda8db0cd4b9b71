// Particles among models on a real context: depth tested, never writing depth.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/clock_and_input.h"
#include "render/model.h"
#include "render/particle_system.h"
#include "render/support/gl_harness.h"
#include "render/support/test_archive.h"
#include "render/texture.h"
#include "tools/datakit/model_writer.h"
#include "tools/datakit/png_writer.h"

namespace {

using rendertest::Rgba;

// Encodes a square of half-width 1 and reads it back, so the model takes the same route as one
// from a file.
TArray<ModelData> square(const char* texture) {
    const std::vector<std::uint8_t> b = datakit::encodeModel(datakit::squareModel(texture, 1));
    FS::ReaderBuffer r(b.data(), static_cast<std::uint32_t>(b.size()), false);
    TArray<ModelData> out;
    readModelData(out, r);
    return out;
}

// Sets up the globals that models and particles both draw through, and undoes them afterwards.
struct ParticleGl : ::testing::Test {
    rendertest::GlWindow& win = rendertest::GlWindow::shared();
    std::unique_ptr<SpriteBatch> batch = std::make_unique<SpriteBatch>();

    void SetUp() override {
        // Textures left by an earlier test are dropped before the new archive goes in, so both
        // names load from this one.
        releaseAllTextures();
        rendertest::installArchive({
            {"blue.png", datakit::encodePng(datakit::solidRgba(16, 16, 0, 0, 255, 255))},
            {"white.png", datakit::encodePng(datakit::solidRgba(16, 16, 255, 255, 255, 255))},
        });
        g_spriteBatch = batch.get();
        // With an identity view, particle positions are logical screen coordinates and can be
        // compared with pixels.
        g_viewMatrix.setIdentity();
        g_gameTime = 5000;
    }
    void TearDown() override {
        g_spriteBatch = nullptr;
        g_gameTime = 0;
        releaseAllTextures();
    }
};

TEST_F(ParticleGl, ModelInFrontHidesTheParticleBehindIt) {
    const Rgba kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255}, kCyan{0, 255, 255, 255};
    for (const bool additive : {false, true}) {
        SCOPED_TRACE(additive ? "additive" : "blended");
        win.beginFrame();
        // A 150 x 150 blue square at depth 0 that writes depth, queued first.
        Model model(square("blue"));
        model.renderFlags_ = 0;
        model.uniformScale_ = 1.0f;
        model.setPosition(Vector3(512, 384, 0));
        model.draw();

        // The archive has no such particle file, so the system gets no settings from it and the
        // test fills in the particles by hand.
        Fx::ParticleSystem s("none.psi", "white", 0.0f);
        s.texture_ = loadTexture("white");
        s.additive_ = additive ? 1 : 0;
        // The square covers x from 437 to 587 and y from 309 to 459. The first two points lie
        // inside it and the third well outside.
        const Vector3 at[] = {{480, 384, -50}, {544, 384, 50}, {300, 200, -50}};  // behind, in front, clear
        for (const Vector3& p : at) {
            Fx::Particle& q = s.particles_[s.liveCount_++];
            q = Fx::Particle{};
            q.x = p.x;
            q.y = p.y;
            q.z = p.z;
            q.size = 1.0f;
            // Opaque green: blended it replaces the blue, while added to the blue it gives cyan.
            q.color[1] = q.color[3] = 1.0f;
        }
        s.render();
        // The model and the particles wait in the same batch, so it must be flushed before the
        // pixels are read.
        batch->flush();
        const rendertest::PixelFrame& f = win.readBack();
        EXPECT_TRUE(rendertest::near(f.at(480, 384), kBlue)) << "behind the model";
        EXPECT_TRUE(rendertest::near(f.at(544, 384), additive ? kCyan : kGreen)) << "in front of the model";
        EXPECT_TRUE(rendertest::near(f.at(300, 200), kGreen)) << "away from the model";
        // This point is 36 below the centre, beyond the reach of the 16 x 16 particles.
        EXPECT_TRUE(rendertest::near(f.at(512, 420), kBlue)) << "the model itself";
        s.texture_.reset();
    }
}

}  // namespace
